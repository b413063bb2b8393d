#pragma once

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace ls {

/// A box collider as the physics sees it: its centre in the world and its half size in metres, scaled
/// as its object is (the traffic cars and the bike are drawn, and collide, larger than their boxes' own
/// numbers).
struct BoxInMetres {
    Vec3 centre;
    Vec3 half;
    Quat rotation;

    explicit BoxInMetres(const BoxCollider& box)
        : centre(box.transform().TransformPoint(box.center)), rotation(box.transform().rotation()) {
        const Vec3 scale = box.transform().lossyScale();
        half = {0.5f * std::fabs(box.size.x * scale.x), 0.5f * std::fabs(box.size.y * scale.y),
                0.5f * std::fabs(box.size.z * scale.z)};
    }
    /// A world point in metres from the centre, along the box's own axes.
    Vec3 Local(const Vec3& world) const { return rotation.Inverse() * (world - centre); }
};

}  // namespace ls
