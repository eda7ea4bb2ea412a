#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

enum class ProgressionStatus { StartLevel = 0, Completed = 1, Fail = 2 };

// One queued level-progression record.
struct LevelProgression {
    ProgressionStatus state = ProgressionStatus::StartLevel;
    std::string v_LevelName;
};

// The game's analytics component: initialises the analytics SDK when created and sends the
// queued level-progression records every `Check_UnSended_Events_rateTime` seconds of real time.
class LevelAnalytics : public Component {
    OFFROAD_COMPONENT(LevelAnalytics)
  public:
    static LevelAnalytics* Instance;
    static std::vector<LevelProgression> v_LevelsProgressions;

    float Check_UnSended_Events_rateTime = 0.5f;
    float time = 0.0f;

    static void AddProgression(LevelProgression l);

    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    // Sends the queue in order, then empties it. A send that throws leaves the queue whole, so
    // every record goes again at the next flush.
    void flush();
};

}  // namespace offroad
