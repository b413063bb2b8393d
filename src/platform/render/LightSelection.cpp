/*
 * Scans the frame's lights once, keeping the best few in a fixed array sorted by ascending score,
 * so nothing is allocated or fully sorted.
 */
#include "platform/render/LightSelection.h"

#include <algorithm>

#include "platform/render/CameraMath.h"

namespace ls {

LightPick SelectLights(std::span<const LightInfo> lights, const Bounds& bounds, int layer, int maxCount,
                       bool lightMapped) {
    LightPick pick;
    maxCount = std::clamp(maxCount, 0, kMaxDrawLights);
    // A layer outside 0 to 31 would make the mask shift below undefined.
    if (maxCount == 0 || bounds.empty() || layer < 0 || layer >= 32) return pick;
    std::array<float, kMaxDrawLights> score{};
    for (std::size_t i = 0; i < lights.size() && i <= 0xFFFF; ++i) {
        const LightInfo& light = lights[i];
        if (!(static_cast<uint32_t>(light.cullingMask) >> layer & 1u)) continue;
        if (lightMapped && light.inLightMaps) continue;
        float distance = 0;
        if (light.kind != LightInfo::Kind::Directional) {
            distance = DistanceToBounds(light.position, bounds);
            if (distance > light.range) continue;
        }
        // priority outranks any distance
        const float s = distance - static_cast<float>(light.priority) * 1e7f;
        // insertion into the short sorted list of the best so far
        int at = pick.count;
        while (at > 0 && s < score[at - 1]) --at;
        if (at >= maxCount) continue;
        // When the list is full, its last entry is overwritten. With maxCount 2 and scores 3 and
        // 8, a light scoring 5 gets at = 1 and replaces the 8. Equal scores keep the earlier light
        // first.
        const int last = std::min(pick.count, maxCount - 1);
        for (int k = last; k > at; --k) {
            score[k] = score[k - 1];
            pick.index[k] = pick.index[k - 1];
        }
        score[at] = s;
        pick.index[at] = static_cast<uint16_t>(i);
        pick.count = std::min(pick.count + 1, maxCount);
    }
    return pick;
}

}  // namespace ls
