#include "effects/Gradient1.h"

#include <cmath>

#include "effects/VertexSpan.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(Gradient1) {
    t.Field("topColor", &Gradient1::topColor).Field("bottomColor", &Gradient1::bottomColor);
}

namespace {
uint8_t LerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}
}  // namespace

void Gradient1::Start() {
    // a timed call counts game time: a paused ride holds the label
    Invoke("Remove", kLifeTime, [this] { engine().Destroy(&gameObject()); });
}

void Gradient1::ModifyMesh(UiVertexList& vertices) {
    if (!isActiveAndEnabled() || vertices.Count() == 0) return;
    const VertexSpan span = SpanAlong(vertices.Stream(), UiAxis::Y);
    // all at one height: no way from bottom to top, so the element keeps its own colours
    if (!span.HasExtent()) return;
    const Color32 bottom = ToColor32(bottomColor);
    const Color32 top = ToColor32(topColor);
    for (int i = 0; i < vertices.Count(); ++i) {
        UiVertex v = vertices.Get(i);
        const float t = Clamp01((v.position.y - span.smallest) / (span.largest - span.smallest));
        v.color = {LerpByte(bottom.r, top.r, t), LerpByte(bottom.g, top.g, t), LerpByte(bottom.b, top.b, t),
                   LerpByte(bottom.a, top.a, t)};
        vertices.Set(i, v);
    }
}

}  // namespace ls
