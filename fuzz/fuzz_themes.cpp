/*
 * Runs arbitrary bytes through the theme checks and reads the records of an accepted document;
 * with no assertion here, a failure shows as a crash or an uncaught exception.
 */
#include <nlohmann/json.hpp>

#include "fuzz_content.h"
#include "state/content.h"
#include "world/themes_manager.h"

// themes.json: its checks, then every landscape and backdrop read as the game reads them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const content::Document doc = ThemeRecords::Parse(fuzz::Text(data, size));
    if (!doc.ok()) {
        return 0;
    }
    for (const nlohmann::json& r : doc.json.value("landscapes", nlohmann::json::array())) {
        (void)ThemeRecords::ReadLandscape(r);
    }
    // value() uses its default only for an absent key: a string under "landscape" throws.
    for (const nlohmann::json& r : doc.json.value("backdrops", nlohmann::json::array())) {
        (void)r.value("name", std::string());
        (void)r.value("landscape", 0);
        (void)r.value("effect", std::string("none"));
    }
    return 0;
}
