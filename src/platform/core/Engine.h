#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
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

class ContentLibrary;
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
    std::shared_ptr<ContentLibrary> content;  // scenes and templates
    std::shared_ptr<PrefStore> prefs;         // the player's data
    uint32_t seed = 1;
    /// The platform parts outside the core (renderer, audio output, input pump...), called in this
    /// order each frame; none for a headless run.
    std::vector<std::shared_ptr<EngineService>> services;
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
    ContentLibrary& content() { return *content_; }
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

    /// Lookups see shown objects only, like their counterparts in other engines.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <typename T>
    T* FindObjectOfType() const {
        for (auto& go : objects_)
            if (!go->destroyPending() && go->activeInHierarchy())
                if (T* c = go->GetComponent<T>()) return c;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto& go : objects_)
            if (!go->destroyPending() && go->activeInHierarchy()) go->GetComponents(out);
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t objectCount() const { return objects_.size(); }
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

  private:
    struct PendingLoad;

    void QueueStart(Component& component);
    void RunStarts();
    void RunPhysicsSteps();
    template <typename Hook>
    void RunHook(std::vector<Component*>& list, Hook hook);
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
    std::shared_ptr<ContentLibrary> content_;
    std::shared_ptr<PrefStore> prefs_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<std::shared_ptr<EngineService>> services_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t peakObjects_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;  // reused by RunStarts, so a frame allocates nothing
    std::vector<Component*> fixedUpdates_, updates_, engineUpdates_, lateUpdates_;
    std::vector<GameObject*> removals_;
    bool listsDirty_ = false;
    double physicsAccumulator_ = 0;

    std::string sceneName_;
    std::unique_ptr<PendingLoad> pendingLoad_;
};

}  // namespace ls
