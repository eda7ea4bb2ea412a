#pragma once

#include <string>

#include "engine/audio/AudioService.h"
#include "engine/scene/Component.h"

namespace offroad {

// Plays clips (by name) from its object. Nothing is mixed: every play, one-shot and stop is
// recorded by the AudioService. A clip started with play() counts as playing until stop(), or
// until the source is switched off; clip lengths are not known here.
class AudioSource : public Component {
    OFFROAD_COMPONENT(AudioSource)
  public:
    std::string clip;
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 flat, 1 fully positional
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // Starts `clip` whenever the source is switched on (object activated or component enabled).
    bool playOnAwake = true;

    float volume() const { return volume_; }
    // Volume is capped to 0..1.
    void setVolume(float volume);

    void play();
    // Plays `oneShot` over whatever the source plays, at `volumeScale` × volume.
    void playOneShot(const std::string& oneShot, float volumeScale = 1.0f);
    void stop();
    bool isPlaying() const { return playing_; }

    void onEnable() override;
    void onDisable() override;

  private:
    bool canPlay(const std::string& what);
    void record(SoundEvent::Kind kind, const std::string& what, float volume);

    float volume_ = 1.0f;
    bool playing_ = false;
};

}  // namespace offroad
