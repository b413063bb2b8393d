#pragma once

#include <cstdint>

#include "platform/core/EngineService.h"

namespace ls {

class Engine;

/// Counts the traffic cars of a ride for its report: created, removed, live now and at most. A ride
/// that wants the figures hands one to its engine as a service; the cars report themselves when they
/// wake and when they are removed, so counting costs nothing per frame.
class TrafficCensus : public EngineService {
  public:
    int64_t spawned = 0;
    int64_t removed = 0;
    int64_t peakLive = 0;
    /// Removed because they touched another traffic car: of those removed, the ones that vanished.
    int64_t collided = 0;
    int64_t live() const { return spawned - removed; }

    /// Called by the cars; does nothing when the engine has no census.
    static void CarCreated(Engine& engine);
    static void CarRemoved(Engine& engine);
    static void CarCollided(Engine& engine);
};

}  // namespace ls
