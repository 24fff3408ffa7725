#include "state/content.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace content {

namespace {
std::string& ChosenDirectory() {
    static std::string chosen;
    return chosen;
}
} // namespace

void SetDirectory(std::string path) {
    ChosenDirectory() = std::move(path);
}

std::string Directory() {
    if (!ChosenDirectory().empty()) {
        return ChosenDirectory();
    }
    if (const char* dir = std::getenv("STEELRAIL_CONTENT"); dir && *dir) {
        return dir;
    }
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "steelrail" / "content";
        if (std::filesystem::exists(installed / "trains.json", ec)) {
            return installed.string();
        }
    }
    return STEELRAIL_CONTENT_DIR;
}

nlohmann::json Load(const std::string& name) {
    return Load(name, {}).json;
}

namespace {

const char* Describe(Type type) {
    switch (type) {
    case Type::Number:
        return "a number";
    case Type::Integer:
        return "a whole number";
    case Type::Text:
        return "a string";
    case Type::Flag:
        return "true or false";
    case Type::List:
        return "a list";
    case Type::Record:
        return "an object";
    }
    return "a value";
}

bool HasType(const nlohmann::json& v, Type type) {
    switch (type) {
    case Type::Number:
        return v.is_number();
    case Type::Integer:
        return v.is_number_integer() ||
               (v.is_number_float() && std::trunc(v.get<double>()) == v.get<double>());
    case Type::Text:
        return v.is_string();
    case Type::Flag:
        return v.is_boolean();
    case Type::List:
        return v.is_array();
    case Type::Record:
        return v.is_object();
    }
    return false;
}

std::string WhatItIs(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::array:
        return "a list";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::boolean:
        return "true or false";
    case nlohmann::json::value_t::null:
        return "null";
    default:
        return "a number";
    }
}

std::string Figure(double x) {
    return fmt::format("{:g}", x);
}

/// The problem with one value the rule reaches, or empty.
std::string CheckValue(const nlohmann::json& v, const Rule& rule, const std::string& at) {
    if (!HasType(v, rule.type)) {
        return at + " must be " + Describe(rule.type) + ", not " +
               (rule.type == Type::Integer && v.is_number() ? v.dump() : WhatItIs(v));
    }
    switch (rule.type) {
    case Type::Number:
    case Type::Integer: {
        const double x = v.get<double>();
        if (!(x >= rule.least && x <= rule.most)) {
            return at + " is " + v.dump() + ", outside the allowed " + Figure(rule.least) + " to " +
                   Figure(rule.most);
        }
        break;
    }
    case Type::Text:
    case Type::List: {
        const auto n = static_cast<double>(v.is_string() ? v.get_ref<const std::string&>().size() : v.size());
        const char* unit = v.is_string() ? "characters" : "entries";
        if (n < rule.least || n > rule.most) {
            return fmt::format("{} has {:g} {}, outside the allowed {:g} to {:g}", at, n, unit, rule.least,
                               rule.most);
        }
        break;
    }
    default:
        break;
    }
    return {};
}

/// Walks `tokens` from `node`, fanning out over every element at a "*". Parts of the path that
/// are absent or of another type are left to the rule for that part.
std::string Walk(const nlohmann::json& node, std::span<const std::string> tokens, const Rule& rule,
                 const std::string& at) {
    if (tokens.empty()) {
        return CheckValue(node, rule, at.empty() ? "/" : at);
    }
    const std::string& token = tokens.front();
    if (token == "*") {
        if (!node.is_array()) {
            return {};
        }
        for (std::size_t i = 0; i < node.size(); ++i) {
            if (std::string problem = Walk(node[i], tokens.subspan(1), rule, at + "/" + std::to_string(i));
                !problem.empty()) {
                return problem;
            }
        }
        return {};
    }
    if (!node.is_object()) {
        return {};
    }
    const auto it = node.find(token);
    if (it == node.end()) {
        return rule.required && tokens.size() == 1 ? at + "/" + token + " is missing" : std::string();
    }
    return Walk(*it, tokens.subspan(1), rule, at + "/" + token);
}

std::vector<std::string> Tokens(std::string_view path) {
    std::vector<std::string> tokens;
    while (!path.empty()) {
        path.remove_prefix(1); // the '/'
        const std::size_t slash = path.find('/');
        tokens.emplace_back(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    return tokens;
}

/// Where `text` first nests deeper than kMaxDepth, or npos. Brackets inside strings do not
/// count. Up to its first syntax error this is exactly the parser's nesting, and the parser
/// stops there, so a tree it builds from text passed here is never deeper than the limit.
std::size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i; // the escaped character, a quote among them
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) {
                return i;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

Document Refused(const std::string& error) {
    Document doc;
    doc.error = error;
    return doc;
}

} // namespace

std::string Check(const nlohmann::json& doc, std::span<const Rule> rules, ExtraCheck extra) {
    if (!doc.is_object()) {
        return "/ must be an object, not " + WhatItIs(doc);
    }
    for (const Rule& rule : rules) {
        if (std::string problem = Walk(doc, Tokens(rule.path), rule, ""); !problem.empty()) {
            return problem;
        }
    }
    return extra ? extra(doc) : std::string();
}

Document Parse(std::string_view text, const std::string& file, std::span<const Rule> rules,
               ExtraCheck extra) {
    if (const std::size_t at = TooDeepAt(text); at != std::string_view::npos) {
        return Refused(
            fmt::format("{} nests lists and objects more than {} deep (at byte {})", file, kMaxDepth, at));
    }
    Document doc;
    try {
        doc.json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return Refused(file + " is not valid JSON: " + e.what());
    }
    if (std::string problem = Check(doc.json, rules, extra); !problem.empty()) {
        return Refused(file + ": " + problem);
    }
    return doc;
}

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

Document ReadFile(const std::filesystem::path& path, std::span<const Rule> rules, ExtraCheck extra) {
    std::string text;
    if (std::string problem = ReadRegularFile(path, kMaxFileBytes, text); !problem.empty()) {
        return Refused(problem);
    }
    return Parse(text, path.string(), rules, extra);
}

Document Load(const std::string& name, std::span<const Rule> rules, ExtraCheck extra) {
    Document doc = ReadFile(std::filesystem::path(Directory()) / name, rules, extra);
    if (!doc.ok()) {
        engine::Log("game")->error("content refused: {}", doc.error);
    }
    return doc;
}

} // namespace content
