/*
 * Tracks the global pause and the listeners, and keeps a history of sound events. Each event
 * passed to record() is stamped with audibility and time, logged and stored, and playCount()
 * answers from that store.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/scene/Runtime.h"

namespace offroad {

void AudioService::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    runtime_.log().event("audio", paused ? "audio paused" : "audio resumed");
}

bool AudioService::audible() const {
    if (paused_) return false;
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [](const Ref<AudioListener>& l) { return l && l->isActiveAndEnabled(); });
}

void AudioService::addListener(AudioListener& listener) {
    // References that no longer resolve are dropped here, so the list does not keep growing.
    // Disabled listeners stay, since audible() tests their state at each call.
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    listeners_.emplace_back(listener);
}

namespace {
std::string describe(const SoundEvent& e) {
    switch (e.kind) {
        case SoundEvent::Kind::Play:
            return fmt::format("play {} on {}{}", e.clip, e.source, e.loop ? " (loop)" : "");
        case SoundEvent::Kind::PlayOneShot:
            return fmt::format("one shot {} on {} (volume {:.2f})", e.clip, e.source, e.volume);
        case SoundEvent::Kind::Stop:
            return fmt::format("stop {} on {}", e.clip, e.source);
    }
    return {};
}
}  // namespace

void AudioService::record(SoundEvent event) {
    event.audible = audible();
    event.time = runtime_.clock().preciseUnscaledTime();
    std::string line = describe(event);
    // A stop makes no sound, so it is not marked as unheard.
    if (!event.audible && event.kind != SoundEvent::Kind::Stop) line += " (unheard)";
    runtime_.log().event("audio", line);
    played_.push_back(std::move(event));
}

int AudioService::playCount(std::string_view clip) const {
    return static_cast<int>(
        std::count_if(played_.begin(), played_.end(), [clip](const SoundEvent& e) {
            // Stops carry a clip name too and are left out: a play, a one-shot and a stop of one
            // clip count as 2. Unheard plays still count.
            return e.clip == clip && e.kind != SoundEvent::Kind::Stop;
        }));
}

}  // namespace offroad
