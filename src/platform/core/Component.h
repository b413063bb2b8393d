#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/routine/Routine.h"

namespace ls {

class Collider;
struct Collision;

/// A behaviour on an object. The engine calls the hooks below; a component overrides those it needs.
class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }
    /// The engine of the object's scene. Only valid once the object is in a scene (from Awake on).
    Engine& engine() const { return *gameObject_->engine(); }
    const TypeInfo& typeInfo() const { return *type_; }

    bool enabled() const { return enabled_; }
    /// Disabling stops the per-frame, per-step and late hooks; the routines go on.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

    template <typename T>
    T* GetComponent() const {
        return gameObject_->GetComponent<T>();
    }
    template <typename T>
    T* GetComponentInParent() const {
        return gameObject_->GetComponentInParent<T>();
    }

    // Hooks, in the order the engine first calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnApplicationPause(bool paused) {}
    /// Engine-side step after the routines and before the late hooks: animation and audio playback.
    virtual void EngineUpdate() {}

    /// Starts a timed routine; it runs up to its first wait before this returns. A name lets it be
    /// stopped later; several routines may share a name.
    void StartRoutine(std::string name, Routine routine);
    void StartRoutine(Routine routine) { StartRoutine(std::string(), std::move(routine)); }
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    /// Calls `call` after `delay` seconds of scaled time, unless cancelled by name first.
    void Invoke(std::string name, float delay, std::function<void()> call);
    void CancelInvoke(std::string_view name) { StopRoutine(name); }
    bool IsInvoking(std::string_view name) const { return IsRoutineRunning(name); }

  private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;

    // the engine's per-frame lists, the registry by type and the start queue, by index
    enum List { kFixedUpdates, kUpdates, kEngineUpdates, kLateUpdates, kByType, kListCount };

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool inStartQueue_ = false;
    // started, enabled, shown and not being removed: the per-frame passes call its hooks. Kept by the
    // engine at each of those changes, so a pass reads one flag instead of walking up the hierarchy
    bool live_ = false;
    std::size_t order_ = 0;  // index among its object's components
    std::size_t slots_[kListCount] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot};
    std::size_t startSlot_ = kNoSlot;
    std::vector<RoutineState*> routines_;  // running routines this component owns
};

template <typename T>
requires std::is_base_of_v<Component, T> Ref<T> MakeRef(T* c) {
    return c ? Ref<T>(c, c->gameObject().lifeToken()) : nullptr;
}

}  // namespace ls

/// Declares a component's reflection table inside its class; LS_REGISTER_COMPONENT defines it.
#define LS_COMPONENT(Type) \
  public:                  \
    static const ::ls::TypeInfo& StaticType();
