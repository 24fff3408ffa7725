#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace testing_support {

// Keeps every message a logger writes, for tests that look for what was said.
class LineSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> lines;
    int Containing(const std::string& part) {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
};

} // namespace testing_support
