#pragma once

#include <cmath>
#include <span>

#include "platform/ui/UiVertex.h"

namespace ls {

/// The smallest and largest coordinate of a UI element's vertices along one axis, which a gradient
/// runs across.
struct VertexSpan {
    float smallest = 0;
    float largest = 0;

    /// The vertices do not all share one coordinate (and none is out of the finite numbers).
    bool HasExtent() const { return largest - smallest > 0 && std::isfinite(largest - smallest); }
    /// Where `coordinate` lies from smallest (0) to largest (1), unclamped; only with an extent.
    float Fraction(float coordinate) const { return (coordinate - smallest) * (1.0f / (largest - smallest)); }
};

enum class UiAxis { X, Y };

/// The span of `stream` along `axis`, starting from its first vertex; `stream` is not empty.
VertexSpan SpanAlong(std::span<const UiVertex> stream, UiAxis axis);

}  // namespace ls
