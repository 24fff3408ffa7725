#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Keeps one game per data directory: held for the life of the process (the kernel drops it
/// when the process dies, so a crash never leaves a stale lock behind).
class DataDirLock {
public:
    /// Locks the file `lockName` in `dataDir` (the application names it, as it names its window).
    /// Null with `why` set when another process holds it. A directory where no lock file can be
    /// made still yields a lock (holding nothing): the store reports that trouble itself.
    static std::unique_ptr<DataDirLock> Acquire(const std::filesystem::path& dataDir,
                                                std::string_view lockName, std::string& why);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace engine
