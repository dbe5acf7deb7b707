/*
 * Hands out and recycles the table slots behind handles. Release pushes a slot onto a free list
 * threaded through nextFree, Acquire pops the newest one, and index 0 marks the end.
 */
#include "engine/core/Handle.h"

namespace engine::detail {

std::uint32_t SlotTable::Acquire(void* ptr, std::uint32_t& generation) {
  std::uint32_t index;
  if (freeHead_ != 0) {
    index = freeHead_;
    freeHead_ = slots_[index].nextFree;
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.ptr = ptr;
  s.nextFree = 0;
  generation = s.generation;
  return index;
}

void SlotTable::Release(std::uint32_t index) {
  Slot& s = slots_[index];
  s.ptr = nullptr;
  // Bumped on release, so the slot's next user already starts with a generation that older handles
  // lack.
  ++s.generation;
  s.nextFree = freeHead_;
  freeHead_ = index;
}

}  // namespace engine::detail
