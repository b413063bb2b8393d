/*
 * Keeps the measurements of the traffic cars, one row per kind, and turns a mesh's "kind"
 * parameter into the enum value that picks the row. ReadCarKind supplies the index and LayoutOf
 * uses it, so the body, wheel and lamp builders that name the same kind all work from the same
 * numbers. Rows carry no name: their position alone ties them to CarKind.
 */
#include "recipes/CarLayout.h"

#include <iterator>

#include "recipes/MeshParams.h"

namespace ls {

namespace {

// clang-format off
constexpr CarLayout kLayouts[] = {
    {4.0f, 1.8f, 1.45f, 0.31f, 0.2f, 1.28f, -1.22f, 0.83f,
     {0.62f, 0.72f, 2.0f}, {0.7f, 0.9f, -2.0f}, {0.8f, 0.6f, 1.98f}, {0.78f, 0.78f, -1.99f}, {0.34f, 0.14f}},
    {4.7f, 1.86f, 1.42f, 0.33f, 0.22f, 1.5f, -1.38f, 0.85f,
     {0.66f, 0.7f, 2.36f}, {0.72f, 0.8f, -2.36f}, {0.84f, 0.62f, 2.34f}, {0.8f, 0.7f, -2.35f}, {0.34f, 0.14f}},
    {4.9f, 1.9f, 1.5f, 0.38f, 0.22f, 1.45f, -1.45f, 0.87f,
     {0.65f, 0.8f, 2.46f}, {0.74f, 1.0f, -2.46f}, {0.86f, 0.7f, 2.44f}, {0.82f, 0.84f, -2.45f}, {0.34f, 0.14f}},
    {4.7f, 1.86f, 1.62f, 0.33f, 0.22f, 1.5f, -1.38f, 0.85f,
     {0.66f, 0.7f, 2.36f}, {0.72f, 0.8f, -2.36f}, {0.84f, 0.62f, 2.34f}, {0.8f, 0.7f, -2.35f}, {0.34f, 0.14f}},
    {5.2f, 2.0f, 2.3f, 0.36f, 0.24f, 1.8f, -1.7f, 0.91f,
     {0.72f, 0.95f, 2.6f}, {0.9f, 1.0f, -2.6f}, {0.9f, 0.9f, 2.58f}, {0.92f, 0.75f, -2.6f}, {0.34f, 0.14f}},
    {5.3f, 1.96f, 1.85f, 0.38f, 0.26f, 1.75f, -1.7f, 0.88f,
     {0.68f, 0.95f, 2.66f}, {0.88f, 1.2f, -2.66f}, {0.86f, 0.85f, 2.64f}, {0.88f, 1.02f, -2.66f}, {0.34f, 0.14f}},
    {11.5f, 2.54f, 3.2f, 0.5f, 0.3f, 3.9f, -2.9f, 1.15f,
     {0.95f, 0.75f, 5.78f}, {1.05f, 0.9f, -5.78f}, {1.1f, 0.75f, 5.77f}, {1.1f, 1.15f, -5.78f}, {0.3f, 0.2f}},
    {9.0f, 2.5f, 3.6f, 0.5f, 0.3f, 3.2f, -2.9f, 1.13f,
     {0.9f, 0.85f, 4.52f}, {1.0f, 1.1f, -4.52f}, {1.1f, 0.85f, 4.5f}, {1.1f, 1.1f, -4.52f}, {0.3f, 0.2f}},
};
// clang-format on

static_assert(std::size(kLayouts) == kCarKindCount);

// Must follow the order of CarKind and of the rows above: "van" is index 4, hence CarKind::Van and
// the row of length 5.2. The assertions compare sizes only, so two swapped entries would still
// compile.
constexpr std::string_view kNames[] = {"hatchback", "saloon", "estate", "taxi",
                                       "van",       "pickup", "bus",    "lorry"};

static_assert(std::size(kNames) == kCarKindCount);

}  // namespace

const CarLayout& LayoutOf(CarKind kind) {
    // Indexes without a range check, so `kind` has to be one of the eight enumerators.
    return kLayouts[static_cast<int>(kind)];
}

CarKind ReadCarKind(MeshParams& params) {
    return static_cast<CarKind>(params.ChoiceIndex("kind", kNames));
}

}  // namespace ls
