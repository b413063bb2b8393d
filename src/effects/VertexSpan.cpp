/*
 * Finds the smallest and largest x or y of a UI vertex stream in one pass.
 */
#include "effects/VertexSpan.h"

#include <algorithm>

namespace ls {

VertexSpan SpanAlong(std::span<const UiVertex> stream, UiAxis axis) {
    auto along = [axis](const UiVertex& v) { return axis == UiAxis::X ? v.position.x : v.position.y; };
    // Starting from the first vertex rather than 0 keeps a stream lying between 50 and 80 from
    // reporting 0 as its smallest.
    VertexSpan span{along(stream.front()), along(stream.front())};
    for (const UiVertex& v : stream.subspan(1)) {
        span.smallest = std::min(span.smallest, along(v));
        span.largest = std::max(span.largest, along(v));
    }
    return span;
}

}  // namespace ls
