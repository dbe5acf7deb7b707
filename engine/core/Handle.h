#pragma once

// References to objects and components that may die. A handle answers whether its target
// still exists; a dead handle yields nullptr and is never dereferenced.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {

template <class T>
class Handle;

namespace detail {

// Process-wide table of live objects and components, indexed by slot with a generation that
// changes when the slot is released, so that old handles stop matching.
class SlotTable {
 public:
  // Asked on every handle's every use, so inline; never destroyed: handles may outlive statics.
  static SlotTable& Get() {
    static SlotTable* const table = new SlotTable();
    return *table;
  }
  std::uint32_t Acquire(void* ptr, std::uint32_t& generation);
  void Release(std::uint32_t index);
  void* Lookup(std::uint32_t index, std::uint32_t generation) const {
    if (index == 0 || index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.ptr : nullptr;
  }

 private:
  struct Slot {
    void* ptr = nullptr;
    std::uint32_t generation = 0;
    std::uint32_t nextFree = 0;
  };
  std::vector<Slot> slots_{Slot{}};  // slot 0 is never used
  std::uint32_t freeHead_ = 0;
};

// Base of everything a handle can point at.
class Tracked {
 public:
  bool isAlive() const { return trackedSlot_ != 0; }

 protected:
  Tracked() { trackedSlot_ = SlotTable::Get().Acquire(this, trackedGeneration_); }
  Tracked(const Tracked&) : Tracked() {}
  Tracked& operator=(const Tracked&) { return *this; }
  ~Tracked() { Kill(); }
  // Ends the life as far as handles are concerned; the memory may stay a while longer.
  void Kill() {
    if (trackedSlot_ != 0) {
      SlotTable::Get().Release(trackedSlot_);
      trackedSlot_ = 0;
    }
  }

 private:
  template <class T>
  friend class engine::Handle;
  // Named apart from anything a derived class may call its own.
  std::uint32_t trackedSlot_ = 0;
  std::uint32_t trackedGeneration_ = 0;
};

}  // namespace detail

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target) {  // NOLINT: a pointer converts to a handle implicitly
    if (target != nullptr) {
      const detail::Tracked& t = *target;
      if (t.trackedSlot_ != 0) {
        index_ = t.trackedSlot_;
        generation_ = t.trackedGeneration_;
      }
    }
  }
  template <class U>
  Handle(const Handle<U>& other) : index_(other.index_), generation_(other.generation_) {
    static_assert(std::is_convertible_v<U*, T*>);
  }

  T* Get() const {
    void* p = detail::SlotTable::Get().Lookup(index_, generation_);
    return p ? static_cast<T*>(static_cast<detail::Tracked*>(p)) : nullptr;
  }
  bool isAlive() const { return Get() != nullptr; }
  explicit operator bool() const { return isAlive(); }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  T& Checked() const {
    T* p = Get();
    if (p == nullptr) throw Error("use of a destroyed object");
    return *p;
  }
  // Like Checked, for a collaborator found at start-up: the error says which one is missing.
  T& Require(std::string_view what) const {
    T* p = Get();
    if (p == nullptr) throw Error("no " + std::string(what) + " (it is gone, or start-up did not find it)");
    return *p;
  }
  void Reset() { index_ = generation_ = 0; }
  bool operator==(const Handle& o) const { return index_ == o.index_ && generation_ == o.generation_; }

 private:
  template <class U>
  friend class Handle;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
