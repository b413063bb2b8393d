#include "rider/PassPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Random.h"

namespace ls {

namespace {
// a car whose centre is this far behind the rider's is passed
constexpr float kPassed = -6.0f;
// the rider has to be on its line this long before it reaches the car
constexpr float kSettle = 0.08f;
// cars reached this much later than the one being passed still count for the line beside it
constexpr float kAfter = 0.5f;
}  // namespace

float PassPlanner::Arrival(const Car& car) {
    return car.dz > 0 ? car.dz / std::max(car.closing, 1.0f) : 0.0f;
}

float PassPlanner::Plan(float riderX, std::span<const Car> cars, Random& random) {
    clear_ = true;
    if (const Car* target = Committed(riderX, cars)) return target->x + side_ * offset_;
    // the next car it can line up beside: soonest first, and on the side of the road it likes
    const float typical = (minOffset + maxOffset) / 2;
    const Car* next = nullptr;
    Line line;
    float bestScore = std::numeric_limits<float>::max();
    for (const Car& car : cars) {
        const float arrival = Arrival(car);
        if (car.dz <= 0 || arrival > horizon) continue;
        Line l = PassLine(riderX, car, cars, typical);
        const float score = arrival + homeWeight * std::fabs(l.x - homeX);
        if (!l.ok || score >= bestScore) continue;
        next = &car;
        line = l;
        bestScore = score;
    }
    if (!next) {
        target_ = 0;
        return Evade(riderX, cars);
    }
    target_ = next->id;
    side_ = line.x < next->x ? -1.0f : 1.0f;
    // one draw per car: lining up again beside the same car keeps how close it means to pass
    if (next->id != drawnFor_) {
        drawnFor_ = next->id;
        offset_ = random.Value() < riskChance ? riskyOffset : random.Range(minOffset, maxOffset);
    }
    return next->x + side_ * offset_;
}

const PassPlanner::Car* PassPlanner::Committed(float riderX, std::span<const Car> cars) const {
    // a line once taken is kept until the car is passed, unless something else comes into it
    for (const Car& car : cars) {
        if (car.id != target_ || car.dz <= kPassed) continue;
        const float x = car.x + side_ * offset_;
        if (std::fabs(x) > roadEdge || !Clear(riderX, x, Arrival(car), cars, car.id)) return nullptr;
        return &car;
    }
    return nullptr;
}

PassPlanner::Line PassPlanner::PassLine(float riderX, const Car& car, std::span<const Car> cars,
                                        float offset) const {
    const float arrival = Arrival(car);
    Line best;
    for (float side : {-1.0f, 1.0f}) {
        const float x = car.x + side * offset;
        if (std::fabs(x) > roadEdge) continue;
        const float move = std::fabs(x - riderX) / lateralSpeed;
        // on the line already, or there in time
        if (std::fabs(x - riderX) > 0.3f && move > arrival - kSettle) continue;
        if (!Clear(riderX, x, arrival, cars, car.id)) continue;
        const float cost = std::fabs(x - riderX);
        if (!best.ok || cost < best.cost) best = {x, cost, true};
    }
    return best;
}

bool PassPlanner::Clear(float riderX, float x, float arrival, std::span<const Car> cars,
                        uint64_t passing) const {
    return Margin(riderX, x, arrival, cars, passing) >= clearance;
}

float PassPlanner::Margin(float riderX, float x, float arrival, std::span<const Car> cars,
                          uint64_t passing) const {
    const float move = std::fabs(x - riderX) / lateralSpeed;
    float margin = std::numeric_limits<float>::max();
    for (const Car& car : cars) {
        if (car.id == passing || car.dz <= kPassed) continue;
        const float reached = Arrival(car);
        if (reached > arrival + kAfter) continue;
        // where the rider is when it reaches that car, moving straight for its line
        const float along = move > 0 ? std::min(1.0f, reached / move) : 1.0f;
        margin = std::min(margin, std::fabs(riderX + (x - riderX) * along - car.x));
    }
    return margin;
}

float PassPlanner::Evade(float riderX, std::span<const Car> cars) {
    // with nothing to pass it heads for the side it likes while the way there is clear
    if (Clear(riderX, homeX, horizon, cars, 0)) return homeX;
    // else the nearest line that stays clear of every car within the horizon; with none, the one that
    // keeps farthest from them
    float nearest = riderX, nearestMove = std::numeric_limits<float>::max();
    float widest = riderX, widestMargin = -1;
    for (float step = 0; step <= 2 * roadEdge; step += 0.5f)
        for (float side : {-1.0f, 1.0f}) {
            const float x = riderX + side * step;
            if (std::fabs(x) > roadEdge) continue;
            const float margin = Margin(riderX, x, horizon, cars, 0);
            if (margin >= clearance && step < nearestMove) {
                nearest = x;
                nearestMove = step;
            }
            if (margin > widestMargin) {
                widest = x;
                widestMargin = margin;
            }
        }
    clear_ = nearestMove < std::numeric_limits<float>::max();
    return clear_ ? nearest : widest;
}

}  // namespace ls
