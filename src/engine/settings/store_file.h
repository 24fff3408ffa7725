#pragma once

// Opening the save file and proving it usable. Internal to engine/settings.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings/store_connection.h"

namespace engine::store_file {

// Opening and closing happen outside the frame loop, so they may wait out another process's
// commit (a single-row commit takes well under a millisecond).
inline constexpr int kOpenBusyTimeoutMs = 2000;
// Sets happen inside a frame: a store held by someone else must not stall it. A set that finds
// the file busy stays pending and is retried on a later call.
inline constexpr int kFrameBusyTimeoutMs = 2;

/// How an attempt to open the file went, which decides what we may do to the file afterwards.
enum class Verdict {
    Ok,
    Unusable,    ///< SQLite cannot read it (not a database, damaged): the only kind moved aside
    Foreign,     ///< a sound database whose tables lack columns we use: read, never written or moved
    Busy,        ///< another process holds it: the file is fine, so it must not be touched
    NotWritable, ///< readable at best (read-only file, directory or mount): never moved
    Failed,      ///< I/O or resource trouble (out of descriptors, disk full): never moved
};

enum class OpenMode { Memory, ReadWrite, ReadOnly, Immutable };

struct Attempt {
    sqlite3* db = nullptr;
    Verdict verdict = Verdict::Ok;
    std::string reason;
};

/// Opens the database and proves it usable before anyone relies on it: SQLite opens files lazily,
/// so a garbage file only shows itself at the first statement, and damage deeper in the file only
/// through an integrity check. The file is only read until it has proved sound and laid out as
/// `tables` need, so a file rejected here is left exactly as it was. Opened for writing, the
/// tables it lacks are made.
Attempt OpenChecked(const std::string& path, OpenMode mode, const std::vector<const StoreTable*>& tables,
                    int busyTimeoutMs = kOpenBusyTimeoutMs);

/// Renames the file with its WAL and shared-memory companions, keeping the three names paired so
/// the copy can still be opened for a post-mortem. Returns false if the main file stayed put.
bool MoveAside(const std::filesystem::path& file);

/// True when a WAL or a rollback journal with anything in it lies beside the file.
bool HasJournal(const std::filesystem::path& file);

} // namespace engine::store_file
