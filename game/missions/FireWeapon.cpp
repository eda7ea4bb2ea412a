#include "game/missions/FireWeapon.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(FireWeapon, Component) {
    t.field("Destroys", &FireWeapon::Destroys);
    t.field("Fire", &FireWeapon::Fire);
    t.handler("Fires", &FireWeapon::Fires);
}

// The weapon rides on the mission's vehicle, which the level switches on as it starts: looking
// for it before the first frame would find no weapon in every level.
void FireWeapon::start() {
    GameObject* weapon = runtime().findWithTag("Weapon");
    if (!weapon) {
        runtime().destroy(gameObject());
        return;
    }
    Fire = Ref<GameObject>(*weapon);
}

void FireWeapon::Fires() {
    runtime().sendMessage(Fire.require(), "Fire");
    if (GameObject* rock = Destroys.get()) runtime().sendMessage(*rock, "Explode");
}

}  // namespace offroad
