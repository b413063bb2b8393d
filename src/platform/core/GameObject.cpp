/*
 * Keeps the tree of transforms and the objects that own them. Setters change local values and pass
 * through MarkWritten, which stamps the write, marks cached world matrices below as outdated and
 * tells followers at most once per epoch unless the parent changed. World matrices are rebuilt
 * only when asked for, while world positions and rotations are worked out by walking up the
 * parents. A game object reports changes of its name, tag, components and active state to the
 * engine only while it belongs to one.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

namespace {
// Shared by all transforms, so a higher stamp means a later write, whichever transform it was made
// to.
uint64_t gWriteCounter = 0;
// Starts at 1 because a `toldEpoch_` of 0 stands for "not told yet".
uint64_t gFollowEpoch = 1;
// Raised when a parent or the order of siblings is changed through the setters below.
uint64_t gHierarchyCounter = 0;
}  // namespace

// ---- Transform ----

uint64_t Transform::CurrentStamp() {
    return gWriteCounter;
}

void Transform::MarkWorldDirty() {
    // Stopping here relies on a rule: below an outdated transform everything is outdated already.
    // localToWorldMatrix keeps it by refreshing the parents before the child.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (Transform* child : children_) child->MarkWorldDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
        // Counts rebuilds, not writes: three writes followed by one read raise it by one.
        ++worldVersion_;
    }
    return world_;
}

uint64_t Transform::HierarchyStamp() {
    return gHierarchyCounter;
}

// Opens a new epoch, so that the next write to a transform tells its followers again.
void Transform::FollowersCaughtUp() {
    ++gFollowEpoch;
}

// The list runs through the followers themselves, by way of `nextFollower_`, so a follower can be
// in only one transform's list at a time.
void Transform::AddFollower(TransformFollower& follower) {
    follower.nextFollower_ = followers_;
    followers_ = &follower;
    // writes to this transform or above it were perhaps told already in this epoch, before it came
    for (Transform* t = this; t; t = t->parent_) t->toldEpoch_ = 0;
}

void Transform::RemoveFollower(TransformFollower& follower) {
    // `link` points at the pointer that leads to the current follower, so the head of the list
    // needs no special case. A follower that is not in the list is ignored.
    for (TransformFollower** link = &followers_; *link; link = &(*link)->nextFollower_)
        if (*link == &follower) {
            *link = follower.nextFollower_;
            follower.nextFollower_ = nullptr;
            return;
        }
}

void Transform::MarkWritten(bool parentChanged) {
    writeStamp_ = ++gWriteCounter;
    // Done before the followers are told, so that one asking for the matrix in its callback gets
    // the new one.
    MarkWorldDirty();
    // an object outside a scene has no followers
    if (!owner_->engine_) return;
    // a new parent is always told, since followers may belong elsewhere now
    if (toldEpoch_ == gFollowEpoch && !parentChanged) return;
    TellFollowers(parentChanged, gFollowEpoch);
}

// A child already told in this epoch is skipped with its whole subtree, since that was told along
// with it; AddFollower clears the marks upwards to keep this true. A follower must not remove
// itself in OnTransformMoved: that clears its `nextFollower_`, which the loop reads afterwards,
// and the rest of the list would be missed.
void Transform::TellFollowers(bool parentChanged, uint64_t epoch) {
    toldEpoch_ = epoch;
    for (TransformFollower* f = followers_; f; f = f->nextFollower_) f->OnTransformMoved(parentChanged);
    for (Transform* child : children_)
        if (parentChanged || child->toldEpoch_ != epoch) child->TellFollowers(parentChanged, epoch);
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkWritten();
}

void Transform::SetLocalRotation(const Quat& q) {
    // Kept at unit length, so that products and inverses of rotations remain pure rotations.
    localRotation_ = q.Normalized();
    MarkWritten();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkWritten();
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    // Each ancestor is multiplied on from the left, so the outermost rotation is applied last.
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

// Multiplies the scales axis by axis and ignores rotations between the levels: (1, 3, 1) under a
// parent of (2, 1, 1) gives (2, 3, 1) even if the child is turned.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vec3::Scale(t->localScale_, s);
    return s;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    // Scale first, then rotation, then position. With scale 2, no rotation and position (5, 0, 0),
    // the point (1, 0, 0) becomes (7, 0, 0) in the parent's space.
    Vec3 p = localPosition_ + localRotation_ * Vec3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, from the outermost ancestor down to this transform. On an axis
// with scale 0 the original coordinate is lost, and 0 is returned in place of a division by zero.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 unrotated = localRotation_.Inverse() * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkWritten();
}

void Transform::SetRotation(const Quat& q) {
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
    MarkWritten();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

// Raises no write stamp and tells no followers. A caller that wants them to know must call
// MarkWritten itself, as SetParent does.
void Transform::SetWorldPoseSilently(const Vec3& p, const Quat& q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
    MarkWorldDirty();
}

void Transform::Rotate(const Vec3& eulerDegrees) {
    Rotate(Quat::Euler(eulerDegrees));
}

void Transform::Rotate(const Quat& rotation) {
    // Multiplied on the right, so the turn is about the transform's own axes.
    SetLocalRotation(localRotation_ * rotation);
}

// A null parent makes this a top-level transform. With `worldPositionStays` the position and
// rotation are kept, but the local scale is not adjusted, so the scale in the world may change.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;  // never under its own descendant
    // Pose and active state must be taken before the links change, as they depend on the old
    // parents.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    bool wasActive = owner_->activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    ++gHierarchyCounter;
    if (worldPositionStays) {
        SetWorldPoseSilently(worldPos, worldRot);
    }
    MarkWritten(true);
    // Moving an active object under an inactive parent switches it off without a call to
    // SetActive, so the engine has to be told here.
    bool nowActive = owner_->activeInHierarchy();
    if (owner_->engine_ && !owner_->destroyPending_ && wasActive != nowActive)
        owner_->engine_->OnActiveChanged(*owner_, nowActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const int from = GetSiblingIndex();
    // Indexes out of range go to the nearest end. In A B C D, moving A to 2 rotates the first
    // three into B C A D, and moving D to 1 rotates the last three into A D B C; the other
    // siblings keep their order.
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    auto at = siblings.begin();
    if (from < to)
        std::rotate(at + from, at + from + 1, at + to + 1);
    else
        std::rotate(at + to, at + from, at + from + 1);
    ++gHierarchyCounter;
}

// Takes the first child of a matching name at each level and does not go back to try a sibling of
// the same name. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->owner_->name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    token_->alive = false;
    // Children are cut loose, not destroyed, so that none keeps a pointer to this transform. Their
    // local values now count from the world, hence the outdated matrices.
    for (Transform* child : transform_.children_) {
        child->parent_ = nullptr;
        child->MarkWorldDirty();
    }
    if (transform_.parent_) std::erase(transform_.parent_->children_, &transform_);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    bool nowActive = activeInHierarchy();
    // Under an inactive parent only the object's own flag changes, and the engine is not called.
    if (engine_ && wasActive != nowActive) engine_->OnActiveChanged(*this, nowActive);
}

void GameObject::SetName(std::string name) {
    if (name == name_) return;
    // Unlist has to run while the old name is still in place, and List once the new one is; SetTag
    // keeps the same order.
    if (engine_) engine_->Unlist(*this);
    name_ = std::move(name);
    if (engine_) engine_->List(*this);
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    if (engine_) engine_->Unlist(*this);
    tag_ = std::move(tag);
    if (engine_) engine_->List(*this);
}

// The component's links are filled in before the engine hears of it. Only a pointer to `type` is
// kept, so it must outlive the component.
Component& GameObject::AddComponent(const TypeInfo& type) {
    components_.push_back(type.create());
    Component& c = *components_.back();
    c.order_ = components_.size() - 1;
    c.gameObject_ = this;
    c.type_ = &type;
    if (engine_) engine_->RegisterComponent(c);
    return c;
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

}  // namespace ls
