#include "game/world/Yapraklar.h"

#include "engine/core/Path.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Yapraklar, Component) {
    t.field("Ht", &Yapraklar::Ht);
    t.field("MyLimit", &Yapraklar::MyLimit);
    t.field("MyLStart", &Yapraklar::MyLStart);
    t.handler("Get", &Yapraklar::Get);
}

void Yapraklar::Get() {
    Ht = true;
    MyLimit = runtime().random().range(kMinAmplitude, kMaxAmplitude);
    MyLStart = MyLimit;
}

// The swing quickens as it dies down: its rate follows the share of the amplitude left.
void Yapraklar::update() {
    if (Ht && MyLimit > 0) {
        const float p = math::pingPong(2 * runtime().clock().time() * MyLimit / MyLStart, MyLimit);
        const float angle = 2 * p - MyLimit;
        transform().setLocalEulerAngles({angle, angle, angle});
    }
    if (MyLimit > 0) MyLimit = math::moveTowards(MyLimit, 0, runtime().clock().deltaTime());
}

}  // namespace offroad
