#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace offroad {

// A sound in memory: mono samples from −1 to 1 at `rate` per second.
struct AudioClip {
    std::vector<float> samples;
    int rate = 44100;
};

// How loud a positional sound is `distance` metres from the listener: full up to `minDistance`,
// then falling as minDistance ÷ distance does, bent so that it reaches silence at `maxDistance`
// rather than trailing on for ever.
float distanceGain(float distance, float minDistance, float maxDistance);

// Mixes playing clips into stereo output. Each voice reads its clip at its pitch (a pitch of 2
// plays an octave up and twice as fast), with its volume, a pan from −1 (left) to 1 (right) and
// an optional one-pole low-pass filter; a voice that does not loop ends with its clip. The mixer
// knows nothing of threads: its owner locks around it.
class AudioMixer {
  public:
    struct Settings {
        float volume = 1.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
        float cutoffHz = 0.0f;  // 0: no filter
        bool loop = false;
    };
    using VoiceId = int;

    explicit AudioMixer(int outputRate) : rate_(outputRate) {}

    VoiceId start(std::shared_ptr<const AudioClip> clip, const Settings& settings);
    void update(VoiceId id, const Settings& settings);
    void stop(VoiceId id);
    bool playing(VoiceId id) const { return voices_.contains(id); }
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    // Paused, the voices hold their places and the output is silent.
    void setPaused(bool paused) { paused_ = paused; }

    // Writes `frames` stereo frames (left, right interleaved) into `out`.
    void mix(float* out, int frames);

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        Settings settings;
        double position = 0.0;  // in clip samples
        float filtered = 0.0f;
    };
    int rate_;
    bool paused_ = false;
    VoiceId next_ = 1;
    std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace offroad
