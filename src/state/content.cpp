/*
 * Turns a content file into a checked JSON document or a one-line reason for refusing it. Load
 * finds the folder through Directory and hands the path to ReadFile, which reads the bytes and
 * passes them to Parse; Parse measures nesting, builds the tree, then calls Check. Check splits
 * the path of each rule into tokens and lets Walk follow them down to the values CheckValue
 * judges. Problems travel back up as strings, where empty means fine, and the first one found ends
 * the work. The only state kept between calls is the chosen folder.
 */
#include "state/content.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace content {

namespace {
// The string is built on first use, so SetDirectory works even when called from another file's
// static initialiser.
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
    // A variable that is set but empty counts as unset, so the lookup goes on.
    if (const char* dir = std::getenv("STEELRAIL_CONTENT"); dir && *dir) {
        return dir;
    }
    // The error_code overloads keep a failed lookup from throwing; it falls through to the
    // built-in folder instead.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two steps up from the binary is the install prefix: /usr/bin/game gives
        // /usr/share/steelrail/content.
        const auto installed = exe.parent_path().parent_path() / "share" / "steelrail" / "content";
        // The folder counts as installed only if trains.json is in it, so an empty or partial one
        // is passed over.
        if (std::filesystem::exists(installed / "trains.json", ec)) {
            return installed.string();
        }
    }
    return STEELRAIL_CONTENT_DIR;
}

nlohmann::json Load(const std::string& name) {
    // Having no rules still leaves Check's test of the root, so a file holding a bare list is
    // refused and comes back as an empty object.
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
        // A float without a fraction passes as whole: 3.0 is accepted, 3.5 is not.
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
        // A fractional number is quoted itself, since "must be a whole number, not a number" would
        // tell the reader little.
        return at + " must be " + Describe(rule.type) + ", not " +
               (rule.type == Type::Integer && v.is_number() ? v.dump() : WhatItIs(v));
    }
    switch (rule.type) {
    case Type::Number:
    case Type::Integer: {
        const double x = v.get<double>();
        // Both bounds are inclusive. A numeric rule that leaves them at their defaults accepts
        // only 0.
        if (!(x >= rule.least && x <= rule.most)) {
            return at + " is " + v.dump() + ", outside the allowed " + Figure(rule.least) + " to " +
                   Figure(rule.most);
        }
        break;
    }
    case Type::Text:
    case Type::List: {
        // A text is measured in bytes, so a UTF-8 "é" counts as 2 towards the limits.
        const auto n = static_cast<double>(v.is_string() ? v.get_ref<const std::string&>().size() : v.size());
        const char* unit = v.is_string() ? "characters" : "entries";
        if (n < rule.least || n > rule.most) {
            return fmt::format("{} has {:g} {}, outside the allowed {:g} to {:g}", at, n, unit, rule.least,
                               rule.most);
        }
        break;
    }
    // Flags and records have no size to test; their rule's bounds are ignored.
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
        // An empty list passes, as there is no element to break the rule; its length needs a rule
        // on the list itself.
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
            // With a limit of 64, the 65th bracket still open is the one reported.
            if (++depth > kMaxDepth) {
                return i;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The JSON stays the default empty object, so a caller that ignores the error finds no fields
// rather than half-checked ones.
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
    // Runs only after every rule has passed, so it can rely on the types they cover, though
    // optional fields may still be absent.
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
        // Returns a fresh document, so the parsed tree that failed its check is dropped.
        return Refused(file + ": " + problem);
    }
    return doc;
}

Document ReadFile(const std::filesystem::path& path, std::span<const Rule> rules, ExtraCheck extra) {
    std::string text;
    if (std::string problem = ReadRegularFile(path, kMaxFileBytes, text); !problem.empty()) {
        return Refused(problem);
    }
    return Parse(text, path.string(), rules, extra);
}

Document Load(const std::string& name, std::span<const Rule> rules, ExtraCheck extra) {
    // The folder is looked up on each call, so SetDirectory affects later loads and leaves
    // documents already read as they were.
    Document doc = ReadFile(std::filesystem::path(Directory()) / name, rules, extra);
    if (!doc.ok()) {
        engine::Log("game")->error("content refused: {}", doc.error);
    }
    return doc;
}

} // namespace content
