#pragma once

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace offroad {

class MeshFilter;
class WheelCollider;

// The tyre script on a wheel model: while its wheel spins forwards faster than 10 rpm on the
// ground in mud (`inMud`, kept by the vehicle's ground check), it sticks a mud lump on the tread
// every 0.2 s, at a random point of the Catmull-Rom curve through `Cizgi`, scattered sideways by
// up to `Offset`, until 20 lumps are on the tyre. Lumps hang under child 0.
//
// With `Starts` set, vertex 10 of the tyre mesh is pulled to the wheel-space image of the world
// point (0, `Farest`, 0) every frame, `Farest` being at least the depth of the deepest vertex
// below the wheel centre.
class TekerScripti : public Component {
    OFFROAD_COMPONENT(TekerScripti)
  public:
    static constexpr int kMaxLumps = 20;
    static constexpr float kLumpPause = 0.2f;
    static constexpr float kMinRpm = 10;
    static constexpr std::size_t kPulledVertex = 10;

    std::vector<Ref<Transform>> Cizgi;
    Ref<GameObject> MyCamur;
    Ref<WheelCollider> myWheel;
    bool inMud = false;
    float Offset = 0;
    Ref<MeshFilter> myMeshf;
    float Farest = 0;
    bool Starts = false;

    // Makes one lump at once; for scene controls.
    void Uretim();
    // Lumps on the tyre now; the stones they leave behind do not count.
    int lumpCount() const;

    void awake() override;
    void update() override;

  private:
    void deform();
    bool spinsInMud() const;
    void makeLump();
    Routine readyLater();

    bool Uret = false;
    MeshPtr myMesh;
    std::vector<Vec3> vertexs;
    bool tooFewVerticesLogged_ = false;
};

}  // namespace offroad
