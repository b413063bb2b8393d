#include "recipes/BikeLayout.h"

#include <iterator>

#include "recipes/MeshParams.h"

namespace ls {

namespace {

// clang-format off
constexpr BikeLayout kLayouts[] = {
    // sport: low clip-on bars, the rider tucked in behind the screen
    {0.31f, 0.30f, 0.19f, 0.12f, {0, 0.31f, 0}, {0, 0.30f, 1.42f},
     {0, 0.92f, 1.20f}, {0.30f, 0.90f, 1.10f}, {0, 1.02f, 1.26f}, {0, 0.80f, 1.62f}, {0, 0.86f, -0.16f},
     {0, 0.98f, 0.40f}, {0.20f, 0.40f, 0.48f}, {0.19f, 1.30f, 0.76f}, {0, 1.45f, 0.92f}, {0, 1.45f, 0.55f}},
    // naked: a wide flat bar, the rider upright
    {0.31f, 0.30f, 0.18f, 0.12f, {0, 0.31f, 0}, {0, 0.30f, 1.44f},
     {0, 0.98f, 1.16f}, {0.38f, 1.06f, 1.02f}, {0, 1.10f, 1.22f}, {0, 0.92f, 1.32f}, {0, 0.84f, -0.12f},
     {0, 0.98f, 0.38f}, {0.20f, 0.38f, 0.48f}, {0.20f, 1.44f, 0.56f}, {0, 1.66f, 0.64f}, {0, 1.43f, 0.60f}},
    // cruiser: long and low, pulled-back bars, feet forward, the rider leaning back
    {0.32f, 0.34f, 0.22f, 0.11f, {0, 0.32f, 0}, {0, 0.34f, 1.84f},
     {0, 0.98f, 1.36f}, {0.40f, 1.16f, 1.04f}, {0, 1.04f, 1.32f}, {0, 0.92f, 1.52f}, {0, 0.70f, -0.16f},
     {0, 0.78f, 0.46f}, {0.26f, 0.38f, 1.32f}, {0.22f, 1.28f, 0.40f}, {0, 1.52f, 0.44f}, {0, 1.37f, 0.70f}},
    // enduro: tall, big front wheel, wide bars
    {0.35f, 0.37f, 0.15f, 0.10f, {0, 0.35f, 0}, {0, 0.37f, 1.58f},
     {0, 1.14f, 1.26f}, {0.42f, 1.24f, 1.12f}, {0, 1.30f, 1.32f}, {0, 1.10f, 1.56f}, {0, 1.02f, -0.14f},
     {0, 1.06f, 0.48f}, {0.20f, 0.46f, 0.60f}, {0.21f, 1.56f, 0.66f}, {0, 1.80f, 0.74f}, {0, 1.63f, 0.70f}},
};
// clang-format on

constexpr std::string_view kNames[] = {"sport", "naked", "cruiser", "enduro"};
static_assert(std::size(kNames) == std::size(kLayouts));

}  // namespace

const BikeLayout& LayoutOf(BikeStyle style) {
    return kLayouts[static_cast<int>(style)];
}

BikeStyle ReadBikeStyle(MeshParams& params) {
    return static_cast<BikeStyle>(params.ChoiceIndex("style", kNames));
}

}  // namespace ls
