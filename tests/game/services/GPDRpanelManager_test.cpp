/*
 * Checks the consent panel's toggle count, its validation step and its single-instance rule. A
 * helper builds a panel with a locked play button beneath it, and the tests then act on the
 * manager by message or direct call. The static instance pointer is what ties a panel from one
 * scene to a panel created by the next.
 */
#include "game/services/GPDRpanelManager.h"

#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The button starts locked, so a test that finds it interactable knows that the manager unlocked
// it.
GPDRpanelManager& makePanel(Runtime& rt) {
    GameObject& panel = rt.createObject("ConsentPanel");
    GameObject& play = rt.createObject("Play", &panel.transform());
    auto& button = play.addComponent<Button>();
    button.interactable = false;
    auto& manager = panel.addComponent<GPDRpanelManager>();
    manager.PlayButton = &button;
    return manager;
}

TEST(GPDRpanelManager, ThePlayButtonUnlocksExactlyWhileThreeTogglesAreOn) {
    Runtime rt;
    GPDRpanelManager& panel = makePanel(rt);
    // The running count is 1, 2, 3, 2, 3, so the button unlocks at the third change, locks at the
    // fourth and unlocks again at the fifth.
    const bool changes[] = {true, true, true, false, true};
    const bool interactable[] = {false, false, true, false, true};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        rt.sendMessage(panel.gameObject(), "CheckToggle", changes[i]);
        EXPECT_EQ(panel.PlayButton->interactable, interactable[i]);
    }
}

TEST(GPDRpanelManager, ValidatingRunsTheCallbackAndClosesThePanel) {
    Runtime rt;
    GPDRpanelManager& panel = makePanel(rt);
    rt.sendMessage(panel.gameObject(), "ValidateGDPR");
    EXPECT_FALSE(panel.gameObject().activeSelf()) << "without a callback it only closes";
    // The first validation closed the panel, so it is reopened to show that the second one closes
    // it as well.
    panel.gameObject().setActive(true);
    int validated = 0;
    panel.ValidateCallback = [&] { ++validated; };
    panel.ValidateGDPR();
    EXPECT_EQ(validated, 1);
    EXPECT_FALSE(panel.gameObject().activeSelf());
}

TEST(GPDRpanelManager, TheFirstPanelSurvivesSceneLoadsAndALaterOneGoes) {
    Runtime rt;
    rt.scenes().addScene({1, "Next", {}, [](Runtime& r) { makePanel(r); }});
    GPDRpanelManager& first = makePanel(rt);
    EXPECT_EQ(GPDRpanelManager::_instance, &first);
    rt.scenes().loadScene("Next");
    rt.frame(kFrame);
    rt.frame(kFrame);
    EXPECT_EQ(GPDRpanelManager::_instance, &first);
    EXPECT_FALSE(first.destroyed());
    int panels = 0;
    // A count of one shows that the later panel's whole object went, not just its manager
    // component.
    for (GameObject* r : rt.rootObjects())
        panels += r->name() == "ConsentPanel";
    EXPECT_EQ(panels, 1);
}

}  // namespace
}  // namespace offroad
