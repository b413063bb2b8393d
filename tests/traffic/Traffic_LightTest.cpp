/*
 * Checks the lamps of a traffic car: how they are set up, how brake lamps fade and how indicators
 * blink. The tests set _brakeInput or indicatorsOn on the car by hand, run frames and read the
 * lamps' intensity. Intensity is eased and not switched, so the checks allow a few frames before
 * they expect full light or darkness.
 */
#include "traffic/Traffic_Light.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/render/Light.h"
#include "support/TrafficFixture.h"

namespace ls::test {
namespace {

using Ind = TrafficCar::IndicatorsOn;
constexpr float kDt = 1.0f / 60.0f;

// The car must have a child of this name with a Light, as neither lookup is checked.
Light& Lamp(TrafficCar& car, const char* name) {
    return *car.transform().Find(name)->gameObject().GetComponent<Light>();
}

TEST(Traffic_Light, LampsGlowWithoutLightingTheScene) {
    TrafficScene s;
    TrafficCar& car = s.Car({0, 0, 0});
    // Switched off first, so that finding them enabled later proves the component did it.
    for (const char* name : {"HeadLamp", "BrakeLamp", "IndicatorLeft"}) Lamp(car, name).SetEnabled(false);
    s.RunFor(1);
    for (const char* name : {"HeadLamp", "BrakeLamp", "IndicatorLeft", "IndicatorCentre", "IndicatorRight"}) {
        SCOPED_TRACE(name);
        Light& light = Lamp(car, name);
        EXPECT_TRUE(light.enabled());
        EXPECT_EQ(light.renderMode, LightRenderMode::ForceVertex);
        EXPECT_EQ(light.cullingMask, 0);
    }
    EXPECT_FLOAT_EQ(Lamp(car, "HeadLamp").intensity, 0.8f) << "headlamps keep their own intensity";
}

TEST(Traffic_Light, BrakeLampsFadeWithTheBrakeFlag) {
    TrafficScene s;
    TrafficCar& car = s.Car({0, 0, 0});
    Light& lamp = Lamp(car, "BrakeLamp");
    s.Run(1);
    car._brakeInput = true;
    s.Run(1);
    // A frame covers 35/60 of the gap, about 0.583. Six frames leave 0.417 to the sixth power,
    // about 0.005, which meets the 0.99 and 0.01 limits below.
    EXPECT_FLOAT_EQ(lamp.intensity, Lerp(0.0f, 1.0f, kDt * 35));
    s.Run(5);
    EXPECT_GT(lamp.intensity, 0.99f);
    car._brakeInput = false;
    s.Run(6);
    EXPECT_LT(lamp.intensity, 0.01f);
}

TEST(Traffic_Light, IndicatorsBlinkTogetherOnTheSignalledSide) {
    struct Row {
        Ind indicators;
        std::map<std::string, bool> blinks;  // lamp: blinks, else stays dark
    };
    const Row rows[] = {
        {Ind::Right, {{"IndicatorLeft", false}, {"IndicatorCentre", true}, {"IndicatorRight", true}}},
        {Ind::Left, {{"IndicatorLeft", true}, {"IndicatorCentre", true}, {"IndicatorRight", false}}},
        {Ind::All, {{"IndicatorLeft", true}, {"IndicatorCentre", true}, {"IndicatorRight", true}}},
        {Ind::Off, {{"IndicatorLeft", false}, {"IndicatorCentre", false}, {"IndicatorRight", false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.indicators));
        TrafficScene s;
        TrafficCar& car = s.Car({0, 0, 0});
        s.RunFor(0.5);
        EXPECT_EQ(car.indicatorTimer, 0.0f) << "the clock stands at 0 while the indicators are off";
        car.indicatorsOn = row.indicators;
        double t0 = s.engine().time().time;
        // lit for the first half of each second, dark for the second
        for (double at : {0.3, 0.8, 1.3, 1.8, 2.3}) {
            while (s.engine().time().time < t0 + at) {
                s.Run(1);
                // The timer may pass 1 by one frame before it is reset.
                EXPECT_LE(car.indicatorTimer, 1.0f + kDt) << "one clock, reset by the lamps";
            }
            // The fraction of the second decides: 1.3 gives 0.3, lit; 1.8 gives 0.8, dark. Each
            // sample comes 0.3 s after a switch, so the fade is over.
            bool litHalf = at - static_cast<int>(at) < 0.5;
            for (auto& [name, blinks] : row.blinks) {
                float intensity = Lamp(car, name.c_str()).intensity;
                bool lit = blinks && litHalf;
                if (lit)
                    EXPECT_GT(intensity, 0.95f) << name << " at " << at;
                else
                    EXPECT_LT(intensity, 0.05f) << name << " at " << at;
            }
        }
        car.indicatorsOn = Ind::Off;
        // Six frames are enough for a lit lamp to fade, and the clock must be back at 0.
        s.Run(6);
        EXPECT_EQ(car.indicatorTimer, 0.0f);
        for (auto& [name, blinks] : row.blinks) EXPECT_LT(Lamp(car, name.c_str()).intensity, 0.01f) << name;
    }
}

}  // namespace
}  // namespace ls::test
