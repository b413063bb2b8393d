#include "platform/render/Quality.h"

#include <algorithm>
#include <array>

namespace ls {

namespace {

// name, resolution scale, MSAA samples, sun shadows, draw distance (m), lights per object, lit per vertex,
// trilinear filtering, shadow map size, shadow distance (m), reflections, reflection picture size, sharp
// stretch; the finest level's shadows are sharper and reach further
constexpr std::array<QualityLevel, kQualityLevelCount> kLevels{{
    {"Low", 0.75f, 0, false, 350, 2, true, false, 2048, 70, false, 256, true},
    {"Basic", 1.0f, 0, false, 450, 2, true, false, 2048, 70, false, 256},
    {"Simple", 1.0f, 0, false, 550, 2, false, false, 2048, 70, true, 256},
    {"Medium", 1.0f, 2, false, 700, 4, false, true, 2048, 70, true, 512},
    {"Fine", 1.0f, 4, true, 900, 4, false, true, 2048, 70, true, 512},
    {"High", 1.0f, 4, true, 1200, 4, false, true, 2048, 100, true, 1024},
}};

struct State {
    int level = 0;
    QualityLevel values = kLevels[0];
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

const QualityLevel& QualityLevelAt(int level) {
    return kLevels[std::clamp(level, 0, kQualityLevelCount - 1)];
}

int QualitySettings::level() {
    return Current().level;
}

void QualitySettings::SetLevel(int level, bool applyExpensiveChanges) {
    State& s = Current();
    s.level = std::clamp(level, 0, kQualityLevelCount - 1);
    const QualityLevel previous = s.values;
    s.values = kLevels[s.level];
    if (!applyExpensiveChanges) {
        s.values.msaa = previous.msaa;
        s.values.resolutionScale = previous.resolutionScale;
        s.values.sharpStretch = previous.sharpStretch;
        s.values.reflectionTextureSize = previous.reflectionTextureSize;
    }
}

const QualityLevel& QualitySettings::current() {
    return Current().values;
}

void QualitySettings::SetPixelLightCount(int count) {
    Current().values.pixelLightCount = std::max(0, count);
}

void QualitySettings::SetReflections(bool on) {
    Current().values.reflections = on;
}

}  // namespace ls
