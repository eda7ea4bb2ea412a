#include "engine/physics/TerrainGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Path.h"

namespace offroad {

namespace {

using Description = TerrainDescription;

// Evenly spaced points on a rectangle of the terrain: the height samples or the alphamap
// cells' centres.
struct Lattice {
    int nx = 0;
    int nz = 0;
    float dx = 1;
    float dz = 1;
    float offset = 0;  // 0 for samples on the corners, 0.5 for cell centres

    Vec2 at(int i, int k) const {
        return {(static_cast<float>(i) + offset) * dx, (static_cast<float>(k) + offset) * dz};
    }
    std::size_t index(int i, int k) const {
        return static_cast<std::size_t>(k) * static_cast<std::size_t>(nx) +
               static_cast<std::size_t>(i);
    }
    std::size_t count() const {
        return static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz);
    }
    // The index of the point nearest `p`.
    std::size_t nearest(Vec2 p) const {
        const int i = std::clamp(static_cast<int>(std::lround(p.x / dx - offset)), 0, nx - 1);
        const int k = std::clamp(static_cast<int>(std::lround(p.y / dz - offset)), 0, nz - 1);
        return index(i, k);
    }
};

// ---- noise ------------------------------------------------------------------------------------

std::uint64_t mix(std::uint64_t x) {  // the splitmix64 finaliser
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// -1 to 1 at a lattice point.
float lattice(std::uint64_t seed, std::int64_t ix, std::int64_t iz) {
    const std::uint64_t h = mix(seed ^ mix(static_cast<std::uint64_t>(ix) * 0x632be59bd9b4e019ULL ^
                                           static_cast<std::uint64_t>(iz)));
    return static_cast<float>(h >> 40) / static_cast<float>(1 << 23) - 1.0f;
}

float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float valueNoise(std::uint64_t seed, float x, float z) {
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = static_cast<std::int64_t>(fx), iz = static_cast<std::int64_t>(fz);
    const float u = fade(x - fx), v = fade(z - fz);
    const float a = lattice(seed, ix, iz), b = lattice(seed, ix + 1, iz);
    const float c = lattice(seed, ix, iz + 1), d = lattice(seed, ix + 1, iz + 1);
    return math::lerp(math::lerp(a, b, u), math::lerp(c, d, u), v);
}

// Four octaves, -1 to 1.
float rollingGround(std::uint64_t seed, Vec2 p, float scale) {
    float sum = 0, amplitude = 1, total = 0, frequency = 1 / scale;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * valueNoise(mix(seed + static_cast<std::uint64_t>(octave)),
                                      p.x * frequency, p.y * frequency);
        total += amplitude;
        amplitude *= 0.5f;
        frequency *= 2;
    }
    return sum / total;
}

// ---- lines ------------------------------------------------------------------------------------

// A smooth curve through control points, sampled evenly along it at most `step` metres apart, with
// the arc length at each sample and, for each control point, the sample nearest it. Even spacing
// matters: a moving average over unevenly spaced samples can be steeper than what it averages.
struct Curve {
    std::vector<Vec2> points;
    std::vector<float> along;
    std::vector<std::size_t> controlAt;

