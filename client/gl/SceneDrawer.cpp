#include "client/gl/SceneDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

namespace {

// Lit per vertex: on a software renderer the pixels are what costs, and the terrain's grid and
// the shapes' rings are fine enough for the light to look smooth. Terrain vertices carry
// wetness in their alpha: wet ground is darker and shinier, as mud is.
const char* kLitVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormal;
uniform mat4 uViewProj;
uniform vec4 uTint;
uniform vec3 uLightDir;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uTerrain;
uniform float uUnlit;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProj * world;
    vec3 toEye = normalize(uEye - world.xyz);
    vec3 n = normalize(mat3(uNormal) * aNormal);
    if (dot(n, toEye) < 0.0) n = -n;
    float wet = uTerrain * aColor.a;
    float alpha = mix(aColor.a, 1.0, uTerrain) * uTint.a;
    vec3 base = aColor.rgb * uTint.rgb;
    float diffuse = max(dot(n, uLightDir), 0.0);
    float skyLight = 0.5 + 0.5 * n.y;
    vec3 color = base * (0.22 + 0.18 * skyLight + 0.7 * diffuse);
    vec3 halfway = normalize(uLightDir + toEye);
    float shine = pow(max(dot(n, halfway), 0.0), mix(16.0, 90.0, wet)) * (0.05 + 0.6 * wet);
    color = color * (1.0 - 0.3 * wet) + vec3(shine);
    color = mix(color, base, uUnlit);
    float fog = exp(-uFogDensity * length(uEye - world.xyz));
    vColor = vec4(mix(uFogColor, color, fog), alpha);
}
)";

// Lighting and fog are already in the interpolated colour, so a pixel costs no more than a copy.
const char* kLitFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Particles are soft round puffs on camera-facing quads: the quad's corner coordinates (-1 to
// 1, carried in the normal) give each pixel its distance from the middle, and the alpha falls
// off smoothly to nothing at the rim. Fogged per vertex, as the lit scene is.
const char* kParticleVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec2 vCorner;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPosition, 1.0);
    vCorner = aNormal.xy;
    float fog = exp(-uFogDensity * length(uEye - aPosition));
    vColor = vec4(mix(uFogColor, aColor.rgb, fog), aColor.a);
}
)";

const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = clamp(1.0 - dot(vCorner, vCorner), 0.0, 1.0);
    float alpha = vColor.a * d * d;
    if (alpha < 0.004) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";

// The view ray's far point is linear across the screen-covering triangle, so it is worked out
// at the corners and only divided per pixel.
const char* kSkyVertex = R"(
in vec3 aPosition;
uniform mat4 uInverseViewProj;
out vec4 vFar;
void main() {
    vFar = uInverseViewProj * vec4(aPosition.xy, 1.0, 1.0);
    gl_Position = vec4(aPosition.xy, 1.0, 1.0);
}
)";

// The square root lets the blue come in quickly above the horizon: at a height of 0.25 the colour
// is already halfway to the zenith's. The ground tint reaches its full 0.7 at about −0.12.
const char* kSkyFragment = R"(
in vec4 vFar;
uniform vec3 uEye;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uEye);
    vec3 zenith = vec3(0.30, 0.52, 0.84);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 color = mix(uHorizon, zenith, sqrt(up));
    // Below the horizon, past the edge of the world: distant ground fading into the haze.
    if (dir.y < 0.0) color = mix(uHorizon, vec3(0.42, 0.47, 0.38), clamp(-dir.y * 6.0, 0.0, 0.7));
    fragColor = vec4(color, 1.0);
}
)";

// Points from the surface towards the light. The shader uses it without normalising, so it has to
// be of unit length.
const Vec3 kLightDir = glm::normalize(Vec3(0.35f, 0.85f, -0.4f));
// The sky's horizon colour when the scene has no fog.
const Vec3 kClearHorizon{0.80f, 0.86f, 0.92f};
const Color kColliderColor{0.62f, 0.60f, 0.56f, 1.0f};
const Color kWheelColor{0.12f, 0.12f, 0.12f, 1.0f};
const Color kWaterColor{0.16f, 0.38f, 0.52f, 0.6f};
const Color kMenuBackdrop{0.09f, 0.11f, 0.14f, 1.0f};

