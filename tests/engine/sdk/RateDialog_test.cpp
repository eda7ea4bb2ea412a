/*
 * The rate dialog is driven here as a game would drive it: make a plugin object by class name,
 * call a method by name and wait for the answer through onClosed. Calls are recorded at once,
 * while answers arrive in a later frame once the set latency has passed. The fixture collects the
 * answers in a list, so a missing or repeated one shows up.
 */
#include "engine/sdk/RateDialog.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/EngineError.h"
#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RateDialogTest : public ::testing::Test {
  protected:
    // The dialog belongs to the runtime and is held by reference, so rt must be declared before it
    // to exist when this runs.
    RateDialogTest() : dialog(rt.service<RateDialog>()) {
        rt.log().addSink(&sink);
        dialog.onClosed = [this](RateDialog::Answer a) { answers.push_back(a); };
    }
    CaptureSink sink;
    Runtime rt;
    RateDialog& dialog;
    std::vector<RateDialog::Answer> answers;
};

TEST_F(RateDialogTest, ShowIsRecordedAndAnsweredOnTheMainThreadAfterTheLatency) {
    dialog.settings.latencySeconds = 0.5;
    dialog.settings.answer = RateDialog::Answer::Rated;
    auto plugin = dialog.newObject(RateDialog::kPluginClass);
    plugin->call("show", "com.example.game");
    ASSERT_EQ(dialog.calls().size(), 1u);
    EXPECT_EQ(dialog.calls()[0].method, "show");
    EXPECT_EQ(dialog.calls()[0].argument, "com.example.game");
    EXPECT_TRUE(sink.contains("rate dialog: show for com.example.game"));
    // 29 frames are about 0.483 s, just under the latency of 0.5 s; two more make about 0.517 s.
    rt.runFrames(29, kFrame);
    EXPECT_TRUE(answers.empty());
    rt.runFrames(2, kFrame);
    EXPECT_EQ(answers, std::vector<RateDialog::Answer>{RateDialog::Answer::Rated});
    EXPECT_TRUE(sink.contains("rate dialog closed: rated"));
}

TEST_F(RateDialogTest, ADialogThatCannotShowAnswersFailed) {
    dialog.settings.failToShow = true;
    dialog.settings.latencySeconds = 0;
    dialog.newObject(RateDialog::kPluginClass)->call("show", "com.example.game");
    // Even with no latency the answer is looked for only after a frame.
    rt.frame(kFrame);
    EXPECT_EQ(answers, std::vector<RateDialog::Answer>{RateDialog::Answer::Failed});
}

TEST_F(RateDialogTest, UnknownClassesAndMethodsAreErrors) {
    EXPECT_THROW(dialog.newObject("no.such.Plugin"), EngineError);
    auto plugin = dialog.newObject(RateDialog::kPluginClass);
    EXPECT_THROW(plugin->call("dismiss", ""), EngineError);
    EXPECT_EQ(dialog.calls().size(), 1u) << "the bad call is still on record";
    // Two seconds of frames give a refused call time to produce an answer, which it must not do.
    rt.runFrames(120, kFrame);
    EXPECT_TRUE(answers.empty());
}

TEST(RateDialogLifetime, AnObjectKeptPastItsRunRefusesCalls) {
    std::shared_ptr<RateDialog::PluginObject> kept;
    {
        Runtime rt;
        // The shared pointer keeps the plugin object alive after the runtime is gone, so it has to
        // notice this and throw.
        kept = rt.service<RateDialog>().newObject(RateDialog::kPluginClass);
    }
    EXPECT_THROW(kept->call("show", "com.example.game"), EngineError);
}

}  // namespace
}  // namespace offroad
