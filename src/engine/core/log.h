#pragma once

#include <memory>
#include <string>

#include <spdlog/spdlog.h>

namespace engine {

/// The named logger of one subsystem ("engine", "physics", "game", ...), created on first use.
/// All loggers write to standard error so that standard output stays free for reports.
std::shared_ptr<spdlog::logger> Log(const std::string& name);

/// Sets the level of every logger, existing and future ("info", "warn", "debug", "off").
void SetLogLevel(const std::string& level);

} // namespace engine
