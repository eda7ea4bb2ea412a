/*
 * Plays the game's sounds by bringing a mixer's voices into step with the scene at each sync.
 * SDL's audio thread pulls blocks from the mixer through a callback while the game's thread
 * changes the voices, so sync holds the device lock throughout. One-shot sounds start from the
 * service's event record and keep the settings they started with. A playing source has a bound
 * voice instead, which follows the source's settings and ends when the source stops or goes away.
 */
#include "client/audio/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "client/ClientError.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace offroad {

namespace {

// SDL calls this on its audio thread. A stereo frame is two 4-byte floats, so 8192 bytes make 1024
// frames.
void mixInto(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(user);
    mixer->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// A WAV file as mono floats at `rate`, or null when it cannot be read.
std::shared_ptr<AudioClip> loadWav(const std::filesystem::path& file, int rate) {
    SDL_AudioSpec wavFormat;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &wavFormat, &data, &length)) return nullptr;
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1,
                      rate);
    // SDL converts in place and may need more room on the way than the file's data takes, so the
    // buffer is len_mult times as large.
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) *
                              static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy(data, data + length, buffer.begin());
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    // A conversion leaves its size in len_cvt; without one the bytes already were mono floats at
    // this rate.
    const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    auto clip = std::make_shared<AudioClip>();
    clip->rate = rate;
    clip->samples.resize(static_cast<std::size_t>(bytes) / sizeof(float));
    std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(float));
    return clip;
}

// The audio device runs its own thread; this holds it off while the voices change.
class DeviceLock {
  public:
    explicit DeviceLock(unsigned device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }

  private:
    unsigned device_;
};

}  // namespace

AudioOutput::AudioOutput(std::filesystem::path audioFolder) : folder_(std::move(audioFolder)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw ClientError(std::string("no audio: ") + SDL_GetError());
    SDL_AudioSpec want{}, have{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = mixInto;
    mixer_ = std::make_unique<AudioMixer>(rate_);
    // The callback gets a bare pointer, so the mixer has to exist before the device opens and
    // outlive it.
    want.userdata = mixer_.get();
    // The last argument allows no changes: SDL converts for a device that differs, and mixInto can
    // count on stereo floats at rate_.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw ClientError("no audio device: " + why);
    }
    // SDL opens a device paused; the callback begins to run from here.
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    // Closing the device first ends the callbacks before mixer_ is destroyed with the other
    // members.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<const AudioClip> AudioOutput::clip(Runtime& runtime, const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    auto loaded = loadWav(folder_ / (name + ".wav"), rate_);
    // insert reports true only when the name is new, so each missing clip is logged once.
    if (!loaded && missing_.insert(name).second) {
        runtime.log().write(LogLevel::Warning, "audio",
                            "no clip \"" + name + "\" (" + (folder_ / (name + ".wav")).string() +
                                "): it plays as silence");
    }
    if (loaded) clips_[name] = loaded;
    return loaded;
}

AudioMixer::Settings AudioOutput::settingsOf(Runtime& runtime, const AudioSource& source,
                                             float volumeScale) const {
    AudioMixer::Settings s;
    s.volume = source.volume() * volumeScale;
    s.pitch = source.pitch;
    s.loop = source.loop;
    if (const auto* filter = source.gameObject().getComponent<AudioLowPassFilter>();
        filter && filter->enabled())
        s.cutoffHz = filter->cutoffFrequency;
    const AudioListener* listener = runtime.findObjectOfType<AudioListener>();
    if (listener && source.spatialBlend > 0) {
        const Vec3 offset = source.transform().position() - listener->transform().position();
        const float gain =
            distanceGain(glm::length(offset), source.minDistance, source.maxDistance);
        // A blend of 0 keeps the plain volume and 1 takes the whole fall-off: a gain of 0.4 at
        // blend 0.5 scales the volume by 0.7.
        s.volume *= glm::mix(1.0f, gain, source.spatialBlend);
        // On top of the listener the offset has no direction to normalise, so the pan stays in the
        // middle.
        if (glm::length(offset) > 1e-3f) {
            s.pan = source.spatialBlend *
                    glm::dot(glm::normalize(offset), listener->transform().right());
        }
    }
    return s;
}

void AudioOutput::stopBound(const AudioSource* source) {
    // The predicate also stops the voice, so the binding and its sound go together.
    std::erase_if(bound_, [&](const Bound& b) {
        if (b.source.get() != source) return false;
        mixer_->stop(b.voice);
        return true;
    });
}

void AudioOutput::sync(Runtime& runtime) {
    DeviceLock lock(device_);
    AudioService& audio = runtime.service<AudioService>();
    if (&runtime != runtime_ || audio.played().size() < seen_) {
        // A relaunched game or a cleared record: follow it from its start.
        for (const Bound& b : bound_)
            mixer_->stop(b.voice);
        bound_.clear();
        runtime_ = &runtime;
        seen_ = 0;
    }
    // One-shots and restarts come from the record; what plays on comes from the sources
    // themselves, as a source may move in the hierarchy (and change its path) after it starts.
    const auto& played = audio.played();
    for (; seen_ < played.size(); ++seen_) {
        const SoundEvent& e = played[seen_];
        // Events name their source by path; one whose object can no longer be found is passed
        // over.
        GameObject* object = runtime.find(e.source);
        AudioSource* source = object ? object->getComponent<AudioSource>() : nullptr;
        if (!source || e.kind == SoundEvent::Kind::Stop) continue;
        if (e.kind == SoundEvent::Kind::Play) {
            // Dropping the old voice is enough: the loop over the sources below finds this one
            // unbound and starts its clip from the beginning, if it is still playing.
            stopBound(source);
            continue;
        }
        if (const auto sound = clip(runtime, e.clip)) {
            // settingsOf multiplies by the source's volume, so the scale divides it out first: an
            // event at 0.5 on a source at 0.25 gives a scale of 2 and ends at 0.5 again. The lower
            // bound avoids a division by zero.
            const float scale = e.volume / std::max(source->volume(), 1e-3f);
            mixer_->start(sound, settingsOf(runtime, *source, scale));
        }
    }
    for (AudioSource* source : runtime.findObjectsOfType<AudioSource>()) {
        if (!source->isPlaying() || !source->enabled() || source->clip.empty()) continue;
        const bool bound = std::any_of(bound_.begin(), bound_.end(),
                                       [&](const Bound& b) { return b.source.get() == source; });
        if (bound) continue;
        if (const auto sound = clip(runtime, source->clip)) {
            bound_.push_back({Ref<AudioSource>(source),
                              mixer_->start(sound, settingsOf(runtime, *source, 1.0f))});
        }
    }
    // A clip that played to its end stays bound while its source counts as playing (sources
    // do not know clip lengths), so it is not started again.
    std::erase_if(bound_, [&](const Bound& b) {
        // A source that is gone, stopped or inactive loses its voice here, which is why Stop
        // events need no work above.
        const AudioSource* s = b.source.get();
        if (!s || !s->isPlaying() || !s->isActiveAndEnabled()) {
            mixer_->stop(b.voice);
            return true;
        }
        // When the clip has already ended the mixer no longer knows the id, and this does nothing.
        mixer_->update(b.voice, settingsOf(runtime, *s, 1.0f));
        return false;
    });
    mixer_->setPaused(!audio.audible());
}

}  // namespace offroad
