/*
 * Gives arbitrary text to the strict level parser and to the splitting and station counting the
 * level itself uses, and aborts, which the fuzzer records as a crash, when the two disagree on
 * accepted text.
 */
#include <cstdlib>
#include <string>

#include "fuzz_content.h"
#include "state/level_string.h"
#include "world/level_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string text(fuzz::Text(data, size));
    const content::LevelString parsed = content::ParseLevelString(text);
    // The level lays what the strict reading accepts, token by token, and counts its stops alike.
    const std::vector<std::string> tokens = levelManager::Split(text);
    if (parsed.ok()) {
        if (tokens.size() != parsed.tokens.size()) {
            std::abort();
        }
        int stations = 0;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const auto token = content::ParseLevelToken(tokens[i]);
            // Each token must also parse alone to the section found in the whole string, within
            // the highest section number.
            if (!token || token->section != parsed.tokens[i].section || token->section > content::kMaxSectionNumber) {
                std::abort();
            }
            stations += token->station ? 1 : 0;
        }
        if (stations != levelManager::CountStations(tokens)) {
            std::abort();
        }
    }
    return 0;
}
