#pragma once

#include <cstdint>

namespace ls {

/// Frame clock of an engine. Scaled time stands still at a time scale of 0.
struct Time {
    double time = 0;      // scaled seconds at the start of this frame
    float deltaTime = 0;  // scaled frame time; the fixed step inside FixedUpdate
    double unscaledTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;          // physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is counted as this long
    double fixedTime = 0;
    uint64_t frameCount = 0;
};

}  // namespace ls