// One triangle reaching to 3 on both axes covers the whole −1 to 1 square, as its long edge passes
// through the corner (1, 1).
Geometry fullScreenTriangle() {
    Geometry g;
    g.vertices = {{{-1, -1, 0}, {}}, {{3, -1, 0}, {}}, {{-1, 3, 0}, {}}};
    g.indices = {0, 1, 2};
    return g;
}

// Counts a renderer on the object itself or on any descendant, whether or not it is enabled;
// drawColliders uses it to leave out colliders that have a look of their own.
bool hasRendererBelow(const GameObject& object) {
    if (object.getComponent<Renderer>()) return true;
    for (const Transform* child : object.transform().children()) {
        if (hasRendererBelow(child->gameObject())) return true;
    }
    return false;
}

// Water surfaces and see-through materials go to the translucent pass.
bool isTranslucent(const GameObject& object, const Material* material) {
    if (object.tag() == "Water") return true;
    if (!material) return false;
    const std::string& shader = material->shader();
    // The limit just under 1 lets an alpha that is a rounding error short of opaque stay in the
    // solid pass.
    return material->color().w < 0.999f || shader.find("Water") != std::string::npos ||
           shader.find("Transparent") != std::string::npos;
}

// Whether the box lies wholly beyond one side of the view (a conservative test: a box near a
// corner of the view may pass and be drawn for nothing).
bool outsideView(const glm::mat4& toClip, const Vec3& min, const Vec3& max) {
    int beyond[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 c = toClip * glm::vec4(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y,
                                               i & 4 ? max.z : min.z, 1.0f);
        for (int axis = 0; axis < 3; ++axis) {
            beyond[2 * axis] += c[axis] < -c.w;
            beyond[2 * axis + 1] += c[axis] > c.w;
        }
    }
    return std::any_of(std::begin(beyond), std::end(beyond), [](int n) { return n == 8; });
}

// The inverse transpose keeps normals at right angles to their surface under uneven scale:
// doubling x halves a normal's x part. The shader restores the length.
glm::mat4 normalMatrix(const glm::mat4& model) {
    return glm::transpose(glm::inverse(model));
}