    float length() const { return along.empty() ? 0 : along.back(); }
};

Curve curveThrough(const std::vector<Vec2>& controls, float step) {
    std::vector<Vec3> path;
    float chord = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        path.emplace_back(controls[i].x, 0, controls[i].y);
        if (i > 0) chord += glm::distance(controls[i], controls[i - 1]);
    }
    // Finely first, a whole number of samples per segment so that every control point is one.
    const std::size_t segments = std::max<std::size_t>(controls.size() - 1, 1);
    const auto perSegment = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::ceil(4 * chord / step / static_cast<float>(segments))));
    const std::size_t count = perSegment * segments + 1;
    std::vector<Vec2> fine;
    std::vector<float> fineAlong;
    for (std::size_t j = 0; j < count; ++j) {
        const Vec3 p =
            math::pointOnPath(path, static_cast<float>(j) / static_cast<float>(count - 1));
        fine.emplace_back(p.x, p.z);
        fineAlong.push_back(j == 0 ? 0 : fineAlong.back() + glm::distance(fine[j], fine[j - 1]));
    }
    Curve c;
    const float length = fineAlong.back();
    const auto samples = static_cast<std::size_t>(std::ceil(length / step)) + 1;
    const float spacing = length / static_cast<float>(samples - 1);
    std::size_t k = 0;
    for (std::size_t j = 0; j < samples; ++j) {
        const float s = j + 1 == samples ? length : static_cast<float>(j) * spacing;
        while (k + 2 < fine.size() && fineAlong[k + 1] < s)
            ++k;
        const float span = fineAlong[k + 1] - fineAlong[k];
        const float t = span > 0 ? std::clamp((s - fineAlong[k]) / span, 0.0f, 1.0f) : 0.0f;
        c.points.push_back(glm::mix(fine[k], fine[k + 1], t));
        c.along.push_back(s);
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const float s = fineAlong[std::min(i * perSegment, count - 1)];
        c.controlAt.push_back(
            std::min(static_cast<std::size_t>(std::lround(s / spacing)), samples - 1));
    }
    return c;
}

// For every point of a lattice within reach of a curve: how far it is and where along.
struct Nearness {
    std::vector<float> distance;  // infinity out of reach
    std::vector<float> along;
};

Nearness nearness(const Curve& curve, const Lattice& l, float reach) {
    Nearness n{std::vector<float>(l.count(), std::numeric_limits<float>::infinity()),
               std::vector<float>(l.count(), 0.0f)};
    for (std::size_t j = 0; j + 1 < curve.points.size(); ++j) {
        const Vec2 a = curve.points[j], b = curve.points[j + 1];
        const Vec2 lo = glm::min(a, b) - reach, hi = glm::max(a, b) + reach;
        const auto first = [](float v, float step, float offset, int count) {
            return std::clamp(static_cast<int>(std::ceil(v / step - offset)), 0, count);
        };
        const int i0 = first(lo.x, l.dx, l.offset, l.nx), i1 = first(hi.x, l.dx, l.offset, l.nx);
        const int k0 = first(lo.y, l.dz, l.offset, l.nz), k1 = first(hi.y, l.dz, l.offset, l.nz);
        const Vec2 ab = b - a;
        const float len2 = std::max(glm::dot(ab, ab), 1e-12f);
        for (int k = k0; k < k1; ++k) {
            for (int i = i0; i < i1; ++i) {
                const Vec2 p = l.at(i, k);
                const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
                const float d = glm::distance(p, a + ab * t);
                const std::size_t at = l.index(i, k);
                if (d <= reach && d < n.distance[at]) {
                    n.distance[at] = d;
                    n.along[at] = math::lerp(curve.along[j], curve.along[j + 1], t);
                }
            }
        }
    }
    return n;
}

// A value given per sample of a curve, read at a distance along it.
float alongCurve(const Curve& c, const std::vector<float>& values, float s) {
    const auto it = std::upper_bound(c.along.begin(), c.along.end(), s);
    if (it == c.along.begin()) return values.front();
    if (it == c.along.end()) return values.back();
    const auto j = static_cast<std::size_t>(it - c.along.begin());
    const float span = c.along[j] - c.along[j - 1];
    return math::lerp(values[j - 1], values[j], span > 0 ? (s - c.along[j - 1]) / span : 0.0f);
}

// 1 within `inner`, easing to 0 at `inner + width`.
float blend(float d, float inner, float width) {
    if (d <= inner) return 1;
    if (width <= 0 || d >= inner + width) return 0;
    const float t = (d - inner) / width;
    return 1 - t * t * (3 - 2 * t);
}

// Values along a curve averaged over `window` metres either way.
std::vector<float> smoothed(const Curve& c, const std::vector<float>& raw, float window) {
    std::vector<float> out(raw.size());
    std::size_t lo = 0, hi = 0;
    double sum = 0;
    for (std::size_t j = 0; j < raw.size(); ++j) {
        while (hi < raw.size() && c.along[hi] <= c.along[j] + window)
            sum += raw[hi++];
        while (c.along[lo] < c.along[j] - window)
            sum -= raw[lo++];
        out[j] = static_cast<float>(sum / static_cast<double>(hi - lo));
    }
    return out;
}

