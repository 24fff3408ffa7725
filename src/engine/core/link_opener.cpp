/*
 * Checks a web address against a list of allowed characters and hands it to an external program as
 * a child process. Open passes the address as a single argument and keeps the child's pid, which
 * EndFrame polls until the process has ended. Headless runs stop after recording the address.
 */
#include "engine/core/link_opener.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {

// Only `s` is folded to lower case, so `prefix` must already be lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Letters, digits and the address punctuation that no shell gives a meaning to outside quotes
// ('&' only ends a command, which cannot happen without a shell, and queries need it).
bool AddressChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
        return true;
    }
    return std::strchr("-._~:/?#[]@!&+,=%", c) != nullptr;
}

} // namespace

LinkOpener::~LinkOpener() {
    for (pid_t pid : children_) {
        // WNOHANG keeps shutdown from blocking on a handler that is still running.
        waitpid(pid, nullptr, WNOHANG);
    }
}

bool LinkOpener::IsOpenable(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
        return false; // no host
    }
    return std::all_of(url.begin(), url.end(), AddressChar);
}

bool LinkOpener::Open(const std::string& url) {
    if (!IsOpenable(url)) {
        Log("links")->warn("refused to open '{}': not a plain http or https address", url);
        return false;
    }
    if (headless_) {
        Log("links")->info("would open {}", url);
        opened_.push_back(url);
        return true;
    }
    // argv needs mutable character pointers, hence the local copies.
    std::string program = handler_;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // The spawn call returns its error number directly instead of setting errno, so rc is what
    // strerror gets.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log("links")->error("could not start {} for {}: {}", program, url, std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    opened_.push_back(url);
    Log("links")->info("opened {}", url);
    return true;
}

void LinkOpener::EndFrame(Engine&) {
    // waitpid gives 0 while the child runs, its pid once reaped and -1 on error; the last two both
    // drop the entry.
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

} // namespace engine
