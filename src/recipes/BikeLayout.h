#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace ls {

class MeshParams;

/// The four motorbikes: a sport bike with a full fairing, a naked street bike, a long low cruiser
/// and a tall adventure bike with luggage.
enum class BikeStyle { Sport, Naked, Cruiser, Enduro };

/// Where the parts of one bike sit, in the space of its leaning body (the bike model's root): the
/// ground at y = 0, the rear wheel's axle at z = 0, the front towards +z. The bike templates place
/// their objects at these points (the front assembly at `steeringHead`, the hands at the grips
/// relative to it, and so on), and the meshes are built around the same points, so that the rider's
/// arms reach the handlebar's grips.
struct BikeLayout {
    float rearWheelRadius, frontWheelRadius;
    float rearTyreWidth, frontTyreWidth;
    Vec3 rearAxle, frontAxle;
    /// The top of the fork: the handlebar's pivot, the place of the "Front" object.
    Vec3 steeringHead;
    /// The right grip's centre; the left one is its mirror image.
    Vec3 grip;
    /// The speedometer's centre.
    Vec3 dial;
    Vec3 headlamp;
    Vec3 tailLamp;
    /// The rider's hip joint (on the seat), right foot peg, right shoulder and helmet centre.
    Vec3 hip, footPeg, shoulder, head;
    /// The cockpit camera's mount: above and behind the dial, so that the dial and the gloves on the
    /// grips show at the bottom of the view (the rider's figure is hidden in that view).
    Vec3 eye;
};

const BikeLayout& LayoutOf(BikeStyle style);
/// "style": "sport", "naked", "cruiser" or "enduro".
BikeStyle ReadBikeStyle(MeshParams& params);

}  // namespace ls
