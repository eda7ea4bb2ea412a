#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Service.h"

namespace offroad {

class AudioListener;
class Runtime;

// One thing an audio source was asked to do, as headless runs and tests see the sound.
struct SoundEvent {
    enum class Kind { Play, PlayOneShot, Stop };
    Kind kind = Kind::Play;
    std::string source;  // path of the source's object
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // Whether anyone would hear it: audio not paused and an enabled listener in the scene.
    bool audible = false;
    double time = 0.0;  // unscaled seconds since start
};

// The runtime's sound: the global pause, the listeners, and a record of every sound played
// (logged under "audio").
class AudioService : public Service {
  public:
    explicit AudioService(Runtime& runtime) : runtime_(runtime) {}

    bool paused() const { return paused_; }
    void setPaused(bool paused);
    bool audible() const;

    void addListener(AudioListener& listener);
    void record(SoundEvent event);
    const std::vector<SoundEvent>& played() const { return played_; }
    // How many plays and one-shots of `clip` there were.
    int playCount(std::string_view clip) const;
    void clearRecord() { played_.clear(); }

  private:
    Runtime& runtime_;
    bool paused_ = false;
    std::vector<Ref<AudioListener>> listeners_;
    std::vector<SoundEvent> played_;
};

}  // namespace offroad
