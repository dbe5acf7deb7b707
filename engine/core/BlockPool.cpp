/*
 * Serves small requests from free lists, one per size class, and passes larger ones to operator
 * new. Allocating pops a block, cutting a new slab first when the list is empty; freeing pushes it
 * back. Both find the list from the size alone, so blocks carry no header. All state sits in one
 * unlocked Pools.
 */
#include "engine/core/BlockPool.h"

#include <array>
#include <new>
#include <vector>

namespace engine::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif
#else
constexpr bool Pooled = true;
#endif

constexpr std::size_t Step = alignof(std::max_align_t);
constexpr std::size_t Largest = 1024;
constexpr std::size_t Classes = Largest / Step;
constexpr std::size_t SlabBytes = std::size_t{16} * 1024;

// Lies over the first bytes of a free block, so linking costs no extra memory.
struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::array<FreeBlock*, Classes> free{};
  std::array<std::size_t, Classes> freeCount{};
  std::vector<void*> slabs;  // held, so that the memory stays reachable to the end
};

// Never destroyed: objects may be dropped after the statics are gone.
Pools& Get() {
  static Pools* const pools = new Pools();
  return *pools;
}

// With a Step of 16, sizes 1 to 16 give class 0, 17 gives 1 and 1024 gives 63. Zero is handled
// apart because size - 1 would wrap.
std::size_t ClassOf(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / Step;
}

void Refill(Pools& p, std::size_t cls) {
  const std::size_t blockBytes = (cls + 1) * Step;
  char* slab = static_cast<char*>(::operator new(SlabBytes));
  p.slabs.push_back(slab);
  // A tail too short for a block stays unused: 48-byte blocks fit 341 times, leaving 16 bytes.
  for (std::size_t at = 0; at + blockBytes <= SlabBytes; at += blockBytes) {
    auto* block = reinterpret_cast<FreeBlock*>(slab + at);
    block->next = p.free[cls];
    p.free[cls] = block;
    ++p.freeCount[cls];
  }
}

}  // namespace

void* PoolAllocate(std::size_t size) {
  if (!Pooled || size > Largest) return ::operator new(size);
  Pools& p = Get();
  const std::size_t cls = ClassOf(size);
  if (p.free[cls] == nullptr) Refill(p, cls);
  FreeBlock* block = p.free[cls];
  p.free[cls] = block->next;
  --p.freeCount[cls];
  return block;
}

void PoolFree(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (!Pooled || size > Largest) {
    ::operator delete(block);
    return;
  }
  Pools& p = Get();
  const std::size_t cls = ClassOf(size);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = p.free[cls];
  p.free[cls] = b;
  ++p.freeCount[cls];
}

bool PoolKeepsBlocks() {
  return Pooled;
}

std::size_t PoolFreeBlocks(std::size_t size) {
  if (!Pooled || size > Largest) return 0;
  return Get().freeCount[ClassOf(size)];
}

}  // namespace engine::detail
