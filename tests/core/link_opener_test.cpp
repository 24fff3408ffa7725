/*
 * Checks which addresses LinkOpener accepts and what it does with them. IsOpenable is tested alone
 * against a table; Open is then tested in headless mode, where it only records, and with a real
 * handler program. In both modes Open's result and the opened() list have to agree.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/link_opener.h"

namespace {

using engine::LinkOpener;

TEST(LinkOpenerTest, TakesOnlyPlainWebAddresses) {
    struct Case {
        const char* url;
        bool openable;
    };
    // The scheme may be in any case but must be http or https, followed by "//" and a host.
    // Spaces, control characters, quotes and shell characters are refused anywhere in the address,
    // while their percent-encoded form passes, as in "%20".
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?x=1&y=2#top", true},
        {"https://example.org/%20space-encoded", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"mailto:someone@example.org", false},
        {"https://", false},
        {"https:///no-host", false},
        {"http:example.org", false},
        {"https://example.org/a b", false},
        {" https://example.org", false},
        {"https://example.org/\tx", false},
        {"https://example.org/;rm -rf ~", false},
        {"https://example.org/$(reboot)", false},
        {"https://example.org/`id`", false},
        {"https://example.org/a|b", false},
        {"https://example.org/'quoted'", false},
        {"https://example.org/\"quoted\"", false},
        {"https://example.org/<x>", false},
        {"https://example.org/a\nb", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkOpener::IsOpenable(c.url), c.openable) << c.url;
    }
}

TEST(LinkOpenerTest, HeadlessOpensNothingAndRecordsOnlyWhatItAccepted) {
    LinkOpener links(true);
    // Headless, true means the address was accepted and recorded; no program is started.
    EXPECT_TRUE(links.Open("https://example.org/privacy"));
    EXPECT_FALSE(links.Open("javascript:alert(1)"));
    EXPECT_TRUE(links.Open("http://example.org/store"));
    EXPECT_EQ(links.opened(),
              (std::vector<std::string>{"https://example.org/privacy", "http://example.org/store"}));
}

TEST(LinkOpenerTest, StartsTheHandlerWithoutAShellAndReportsOneItCannotFind) {
    // `true` stands in for the desktop's handler: found on PATH, started directly, gone at once.
    LinkOpener links(false, "true");
    EXPECT_TRUE(links.Open("https://example.org/privacy"));
    // A name not expected on PATH, so the start itself fails and Open has to report it, although
    // the address is acceptable.
    LinkOpener missing(false, "steelrail-no-such-link-handler");
    EXPECT_FALSE(missing.Open("https://example.org/privacy"));
    EXPECT_TRUE(missing.opened().empty()) << "an address that did not open is not listed as opened";
}

} // namespace
