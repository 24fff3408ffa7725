/*
 * Feeds arbitrary bytes through the race rules and aborts if a document they accept still yields a
 * section number outside 0 to 100.
 */
#include <cstdlib>

#include "fuzz_content.h"
#include "race/race_content.h"
#include "state/content.h"

// race.json: its rules, then the race read from what passed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const content::Document doc =
        content::Parse(fuzz::Text(data, size), "race.json", RaceContent::ContentRules());
    // Refusal is an expected outcome, not a finding.
    if (!doc.ok()) {
        return 0;
    }
    const RaceContent race = RaceContent::Read(doc.json);
    for (const int section : race.sections) {
        if (section < 0 || section > 100) {
            std::abort();
        }
    }
    return 0;
}