// A camera-facing quad of `size` at `center`, added to `g`; each corner's normal carries its
// place on the quad (x and y from -1 to 1), from which the particle shader rounds it off.
void addBillboard(Geometry& g, const Vec3& center, const Vec3& right, const Vec3& up, float size,
                  const Color& color) {
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    for (const glm::vec2 corner :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        const Vec3 p = center + (right * corner.x + up * corner.y) * (size / 2);
        g.vertices.push_back({p, Vec3(corner, 0.0f), color});
    }
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A strip along the line's points, turned to face the eye.
void addLine(Geometry& g, const LineRenderer& line, const Vec3& eye) {
    const int count = line.positionCount();
    // A single point has no direction, and the division by count − 1 below would fail.
    if (count < 2) return;
    const glm::mat4 toWorld =
        line.useWorldSpace ? glm::mat4(1.0f) : line.transform().localToWorldMatrix();
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i)
        points.push_back(Vec3(toWorld * glm::vec4(line.getPosition(i), 1.0f)));
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        // The direction runs from the previous point to the next, so the strip bends evenly at a
        // corner; the two ends use their one neighbour.
        const Vec3 along = points[static_cast<std::size_t>(std::min(i + 1, count - 1))] -
                           points[static_cast<std::size_t>(std::max(i - 1, 0))];
        Vec3 side = glm::cross(along, eye - points[static_cast<std::size_t>(i)]);
        // Repeated points, or a line running straight at the eye, leave no sideways direction, so
        // the strip falls back to the vertical.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : Vec3(0, 1, 0);
        // Width and colour change by point number, not by length: of three points going from width
        // 0.2 to 0.1, the middle one gets 0.15 wherever it lies.
        const float half = glm::mix(line.startWidth, line.endWidth, t) / 2;
        const Color color = glm::mix(line.startColor, line.endColor, t);
        g.vertices.push_back({points[static_cast<std::size_t>(i)] - side * half, {0, 1, 0}, color});
        g.vertices.push_back({points[static_cast<std::size_t>(i)] + side * half, {0, 1, 0}, color});
    }
    for (std::uint32_t i = 0; i + 1 < static_cast<std::uint32_t>(count); ++i) {
        // Each point left two vertices, one on either side, so segment i joins the pair at 2i to
        // the next pair.
        const std::uint32_t a = base + 2 * i;
        g.indices.insert(g.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

// The engine keeps no particles, only the emitter's settings, so the drawing makes up a steady
// stream from them: particles rise along the emitter's up axis at the start speed, grow by the
// size over lifetime and fade out. Their phases come from the emitter's own clock, so a paused
// game shows a frozen plume.
void addParticles(Geometry& g, const ParticleSystem& ps, const Vec3& right, const Vec3& up) {
    // Takes the larger end of the rate's range.
    const float rate = std::max(ps.emissionRate.min, ps.emissionRate.max);
    if (!ps.isPlaying() || rate <= 0.0f) return;
    const float life = std::clamp(ps.duration, 0.6f, 2.0f);
    // The count is what would be alive at once, capped to bound the cost: a rate of 10 with a
    // duration of 5 gives a life of 2 and 20 particles, while a rate of 100 stops at 48.
    const int count = std::clamp(static_cast<int>(rate * life), 1, 48);
    const Transform& t = ps.transform();
    const Vec3 origin = t.position(), rise = t.up();
    for (int i = 0; i < count; ++i) {
        // Ages run from 0 up to 1 and are spaced evenly over the life. At time 0, particle 5 of 20
        // with a life of 2 has an age of 0.25; on passing the end it starts again at the emitter.
        const float age = std::fmod(ps.time() + static_cast<float>(i) * life / count, life) / life;
        // A fixed scatter per particle, so the plume has width without flickering.
        const float spread = std::sin(static_cast<float>(i) * 12.9898f) * 0.5f;
        const float spread2 = std::cos(static_cast<float>(i) * 78.233f) * 0.5f;
        // Age times life is the time in seconds since the particle left, so a speed of 3 at age
        // 0.25 and life 2 lifts it by 1.5. The sideways scatter widens with age.
        const Vec3 p = origin + rise * (ps.startSpeed * age * life) +
                       (t.right() * spread + t.forward() * spread2) * (0.3f + age);
        const float size =
            ps.startSize * glm::mix(ps.sizeOverLifetime.min, ps.sizeOverLifetime.max, age);
        Color color = ps.startColor;
        color.w *= (1.0f - age);
        addBillboard(g, p, right, up, size, color);
    }
}

}  // namespace

SceneDrawer::SceneDrawer()
    : lit_(kLitVertex, kLitFragment),
      sky_(kSkyVertex, kSkyFragment),
      particle_(kParticleVertex, kParticleFragment),
      skyTriangle_(std::make_unique<GpuMesh>(fullScreenTriangle())),
      batch_(std::make_unique<GpuMesh>(Geometry{}, true)),
      dynamic_(std::make_unique<GpuMesh>(Geometry{}, true)),
      particles_(std::make_unique<GpuMesh>(Geometry{}, true)) {}

// The cached meshes delete their OpenGL objects here, so the context must still be current.
SceneDrawer::~SceneDrawer() = default;

void SceneDrawer::draw(Runtime& runtime, int width, int height) {
    glViewport(0, 0, width, height);
    Camera* camera = Camera::main(runtime);
    // Without a camera there is no view to build, so the frame is a plain backdrop.
    if (!camera) {
        glClearColor(kMenuBackdrop.x, kMenuBackdrop.y, kMenuBackdrop.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const View view = viewOf(runtime, *camera, width, height);
    // Colour needs no clearing, as the sky later fills the pixels nothing solid covered.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // The sky lies exactly at the cleared depth of 1, which a strict less-than test would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The shapes do not wind their triangles one way, so culling would open holes in them; the
    // shader turns a normal that faces away instead.
    glDisable(GL_CULL_FACE);
    lit_.use();
    lit_.set("uViewProj", view.viewProj);
    lit_.set("uLightDir", kLightDir);
    lit_.set("uEye", view.eye);
    lit_.set("uFogColor", view.fogColor);
    lit_.set("uFogDensity", view.fogDensity);
    lit_.set("uUnlit", 0.0f);
    // The queue holds bare pointers to cached meshes and is good for one frame only.
    translucent_.clear();
    drawTerrains(runtime, view);
    drawRenderers(runtime, view);
    drawColliders(runtime);
    drawWheels(runtime);
    // The sky after the solid scene, at the far plane: only the pixels nothing covers pay for it.
    drawSky(view);
    // drawSky switched to its own shader. The uniforms set above are kept by the lit one and need
    // no second setting.
    lit_.use();
    drawTranslucent(view);
    drawLinesAndParticles(runtime, view);
    // Depth clearing obeys the depth mask, so writes have to be on again before the next frame's
    // clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

SceneDrawer::View SceneDrawer::viewOf(Runtime& runtime, const Camera& camera, int width,
                                      int height) const {
    const Transform& t = camera.transform();
    // The scene is left-handed (forward is +z); mirroring z hands OpenGL a right-handed view.
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // A point 5 ahead of the camera sits at z = 5 in its own space and at −5 after the mirroring,
    // where OpenGL looks. The camera's scale plays no part.
    const glm::mat4 view =
        glm::scale(glm::mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
    // A window with no height, as when minimised, must not divide by zero.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const glm::mat4 projection =
        glm::perspective(glm::radians(camera.fieldOfView), aspect,
                         std::max(camera.nearClipPlane, 0.01f), camera.farClipPlane);
    const RenderSettings& settings = runtime.service<RenderSettings>();
    // The fog colour doubles as the sky's horizon, so distant ground fades into the sky without a
    // seam. A density of 0 makes the shader's fog factor 1, which leaves colours untouched.
    return {projection * view,
            t.position(),
            t.right(),
            t.up(),
            settings.fog ? Vec3(settings.fogColor) : kClearHorizon,
            settings.fog ? settings.fogDensity : 0.0f};
}

void SceneDrawer::drawSky(const View& view) {
    // The sky must not write depth. Writes stay off afterwards, which suits the blended passes
    // that follow.
    glDepthMask(GL_FALSE);
    sky_.use();
    sky_.set("uInverseViewProj", glm::inverse(view.viewProj));
    sky_.set("uEye", view.eye);
    sky_.set("uHorizon", view.fogColor);
    skyTriangle_->draw();
}

void SceneDrawer::placeLit(const glm::mat4& model, const Color& color, float terrain) {
    lit_.set("uModel", model);
    lit_.set("uNormal", normalMatrix(model));
    lit_.set("uTint", color);
    lit_.set("uTerrain", terrain);
}

void SceneDrawer::drawSolid(const GpuMesh& mesh, const glm::mat4& model, const Color& color,
                            float terrain) {
    placeLit(model, color, terrain);
    mesh.draw();
}

void SceneDrawer::drawTerrains(Runtime& runtime, const View& view) {
    std::unordered_map<const Terrain*, CachedTerrain> kept;
    for (Terrain* terrain : runtime.findObjectsOfType<Terrain>()) {
        if (!terrain->enabled()) continue;
        CachedTerrain entry;
        if (auto it = terrains_.find(terrain); it != terrains_.end()) entry = std::move(it->second);
        const void* heights = terrain->heights().values.data();
        const void* alphamap = terrain->alphamap().weights.data();
        if (!entry.gpu || entry.heights != heights || entry.alphamap != alphamap ||
            entry.size != terrain->size()) {
            TerrainMesh mesh = terrainGeometry(*terrain);
            entry.gpu = std::make_unique<GpuMesh>(mesh.geometry);
            entry.patches = std::move(mesh.patches);
            entry.patchLength = mesh.patchLength;
            entry.heights = heights;
            entry.alphamap = alphamap;
            entry.size = terrain->size();
        }
        // The terrain follows its object's position and turn, never its scale.
        const Transform& t = terrain->transform();
        const glm::mat4 model =
            glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
        drawVisiblePatches(entry, model, view);
        kept.emplace(terrain, std::move(entry));
    }
    terrains_ = std::move(kept);
}

// A software renderer sets up every triangle it is given, even those behind the camera, and the
// terrain is most of the scene's triangles: only the patches that may show are drawn, the far
// ones coarser (from two patch lengths away a cell covers few pixels; a narrow gully far off
// loses some of its shape), and patches side by side at one level of detail in one call.
void SceneDrawer::drawVisiblePatches(const CachedTerrain& terrain, const glm::mat4& model,
                                     const View& view) {
    placeLit(model, Color(1.0f), 1.0f);
    const glm::mat4 toClip = view.viewProj * model;
    const Vec3 eye = Vec3(glm::inverse(model) * glm::vec4(view.eye, 1.0f));
    std::array<std::vector<const TerrainPatch::Run*>, kTerrainDetailLevels> byLevel;
    for (const TerrainPatch& patch : terrain.patches) {
        if (outsideView(toClip, patch.min, patch.max)) continue;
        const float away = glm::distance(glm::clamp(eye, patch.min, patch.max), eye) /
                           std::max(terrain.patchLength, 1e-3f);
        const int level = away < 2.0f ? 0 : away < 4.0f ? 1 : 2;
        byLevel[static_cast<std::size_t>(level)].push_back(
            &patch.levels[static_cast<std::size_t>(level)]);
    }
    for (const auto& runs : byLevel) {
        std::uint32_t start = 0, end = 0;
        for (const TerrainPatch::Run* run : runs) {
            if (run->firstIndex != end) {
                terrain.gpu->drawRange(start, end - start);
                start = run->firstIndex;
            }
            end = run->firstIndex + run->indexCount;
        }
        terrain.gpu->drawRange(start, end - start);
    }
}

// Built once per name and kept, also as "none" for a name that is no basic shape: a frame asks
// for every renderer's mesh, and making a shape's vertices to find out cost more than drawing it.
const SceneDrawer::Shape* SceneDrawer::primitive(const std::string& name) {
    auto [slot, added] = shapes_.try_emplace(name);
    if (added) {
        if (std::optional<Geometry> g = shapeGeometry(name)) {
            slot->second.gpu = std::make_unique<GpuMesh>(*g);
            slot->second.geometry = std::move(*g);
        }
    }
    return slot->second.gpu ? &slot->second : nullptr;
}

const GpuMesh& SceneDrawer::shape(const std::string& name) {
    return *primitive(name)->gpu;
}

const GpuMesh* SceneDrawer::meshFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    // A primitive is drawn from one shared copy of its shape, unless its vertices were given
    // colours of their own: then it is drawn as the scene-made mesh it has become.
    if (mesh->colors.empty()) {
        if (const Shape* basic = primitive(mesh->name)) return basic->gpu.get();
    }
    CachedMesh& entry = meshes_[mesh.get()];
    // A vertex edit shows at once: scene-made meshes are small and rarely drawn.
    if (entry.source.lock() != mesh || !entry.gpu) {
        entry.source = mesh;
        entry.gpu = std::make_unique<GpuMesh>(meshGeometry(*mesh));
    } else {
        entry.gpu->upload(meshGeometry(*mesh));
    }
    return entry.gpu.get();
}

void SceneDrawer::drawRenderers(Runtime& runtime, const View& view) {
    std::erase_if(meshes_, [](const auto& e) { return e.second.source.expired(); });
    Geometry batch;
    for (MeshRenderer* renderer : runtime.findObjectsOfType<MeshRenderer>()) {
        if (!renderer->enabled() || !renderer->isVisible()) continue;
        const GameObject& object = renderer->gameObject();
        const MeshFilter* filter = object.getComponent<MeshFilter>();
        const GpuMesh* mesh = filter ? meshFor(filter->sharedMesh()) : nullptr;
        if (!mesh) continue;
        const MaterialPtr material = renderer->sharedMaterial();
        Color color = material ? material->color() : Color(1.0f);
        const glm::mat4 model = object.transform().localToWorldMatrix();
        if (isTranslucent(object, material.get())) {
            if (object.tag() == "Water" && (!material || material->color() == Color(1.0f)))
                color = kWaterColor;
            color.w = std::min(color.w, kWaterColor.w + 0.3f);
            translucent_.push_back({mesh, model, color, glm::length(Vec3(model[3]) - view.eye)});
            continue;
        }
        if (const Geometry* small = batchable(*filter->sharedMesh())) {
            addPlaced(batch, *small, model, color);
            continue;
        }
        drawSolid(*mesh, model, color);
    }
    if (batch.indices.empty()) return;
    batch_->upload(batch);
    drawSolid(*batch_, glm::mat4(1.0f), Color(1.0f));
}

const Geometry* SceneDrawer::batchable(const Mesh& mesh) {
    if (!mesh.colors.empty()) return nullptr;
    const Shape* basic = primitive(mesh.name);
    return basic && basic->geometry.vertices.size() <= kBatchedVertices ? &basic->geometry
                                                                        : nullptr;
}

// Shows solid colliders that no renderer represents, so that what the player can hit can be seen.
// Each matrix reads from right to left: size the unit shape, move it to the collider's centre,
// then apply the object's transform.
void SceneDrawer::drawColliders(Runtime& runtime) {
    auto skip = [](const Collider& c) {
        return !c.enabled() || c.isTrigger() || hasRendererBelow(c.gameObject());
    };
    for (BoxCollider* box : runtime.findObjectsOfType<BoxCollider>()) {
        if (skip(*box)) continue;
        const glm::mat4 model = box->transform().localToWorldMatrix() *
                                glm::translate(glm::mat4(1.0f), box->center()) *
                                glm::scale(glm::mat4(1.0f), box->size());
        drawSolid(shape("Cube"), model, kColliderColor);
    }
    for (SphereCollider* sphere : runtime.findObjectsOfType<SphereCollider>()) {
        if (skip(*sphere)) continue;
        // The sphere shape is 1 across, so the scale is the diameter.
        const glm::mat4 model = sphere->transform().localToWorldMatrix() *
                                glm::translate(glm::mat4(1.0f), sphere->center()) *
                                glm::scale(glm::mat4(1.0f), Vec3(2 * sphere->radius()));
        drawSolid(shape("Sphere"), model, kColliderColor);
    }
    for (CapsuleCollider* capsule : runtime.findObjectsOfType<CapsuleCollider>()) {
        if (skip(*capsule)) continue;
        // The capsule shape stands along y; x and z capsules are laid over.
        glm::mat4 turn(1.0f);
        // Turning about z lays the y axis along x, and turning about x lays it along z; direction
        // 1 needs no turn.
        if (capsule->direction() == 0) turn = glm::rotate(turn, glm::radians(90.0f), {0, 0, 1});
        if (capsule->direction() == 2) turn = glm::rotate(turn, glm::radians(90.0f), {1, 0, 0});
        const float d = 2 * capsule->radius();
        const glm::mat4 model =
            capsule->transform().localToWorldMatrix() *
            glm::translate(glm::mat4(1.0f), capsule->center()) * turn *
            glm::scale(glm::mat4(1.0f), Vec3(d, std::max(capsule->height(), d) / 2, d));
        drawSolid(shape("Capsule"), model, kColliderColor);
    }
}

void SceneDrawer::drawWheels(Runtime& runtime) {
    // Wheels a vehicle shows through models of its own are drawn as those models.
    std::vector<const WheelCollider*> modelled;
    for (VehicleController* vehicle : runtime.findObjectsOfType<VehicleController>()) {
        for (std::size_t i = 0; i < vehicle->wheelColliders.size(); ++i) {
            // The model list may be shorter than the collider list or have empty slots; such
            // wheels get the plain cylinder below.
            if (i < vehicle->wheelModels.size() && vehicle->wheelModels[i] &&
                vehicle->wheelColliders[i])
                modelled.push_back(vehicle->wheelColliders[i].get());
        }
    }
    for (WheelCollider* wheel : runtime.findObjectsOfType<WheelCollider>()) {
        if (!wheel->enabled() ||
            std::find(modelled.begin(), modelled.end(), wheel) != modelled.end())
            continue;
        Vec3 position;
        Quat rotation;
        wheel->getWorldPose(position, rotation);
        const float r = wheel->radius * wheel->transform().lossyScale().y;
        // The cylinder stands along y, so it is turned to lie along x, the axle, before the
        // wheel's pose is applied. It is 2 tall, so a radius of 0.4 gives a wheel 0.8 across and
        // 0.28 wide.
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), position) *
                                glm::mat4_cast(rotation) *
                                glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0, 0, 1}) *
                                glm::scale(glm::mat4(1.0f), Vec3(2 * r, 0.35f * r, 2 * r));
        drawSolid(shape("Cylinder"), model, kWheelColor);
    }
}

