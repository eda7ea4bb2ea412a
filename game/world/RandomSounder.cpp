/*
 * Picks and plays one clip in awake; an empty list returns first, so the AudioSource is required
 * only when there is something to play.
 */
#include "game/world/RandomSounder.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(RandomSounder, Component) {
    t.field("myClips", &RandomSounder::myClips);
}

void RandomSounder::awake() {
    if (myClips.empty()) return;
    const auto pick = runtime().random().range(0, static_cast<int>(myClips.size()));
    gameObject().requireComponent<AudioSource>().playOneShot(
        myClips[static_cast<std::size_t>(pick)]);
}

}  // namespace offroad
