// A long headless game on the busiest career level, driven round and round by its HUD
// controls: the resident memory at the end must be within 5 % of what it was after the first
// minute, and no engine error may appear.
//
//   offroad_soak [--minutes M]     (default 60: an hour of game time)
//
// The busiest level is the career scene whose file makes the most objects, so the soak follows
// the content as levels grow.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "app/GameContent.h"
#include "app/HeadlessGame.h"
#include "app/PlaytestInput.h"
#include "engine/core/Math.h"
#include "engine/platform/MemoryPreferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace offroad;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFirstCareerScene = 2;
constexpr int kLastCareerScene = 5;
constexpr double kAllowedGrowth = 0.05;

// The event log of an hour is of no use here; it is counted, not kept.
class CountingBuffer : public std::streambuf {
  public:
    long lines = 0;

  protected:
    int overflow(int c) override {
        lines += c == '\n';
        return c;
    }
};

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int countObjects(const GameObject& object) {
    int count = 1;
    for (int i = 0, n = object.childCount(); i < n; ++i)
        count += countObjects(object.childObject(i));
    return count;
}

const SceneEntry* busiestLevel(Runtime& rt) {
    const SceneEntry* busiest = nullptr;
    int most = -1;
    for (int index = kFirstCareerScene; index <= kLastCareerScene; ++index) {
        const SceneEntry* entry = rt.scenes().byIndex(index);
        if (!entry) continue;
        Runtime probe;
        loadGameContent(probe, rt.scenes().contentRoot());
        int objects = 0;
        for (GameObject* root :
             SceneLoader(probe, probe.scenes().contentRoot()).loadFile(entry->file))
            objects += countObjects(*root);
        if (objects > most) {
            most = objects;
            busiest = entry;
        }
    }
    std::printf("busiest level: %s, %d objects\n", busiest ? busiest->name.c_str() : "none", most);
    return busiest;
}

// Round and round: a left circle, a brake, a right circle, a brake, twenty seconds a lap.
const char* controlsAt(double lapSeconds) {
    if (lapSeconds < 8) return "LeftP";
    if (lapSeconds < 10) return "BrakeP";
    if (lapSeconds < 18) return "RightP";
    return "BrakeP";
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 60;
    if (argc == 3 && std::string(argv[1]) == "--minutes") minutes = std::atof(argv[2]);
    if (!(minutes >= 1.5)) {
        std::fprintf(stderr, "usage: offroad_soak [--minutes M], M at least 1.5\n");
        return 2;
    }
    CountingBuffer events;
    std::ostream eventLog(&events);
    HeadlessGame game(eventLog);
    game.usePreferences(std::make_unique<MemoryPreferences>());
    Runtime& rt = game.runtime();
    try {
        loadGameContent(rt, builtInContent());
        const SceneEntry* level = busiestLevel(rt);
        if (!level) return 2;
        // A player past the first run who steers with the buttons.
        rt.prefs().setInt("result_gdpr", 1);
        rt.prefs().setInt("Quality", 3);
        rt.prefs().setInt("QualityMax", 3);
        rt.prefs().setFloat("Sensitivity", 2.0f);
        rt.prefs().setInt("SteerMethod", 2);
        rt.prefs().setInt("LevelState", 0);
        rt.prefs().setInt("GameMode", 0);
        if (!rt.scenes().loadNow(level->name)) return 2;
    } catch (const SceneError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }

    const long frames = static_cast<long>(minutes * 60 / kFrameTime);
    const long firstMinute = static_cast<long>(60 / kFrameTime);
    long afterFirstMinute = 0;
    std::string held;
    double driven = 0;  // metres the player's vehicle covered, to show it was driving
    Vec3 last{};
    for (long frame = 0; frame < frames; ++frame) {
        const std::string want = controlsAt(std::fmod(frame * kFrameTime, 20.0));
        if (want != held) {
            if (!held.empty()) setInput(rt, InputAction::Device::Control, held, false);
            setInput(rt, InputAction::Device::Control, want, true);
            // The gas stays down while steering, up while braking.
            setInput(rt, InputAction::Device::Control, "GasP", want != "BrakeP");
            held = want;
        }
        rt.frame(kFrameTime);
        if (const GameObject* player = rt.findWithTag("Player")) {
            const Vec3 now = player->transform().position();
            if (frame > 0) driven += glm::length(now - last);
            last = now;
        }
        if (frame + 1 == firstMinute) afterFirstMinute = residentKiB();
    }
    std::printf("the vehicle ends at %.1f %.1f %.1f\n", last.x, last.y, last.z);
    const long atEnd = residentKiB();
    const double growth = static_cast<double>(atEnd - afterFirstMinute) / afterFirstMinute;
    std::printf(
        "%.1f minutes of game time, %ld frames, %.0f m driven: resident %ld KiB after the "
        "first minute, %ld KiB at the end (%+.2f %%); %ld event-log lines, %ld engine "
        "errors\n",
        minutes, game.framesPlayed(), driven, afterFirstMinute, atEnd, growth * 100, events.lines,
        game.errorsLogged());
    bool ok = true;
    if (growth > kAllowedGrowth) {
        std::fprintf(stderr, "resident memory grew by more than %.0f %%\n", kAllowedGrowth * 100);
        ok = false;
    }
    if (game.errorsLogged() > 0) {
        std::fprintf(stderr, "engine errors were logged\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