// Metres either way over which a road's changes of grade are rounded.
constexpr float kRoadRounding = 12.0f;

// ---- the heights, in metres -------------------------------------------------------------------

class Heights {
  public:
    Heights(const Description& d)
        : l_{d.samples, d.samples, d.size.x / static_cast<float>(d.samples - 1),
             d.size.z / static_cast<float>(d.samples - 1), 0},
          h_(l_.count()) {}

    const Lattice& lattice() const { return l_; }
    float& operator[](std::size_t i) { return h_[i]; }
    float operator[](std::size_t i) const { return h_[i]; }
    std::size_t size() const { return h_.size(); }

    float at(Vec2 p) const {
        const float gx = std::clamp(p.x / l_.dx, 0.0f, static_cast<float>(l_.nx - 1));
        const float gz = std::clamp(p.y / l_.dz, 0.0f, static_cast<float>(l_.nz - 1));
        const int i = std::min(static_cast<int>(gx), l_.nx - 2);
        const int k = std::min(static_cast<int>(gz), l_.nz - 2);
        const float u = gx - static_cast<float>(i), v = gz - static_cast<float>(k);
        return math::lerp(math::lerp(h_[l_.index(i, k)], h_[l_.index(i + 1, k)], u),
                          math::lerp(h_[l_.index(i, k + 1)], h_[l_.index(i + 1, k + 1)], u), v);
    }

    // Heights along a curve, averaged over `window` metres either way so that a road or a river
    // follows the lie of the land, not every bump of it.
    std::vector<float> along(const Curve& c, float window) const {
        std::vector<float> raw;
        for (const Vec2& p : c.points)
            raw.push_back(at(p));
        return smoothed(c, raw, window);
    }

  private:
    Lattice l_;
    std::vector<float> h_;
};

void raiseGround(Heights& h, const Description& d) {
    const Lattice& l = h.lattice();
    for (int k = 0; k < l.nz; ++k) {
        for (int i = 0; i < l.nx; ++i)
            h[l.index(i, k)] =
                d.base.height + d.base.relief * rollingGround(d.seed, l.at(i, k), d.base.scale);
    }
}

void addShape(Heights& h, const Description::Shape& s) {
    const Curve c = curveThrough(s.points, 4.0f);
    const Nearness n = nearness(c, h.lattice(), s.radius + s.falloff);
    for (std::size_t i = 0; i < h.size(); ++i)
        h[i] += s.height * blend(n.distance[i], s.radius, s.falloff);
}

void levelPad(Heights& h, const Description::Pad& p) {
    const Lattice& l = h.lattice();
    for (int k = 0; k < l.nz; ++k) {
        for (int i = 0; i < l.nx; ++i) {
            const float w = blend(glm::distance(l.at(i, k), p.center), p.radius, p.falloff);
            float& v = h[l.index(i, k)];
            v = math::lerp(v, p.height, w);
        }
    }
}

GeneratedTerrain::RiverLevel cutRiver(Heights& h, const Description::River& r) {
    const Curve c = curveThrough(r.points, 1.0f);
    std::vector<float> surface = h.along(c, r.width);
    std::vector<float> depth(c.points.size());
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
        const std::size_t from = c.controlAt[i], to = c.controlAt[i + 1];
        for (std::size_t j = from; j <= to; ++j) {
            const float t = static_cast<float>(j - from) / static_cast<float>(to - from);
            depth[j] = math::lerp(r.depths[i], r.depths[i + 1], t);
        }
    }
    // Water runs downhill: the surface never rises from the first point to the last.
    for (std::size_t j = 0; j < surface.size(); ++j) {
        surface[j] -= r.freeboard;
        if (j > 0) surface[j] = std::min(surface[j], surface[j - 1]);
    }
    const float half = r.width / 2;
    const Nearness n = nearness(c, h.lattice(), half + r.banks);
    GeneratedTerrain::RiverLevel level{surface.front(), surface.back(),
                                       std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < h.size(); ++i) {
        const float d = n.distance[i];
        if (!std::isfinite(d)) continue;
        const float top = alongCurve(c, surface, n.along[i]);
        float target;
        if (d < half) {
            // A rounded bed: full depth on the line, the water's edge at the half width.
            const float across = d / half;
            target = top - alongCurve(c, depth, n.along[i]) * (1 - across * across);
        } else {
            target = math::lerp(top, h[i], 1 - blend(d, half, r.banks));
        }
        h[i] = std::min(h[i], target);
        if (d < half) level.lowestBed = std::min(level.lowestBed, h[i]);
    }
    return level;
}

