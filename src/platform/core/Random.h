#pragma once

#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace ls {

/// The engine's random numbers; a seed makes a run reproducible. Both ends of a range are included.
class Random {
  public:
    explicit Random(uint32_t seed = 1) : generator_(seed) {}
    void Seed(uint32_t seed) { generator_.seed(seed); }

    /// An integer from a to b, both included.
    int Range(int a, int b) {
        if (b < a) std::swap(a, b);
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
        return static_cast<int>(a + static_cast<int64_t>(Next64() % span));
    }
    /// A float from a to b, both included; a may be the larger.
    float Range(float a, float b) { return a + (b - a) * Value(); }
    /// A float from 0 to 1, both included.
    float Value() { return static_cast<float>(generator_() / static_cast<double>(std::mt19937::max())); }
    Vec3 InsideUnitSphere() {
        for (;;) {
            Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
            if (p.SquaredLength() <= 1.0f) return p;
        }
    }

  private:
    uint64_t Next64() {
        // two statements, so the order of the draws is the language's, not the compiler's choice
        const uint64_t high = generator_();
        const uint64_t low = generator_();
        return (high << 32) | low;
    }
    std::mt19937 generator_;
};

}  // namespace ls
