#pragma once

// The traffic cars' shapes and where their wheels and lamps go. A car is built about its ground centre
// (y = 0 on the road, z = 0 halfway along it), its front towards +z. Templates place:
//   the body      {"generator": "CarBody", "kind": KIND, "color": ...} on the car's visual object;
//   four wheels   {"generator": "CarWheel", "kind": KIND, "side": "right"} at (+track, radius, front),
//                 (+track, radius, rear) and, with "side": "left", at (-track, radius, front/rear):
//                 each a separate object turning about its x axis;
//   the lamps     {"generator": "CarLamp", "kind": KIND, "lamp": "head" | "brake" | "indicator"} at the
//                 points below and their mirror images (x negated), a Light child on each as needed.
//
// | kind      | length | width | height | wheel radius, width | front, rear axle z | track x |
// |-----------|--------|-------|--------|---------------------|--------------------|---------|
// | hatchback | 4.0    | 1.8   | 1.45   | 0.31, 0.20          | 1.28, -1.22        | 0.83    |
// | saloon    | 4.7    | 1.86  | 1.42   | 0.33, 0.22          | 1.50, -1.38        | 0.85    |
// | estate    | 4.9    | 1.9   | 1.5    | 0.38, 0.22          | 1.45, -1.45        | 0.87    |
// | taxi      | 4.7    | 1.86  | 1.62   | 0.33, 0.22          | 1.50, -1.38        | 0.85    |
// | van       | 5.2    | 2.0   | 2.3    | 0.36, 0.24          | 1.80, -1.70        | 0.91    |
// | pickup    | 5.3    | 1.96  | 1.85   | 0.38, 0.26          | 1.75, -1.70        | 0.88    |
// | bus       | 11.5   | 2.54  | 3.2    | 0.50, 0.30          | 3.90, -2.90        | 1.15    |
// | lorry     | 9.0    | 2.5   | 3.6    | 0.50, 0.30          | 3.20, -2.90        | 1.13    |
//
// Lamps, right-hand side (x > 0; the left-hand lamp is at -x):
// | kind      | headlamp           | brake lamp          | front indicator     | rear indicator      |
// |-----------|--------------------|---------------------|---------------------|---------------------|
// | hatchback | 0.62, 0.72, 2.00   | 0.70, 0.90, -2.00   | 0.80, 0.60, 1.98    | 0.78, 0.78, -1.99   |
// | saloon    | 0.66, 0.70, 2.36   | 0.72, 0.80, -2.36   | 0.84, 0.62, 2.34    | 0.80, 0.70, -2.35   |
// | estate    | 0.65, 0.80, 2.46   | 0.74, 1.00, -2.46   | 0.86, 0.70, 2.44    | 0.82, 0.84, -2.45   |
// | taxi      | 0.66, 0.70, 2.36   | 0.72, 0.80, -2.36   | 0.84, 0.62, 2.34    | 0.80, 0.70, -2.35   |
// | van       | 0.72, 0.95, 2.60   | 0.90, 1.00, -2.60   | 0.90, 0.90, 2.58    | 0.92, 0.75, -2.60   |
// | pickup    | 0.68, 0.95, 2.66   | 0.88, 1.20, -2.66   | 0.86, 0.85, 2.64    | 0.88, 1.02, -2.66   |
// | bus       | 0.95, 0.75, 5.78   | 1.05, 0.90, -5.78   | 1.10, 0.75, 5.77    | 1.10, 1.15, -5.78   |
// | lorry     | 0.90, 0.85, 4.52   | 1.00, 1.10, -4.52   | 1.10, 0.85, 4.50    | 1.10, 1.10, -4.52   |
// Lamp sizes (width, height): headlamps 0.34 x 0.14 (bus and lorry 0.3 x 0.2), brake lamps
// 0.16 x 0.22, indicators 0.1 x 0.07; each lamp is 0.06 deep, the same seen from front or back.

#include <string_view>

#include "platform/core/Math.h"

namespace ls {

class MeshParams;

enum class CarKind { Hatchback, Saloon, Estate, Taxi, Van, Pickup, Bus, Lorry };
constexpr int kCarKindCount = 8;

struct CarLayout {
    float length, width, height;
    float wheelRadius, wheelWidth;
    float frontAxle, rearAxle, track;
    /// Right-hand lamps; the left-hand ones mirror x.
    Vec3 headlamp, brakeLamp, frontIndicator, rearIndicator;
    Vec2 headlampSize;
};

const CarLayout& LayoutOf(CarKind kind);
/// "kind": "hatchback", "saloon", "estate", "taxi", "van", "pickup", "bus" or "lorry".
CarKind ReadCarKind(MeshParams& params);

}  // namespace ls