// The road's height along its centre line: the land's, smoothed, pinned where the description
// pins it, and never steeper than the grade. Clamping into the cones around the pins first keeps
// the pins reachable; one forward pass then bounds every step by the grade without leaving the
// cones, since both bounds are themselves no steeper than the grade.
std::vector<float> roadProfile(const Heights& h, const Description::Road& r, const Curve& c,
                               const std::vector<bool>& paved) {
    std::vector<float> profile = h.along(c, 20.0f);
    std::vector<std::pair<float, float>> pins;  // along, height
    for (std::size_t i = 0; i < r.heights.size(); ++i) {
        if (r.heights[i]) pins.emplace_back(c.along[c.controlAt[i]], *r.heights[i]);
    }
    // A road that starts or ends on one laid before it joins it at its surface.
    for (std::size_t end : {std::size_t{0}, c.points.size() - 1}) {
        const std::size_t control = end == 0 ? 0 : r.heights.size() - 1;
        if (!r.heights[control] && paved[h.lattice().nearest(c.points[end])])
            pins.emplace_back(c.along[end], h.at(c.points[end]));
    }
    const auto intoCones = [&](std::vector<float>& p) {
        for (std::size_t j = 0; j < p.size(); ++j) {
            float lo = -std::numeric_limits<float>::infinity(), hi = -lo;
            for (const auto& [s, y] : pins) {
                const float reach = r.maxGrade * std::abs(c.along[j] - s);
                lo = std::max(lo, y - reach);
                hi = std::min(hi, y + reach);
            }
            p[j] = std::clamp(p[j], lo, std::max(lo, hi));
        }
    };
    intoCones(profile);
    for (std::size_t j = 1; j < profile.size(); ++j) {
        const float step = r.maxGrade * (c.along[j] - c.along[j - 1]);
        profile[j] = std::clamp(profile[j], profile[j - 1] - step, profile[j - 1] + step);
    }
    // Where the grade turns from climbing to falling the profile has a kink a long wheelbase
    // grounds on. Averaging rounds it over the window and, being a mean of profiles within the
    // grade, stays within it; clamping into the cones again (the cones being within the grade
    // too) puts the pins back.
    profile = smoothed(c, profile, kRoadRounding);
    intoCones(profile);
    return profile;
}

// `paved` marks the samples on the roads laid so far; a road's shoulders leave them be, so a
// branch does not bank up the road it leaves.
GeneratedTerrain::RoadLine carveRoad(Heights& h, const Description::Road& r,
                                     std::vector<bool>& paved) {
    const Curve c = curveThrough(r.points, 1.0f);
    const std::vector<float> profile = roadProfile(h, r, c, paved);
    const float half = r.width / 2;
    const Nearness n = nearness(c, h.lattice(), half + r.shoulder);
    for (std::size_t i = 0; i < h.size(); ++i) {
        const float d = n.distance[i];
        if (!std::isfinite(d) || (paved[i] && d > half)) continue;
        h[i] = math::lerp(h[i], alongCurve(c, profile, n.along[i]), blend(d, half, r.shoulder));
    }
    for (std::size_t i = 0; i < h.size(); ++i)
        paved[i] = paved[i] || n.distance[i] <= half;
    GeneratedTerrain::RoadLine line;
    for (std::size_t j = 0; j < c.points.size(); ++j)
        line.points.emplace_back(c.points[j].x, profile[j], c.points[j].y);
    line.length = c.length();
    return line;
}

