#include <cstdlib>
#include <string>

#include "app/script.h"
#include "fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const app::ScriptParseResult result = app::ParseScript(std::string(fuzz::Text(data, size)));
    // The player's script runs in time order whatever order the file gives. An await is a
    // barrier, and the times after it count from the moment it is met, so the order holds from
    // one await to the next.
    for (std::size_t i = 1; i < result.actions.size(); ++i) {
        if (result.actions[i - 1].verb != "await" && result.actions[i].verb != "await" &&
            result.actions[i].seconds < result.actions[i - 1].seconds) {
            std::abort();
        }
    }
    return 0;
}
