#include "engine/settings/data_dir_lock.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

std::unique_ptr<DataDirLock> DataDirLock::Acquire(const fs::path& dataDir, std::string_view lockName,
                                                  std::string& why) {
    const auto logger = Log("settings");
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const fs::path path = dataDir / lockName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Taken now: the second try below sets errno to its own cause (no such file, most often).
    const int makeError = errno;
    if (fd < 0) {
        // A read-only directory may still hold a lock file a writable run left behind.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        logger->warn("cannot make the lock file {}: {}", path.string(), std::strerror(makeError));
        return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            why = fmt::format("another game is already running with the data directory {}", dataDir.string());
            return nullptr;
        }
        logger->warn("cannot lock {}: {}", path.string(), std::strerror(err));
        return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
    }
    return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace engine
