#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/audio/AudioMixer.h"
#include "engine/scene/Ref.h"

namespace offroad {

class AudioSource;
class Runtime;

// The game's sound through the platform's audio output. Every frame it follows what the audio
// sources were asked to play (the AudioService's record) and how they stand now: volume,
// pitch, loop, the 3D fall-off between their min and max distance from the listener, a
// low-pass filter on the same object, and the global pause. Clips are WAV files named after
// the clip in `audioFolder`; a missing one is a warning and silence.
class AudioOutput {
  public:
    // Throws ClientError when there is no audio device.
    explicit AudioOutput(std::filesystem::path audioFolder);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void sync(Runtime& runtime);

  private:
    struct Bound {
        Ref<AudioSource> source;
        AudioMixer::VoiceId voice;
    };
    std::shared_ptr<const AudioClip> clip(Runtime& runtime, const std::string& name);
    AudioMixer::Settings settingsOf(Runtime& runtime, const AudioSource& source,
                                    float volumeScale) const;
    void stopBound(const AudioSource* source);

    std::filesystem::path folder_;
    unsigned device_ = 0;
    int rate_ = 44100;
    std::unique_ptr<AudioMixer> mixer_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::set<std::string> missing_;
    std::vector<Bound> bound_;
    const Runtime* runtime_ = nullptr;
    std::size_t seen_ = 0;  // events of the AudioService's record already followed
};

}  // namespace offroad
