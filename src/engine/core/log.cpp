/*
 * Finds or creates named spdlog loggers under one mutex, which also guards the level that new
 * loggers start with.
 */
#include "engine/core/log.h"

#include <mutex>

#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

namespace {
std::mutex g_logMutex;
spdlog::level::level_enum g_level = spdlog::level::info;
} // namespace

std::shared_ptr<spdlog::logger> Log(const std::string& name) {
    std::lock_guard lock(g_logMutex);
    // Lookup and creation share the lock because spdlog throws when a name is registered twice.
    if (auto existing = spdlog::get(name)) {
        return existing;
    }
    auto logger = spdlog::stderr_color_mt(name);
    logger->set_level(g_level);
    return logger;
}

void SetLogLevel(const std::string& level) {
    std::lock_guard lock(g_logMutex);
    // A name that spdlog does not know yields the off level.
    g_level = spdlog::level::from_str(level);
    spdlog::set_level(g_level);
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->set_level(g_level); });
}

} // namespace engine
