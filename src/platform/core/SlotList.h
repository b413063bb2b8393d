#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace ls {

/// Marks an entry that is in no list.
inline constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();

/// A list in insertion order whose entries know their index in it, so that removing one costs the same
/// whatever the list's length: removal leaves a hole (a null entry) and Compact squeezes the holes out
/// once they make up a good share of the list. `Ptr` is `T*` or `std::unique_ptr<T>` (an owning list);
/// `SlotOf` gives the entry's own record of its index in this list.
template <typename T, typename Ptr = T*>
class SlotList {
  public:
    using SlotOf = std::size_t& (*)(T&);
    explicit SlotList(SlotOf slotOf) : slotOf_(slotOf) {}

    void PushBack(Ptr item) {
        slotOf_(*item) = items_.size();
        items_.push_back(std::move(item));
    }
    /// Puts the entry before the first one that `item` is less than by `less`, keeping the list sorted
    /// when it was; the usual case, an entry that belongs at the end, costs no more than PushBack.
    template <typename Less>
    void InsertSorted(Ptr item, Less less) {
        std::size_t end = items_.size();
        while (end > 0 && !items_[end - 1]) --end;
        if (end == 0 || !less(*item, *items_[end - 1])) {
            PushBack(std::move(item));
            return;
        }
        Compact(true);
        std::size_t at = 0;
        while (at < items_.size() && !less(*item, *items_[at])) ++at;
        items_.insert(items_.begin() + at, std::move(item));
        for (std::size_t i = at; i < items_.size(); ++i) slotOf_(*items_[i]) = i;
    }
    /// Leaves a hole where the entry was; an owning list frees it.
    void Remove(T& item) {
        std::size_t slot = slotOf_(item);
        if (slot >= items_.size() || std::to_address(items_[slot]) != &item) return;
        // the entry's own record first: in an owning list, clearing the entry frees it
        slotOf_(item) = kNoSlot;
        items_[slot] = nullptr;
        ++holes_;
    }
    /// Squeezes the holes out, keeping the order; without `force` only once they are a quarter of the
    /// list, so a removal per frame does not make every frame walk the whole list.
    void Compact(bool force = false) {
        if (holes_ == 0 || (!force && holes_ * 4 < items_.size())) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (!items_[i]) continue;
            if (kept != i) items_[kept] = std::move(items_[i]);
            slotOf_(*items_[kept]) = kept;
            ++kept;
        }
        items_.resize(kept);
        holes_ = 0;
    }

    /// Entries including holes; index with operator[] and skip nulls.
    std::size_t size() const { return items_.size(); }
    std::size_t live() const { return items_.size() - holes_; }
    bool empty() const { return live() == 0; }
    T* operator[](std::size_t i) const { return std::to_address(items_[i]); }
    const std::vector<Ptr>& entries() const { return items_; }
    /// The first entry that is not a hole, or null.
    T* first() const {
        for (const Ptr& p : items_)
            if (p) return std::to_address(p);
        return nullptr;
    }

  private:
    SlotOf slotOf_;
    std::vector<Ptr> items_;
    std::size_t holes_ = 0;
};

}  // namespace ls
