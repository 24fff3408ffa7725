#include <string>

#include <nlohmann/json.hpp>

#include "frontend/levelselection_new.h"
#include "fuzz_content.h"
#include "state/content.h"
#include "state/section_content.h"

// sections.json as the level page reads it: the track builder's checks, then a route preview of
// every section the file holds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const content::Document doc = content::Parse(fuzz::Text(data, size), "sections.json",
                                                 content::SectionRules(), &content::CheckSectionLengths);
    if (!doc.ok()) {
        return 0;
    }
    // What passed can be copied and printed: its nesting is bounded.
    const nlohmann::json copy = doc.json;
    (void)copy.dump();
    const std::size_t sections = doc.json.value("sections", nlohmann::json::array()).size();
    for (std::size_t i = 0; i <= sections; ++i) {
        (void)LevelPopUp::PreviewFor("ts" + std::to_string(i) + ",tn1", doc.json);
    }
    return 0;
}
