#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Matrix.h"
#include "platform/core/Ref.h"
#include "platform/core/SlotList.h"

namespace ls {

class Component;
class Engine;
class GameObject;
struct TypeInfo;

/// Something of the engine's that keeps a copy of a transform's world placement (a body, a collider). It
/// hears when game code moves the transform or one above it, or gives one of them another parent, so
/// that it re-reads the placement only then.
class TransformFollower {
  public:
    virtual void OnTransformMoved(bool parentChanged) = 0;

  protected:
    ~TransformFollower() = default;

  private:
    friend class Transform;
    TransformFollower* nextFollower_ = nullptr;
};

/// Position, rotation and scale of an object, relative to its parent, and the object's place in the
/// hierarchy. World values are derived from the parent chain on request; the world matrix is cached.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    /// Rotates about the object's own axes by Euler angles in degrees.
    void Rotate(const Vec3& eulerDegrees);
    /// Rotates about the object's own axes by a rotation.
    void Rotate(const Quat& rotation);

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    /// Local-to-world matrix (parent's matrix × translation × rotation × scale), kept until this
    /// transform or one of its parents changes, so drawing does not walk the parent chain every frame.
    const Mat4& localToWorldMatrix() const;
    /// Changes whenever the world matrix is recomputed: an equal value means the same world placement,
    /// so anything derived from the matrix may be kept.
    uint64_t worldVersion() const {
        localToWorldMatrix();
        return worldVersion_;
    }

    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the object keeps its world placement.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    /// The place among the parent's children (0 for a root), which is the drawing order of UI elements.
    int GetSiblingIndex() const;
    /// Moves the object to that place among its siblings, kept within their range.
    void SetSiblingIndex(int index);
    /// Finds a descendant by a path of child names ("Body/COM").
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;

    /// Places the object in the world without counting as a write (physics results).
    void SetWorldPoseSilently(const Vec3& p, const Quat& q);
    /// Counts writes by game code.
    static uint64_t CurrentStamp();
    /// The count at the last write by game code to this transform itself.
    uint64_t writeStamp() const { return writeStamp_; }
    /// Counts re-parentings anywhere, so caches of a subtree's shape (a canvas's elements) see moves.
    static uint64_t HierarchyStamp();

    /// Followers of an object in a scene hear of every write to it or above it.
    void AddFollower(TransformFollower& follower);
    void RemoveFollower(TransformFollower& follower);
    /// Followers have re-read every placement they were told of: the next write tells them again.
    static void FollowersCaughtUp();

  private:
    friend class GameObject;
    void MarkWritten(bool parentChanged = false);
    void TellFollowers(bool parentChanged, uint64_t epoch);
    // a dirty transform's descendants are dirty too, so marking stops at one that already is
    void MarkWorldDirty();

    GameObject* owner_;
    TransformFollower* followers_ = nullptr;
    uint64_t writeStamp_ = 0;
    uint64_t toldEpoch_ = 0;  // followers below were told in this epoch: further writes need not tell them
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    mutable Mat4 world_;
    mutable uint64_t worldVersion_ = 0;
    mutable bool worldDirty_ = true;
};

/// A named thing in a scene: tag, layer, active flag, transform and components.
class GameObject {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    /// Shows or hides the object and with it its children.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    /// The engine the object lives in; null while the object is not in a scene.
    Engine* engine() const { return engine_; }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// This object's component of type T, else the nearest parent's.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().template GetComponent<T>()) return c;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* c = GetComponent<T>()) return c;
        for (Transform* child : transform_.children())
            if (auto* c = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <typename T>
    T& AddComponent() {
        return static_cast<T&>(AddComponent(T::StaticType()));
    }
    Component& AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Removal has been asked for; it happens at the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    bool surviveLoads() const { return surviveLoads_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    /// Names from the root down, joined by '/'.
    std::string Path() const;
    /// A number that names this object in its engine and is never given to another one (0 before the
    /// object joins a scene): unlike its address, which a later object may be given, it tells two
    /// objects apart across frames.
    uint64_t instanceId() const { return serial_; }

  private:
    friend class Engine;
    friend class Transform;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool surviveLoads_ = false;
    Engine* engine_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    // the engine's book-keeping: creation order and places in its lists, so removal goes by index
    uint64_t serial_ = 0;
    std::size_t slot_ = kNoSlot, nameSlot_ = kNoSlot, tagSlot_ = kNoSlot;
};

/// Owns a tree of objects that is not (yet) in a scene: a template's prototype, or a scene being built.
struct ObjectTree {
    std::vector<std::unique_ptr<GameObject>> objects;  // parents before children; roots first in file order
    std::vector<GameObject*> roots;
};

inline Ref<GameObject> MakeRef(GameObject* go) {
    return go ? Ref<GameObject>(go, go->lifeToken()) : nullptr;
}
inline Ref<Transform> MakeRef(Transform* t) {
    return t ? Ref<Transform>(t, t->gameObject().lifeToken()) : nullptr;
}

}  // namespace ls