void sinkBog(Heights& h, const Description::Bog& b) {
    const Lattice& l = h.lattice();
    for (int k = 0; k < l.nz; ++k) {
        for (int i = 0; i < l.nx; ++i) {
            const float d = glm::distance(l.at(i, k), b.center);
            if (d >= b.radius) continue;
            const float across = d / b.radius;
            h[l.index(i, k)] -= b.depth * (1 - across * across);
        }
    }
}

// ---- the painted layers -----------------------------------------------------------------------

// One layer a cell: the bog's where a bog is drawn, the road's on a road, the steep ground's on
// a slope, and the ground's elsewhere.
TerrainAlphamap paint(const Description& d, const Heights& h) {
    const int cells = d.alphamapCells;
    const Lattice l{cells, cells, d.size.x / static_cast<float>(cells),
                    d.size.z / static_cast<float>(cells), 0.5f};
    std::vector<float> onRoad(l.count(), std::numeric_limits<float>::infinity());
    for (const Description::Road& r : d.roads) {
        const Nearness n = nearness(curveThrough(r.points, 1.0f), l, r.width / 2);
        for (std::size_t i = 0; i < l.count(); ++i)
            onRoad[i] = std::min(onRoad[i], n.distance[i]);
    }
    const Description::Layers& layers = d.layers;
    TerrainAlphamap map{cells, cells, layers.count(), {}};
    map.weights.assign(l.count() * static_cast<std::size_t>(map.layers), 0.0f);
    const float steep = std::tan(glm::radians(layers.steepDegrees));
    const float probe = std::max(h.lattice().dx, h.lattice().dz);
    for (int k = 0; k < cells; ++k) {
        for (int i = 0; i < cells; ++i) {
            const Vec2 p = l.at(i, k);
            const float gx = (h.at(p + Vec2(probe, 0)) - h.at(p - Vec2(probe, 0))) / (2 * probe);
            const float gz = (h.at(p + Vec2(0, probe)) - h.at(p - Vec2(0, probe))) / (2 * probe);
            const bool inBog = std::any_of(d.bogs.begin(), d.bogs.end(), [&](const auto& b) {
                return glm::distance(p, b.center) < b.radius;
            });
            int layer = layers.ground;
            if (inBog) {
                layer = layers.bog;
            } else if (std::isfinite(onRoad[l.index(i, k)])) {
                layer = layers.road;
            } else if (std::sqrt(gx * gx + gz * gz) > steep) {
                layer = layers.steep;
            }
            map.weights[l.index(i, k) * static_cast<std::size_t>(map.layers) +
                        static_cast<std::size_t>(layer)] = 1.0f;
        }
    }
    return map;
}

}  // namespace

GeneratedTerrain generateTerrain(const TerrainDescription& d) {
    Heights h(d);
    raiseGround(h, d);
    for (const auto& shape : d.shapes)
        addShape(h, shape);
    for (const auto& pad : d.pads)
        levelPad(h, pad);
    GeneratedTerrain out;
    out.rivers.resize(d.rivers.size());
    using Crossing = Description::River::Crossing;
    for (std::size_t i = 0; i < d.rivers.size(); ++i) {
        if (d.rivers[i].crossing == Crossing::Ford) out.rivers[i] = cutRiver(h, d.rivers[i]);
    }
    std::vector<bool> paved(h.size(), false);
    for (const auto& road : d.roads)
        out.roads.push_back(carveRoad(h, road, paved));
    for (std::size_t i = 0; i < d.rivers.size(); ++i) {
        if (d.rivers[i].crossing == Crossing::Bridge) out.rivers[i] = cutRiver(h, d.rivers[i]);
    }
    for (const auto& bog : d.bogs)
        sinkBog(h, bog);

    out.data.size = d.size;
    out.data.heights.width = out.data.heights.depth = d.samples;
    out.data.heights.values.resize(h.size());
    for (std::size_t i = 0; i < h.size(); ++i)
        out.data.heights.values[i] = std::clamp(h[i] / d.size.y, 0.0f, 1.0f);
    out.data.alphamap = paint(d, h);
    return out;
}

}  // namespace offroad
