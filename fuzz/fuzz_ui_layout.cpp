#include <cstdlib>

#include "fuzz_content.h"
#include "scenes/ui_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const UiLayout layout = ParseUiLayout(fuzz::Text(data, size), "fuzz.json");
    // A refused layout keeps nothing, so a scene never builds half of it.
    if (!layout.ok() && !layout.elements.empty()) {
        std::abort();
    }
    return 0;
}
