#pragma once

// Model parts that several models share: wheels, curved bands (mudguards, wheel arches), bent limbs.

#include "recipes/Shapes.h"

namespace ls {

enum class WheelKind {
    Cast,  // a few broad spokes (sport and street bikes)
    Wire,  // many thin spokes (cruisers, off-road bikes)
    Disc,  // a flat hub cap (cars)
};

struct WheelLook {
    float radius = 0.3f;
    float width = 0.15f;
    /// The rim's radius as a fraction of the tyre's.
    float rimFraction = 0.7f;
    WheelKind kind = WheelKind::Cast;
    Color tyre{0.07f, 0.07f, 0.08f, 1};
    Color rim{0.75f, 0.76f, 0.78f, 1};
    /// A brake disc on the right-hand side (bikes).
    bool brakeDisc = false;
};

/// A wheel turning about the x axis, centred on the origin, painted.
Mesh WheelPart(const WheelLook& look);

/// A curved band about the x axis: from `fromDegrees` to `toDegrees`, 0 pointing along +z and 90 up,
/// of the given radius (to its middle), width across x and thickness. Mudguards, arches, hoops.
Mesh ArcBandShape(float radius, float width, float thickness, float fromDegrees, float toDegrees,
                  int segments);

/// The middle joint of a limb from `start` to `end` with two bones of these lengths, bent towards
/// `bendTowards` (a direction); a limb too short for the span is stretched straight.
Vec3 MiddleJoint(const Vec3& start, const Vec3& end, float upperLength, float lowerLength,
                 const Vec3& bendTowards);

}  // namespace ls
