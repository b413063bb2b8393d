#include "ride/ScoreAnimation.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(ScoreAnimation) {
    t.Field("value", &ScoreAnimation::value).Field("spacing", &ScoreAnimation::spacing);
}

void ScoreAnimation::Start() {
    if (spacing > 0) MakeRoom();
}

void ScoreAnimation::MakeRoom() {
    // the popups that rose from the same place before this one stack upwards above it, each at least
    // `spacing` above the one below; once per popup, so the search through the siblings is cheap
    Transform* parent = transform().parent();
    if (!parent) return;
    const Vec3 here = transform().position();
    std::vector<Transform*> risen;
    for (int i = 0; i < parent->childCount(); ++i) {
        Transform* other = parent->GetChild(i);
        if (other == &transform() || !other->gameObject().activeSelf()) continue;
        if (!other->gameObject().GetComponent<ScoreAnimation>()) continue;
        const Vec3 p = other->position();
        if (std::abs(p.x - here.x) < spacing && p.y > here.y - spacing) risen.push_back(other);
    }
    std::sort(risen.begin(), risen.end(),
              [](const Transform* a, const Transform* b) { return a->position().y < b->position().y; });
    float floor = here.y + spacing;
    for (Transform* other : risen) {
        Vec3 p = other->position();
        if (p.y < floor) {
            p.y = floor;
            other->SetPosition(p);
        }
        floor = p.y + spacing;
    }
}

void ScoreAnimation::Update() {
    Vec3 p = transform().position();
    p.y += value * engine().time().deltaTime;
    transform().SetPosition(p);
}

}  // namespace ls
