/*
 * Grows an axis-aligned box around points or other boxes, starting from an inverted, empty state.
 */
#pragma once

#include <algorithm>

#include "platform/core/Math.h"

namespace ls {

/// An axis-aligned box; empty until a point is added.
struct Bounds {
    // Inverted so the first point sets both corners: adding (2, 0, 5) makes min and max equal it.
    Vec3 min{1e30f, 1e30f, 1e30f};
    Vec3 max{-1e30f, -1e30f, -1e30f};

    bool empty() const { return min.x > max.x; }
    Vec3 center() const { return empty() ? Vec3() : (min + max) * 0.5f; }
    Vec3 size() const { return empty() ? Vec3() : max - min; }
    void Encapsulate(const Vec3& p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void Encapsulate(const Bounds& b) {
        // An empty box's inverted corners would otherwise stretch this one to ±1e30.
        if (b.empty()) return;
        Encapsulate(b.min);
        Encapsulate(b.max);
    }
};

}  // namespace ls
