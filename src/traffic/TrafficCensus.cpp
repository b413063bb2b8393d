/*
 * Keeps running totals on the engine's census service, which each call looks up afresh.
 */
#include "traffic/TrafficCensus.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace ls {

void TrafficCensus::CarCreated(Engine& engine) {
    if (auto* census = engine.FindService<TrafficCensus>()) {
        ++census->spawned;
        // Taken after the increment so that the new car counts: 5 spawned less 2 removed gives 3.
        census->peakLive = std::max(census->peakLive, census->live());
    }
}

void TrafficCensus::CarRemoved(Engine& engine) {
    if (auto* census = engine.FindService<TrafficCensus>()) ++census->removed;
}

void TrafficCensus::CarCollided(Engine& engine) {
    if (auto* census = engine.FindService<TrafficCensus>()) ++census->collided;
}

}  // namespace ls