void SceneDrawer::drawTranslucent(const View&) {
    // Blending mixes with what is already there, so the farthest surface has to be drawn first.
    std::sort(translucent_.begin(), translucent_.end(),
              [](const Translucent& a, const Translucent& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so solid things still hide these surfaces, but without depth writes
    // they do not cut each other out.
    glDepthMask(GL_FALSE);
    for (const Translucent& t : translucent_)
        drawSolid(*t.mesh, t.model, t.color);
}

void SceneDrawer::drawLinesAndParticles(Runtime& runtime, const View& view) {
    Geometry g;
    for (LineRenderer* line : runtime.findObjectsOfType<LineRenderer>()) {
        if (!line->enabled()) continue;
        const MaterialPtr material = line->sharedMaterial();
        Geometry one;
        addLine(one, *line, view.eye);
        const Color tint = material ? material->color() : Color(1.0f);
        for (auto& v : one.vertices)
            v.color *= tint;
        const auto base = static_cast<std::uint32_t>(g.vertices.size());
        g.vertices.insert(g.vertices.end(), one.vertices.begin(), one.vertices.end());
        for (std::uint32_t i : one.indices)
            g.indices.push_back(base + i);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!g.indices.empty()) {
        dynamic_->upload(g);
        lit_.set("uUnlit", 1.0f);
        drawSolid(*dynamic_, glm::mat4(1.0f), Color(1.0f));
        lit_.set("uUnlit", 0.0f);
    }
    Geometry puffs;
    for (ParticleSystem* ps : runtime.findObjectsOfType<ParticleSystem>()) {
        if (ps->enabled()) addParticles(puffs, *ps, view.right, view.up);
    }
    if (puffs.indices.empty()) return;
    particles_->upload(puffs);
    particle_.use();
    particle_.set("uViewProj", view.viewProj);
    particle_.set("uEye", view.eye);
    particle_.set("uFogColor", view.fogColor);
    particle_.set("uFogDensity", view.fogDensity);
    particles_->draw();
}

}  // namespace offroad
