#include "platform/core/Engine.h"

#include <algorithm>
#include <future>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"

namespace ls {

struct Engine::PendingLoad {
    std::string name;
    std::shared_ptr<SceneLoad> status;
    std::future<Json> parsed;  // empty for a load that is read at the end of the frame
};

Engine::Engine(EngineSetup setup)
    : random_(setup.seed),
      content_(std::move(setup.content)),
      prefs_(std::move(setup.prefs)),
      physics_(std::make_unique<PhysicsWorld>()),
      services_(std::move(setup.services)),
      loadsOnFixedFrames_(setup.loadsOnFixedFrames) {
    if (!prefs_) prefs_ = PrefStore::InMemory();
    for (auto& service : services_) service->Attach(*this);
}

Engine::~Engine() {
    for (auto& service : services_) service->Detach(*this);
    // components see a normal end: disabled, then destroyed
    for (auto& go : objects_.entries())
        if (go && !go->transform().parent()) Destroy(go.get());
    ProcessRemovals();
    if (pendingLoad_ && pendingLoad_->parsed.valid()) pendingLoad_->parsed.wait();
}

// ---- objects ----

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    ObjectTree tree;
    tree.objects.push_back(std::make_unique<GameObject>(std::move(name)));
    GameObject& go = *tree.objects.back();
    tree.roots.push_back(&go);
    if (parent) go.transform().SetParent(parent, false);
    Adopt(std::move(tree));
    return go;
}

GameObject& Engine::Instantiate(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    ObjectTree tree = CloneTree(tmpl.prototype(), tmpl.prototype().name() + "(Clone)");
    GameObject& root = *tree.roots.front();
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetPositionAndRotation(position, rotation);
    Adopt(std::move(tree));
    return root;
}

GameObject& Engine::Instantiate(const ObjectTemplate& tmpl) {
    const Transform& t = tmpl.prototype().transform();
    return Instantiate(tmpl, t.localPosition(), t.localRotation());
}

void Engine::Adopt(ObjectTree&& tree) {
    std::vector<Component*> added;
    for (auto& go : tree.objects) {
        go->engine_ = this;
        go->serial_ = nextSerial_++;
        for (auto& c : go->components_) added.push_back(c.get());
        List(*go);
        objects_.PushBack(std::move(go));
    }
    peakObjects_ = std::max(peakObjects_, objects_.live());
    // every object is in the scene before any component wakes, so Awake can find its neighbours;
    // components that Awake adds register themselves
    for (Component* c : added) RegisterComponent(*c);
}

void Engine::List(GameObject& go) {
    auto less = [](const GameObject& a, const GameObject& b) { return a.serial_ < b.serial_; };
    byName_.try_emplace(go.name_, &NameSlot).first->second.InsertSorted(&go, less);
    byTag_.try_emplace(go.tag_, &TagSlot).first->second.InsertSorted(&go, less);
}

void Engine::Unlist(GameObject& go) {
    // an emptied bucket goes, so names that come and go leave nothing behind
    for (auto [registry, key] : {std::pair{&byName_, &go.name_}, std::pair{&byTag_, &go.tag_}}) {
        auto it = registry->find(*key);
        if (it == registry->end()) continue;
        it->second.Remove(go);
        if (it->second.empty())
            registry->erase(it);
        else
            it->second.Compact();
    }
}

void Engine::RegisterComponent(Component& c) {
    const TypeInfo& type = c.typeInfo();
    if (type.hasFixedUpdate) lists_[Component::kFixedUpdates].PushBack(&c);
    if (type.hasUpdate) lists_[Component::kUpdates].PushBack(&c);
    if (type.hasEngineUpdate) lists_[Component::kEngineUpdates].PushBack(&c);
    if (type.hasLateUpdate) lists_[Component::kLateUpdates].PushBack(&c);
    TypeBucket& bucket = byType_.try_emplace(&type, &ComponentSlot<Component::kByType>).first->second;
    // the lookups by type know only the buckets that had entries when they last looked
    if (bucket.empty()) bucketsOf_.clear();
    // a component added to an older object goes before those of newer ones
    bucket.InsertSorted(&c, [](const Component& a, const Component& b) { return CreatedBefore(a, b); });
    if (!c.gameObject().activeInHierarchy()) return;
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && c.gameObject().activeInHierarchy()) {
        c.OnEnable();
        QueueStart(c);
    }
}

void Engine::UnregisterComponent(Component& c) {
    for (int list = 0; list < Component::kByType; ++list) lists_[list].Remove(c);
    if (auto it = byType_.find(&c.typeInfo()); it != byType_.end()) {
        it->second.Remove(c);
        it->second.Compact();
    }
    // the start queue is taken whole each frame: its entry, or the batch's, just goes null
    if (c.inStartQueue_) {
        for (auto* queue : {&startQueue_, &startBatch_})
            if (c.startSlot_ < queue->size() && (*queue)[c.startSlot_] == &c)
                (*queue)[c.startSlot_] = nullptr;
        c.inStartQueue_ = false;
    }
}

