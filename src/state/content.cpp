#include "state/content.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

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
    const std::string path = Directory() + "/" + name;
    std::ifstream file(path);
    if (!file) {
        engine::Log("game")->error("cannot read content file {}", path);
        return nlohmann::json::object();
    }
    try {
        return nlohmann::json::parse(file);
    } catch (const nlohmann::json::exception& e) {
        engine::Log("game")->error("content file {} is not valid JSON: {}", path, e.what());
        return nlohmann::json::object();
    }
}

} // namespace content
