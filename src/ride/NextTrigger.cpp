/*
 * Keeps the road growing ahead of the rider. When an object tagged as the player enters, the
 * segment moves roadIndex on, reports its checkpoint to the GameManager and places the template
 * the index selects. The index and the record of missing templates live in the RoadManager, so the
 * cycle carries over from segment to segment. Separately, a routine begun in Start detaches the
 * vehicles group and later switches on the segment's cars.
 */
#include "ride/NextTrigger.h"

#include "data/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scenes/SceneLibrary.h"
#include "ride/GameManager.h"
#include "ride/RoadManager.h"
#include "traffic/TrafficCar.h"

namespace ls {

LS_REGISTER_COMPONENT(NextTrigger) {
    t.Field("roadPrefabs", &NextTrigger::roadPrefabs)
        .Field("root", &NextTrigger::root)
        .Field("startDelay", &NextTrigger::startDelay)
        .Field("chechpointTime", &NextTrigger::chechpointTime)
        .Field("vehicles", &NextTrigger::vehicles);
}

namespace {

// An inactive object ends the walk down its branch, because nothing beneath it can be active in
// the hierarchy either.
void ActivateCars(Transform& t) {
    if (!t.gameObject().activeInHierarchy()) return;
    if (auto* car = t.gameObject().GetComponent<TrafficCar>()) car->isActive = true;
    for (Transform* child : t.children()) ActivateCars(*child);
}
}  // namespace

void NextTrigger::Start() {
    StartRoutine("Opening", Opening());
}

Routine NextTrigger::Opening() {
    // the group's cars belong to the road from now on, not to this segment
    if (vehicles) vehicles->SetParent(nullptr, true);
    FindManagers();
    co_await Wait(startDelay);
    // The vehicles group was detached above, so this walk reaches only cars still under the
    // segment.
    ActivateCars(transform());
}

void NextTrigger::FindManagers() {
    if (!roadManager) roadManager = MakeRef(engine().FindObjectOfType<RoadManager>());
    if (!gameManager) gameManager = MakeRef(engine().FindObjectOfType<GameManager>());
}

void NextTrigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    // the rider may be inside the volume from the scene's first step, before this segment's opening
    FindManagers();
    if (!roadManager) {
        if (!warnedNoManager_)
            Log::Error("road segment '", gameObject().Path(),
                       "': the scene has no RoadManager, no road is laid");
        warnedNoManager_ = true;
        return;
    }
    AdvanceIndex();
    if (gameManager) gameManager->CheckpointTime(chechpointTime);
    int index = roadManager->roadIndex;
    // AdvanceIndex leaves the index inside a non-empty list, so this holds only when roadPrefabs
    // is empty.
    if (index >= static_cast<int>(roadPrefabs.size())) {
        if (!warnedNoNames_)
            Log::Error("road segment '", gameObject().Path(),
                       "' names no segment templates: the road ends here");
        warnedNoNames_ = true;
        return;
    }
    LayNextSegment(roadPrefabs[index]);
}

// With three names the index goes 0, 1, 2 and back to 0. A value past the end, possible after a
// segment with a longer list, also restarts at 0, as does a negative one.
void NextTrigger::AdvanceIndex() {
    int& index = roadManager->roadIndex;
    const int count = static_cast<int>(roadPrefabs.size());
    if (index < count) ++index;
    if (index >= count || index < 0) index = 0;
}

void NextTrigger::LayNextSegment(const std::string& name) {
    // A name that failed once is neither loaded nor logged again by segments sharing this
    // RoadManager.
    if (roadManager->KnownMissing(name)) return;
    std::shared_ptr<const ObjectTemplate> tmpl;
    try {
        tmpl = engine().content().GetTemplate(name);
    } catch (const std::exception& e) {
        roadManager->MarkMissing(name);
        Log::Error("road segment '", gameObject().Path(), "': segment \"", name,
                   "\" cannot be laid, the road ends here: ", e.what());
        return;
    }
    MeshRenderer* mesh = root ? root->gameObject().GetComponent<MeshRenderer>() : nullptr;
    if (!mesh || !mesh->mesh) {
        if (!warnedNoLength_)
            Log::Error("road segment '", gameObject().Path(),
                       "': its root has no mesh to measure, so no segment is laid after it");
        warnedNoLength_ = true;
        return;
    }
    // Length and offset both follow the world z axis: a root at z = 200 with a mesh 100 long puts
    // the next segment at z = 300.
    float length = mesh->worldBounds().size().z;
    engine().Instantiate(*tmpl, root->position() + Vec3{0, 0, length}, root->rotation());
}

}  // namespace ls
