#include "traffic/Traffic_Light.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/render/Light.h"
#include "traffic/TrafficTuning.h"

namespace ls {

LS_REGISTER_COMPONENT(Traffic_Light) {
    t.Field("lightType", &Traffic_Light::lightType)
        .Field("inertia", &Traffic_Light::inertia)
        .Field("indicatorsOn", &Traffic_Light::indicatorsOn);
}

void Traffic_Light::Start() {
    carController = GetComponentInParent<TrafficCar>();
    _light = GetComponent<Light>();
    if (!_light) return;
    intensity_ = _light->intensity;
    // lamps never move on their car
    float x = transform().localPosition().x;
    onLeft_ = x < 0;
    onRight_ = x > 0;
    _light->SetEnabled(true);
    _light->renderMode = LightRenderMode::ForceVertex;
    // the lamp lights no layer of the scene: it only glows
    _light->cullingMask = 0;
}

void Traffic_Light::Update() {
    // a headlamp stays as placed: it reads nothing else
    if (!carController || !_light || lightType == LightType::HeadLight) return;
    float dt = engine().time().deltaTime;
    if (lightType == LightType::BrakeLight)
        FadeTowards(carController->_brakeInput ? 1.0f : 0.0f, dt);
    else if (lightType == LightType::Indicator)
        UpdateIndicator(dt);
}

void Traffic_Light::UpdateIndicator(float dt) {
    using Ind = TrafficCar::IndicatorsOn;
    indicatorsOn = carController->indicatorsOn;
    switch (indicatorsOn) {
        case Ind::Off:
            FadeTowards(0.0f, dt);
            // the next signal starts its blink lit
            carController->indicatorTimer = 0;
            break;
        case Ind::Right:
            if (onLeft_)
                FadeTowards(0.0f, dt);
            else
                Blink(dt);
            break;
        case Ind::Left:
            if (onRight_)
                FadeTowards(0.0f, dt);
            else
                Blink(dt);
            break;
        case Ind::All:
            Blink(dt);
            break;
    }
}

void Traffic_Light::Blink(float dt) {
    // every lamp of the car reads and resets the car's one clock, so they blink together
    float& timer = carController->indicatorTimer;
    FadeTowards(timer < traffic::kBlinkLit ? 1.0f : 0.0f, dt);
    if (timer >= traffic::kBlinkPeriod) timer = 0;
}

void Traffic_Light::FadeTowards(float target, float dt) {
    // a lamp that has settled stops changing: the light is written only when its value moves
    float next = Lerp(intensity_, target, dt * inertia * traffic::kLampFadeRate);
    if (next == intensity_) return;
    intensity_ = next;
    _light->intensity = next;
}

}  // namespace ls
