/*
 * Checks how the publisher settings are read, which defaults fill the gaps and what a bad file
 * does to the running game. The shipped file must read without problems, while each bad one is
 * tried twice: read directly for its problem list, then through a publisher start for the log and
 * the ad requests. A bad file turns the ads off, but the game's requests must still complete.
 */
#include "game/services/OrvaneSettings.h"

#include <gtest/gtest.h>

#include "engine/sdk/AdNetworkSdk.h"
#include "game/services/AdsManager.h"
#include "tests/game/services/PublisherFixture.h"

namespace offroad {
namespace {

using test::publisherSettings;

// Takes the settings by value, so the good settings stay unchanged for the other rows and calls
// can be nested to alter two fields.
nlohmann::json with(nlohmann::json settings, const std::string& field, nlohmann::json value) {
    settings[field] = std::move(value);
    return settings;
}

TEST(OrvaneSettings, TheShippedAssetReadsWithoutProblems) {
    std::vector<ContentProblem> problems;
    const OrvaneSettings s =
        OrvaneSettings::read(OrvaneSettings::fileIn(OFFROAD_CONTENT_DIR), problems);
    for (const ContentProblem& p : problems)
        ADD_FAILURE() << p.text();
    EXPECT_EQ(s.version, "2.5");
    EXPECT_FALSE(s.AdnetandroidInterstitialAdUnitId.empty());
}

TEST(OrvaneSettings, FieldsTheFileLeavesOutKeepTheirDefaults) {
    test::PublisherTest t;
    // The four advertising units are present because they are required when mediation is off,
    // which is the default for useMediation.
    t.writeSettingsText(
        R"({ "AdnetandroidInterstitialAdUnitId": "i", "AdnetandroidRewardedAdUnitId": "r",
                        "AdnetandroidBannerAdUnitId": "b", "AdnetandroidAppopenAdUnitId": "a" })");
    const std::optional<OrvaneSettings> s = OrvaneSettings::load(t.rt);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->version, "2.5");
    EXPECT_FALSE(s->useMediation);
    EXPECT_FALSE(s->useAnalytics);
    EXPECT_TRUE(s->mediationSdkKey.empty()) << "no key is built in";
}

// A bad file is reported with the file and the field, and the game runs on with ads off.
TEST(OrvaneSettings, ABadFileNamesTheFieldAndLeavesTheAdsOff) {
    const nlohmann::json good = publisherSettings(false);
    // The field column is the expected place of the problem: a field name, a line and column for a
    // syntax error, or empty when the file as a whole is at fault. The broken JSON text has 21
    // characters, so its error is at column 22, just past the end. Rows with a missing key name
    // the switch that makes the key necessary.
    const struct {
        const char* name;
        std::optional<std::string> text;  // nothing: no file at all
        const char* field;
        const char* reason;
    } rows[] = {
        {"missing", std::nullopt, "", "missing"},
        {"not JSON", "{ \"useMediation\": tru", "line 1, column 22", "not valid JSON"},
        {"not an object", "[1, 2]", "", "a JSON object"},
        {"wrong type", with(good, "useMediation", "yes").dump(), "useMediation", "true or false"},
        {"text as number", with(good, "mediationSdkKey", 5).dump(), "mediationSdkKey", "a text"},
        {"unknown field", with(good, "useMediaton", true).dump(), "useMediaton", "unknown"},
        {"mediation without its key",
         with(with(good, "useMediation", true), "mediationSdkKey", "").dump(), "mediationSdkKey",
         "useMediation is true"},
        {"advertising without a unit", with(good, "AdnetandroidBannerAdUnitId", "").dump(),
         "AdnetandroidBannerAdUnitId", "useMediation is false"},
        {"analytics without its key", with(good, "analyticsAndroidSecretKey", "").dump(),
         "analyticsAndroidSecretKey", "useAnalytics is true"},
        {"attribution without its key", with(good, "attributionApiKey", "").dump(),
         "attributionApiKey", "useAttribution is true"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::PublisherTest t;
        // A row without text writes nothing, so the path below points to a file that does not
        // exist.
        if (row.text) t.writeSettingsText(*row.text);
        const std::string file = OrvaneSettings::fileOf(t.rt).string();

        std::vector<ContentProblem> problems;
        // Reading reports through the list instead of throwing, even for a missing file or broken
        // JSON.
        OrvaneSettings::read(file, problems);
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front().file, file);
        EXPECT_EQ(problems.front().where, row.field);
        EXPECT_NE(problems.front().reason.find(row.reason), std::string::npos)
            << problems.front().reason;

        t.startPublisher();
        t.runSeconds(5);
        EXPECT_TRUE(t.sink.has(file)) << "the error names the file";
        EXPECT_TRUE(t.sink.has("ads and analytics are off"));
        // One error for each problem plus one more for the start as a whole; a larger count would
        // mean that the file had been reported again.
        EXPECT_EQ(t.sink.errors(), static_cast<int>(problems.size()) + 1) << "reported once";
        // With the settings rejected, the advertising SDK must not be called at all, not even to
        // initialise it.
        EXPECT_TRUE(t.rt.service<AdNetworkSdk>().calls().empty());
        int completions = 0;
        t.ads->ShowInterstitialTimer([&] { ++completions; });
        // A refused reward adds 1 and an earned one 10, so the total is 2 when both callbacks ran
        // once and no reward was given; a wrongly granted reward would make it 11.
        t.ads->ShowReward([&](bool earned) { completions += earned ? 10 : 1; });
        EXPECT_EQ(completions, 2) << "every request still completes at once";
    }
}

}  // namespace
}  // namespace offroad
