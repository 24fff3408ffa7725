/*
 * Checks only that parsing arbitrary bytes as track sections, length check included, neither
 * crashes nor throws.
 */
#include "fuzz_content.h"
#include "state/content.h"
#include "world/track_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    (void)content::Parse(fuzz::Text(data, size), "sections.json", TrackBuilder::ContentRules(),
                         &TrackBuilder::CheckLengths);
    return 0;
}