const std::vector<const Engine::TypeBucket*>& Engine::BucketsOf(const std::type_info& type,
                                                                bool (*isA)(const Component&)) const {
    auto [found, added] = bucketsOf_.try_emplace(std::type_index(type));
    if (added)
        for (const auto& [info, bucket] : byType_) {
            // every component of one bucket has the same type: one of them answers for all
            if (const Component* sample = bucket.first(); sample && isA(*sample))
                found->second.push_back(&bucket);
        }
    return found->second;
}

void Engine::Relive(Component& c) {
    const GameObject& go = c.gameObject();
    c.live_ = c.started_ && c.enabled_ && !go.destroyPending_ && go.activeInHierarchy();
}

void Engine::QueueStart(Component& c) {
    // only shown and enabled components wait for Start; hidden ones are queued when they are shown
    if (c.started_ || c.inStartQueue_) return;
    c.inStartQueue_ = true;
    c.startSlot_ = startQueue_.size();
    startQueue_.push_back(&c);
}

void Engine::OnActiveChanged(GameObject& object, bool nowActive) {
    if (nowActive)
        ActivateComponents(object);
    else
        DeactivateComponents(object);
}

void Engine::ActivateComponents(GameObject& object) {
    if (object.destroyPending_) return;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        Relive(c);
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_) {
            c.OnEnable();
            QueueStart(c);
        }
    }
    for (std::size_t i = 0; i < object.transform().children().size(); ++i) {
        GameObject& child = object.transform().children()[i]->gameObject();
        if (child.activeSelf_) ActivateComponents(child);
    }
}

void Engine::DeactivateComponents(GameObject& object) {
    for (auto& c : object.components_) {
        // from the state itself: a handler may have shown the object again
        Relive(*c);
        if (c->awoken_ && c->enabled_) c->OnDisable();
    }
    // hiding an object ends its routines
    routines_.StopAllOf(&object);
    for (std::size_t i = 0; i < object.transform().children().size(); ++i) {
        GameObject& child = object.transform().children()[i]->gameObject();
        if (child.activeSelf_) DeactivateComponents(child);  // a hidden child went with its own subtree
    }
}

void Engine::OnEnabledChanged(Component& c) {
    Relive(c);
    if (!c.gameObject().activeInHierarchy() || !c.awoken_) return;
    if (c.enabled_) {
        c.OnEnable();
        QueueStart(c);
    } else {
        c.OnDisable();
    }
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyPending_ || object->engine_ != this) return;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->destroyPending_ = true;
        for (auto& c : go->components_) c->live_ = false;
        for (Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
    }
    removals_.push_back(object);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    object.transform().root().gameObject().surviveLoads_ = true;
}

GameObject* Engine::Find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (std::size_t i = 0; i < it->second.size(); ++i)
        if (GameObject* go = it->second[i]; go && Shown(*go)) return go;
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    return VisitWithTag(tag, [](GameObject&) { return true; });
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    VisitWithTag(tag, [&out](GameObject& go) {
        out.push_back(&go);
        return false;
    });
    return out;
}

// ---- the frame ----

void Engine::RunFrame(float unscaledDeltaTime) {
    float frameTime = std::min(unscaledDeltaTime, time_.maximumDeltaTime);
    float scaled = frameTime * time_.timeScale;
    ++time_.frameCount;
    time_.unscaledDeltaTime = frameTime;
    time_.unscaledTime += frameTime;
    time_.deltaTime = scaled;
    time_.time += scaled;
    routines_.frame = time_.frameCount;
    routines_.time = time_.time;

    for (auto& service : services_) service->BeginFrame(*this);
    input_.BeginFrame(frameTime);
    RunStarts();
    RunPhysicsSteps();
    RunHook(lists_[Component::kUpdates], [](Component& c) { c.Update(); });
    routines_.ResumeDue();
    RunHook(lists_[Component::kEngineUpdates], [](Component& c) { c.EngineUpdate(); });
    RunHook(lists_[Component::kLateUpdates], [](Component& c) { c.LateUpdate(); });
    for (auto& service : services_) service->Draw(*this);
    if (onDraw) onDraw();
    routines_.ResumeEndOfFrame();
    ProcessRemovals();
    ProcessSceneLoad();
    for (auto& service : services_) service->EndFrame(*this);
}

void Engine::RunStarts() {
    // objects created during this pass start on the next frame
    startBatch_.clear();
    startBatch_.swap(startQueue_);
    for (Component* c : startBatch_) {
        if (!c) continue;
        c->inStartQueue_ = false;
        // hidden or disabled since it was queued: it is queued again when shown or enabled
        if (!c->isActiveAndEnabled() || c->gameObject().destroyPending_) continue;
        c->started_ = true;
        Relive(*c);
        c->Start();
    }
}

