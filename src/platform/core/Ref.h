#pragma once

#include <memory>

namespace ls {

/// Shared between an object and every reference to it; cleared when the object is removed.
struct LifeToken {
    bool alive = true;
};

/// A reference to an object, or to a component or transform owned by one, that reads as absent
/// once its owner has been removed from the scene.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target, std::shared_ptr<LifeToken> token) : target_(target), token_(std::move(token)) {}

    T* get() const { return token_ && token_->alive ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { *this = Ref(); }

  private:
    T* target_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace ls
