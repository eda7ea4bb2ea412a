/*
 * Loads the Tutorial scene from the content folder, runs it for 400 frames and prints log records
 * and the player's state for reading by hand. Only the loading of the scene is asserted.
 */
#include <cstdio>
#include <filesystem>
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/platform/PreferencesStore.h"
#include <gtest/gtest.h>
namespace offroad { namespace {
// `rt` must be set before the sink is added, since write reads the frame count through it.
struct Printer : LogSink { Runtime* rt; void write(const LogRecord& r) override { std::printf("[%ld] %s: %s\n", rt->clock().frameCount(), r.category.c_str(), r.text.c_str()); } };
TEST(Scratch, Tutorial) {
    Runtime rt; Printer p; p.rt = &rt; rt.log().addSink(&p);
    rt.scenes().loadBuildList(std::filesystem::path(OFFROAD_CONTENT_DIR) / "build.json");
    rt.prefs().setInt("GameMode", 0); rt.prefs().setInt("LevelState", 0);
    ASSERT_TRUE(rt.scenes().loadNow("Tutorial"));
    // Prints every 50th frame; -1 stands for a player without a body.
    for (int i = 0; i < 400; ++i) { rt.frame(1.0f/60); GameObject* v = rt.findWithTag("Player"); if (v && i % 50 == 0) { auto* b = v->getComponent<Rigidbody>(); std::printf("frame %d pos %.3f %.3f %.3f kin %d sleep %d\n", i, v->transform().position().x, v->transform().position().y, v->transform().position().z, b ? b->isKinematic() : -1, b ? b->isSleeping() : -1); } }
}
}}