void Engine::RunPhysicsSteps() {
    // physics runs in fixed steps of scaled time; a time scale of 0 runs none
    physicsAccumulator_ += time_.deltaTime;
    float frameDelta = time_.deltaTime;
    while (physicsAccumulator_ + 1e-9 >= time_.fixedDeltaTime) {
        physicsAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.deltaTime = time_.fixedDeltaTime;
        RunHook(lists_[Component::kFixedUpdates], [](Component& c) { c.FixedUpdate(); });
        physics_->Step(time_.fixedDeltaTime);
    }
    time_.deltaTime = frameDelta;
}

template <typename Hook>
void Engine::RunHook(SlotList<Component>& list, Hook hook) {
    // updating may add components: only those present when the pass began run, by index
    ++hookDepth_;
    std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c && c->live_) hook(*c);
    }
    --hookDepth_;
}

void Engine::SendApplicationPause(bool paused) {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) continue;
        GameObject& go = *objects_[i];
        if (!go.activeInHierarchy()) continue;
        for (std::size_t k = 0; k < go.components_.size(); ++k)
            if (go.components_[k]->isActiveAndEnabled()) go.components_[k]->OnApplicationPause(paused);
    }
}

// ---- removal ----

void Engine::ProcessRemovals() {
    // OnDestroy may remove further objects: keep going until none are left
    while (!removals_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(removals_);
        for (GameObject* root : batch) RemoveNow(*root);
    }
    if (hookDepth_ == 0) CompactLists();
}

void Engine::CompactLists() {
    for (auto& list : lists_) list.Compact();
    objects_.Compact();
}

void Engine::RemoveNow(GameObject& root) {
    // children first, so a parent's OnDestroy sees a consistent subtree gone
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        order.push_back(go);
        for (Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
    }
    bool wasActive = root.activeInHierarchy();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject& go = **it;
        bool active = wasActive && go.activeInHierarchy();
        for (auto& c : go.components_)
            if (c->awoken_ && c->enabled_ && active) c->OnDisable();
        for (auto& c : go.components_)
            if (c->awoken_) c->OnDestroy();
        routines_.StopAllOf(&go);
    }
    root.transform().SetParent(nullptr, true);
    // each object and component leaves its lists by index; parents are freed before their children,
    // so no child has to leave its parent's list of children
    for (GameObject* go : order) {
        go->token_->alive = false;
        for (auto& c : go->components_) UnregisterComponent(*c);
        Unlist(*go);
        go->engine_ = nullptr;
    }
    for (GameObject* go : order) objects_.Remove(*go);
}

// ---- scenes ----

void Engine::ClearScene() {
    for (auto& go : objects_.entries())
        if (go && !go->transform().parent() && !go->surviveLoads_) Destroy(go.get());
    ProcessRemovals();
}

void Engine::BuildScene(const std::string& name, const Json& scene) {
    ObjectTree tree = content_->BuildScene(name, scene);
    ClearScene();
    sceneName_ = name;
    physicsAccumulator_ = 0;
    Adopt(std::move(tree));
}

void Engine::LoadSceneNow(const std::string& name) {
    BuildScene(name, content_->ReadScene(name));
}

void Engine::LoadScene(const std::string& name) {
    pendingLoad_ = std::make_unique<PendingLoad>();
    pendingLoad_->name = name;
    pendingLoad_->status = std::make_shared<SceneLoad>();
    pendingLoad_->status->sceneName = name;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    LoadScene(name);
    std::shared_ptr<SceneLibrary> content = content_;
    pendingLoad_->parsed =
        std::async(std::launch::async, [content, name] { return content->ReadScene(name); });
    return pendingLoad_->status;
}

void Engine::ProcessSceneLoad() {
    if (!pendingLoad_) return;
    PendingLoad& load = *pendingLoad_;
    if (load.parsed.valid()) {
        // reading goes on in the background; the new scene replaces the old one on a later frame, the
        // third after the load began where frames must not depend on the reading thread's speed
        if (loadsOnFixedFrames_) {
            if (load.status->progress < 0.1f) {
                load.status->progress = 0.1f;
                return;
            }
            load.parsed.wait();
        } else if (load.parsed.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            load.status->progress = std::max(load.status->progress, 0.1f);
            return;
        }
        if (load.status->progress < 0.9f) {
            load.status->progress = 0.9f;
            return;
        }
    }
    std::unique_ptr<PendingLoad> done = std::move(pendingLoad_);
    try {
        BuildScene(done->name, done->parsed.valid() ? done->parsed.get() : content_->ReadScene(done->name));
        done->status->progress = 1.0f;
        done->status->isDone = true;
    } catch (const std::exception& e) {
        // a broken scene file leaves the current scene running
        Log::Error(e.what());
        done->status->error = e.what();
        done->status->isDone = true;
    }
}

}  // namespace ls
