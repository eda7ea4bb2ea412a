#include "game/missions/FireWeapon.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/missions/BigCannon.h"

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

// A cannon still reloading fires nothing, so the rock in its sights stays whole: a second press
// must not clear a roadblock that only one shot was fired at.
void FireWeapon::Fires() {
    GameObject& weapon = Fire.require();
    const BigCannon* cannon = weapon.getComponent<BigCannon>();
    const bool shoots = !cannon || cannon->loaded();
    runtime().sendMessage(weapon, "Fire");
    if (!shoots) return;
    if (GameObject* rock = Destroys.get()) runtime().sendMessage(*rock, "Explode");
}

}  // namespace offroad
