/*
 * Checks which addresses the URL service agrees to open, and what it passes on when it does. An
 * accepted address has to show up in three places: the launcher callback, the service's own
 * request list and a log line in the "url" category. A refused one leaves just a warning. The
 * fixture wires a capturing launcher and log sink to a fresh runtime for each test, and the last
 * test does without a launcher.
 */
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

using Kind = UrlOpener::Kind;

class UrlOpenerTest : public ::testing::Test {
  protected:
    UrlOpenerTest() {
        rt.log().addSink(&sink);
        opener.setLauncher([this](const UrlOpener::Request& r) { launched.push_back(r); });
    }

    Runtime rt;
    CaptureSink sink;
    // Bound from rt, so rt has to stay declared above it: members initialise in declaration order.
    UrlOpener& opener = rt.service<UrlOpener>();
    std::vector<UrlOpener::Request> launched;
};

TEST_F(UrlOpenerTest, OpensWebAddressesAndStoreLinksAndRecordsThem) {
    struct Case {
        const char* address;
        UrlOpener::Request expected;
        const char* logged;
    };
    // Web addresses pass through unchanged, including upper-case schemes, while a market link is
    // reduced to the package name after "id=".
    const Case cases[] = {
        {"https://example.org/page?x=1",
         {Kind::Web, "https://example.org/page?x=1"},
         "open https://example.org/page?x=1"},
        {"http://example.org", {Kind::Web, "http://example.org"}, "open http://example.org"},
        {"HTTPS://Example.org/", {Kind::Web, "HTTPS://Example.org/"}, "open HTTPS://Example.org/"},
        {"market://details?id=com.maker.other_game",
         {Kind::StoreLink, "com.maker.other_game"},
         "store link com.maker.other_game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_TRUE(opener.open(c.address));
        // Stops the test here if nothing was launched, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(launched.empty());
        EXPECT_EQ(launched.back(), c.expected);
        EXPECT_EQ(opener.requests().back(), c.expected);
        EXPECT_EQ(sink.records.back().category, "url");
        EXPECT_EQ(sink.records.back().text, c.logged);
    }
}

TEST_F(UrlOpenerTest, RefusesEverythingElseWithoutLaunching) {
    // Covers missing or other schemes, empty hosts, spaces and control characters, then package
    // names that are empty, undotted, hold an empty segment or start with a digit.
    const char* refused[] = {
        "",
        "example.org",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "ftp://example.org",
        "https://",
        "https:///path",
        "http://exa mple.org",
        "https://example.org/\n--flag",
        "https://example.org/\x7f",
        "market://details?id=",
        "market://details?id=nodots",
        "market://details?id=com.maker;rm -rf",
        "market://details?id=com..maker",
        "market://details?id=1com.maker",
    };
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        // Cleared per address so the size check below means exactly one record for this refusal.
        sink.clear();
        EXPECT_FALSE(opener.open(address));
        ASSERT_EQ(sink.records.size(), 1u);
        EXPECT_EQ(sink.records[0].level, LogLevel::Warning);
        EXPECT_EQ(sink.records[0].category, "url");
        EXPECT_NE(sink.records[0].text.find("refused to open"), std::string::npos);
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(opener.requests().empty());
}

TEST_F(UrlOpenerTest, StorePageTakesAPackageName) {
    // Takes the bare name, not a market link; the second call shows that extra query text is
    // refused, leaving one launch.
    EXPECT_TRUE(opener.openStorePage("com.maker.game"));
    EXPECT_FALSE(opener.openStorePage("com.maker.game&x=1"));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (UrlOpener::Request{Kind::StoreLink, "com.maker.game"}));
}

TEST(UrlOpener, WithoutALauncherOnlyRecords) {
    Runtime rt;
    CaptureSink sink;
    rt.log().addSink(&sink);
    // Opening still returns true with no launcher set, and the request is logged and recorded.
    EXPECT_TRUE(rt.service<UrlOpener>().open("https://example.org"));
    EXPECT_TRUE(sink.contains("open https://example.org"));
    EXPECT_EQ(rt.service<UrlOpener>().requests().size(), 1u);
}

}  // namespace
}  // namespace offroad
