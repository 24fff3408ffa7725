#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/regular_file.h"

/// The game's data files (trains, track sections, levels). Looked up beside the binary's
/// installed share folder, then in the source tree's content folder.
namespace content {

/// The folder the content is read from: the one SetDirectory chose, else $STEELRAIL_CONTENT,
/// else the installed or source-tree folder.
std::string Directory();
/// Chooses the content folder for the rest of the process (the --content-dir flag); empty goes
/// back to the lookup.
void SetDirectory(std::string path);
/// Parses one file with no checks beyond the JSON itself and its depth; a missing or broken
/// file logs and gives an empty object. The game's readers pass their rules to the Load below
/// instead, so that no value of the wrong type reaches them.
nlohmann::json Load(const std::string& name);

/// What a field of a content file may hold.
enum class Type { Number, Integer, Text, Flag, List, Record };

/// One field a reader takes from its file. `path` is a JSON pointer in which "*" stands for every
/// element of a list. Numbers must lie within [least, most], lists and texts must have that many
/// entries or characters: every value that sizes a loop or a vector is bounded here, so no file
/// can make the game run out of time or memory. A field left out keeps the reader's default.
struct Rule {
    std::string_view path;
    Type type;
    double least = 0.0;
    double most = 0.0;
    bool required = false;
};

/// A content file read and checked against its reader's rules.
struct Document {
    nlohmann::json json = nlohmann::json::object(); // an empty object when the file is refused
    /// The one problem that refused the file, naming it and the field by its JSON pointer
    /// ("trains.json: /trains/3/torque must be a number, not a string"); empty when it is fine.
    std::string error;

    bool ok() const { return error.empty(); }
};

/// Content files are small; anything bigger is not ours and is refused unread.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
/// No content file nests lists and objects more than a few levels; anything deeper is refused
/// before it is built, since copying, printing or comparing a parsed tree recurses once a level.
constexpr int kMaxDepth = 64;

/// Reads one regular file, bounded (the engine's reader, named here for the game's readers).
using engine::ReadRegularFile;

/// A reader's own check beyond its rules, run once they pass (a format inside a string, a sum
/// over a list); gives the problem as "<pointer> <what is wrong>", or empty.
using ExtraCheck = std::string (*)(const nlohmann::json& doc);

/// Checks `doc` against `rules`, then `extra`; the first problem, or empty.
std::string Check(const nlohmann::json& doc, std::span<const Rule> rules, ExtraCheck extra = nullptr);
/// Parses `text` as the file called `file` and checks it. Text nesting deeper than kMaxDepth is
/// refused before any of it is parsed. Never throws.
Document Parse(std::string_view text, const std::string& file, std::span<const Rule> rules,
               ExtraCheck extra = nullptr);
/// Reads (as ReadRegularFile, up to kMaxFileBytes) and checks one file. A missing file, a folder
/// or pipe in its place or an oversized file is an error like any other. Never throws.
Document ReadFile(const std::filesystem::path& path, std::span<const Rule> rules, ExtraCheck extra = nullptr);
/// Reads and checks the content file `name`; a refused file is logged once, here.
Document Load(const std::string& name, std::span<const Rule> rules, ExtraCheck extra = nullptr);

} // namespace content
