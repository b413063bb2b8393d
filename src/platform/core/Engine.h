#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/routine/Routine.h"

namespace ls {

class SceneLibrary;
class ObjectTemplate;
class PhysicsWorld;
class PrefStore;
struct TemplateRef;

/// Progress of a scene loading in the background.
struct SceneLoad {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    std::string error;  // set when the scene could not be loaded
};

/// What an engine is made from.
struct EngineSetup {
    std::shared_ptr<SceneLibrary> content;  // scenes and templates
    std::shared_ptr<PrefStore> prefs;       // the player's data
    uint32_t seed = 1;
    /// The platform parts outside the core (renderer, audio output, input pump...), called in this
    /// order each frame; none for a headless run.
    std::vector<std::shared_ptr<EngineService>> services;
    /// A background scene load finishes on the same frame whatever the speed of its reading thread
    /// (the frame waits for the reading if need be): runs whose every frame must follow from their
    /// inputs alone, such as headless rides, want this.
    bool loadsOnFixedFrames = false;
};

/// The scene graph, the frame loop and the services that components reach.
class Engine {
  public:
    explicit Engine(EngineSetup setup);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    PhysicsWorld& physics() { return *physics_; }
    PrefStore& prefs() { return *prefs_; }
    Random& random() { return random_; }
    SceneLibrary& content() { return *content_; }
    RoutineScheduler& routines() { return routines_; }
    Input& input() { return input_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    /// The first service of type T, or null.
    template <typename T>
    T* FindService() const {
        for (auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    /// Global audio pause (all sources).
    bool audioPaused = false;

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Copies a template into the scene, named after it with "(Clone)" appended; the copy's components
    /// are awake before this returns.
    GameObject& Instantiate(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    GameObject& Instantiate(const ObjectTemplate& tmpl);
    /// Puts a tree built outside the scene into it and wakes its components.
    void Adopt(ObjectTree&& tree);
    /// Removes the object and its children at the end of the frame.
    void Destroy(GameObject* object);
    /// The object and its children outlive scene loads.
    void DontDestroyOnLoad(GameObject& object);

    /// Lookups see shown objects that are not being removed, in creation order. They go through
    /// registries by name, tag and type, so their cost follows what they find, not the scene's size.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// Calls `visit` with each shown object of that tag in creation order until it returns true; returns
    /// that object, or null. Allocates nothing, for callers that ask every frame.
    template <typename F>
    GameObject* VisitWithTag(std::string_view tag, F visit) const {
        auto it = byTag_.find(tag);
        if (it == byTag_.end()) return nullptr;
        const SlotList<GameObject>& bucket = it->second;
        for (std::size_t i = 0; i < bucket.size(); ++i)
            if (GameObject* go = bucket[i]; go && Shown(*go) && visit(*go)) return go;
        return nullptr;
    }
    /// The first component of type T (or derived from it) of a shown object, by the object's creation
    /// order and then the component's place on it.
    template <typename T>
    T* FindObjectOfType() const {
        Component* best = nullptr;
        for (const SlotList<Component>* bucket : BucketsOf(typeid(T), &IsA<T>))
            for (std::size_t i = 0; i < bucket->size(); ++i)
                if (Component* c = (*bucket)[i]; c && Shown(c->gameObject())) {
                    if (!best || CreatedBefore(*c, *best)) best = c;
                    break;
                }
        return static_cast<T*>(best);
    }
    /// Every component of type T (or derived from it) of shown objects, in that order.
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        const auto& buckets = BucketsOf(typeid(T), &IsA<T>);
        for (const SlotList<Component>* bucket : buckets)
            for (std::size_t i = 0; i < bucket->size(); ++i)
                if (Component* c = (*bucket)[i]; c && Shown(c->gameObject()))
                    out.push_back(static_cast<T*>(c));
        if (buckets.size() > 1)
            std::sort(out.begin(), out.end(), [](T* a, T* b) { return CreatedBefore(*a, *b); });
        return out;
    }
    /// Every object in creation order; removed ones leave null entries until the list is compacted.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_.entries(); }
    std::size_t objectCount() const { return objects_.live(); }
    std::size_t peakObjectCount() const { return peakObjects_; }

    // Scenes.
    /// Builds the scene at once, replacing the current one; throws ContentError for a malformed file.
    void LoadSceneNow(const std::string& name);
    /// Replaces the current scene at the end of this frame.
    void LoadScene(const std::string& name);
    /// Reads the scene in the background; it replaces the current one at the end of a later frame.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }

    // The frame loop.
    /// Runs one frame that took `unscaledDeltaTime` seconds of real time.
    void RunFrame(float unscaledDeltaTime);
    /// Called at the drawing point of each frame.
    std::function<void()> onDraw;
    void SendApplicationPause(bool paused);

    // Used by GameObject and Component.
    void OnActiveChanged(GameObject& object, bool nowActive);
    void OnEnabledChanged(Component& component);
    void RegisterComponent(Component& component);
    /// Enters the object in, or takes it out of, the registries by name and tag.
    void List(GameObject& object);
    void Unlist(GameObject& object);

  private:
    struct PendingLoad;
    struct StringLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a < b; }
    };
    using Bucket = SlotList<GameObject>;
    using TypeBucket = SlotList<Component>;

    static bool Shown(const GameObject& go) { return !go.destroyPending_ && go.activeInHierarchy(); }
    static bool CreatedBefore(const Component& a, const Component& b) {
        const GameObject &x = a.gameObject(), &y = b.gameObject();
        return x.serial_ != y.serial_ ? x.serial_ < y.serial_ : a.order_ < b.order_;
    }
    template <typename T>
    static bool IsA(const Component& c) {
        if constexpr (std::is_same_v<T, Component>)
            return true;
        else
            return dynamic_cast<const T*>(&c) != nullptr;
    }
    /// The registry buckets whose components are of the asked type, found once per type.
    const std::vector<const TypeBucket*>& BucketsOf(const std::type_info& type,
                                                    bool (*isA)(const Component&)) const;
    void UnregisterComponent(Component& component);
    void CompactLists();

    /// Sets the component's live flag from its state and its object's.
    static void Relive(Component& component);
    void QueueStart(Component& component);
    void RunStarts();
    void RunPhysicsSteps();
    template <typename Hook>
    void RunHook(SlotList<Component>& list, Hook hook);
    void ProcessRemovals();
    void ProcessSceneLoad();
    void RemoveNow(GameObject& object);
    void ClearScene();
    void ActivateComponents(GameObject& object);
    void DeactivateComponents(GameObject& object);
    void BuildScene(const std::string& name, const nlohmann::json& scene);

    Time time_;
    Input input_;
    Screen screen_;
    Random random_;
    RoutineScheduler routines_;
    std::shared_ptr<SceneLibrary> content_;
    std::shared_ptr<PrefStore> prefs_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<std::shared_ptr<EngineService>> services_;

    // every list knows each entry's index in it (removal nulls it) and is compacted at the frame's end
    SlotList<GameObject, std::unique_ptr<GameObject>> objects_{
        [](GameObject& g) -> std::size_t& { return g.slot_; }};
    uint64_t nextSerial_ = 1;
    std::size_t peakObjects_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;  // reused by RunStarts, so a frame allocates nothing
    template <int L>
    static std::size_t& ComponentSlot(Component& c) {
        return c.slots_[L];
    }
    static std::size_t& NameSlot(GameObject& g) { return g.nameSlot_; }
    static std::size_t& TagSlot(GameObject& g) { return g.tagSlot_; }
    SlotList<Component> lists_[Component::kByType] = {
        SlotList<Component>(&ComponentSlot<Component::kFixedUpdates>),
        SlotList<Component>(&ComponentSlot<Component::kUpdates>),
        SlotList<Component>(&ComponentSlot<Component::kEngineUpdates>),
        SlotList<Component>(&ComponentSlot<Component::kLateUpdates>)};
    std::map<std::string, Bucket, StringLess> byName_, byTag_;
    std::unordered_map<const TypeInfo*, TypeBucket> byType_;
    mutable std::unordered_map<std::type_index, std::vector<const TypeBucket*>> bucketsOf_;
    std::vector<GameObject*> removals_;
    int hookDepth_ = 0;  // lists are not compacted while a pass walks them
    double physicsAccumulator_ = 0;

    std::string sceneName_;
    std::unique_ptr<PendingLoad> pendingLoad_;
    bool loadsOnFixedFrames_ = false;
};

}  // namespace ls
