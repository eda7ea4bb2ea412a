// The set pieces on the content's own level canvas: the stopwatch HUD under "Sayacs" and the
// bleeding timer under "BleedCanvas", found by the names the behaviours look up.
#include <gtest/gtest.h>

#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/missions/TarikBleeds.h"
#include "support/LevelFixture.h"

namespace offroad {
namespace {

// At 60 frames a second the frame counts below read as seconds: 60 frames are one second.
constexpr float kFrame = 1.0f / 60.0f;

// The vehicle waits at z = -20, clear of both triggers, which are 4 deep around z = 0 and z = 200.
// It is kinematic with its controller off, so it stays there until the test places it in
// BleedStart.
constexpr const char* kLevel = R"({ "name": "Level3", "objects": [
  { "include": "prefabs/LevelCanvas.json", "components": [
      { "type": "PauseResumeMenu", "InGame": "GameCanvas/InGame", "PauseMenu": "GameCanvas/PauseMenu",
        "Elementals": "GameCanvas/PauseMenu/Elementals", "myScale": "GameCanvas" } ] },
  { "name": "Sprint", "children": [
      { "name": "Finish", "position": [0, 0, 200], "components": [
          { "type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4] }, { "type": "ChallangeFinisher" } ] },
      { "name": "BleedStart", "position": [0, 0, 0], "components": [
          { "type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4] }, { "type": "LevelTarikSave" } ] } ] },
  { "name": "Vehicle", "tag": "Player", "position": [0, 0, -20], "components": [
      { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider" },
      { "type": "VehicleController", "enabled": false } ] } ] })";

class LevelCanvasSetPiecesTest : public ::testing::Test {
  protected:
    LevelCanvasSetPiecesTest() {
        // The sink is attached before the scene loads, so errors logged during loading count in
        // the final check too.
        rt.log().addSink(&log);
        SceneLoader(rt, OFFROAD_CONTENT_DIR).loadText(kLevel, "Level3.json");
    }
    // Declared before the runtime and so destroyed after it, which keeps the sink alive for as
    // long as the runtime may log to it.
    CaptureSink log;
    Runtime rt;
};

TEST_F(LevelCanvasSetPiecesTest, TheStopwatchAndTheBleedingTimerRunOnTheLevelCanvas) {
    EXPECT_FALSE(rt.find("GameCanvas/Sayacs/Stopwatch")) << "hidden as saved";
    rt.runFrames(1, kFrame);
    ASSERT_TRUE(rt.find("GameCanvas/Sayacs/Stopwatch"));
    // With the first frame this makes 361 frames, just over 6 s, so the text has turned to "00:06"
    // and is far from the next second.
    rt.runFrames(6 * 60, kFrame);
    EXPECT_EQ(rt.require("FilText").requireComponent<Text>().text, "00:06");

    rt.require("Vehicle").transform().setPosition({0, 0, 0});
    rt.runFrames(60, kFrame);
    GameObject* timer = rt.find("GameCanvas/BleedCanvas/BleedTimer");
    ASSERT_TRUE(timer);
    const TarikBleeds& bleeding = timer->requireComponent<TarikBleeds>();
    // One second off a bleeding time of 90 leaves 89, and the bar shows the same share: 89 / 90,
    // about 0.989. The tolerance of 0.05 s allows for about three frames between the move and the
    // start of the timer.
    EXPECT_NEAR(bleeding.Bleeding, 89, 0.05f);
    EXPECT_NEAR(bleeding.BleedIcon->localScale().x, 89.0f / 90, 0.01f);
    EXPECT_EQ(log.errorCount(), 0);
}

}  // namespace
}  // namespace offroad
