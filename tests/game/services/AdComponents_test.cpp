/*
 * Checks the small components that sit between the game's screens and AdsManager, with a fake
 * back-end in place of a real ad network. The fixture creates the manager first; a test then adds
 * a component, steps frames or clicks, and looks at the panel, the stored preference or the
 * requests the fake has recorded. Where a real ad would finish by itself, the test calls
 * front.answer to end it.
 */
#include <gtest/gtest.h>

#include "engine/platform/PreferencesStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/services/ADSB.h"
#include "game/services/AdsManager.h"
#include "game/services/BannerActive.h"
#include "game/services/BannerAdapter.h"
#include "game/services/NativeAds.h"
#include "game/services/ShowAppOpenOneTime.h"
#include "game/services/clickAd.h"
#include "tests/game/services/FakeMediationFront.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AdComponentsTest : public ::testing::Test {
  protected:
    AdComponentsTest() { ads = &rt.createObject("Ads").addComponent<AdsManager>(); }

    // Declared before rt, so it is built first and destroyed last, and outlives the components
    // that may call it.
    test::FakeMediationFront front;
    Runtime rt;
    AdsManager* ads = nullptr;
};

TEST_F(AdComponentsTest, ABannerAdapterKeepsThePanelClearOfTheBanner) {
    GameObject& panel = rt.createObject("Panel");
    auto& rect = panel.addComponent<RectTransform>();
    rect.sizeDelta = Vec2(600, 1000);
    GameObject& o = rt.createObject("Adapter");
    // Kept inactive until the target is set, so the layout pass on activation already has a panel
    // to resize.
    o.setActive(false);
    o.addComponent<BannerAdapter>().targetAddapting = &rect;
    o.setActive(true);
    EXPECT_EQ(rect.sizeDelta, Vec2(600, 800)) << "a layout pass when it is made";
    rect.sizeDelta = Vec2(10, 10);  // something else resizes the panel
    // 20 frames are 0.33 s, short of the next pass. The 15 after them make 0.58 s, past the half
    // second.
    rt.runFrames(20, kFrame);
    EXPECT_EQ(rect.sizeDelta, Vec2(10, 10));
    rt.runFrames(15, kFrame);
    // The height comes from the original 1000 less 200, not from the current 10, so repeated
    // passes do not shrink the panel further.
    EXPECT_EQ(rect.sizeDelta, Vec2(600, 800)) << "the pass comes again every half second";
}

TEST_F(AdComponentsTest, TheCrossPromotionPanelShowsOnEverySecondVisit) {
    const bool shown[] = {false, true, false, true};
    // The preference flips between 1 and 0 on successive visits, and the panel shows on the visit
    // that stores 0.
    const int stored[] = {1, 0, 1, 0};
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE(visit + 1);
        GameObject& host = rt.createObject("Promo");
        host.setActive(false);
        GameObject& panel = rt.createObject("Panel", &host.transform());
        panel.setActive(false);
        host.addComponent<ADSB>().promotedPackage = "com.example.other";
        host.setActive(true);
        EXPECT_EQ(panel.activeSelf(), shown[visit]);
        EXPECT_EQ(rt.prefs().getInt("ADSs"), stored[visit]);
        if (shown[visit]) {
            host.getComponent<ADSB>()->LinkClick();
            host.getComponent<ADSB>()->CloseAds();
            EXPECT_FALSE(panel.activeSelf());
        }
    }
    // The panel showed on visits 2 and 4, and one LinkClick on each makes two requests.
    EXPECT_EQ(rt.service<UrlOpener>().requests().size(), 2u);
}

TEST_F(AdComponentsTest, AButtonWrappedInAnAdAlwaysRunsItsRealAction) {
    GameObject& o = rt.createObject("Button");
    auto& button = o.addComponent<Button>();
    auto& wrapper = o.addComponent<clickAd>();
    int ran = 0;
    // The real action listens to the wrapper's event, not to the button, so that the wrapper can
    // delay it until an ad ends.
    wrapper.clickedEvent.addListener([&] { ++ran; });
    button.click();
    EXPECT_EQ(ran, 1) << "in the first 17.5 s no ad: at once";
    // 18 s is past the 17.5 s in which requests complete without an ad.
    rt.runFrames(18 * 60, kFrame);
    button.click();
    EXPECT_EQ(ran, 1) << "with an ad: after it";
    // 200 frames are 3.3 s, enough for the three-second overlay to pass and the ad to be shown
    // before it is answered.
    rt.runFrames(200, kFrame);
    front.answer(AdState::succeeded);
    EXPECT_EQ(ran, 2);
    o.getComponent<clickAd>()->setEnabled(false);
    button.click();
    EXPECT_EQ(ran, 2) << "a disabled wrapper leaves the button alone";
}

TEST_F(AdComponentsTest, TheNativeAdPlaceholderIsHiddenOnTheFirstFrame) {
    GameObject& placeholder = rt.createObject("Native");
    auto& native = rt.createObject("NativeAds").addComponent<NativeAds>();
    native.rootNative = &placeholder;
    rt.frame(kFrame);
    EXPECT_FALSE(placeholder.activeSelf());
    EXPECT_TRUE(native.adLoaded);
}

TEST_F(AdComponentsTest, OneAppOpenAttemptARunOnceAnAdIsAvailable) {
    rt.createObject("Menu").addComponent<ShowAppOpenOneTime>();
    rt.runFrames(10, kFrame);
    EXPECT_TRUE(front.requests.empty());
    AdsManager::isAppOpenInitiaed = true;
    rt.runFrames(10, kFrame);
    // A second component in the same run must add no request, so the list still holds one entry at
    // the end.
    rt.createObject("MenuAgain").addComponent<ShowAppOpenOneTime>();
    rt.runFrames(10, kFrame);
    EXPECT_EQ(front.requests, std::vector<std::string>{"showAppOpen"});
}

TEST_F(AdComponentsTest, ASceneShowsOrHidesTheBannerAsItWants) {
    for (bool wanted : {true, false}) {
        SCOPED_TRACE(wanted);
        rt.createObject("Scene").addComponent<BannerActive>().showBanner = wanted;
        rt.frame(kFrame);
        EXPECT_EQ(ads->bannerShow, wanted);
        // Requests pile up over both rounds, so the last entry is the one this round caused.
        EXPECT_EQ(front.requests.back(), wanted ? "ShowBannerAd" : "HideBannerAd");
    }
}

}  // namespace
}  // namespace offroad
