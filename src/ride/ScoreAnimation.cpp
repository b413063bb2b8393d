/*
 * Lifts its object along y each frame, scaling by frame time so the climb ignores the frame rate.
 */
#include "ride/ScoreAnimation.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(ScoreAnimation) {
    t.Field("value", &ScoreAnimation::value);
}

void ScoreAnimation::Update() {
    Vec3 p = transform().position();
    p.y += value * engine().time().deltaTime;
    transform().SetPosition(p);
}

}  // namespace ls
