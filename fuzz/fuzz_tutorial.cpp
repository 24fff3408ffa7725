/*
 * Pushes arbitrary bytes through the tutorial rules, then parses the level string and reads the
 * volumes of an accepted document; an uncaught exception or crash is the failure signal.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_content.h"
#include "scenes/tutorial_scene.h"
#include "state/content.h"
#include "state/level_string.h"

// tutorial.json: its rules, then every value the tutorial scene takes from what passed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const content::Document doc =
        content::Parse(fuzz::Text(data, size), "tutorial.json", TutorialContentRules());
    if (!doc.ok()) {
        return 0;
    }
    (void)content::ParseLevelString(doc.json.value("level_string", std::string("ts0")));
    // A missing "volumes" gives an empty loop, but an element that is not an object makes value()
    // throw.
    for (const nlohmann::json& v : doc.json.value("volumes", nlohmann::json::array())) {
        (void)v.value("kind", "");
        (void)v.value("at", 0.0);
    }
    return 0;
}
