// The memory the scene's objects and components are made in.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "support/Harness.h"

namespace {

using engine::detail::PoolAllocate;
using engine::detail::PoolFree;
using engine::detail::PoolFreeBlocks;
using engine::detail::PoolKeepsBlocks;

struct Payload : engine::Component {
  char bytes[200] = {};
};

// Blocks of every size are aligned, hold what is written into them whole and never overlap,
// the kept sizes as well as those past them (which come from the general allocator).
TEST(BlockPool, BlocksAreAlignedAndApart) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{16}, std::size_t{17}, std::size_t{368},
                                 std::size_t{1024}, std::size_t{1025}, std::size_t{5000}}) {
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) {
      void* b = PoolAllocate(size);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u) << size;
      std::memset(b, i, size);
      blocks.push_back(b);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
      EXPECT_EQ(bytes[0], i) << size;
      EXPECT_EQ(bytes[size - 1], i) << size;
    }
    for (void* b : blocks)
      PoolFree(b, size);
  }
}

// A level placed and dropped again and again takes its blocks from the one before: what the pool
// holds stays at what one level needs.
TEST(BlockPool, ObjectsAndComponentsDroppedAreMadeAgainInTheSameBlocks) {
  if (!PoolKeepsBlocks()) GTEST_SKIP() << "every block is an allocation of its own here";
  testing_support::Harness h;
  auto prototype = std::make_unique<engine::Object>("Cell");
  prototype->AddComponent<Payload>();
  prototype->AddDetachedChild(std::make_unique<engine::Object>("Body")).AddComponent<Payload>();

  const auto placeAndDrop = [&] {
    std::set<const void*> used;
    engine::Object& world = h.scene().CreateObject("World");
    for (int i = 0; i < 300; ++i) {
      engine::Object& cell = h.scene().Instantiate(*prototype, &world);
      used.insert(&cell);
      used.insert(&cell.child(0));
      used.insert(cell.GetComponent<Payload>());
      used.insert(cell.child(0).GetComponent<Payload>());
    }
    h.scene().Destroy(world);
    h.Frames(1);
    return used;
  };
  const std::set<const void*> first = placeAndDrop();
  const std::size_t objectsFree = PoolFreeBlocks(sizeof(engine::Object));
  const std::size_t payloadsFree = PoolFreeBlocks(sizeof(Payload));
  EXPECT_GE(objectsFree, 600u);
  EXPECT_GE(payloadsFree, 600u);
  const std::set<const void*> second = placeAndDrop();
  EXPECT_EQ(PoolFreeBlocks(sizeof(engine::Object)), objectsFree);
  EXPECT_EQ(PoolFreeBlocks(sizeof(Payload)), payloadsFree);
  std::size_t reused = 0;
  for (const void* p : second)
    reused += first.count(p);
  EXPECT_EQ(reused, second.size());
}

}  // namespace
