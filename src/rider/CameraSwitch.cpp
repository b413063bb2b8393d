/*
 * Keeps one of two cameras in view by enabling it and moving the main camera tag to it.
 * FindCockpit collects both cameras once the rider's bike exists and applies the initial choice;
 * after that the C key or a call to Switch flips the choice and applies it again.
 */
#include "rider/CameraSwitch.h"

#include "data/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"

namespace ls {

LS_REGISTER_COMPONENT(CameraSwitch) {
    t.Field("chaseCamera", &CameraSwitch::chaseCamera)
        .Field("cockpit", &CameraSwitch::cockpit)
        .Method("Switch", &CameraSwitch::Switch);
}

namespace {
constexpr const char* kMainCameraTag = "MainCamera";
constexpr const char* kUntagged = "Untagged";
}  // namespace

void CameraSwitch::Start() {
    StartRoutine("FindCockpit", FindCockpit());
}

Routine CameraSwitch::FindCockpit() {
    // the bike is created with the scene; its cockpit camera waits, switched off, until chosen
    co_await EndOfFrame();
    if (!chaseCamera) chaseCamera = MakeRef(Camera::Main(engine()));
    // The argument true includes inactive objects in the search, which a camera waiting switched
    // off may need.
    if (GameObject* rider = engine().FindWithTag(tags::kPlayer))
        cockpitCamera_ = MakeRef(rider->GetComponentInChildren<Camera>(true));
    if (!cockpitCamera_)
        Log::Info("camera switch '", gameObject().Path(), "': the bike has no cockpit camera");
    // Puts the scene's own value of cockpit into effect without waiting for a first switch.
    Apply();
}

void CameraSwitch::Update() {
    if (engine().input().GetKeyDown(Key::C)) Switch();
}

void CameraSwitch::Switch() {
    // Until both cameras are known the choice stays as it was, so an early key press is not
    // remembered.
    if (!cockpitCamera_ || !chaseCamera) return;
    cockpit = !cockpit;
    Apply();
}

void CameraSwitch::Apply() {
    if (!cockpitCamera_ || !chaseCamera) return;
    Camera* shown = cockpit ? cockpitCamera_.get() : chaseCamera.get();
    Camera* hidden = cockpit ? chaseCamera.get() : cockpitCamera_.get();
    // The old camera gives up its view and tag first, so the two are never enabled or tagged as
    // main together.
    hidden->SetEnabled(false);
    hidden->gameObject().SetTag(kUntagged);
    shown->SetEnabled(true);
    shown->gameObject().SetTag(kMainCameraTag);
}

}  // namespace ls
