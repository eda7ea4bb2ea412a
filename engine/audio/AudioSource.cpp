/*
 * Turns play, one-shot and stop requests into events for the AudioService. Both kinds of play must
 * first pass canPlay(), which logs a warning when it refuses. Only play() and stop() change the
 * playing state, and switching the source on or off calls them.
 */
#include "engine/audio/AudioSource.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(AudioSource, Component) {
    OFFROAD_FIELD(clip);
    t.property("volume", &AudioSource::volume, &AudioSource::setVolume);
    OFFROAD_FIELD(pitch);
    OFFROAD_FIELD(loop);
    OFFROAD_FIELD(spatialBlend);
    OFFROAD_FIELD(minDistance);
    OFFROAD_FIELD(maxDistance);
    OFFROAD_FIELD(playOnAwake);
}

void AudioSource::setVolume(float volume) {
    volume_ = math::clamp01(volume);
}

// A switched-off source or a missing clip plays nothing; both are scene mistakes worth a line.
bool AudioSource::canPlay(const std::string& what) {
    const char* why = !isActiveAndEnabled() ? "the source is switched off"
                      : what.empty()        ? "there is no clip"
                                            : nullptr;
    if (!why) return true;
    runtime().log().write(LogLevel::Warning, "audio",
                          "cannot play on " + gameObject().path() + ": " + why);
    return false;
}

void AudioSource::record(SoundEvent::Kind kind, const std::string& what, float volume) {
    // The last two members, audible and time, keep their defaults here because the service fills
    // them in.
    runtime().service<AudioService>().record(
        {kind, gameObject().path(), what, volume, pitch, loop && kind == SoundEvent::Kind::Play});
}

void AudioSource::play() {
    if (!canPlay(clip)) return;
    playing_ = true;
    record(SoundEvent::Kind::Play, clip, volume_);
}

void AudioSource::playOneShot(const std::string& oneShot, float volumeScale) {
    if (!canPlay(oneShot)) return;
    // The product is capped again, as the scale may exceed 1: volume 0.5 at scale 3 gives 1.5,
    // recorded as 1. The playing state is untouched, so a one-shot alone gives stop() nothing to
    // record.
    record(SoundEvent::Kind::PlayOneShot, oneShot, math::clamp01(volume_ * volumeScale));
}

void AudioSource::stop() {
    // A repeated stop, or disabling an idle source, records nothing.
    if (!playing_) return;
    playing_ = false;
    record(SoundEvent::Kind::Stop, clip, volume_);
}

void AudioSource::onEnable() {
    // Testing for a clip first avoids the warning canPlay() would log for an empty one.
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    stop();
}

}  // namespace offroad
