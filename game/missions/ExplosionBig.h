#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

class Rigidbody;

// A timed blast, armed by the vehicle driving into its trigger: a warning sound, 1 s later the
// blast (its first child, the effect, switched on), 0.1 s after that its loose bodies thrown
// and a camera shake that dies out over 2.5 s. It goes off once.
class ExplosionBig : public Component {
    OFFROAD_COMPONENT(ExplosionBig)
  public:
    bool Patlat = false;                    // armed
    bool Once = false;                      // the blast has started
    std::vector<Ref<Rigidbody>> myObjects;  // thrown by the blast; kinematic until then
    float force = 0;                        // explosion force scale, × frame time
    float radius = 0;                       // world units
    std::vector<std::string> Sounds;        // 0 the warning, 1 the blast

    void onTriggerEnter(Collider& other) override;
    void update() override;

  private:
    Routine blast();
    void playSound(std::size_t index);

    float Shaker = 0;
};

}  // namespace offroad
