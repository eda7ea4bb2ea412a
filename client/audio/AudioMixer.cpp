/*
 * Keeps a set of voices and sums them into a stereo block on request. Each voice's read position
 * and filter state carry over from one block to the next, so the sound runs on without a break.
 */
#include "client/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace offroad {

float distanceGain(float distance, float minDistance, float maxDistance) {
    minDistance = std::max(minDistance, 1e-3f);
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance || maxDistance <= minDistance) return 0.0f;
    // Limits of 1 and 10 at a distance of 2 give (0.5 − 0.1) ÷ 0.9, about 0.44.
    const float floor = minDistance / maxDistance;
    return (minDistance / distance - floor) / (1.0f - floor);
}

AudioMixer::VoiceId AudioMixer::start(std::shared_ptr<const AudioClip> clip,
                                      const Settings& settings) {
    // 0 means no voice, as ids count up from 1; update and stop ignore an id they do not know.
    if (!clip || clip->samples.empty()) return 0;
    const VoiceId id = next_++;
    voices_[id] = {std::move(clip), settings};
    return id;
}

void AudioMixer::update(VoiceId id, const Settings& settings) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.settings = settings;
}

void AudioMixer::stop(VoiceId id) {
    voices_.erase(id);
}

void AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    if (paused_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const std::vector<float>& s = v.clip->samples;
        // Clip samples per output frame: a 22050 Hz clip at pitch 1 and 44100 Hz output gives 0.5.
        // The lower bound keeps a zero or negative pitch moving forward.
        const double step = std::max(0.01f, v.settings.pitch) * v.clip->rate / rate_;
        // Panning only lowers the far side: a pan of 0.5 halves the left and leaves the right
        // full.
        const float left = v.settings.volume * std::min(1.0f, 1.0f - v.settings.pan);
        const float right = v.settings.volume * std::min(1.0f, 1.0f + v.settings.pan);
        const float alpha =
            v.settings.cutoffHz > 0
                ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * v.settings.cutoffHz / rate_)
                : 1.0f;
        bool ended = false;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= static_cast<double>(s.size())) {
                if (!v.settings.loop) {
                    ended = true;
                    break;
                }
                // Keeping the overshoot past the end lets a loop hold its time.
                v.position = std::fmod(v.position, static_cast<double>(s.size()));
            }
            const auto i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float next = i + 1 < s.size() ? s[i + 1] : (v.settings.loop ? s[0] : 0.0f);
            const float sample = s[i] + (next - s[i]) * frac;
            v.filtered += alpha * (sample - v.filtered);
            out[2 * f] += v.filtered * left;
            out[2 * f + 1] += v.filtered * right;
            v.position += step;
        }
        it = ended ? voices_.erase(it) : std::next(it);
    }
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace offroad
