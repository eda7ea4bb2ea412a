#pragma once

// Conversions between the engine's glm types and Bullet's. Included by physics sources only.

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace offroad::bullet {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}

inline Vec3 toVec3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

inline Quat toQuat(const btQuaternion& q) {
    return glm::normalize(Quat(q.w(), q.x(), q.y(), q.z()));
}

inline btTransform pose(const Vec3& position, const Quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

}  // namespace offroad::bullet
