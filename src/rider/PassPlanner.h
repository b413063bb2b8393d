#pragma once

#include <cstdint>
#include <span>

namespace ls {

class Random;

/// Where the autopilot rides: close beside the next car it reaches, so that it passes through the car's
/// score volume, and clear of every car body on the way. It plans from what a rider sees of the road
/// ahead, the cars' places and how fast it closes on them, and steers for one line at a time.
class PassPlanner {
  public:
    /// A car ahead as the rider sees it: across the road, how far ahead and how fast the gap closes.
    struct Car {
        uint64_t id = 0;  // the car object's instance id; 0 for none
        float x = 0;
        float dz = 0;       // metres ahead of the rider's front; negative once beside or behind it
        float closing = 0;  // metres per second
    };

    /// The rider keeps between these x.
    float roadEdge = 18.5f;
    /// How fast the rider can move across the road, metres per second.
    float lateralSpeed = 12.0f;
    /// Closest x distance to a car body's centre that passes it without touching (the game's cars are
    /// half as large again as life: the widest, the bus, is 3.8 m across).
    float clearance = 2.85f;
    /// How far beside a car's centre the passing line lies: inside its score volume, clear of its body.
    float minOffset = 3.15f;
    float maxOffset = 4.5f;
    /// The share of passes cut too fine: the rider touches the car, as riders sometimes do.
    float riskChance = 0.01f;
    float riskyOffset = 1.5f;
    /// Seconds ahead the rider plans for.
    float horizon = 2.5f;
    /// The line the rider likes to ride when nothing is in the way, and how much it prefers cars to pass
    /// near it: seconds of arrival a metre away from it is worth.
    float homeX = 5.0f;
    float homeWeight = 0.02f;

    /// The x to steer for now, from the rider's x and the cars ahead.
    float Plan(float riderX, std::span<const Car> cars, Random& random);
    /// Forgets the line it was on (the rider crashed, or a new ride began).
    void Reset() { target_ = drawnFor_ = 0; }
    /// Whether the last line planned keeps clear of every car; when none does, it is the one that keeps
    /// farthest from them.
    bool clear() const { return clear_; }
    /// The car it is lining up to pass, if any.
    uint64_t target() const { return target_; }

  private:
    struct Line {
        float x = 0;
        float cost = 0;
        bool ok = false;
    };
    const Car* Committed(float riderX, std::span<const Car> cars) const;
    Line PassLine(float riderX, const Car& car, std::span<const Car> cars, float offset) const;
    bool Clear(float riderX, float x, float arrival, std::span<const Car> cars, uint64_t passing) const;
    /// How far the rider keeps from the nearest car body on its way to x (all cars but `passing`).
    float Margin(float riderX, float x, float arrival, std::span<const Car> cars, uint64_t passing) const;
    float Evade(float riderX, std::span<const Car> cars);
    static float Arrival(const Car& car);

    uint64_t target_ = 0;
    uint64_t drawnFor_ = 0;
    float side_ = 1;
    bool clear_ = true;
    float offset_ = 0;
};

}  // namespace ls
