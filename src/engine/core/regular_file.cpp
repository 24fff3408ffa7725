#include "engine/core/regular_file.h"

#include <cerrno>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

/// What a path that is not a regular file is, to follow its name in a sentence.
std::string NotARegularFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return " is a folder, not a file";
    }
    if (S_ISFIFO(mode)) {
        return " is a named pipe, not a regular file";
    }
    if (S_ISCHR(mode)) {
        return " is a character device, not a regular file";
    }
    if (S_ISBLK(mode)) {
        return " is a block device, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return " is a socket, not a regular file";
    }
    return " is not a regular file";
}

} // namespace

std::string ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text) {
    text.clear();
    const std::string name = path.string();
    // The path is looked at before it is opened, so a pipe or a device is never opened at all;
    // what is opened is looked at again, in case something else was put there in between.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? name + " is missing" : name + " cannot be read";
    }
    if (!S_ISREG(before.st_mode)) {
        return name + NotARegularFile(before.st_mode);
    }
    // Non-blocking, so that opening a pipe swapped in since the stat returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return name + " cannot be read";
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        return name + " cannot be read";
    }
    if (!S_ISREG(opened.st_mode)) {
        return name + NotARegularFile(opened.st_mode);
    }
    const auto tooBig = [&](std::uintmax_t bytes) {
        return fmt::format("{} has {} bytes, more than the allowed {}", name, bytes, maxBytes);
    };
    const auto size = static_cast<std::uintmax_t>(opened.st_size);
    if (size > maxBytes) {
        return tooBig(size);
    }
    // The file may grow while it is read: read at most one byte past the limit to notice.
    const std::uintmax_t bound =
        maxBytes < std::numeric_limits<std::size_t>::max() / 2 ? maxBytes + 1 : maxBytes;
    std::string read(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    while (true) {
        if (got == read.size()) {
            if (got > maxBytes) {
                return tooBig(got);
            }
            read.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(bound, read.size() * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, read.data() + got, read.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return name + " cannot be read";
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        return tooBig(got);
    }
    read.resize(got);
    text = std::move(read);
    return {};
}

} // namespace engine
