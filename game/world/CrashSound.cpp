/*
 * Searches the name of the hit object's root for two case-sensitive words and plays a random clip
 * from each matching list through this object's AudioSource, which awake has set up.
 */
#include "game/world/CrashSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(CrashSound, Component) {
    t.field("Rocks", &CrashSound::Rocks);
    t.field("Woods", &CrashSound::Woods);
}

void CrashSound::awake() {
    gameObject().requireComponent<AudioSource>().spatialBlend = 1;
}

void CrashSound::onCollisionEnter(const Collision& collision) {
    const std::string& name = collision.root().gameObject().name();
    // The two tests are independent, so a name holding both words plays a clip from each list.
    if (name.find("Rock") != std::string::npos) playOneOf(Rocks);
    if (name.find("tree") != std::string::npos) playOneOf(Woods);
}

void CrashSound::playOneOf(const std::vector<std::string>& clips) {
    // An empty list has no index to pick, so it stays silent.
    if (clips.empty()) return;
    const auto pick = runtime().random().range(0, static_cast<int>(clips.size()));
    gameObject().requireComponent<AudioSource>().playOneShot(clips[static_cast<std::size_t>(pick)]);
}

}  // namespace offroad
