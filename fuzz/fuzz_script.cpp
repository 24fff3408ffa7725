#include <cstdlib>
#include <string>

#include "app/script.h"
#include "fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const app::ScriptParseResult result = app::ParseScript(std::string(fuzz::Text(data, size)));
    // The player's script runs in time order whatever order the file gives.
    for (std::size_t i = 1; i < result.actions.size(); ++i) {
        if (result.actions[i].seconds < result.actions[i - 1].seconds) {
            std::abort();
        }
    }
    return 0;
}
