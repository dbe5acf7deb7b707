#pragma once

// Memory for the scene's objects and components, which a level makes and drops by the thousand:
// blocks of a few sizes kept on free lists, so that making one is a pop and dropping it a push
// rather than a trip through the general allocator. Blocks go back to their list, never to the
// system, so what is held is the most that was ever alive at once. Objects and components are
// made and dropped on the game's one thread (as the handle table assumes). Under AddressSanitizer
// each block is an allocation of its own, so that a use after free is still caught.

#include <cstddef>

namespace engine::detail {

// A block of at least `size` bytes, aligned as the general allocator aligns; sizes past the
// largest kept size come from the general allocator.
void* PoolAllocate(std::size_t size);
// Gives back a block from PoolAllocate, with the size it was asked for.
void PoolFree(void* block, std::size_t size) noexcept;
// Whether blocks are kept at all (not under AddressSanitizer), and the blocks of that size now
// on their free list (for tests).
bool PoolKeepsBlocks();
std::size_t PoolFreeBlocks(std::size_t size);

}  // namespace engine::detail
