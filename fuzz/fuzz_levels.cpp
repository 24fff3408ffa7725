/*
 * Parses arbitrary bytes as the campaign's level list and aborts if a list that passes the content
 * rules still holds a level with an unreadable string or no time.
 */
#include <cstdlib>

#include "frontend/levelselection_new.h"
#include "fuzz_content.h"
#include "state/content.h"
#include "state/level_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const content::Document doc = content::Parse(fuzz::Text(data, size), "levels.json",
                                                 levelselectionNew::ContentRules(), &levelselectionNew::CheckLevelStrings);
    // Refusing bad input is a correct outcome, not a finding.
    if (!doc.ok()) {
        return 0;
    }
    for (const CampaignLevel& level : levelselectionNew::ReadLevels(doc.json)) {
        // Every level the page accepts can be laid.
        if (!content::ParseLevelString(level.levelString).ok() || level.timeSeconds <= 0) {
            std::abort();
        }
    }
    return 0;
}
