// Deforming again reuses the stack's buffers: the roll changes every frame while its tweens run.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "DeformFixture.h"

namespace {
// Gates the count, so that only allocations between the two switches in the test are added. Both
// variables are atomic because operator new can be called from any thread.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// The replacements pair malloc with free throughout; the compiler cannot see that once inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  // malloc(0) may return null, which would be taken here for a failure, so an empty request asks
  // for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Forwards to the scalar form, so an array counts once.
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using deform_test::DeformTest;
using engine::Vec3;

TEST_F(DeformTest, DeformingAgainAllocatesNothing) {
  engine::StripShape shape;
  shape.length = 20;
  shape.thickness = 0.05f;
  shape.segments = 200;
  for (bool recalcNormals : {false, true}) {
    auto& stack = StackWith(engine::BuildStripMesh(shape));
    stack.SetRecalcNormals(recalcNormals);
    auto& scale = stack.object().AddComponent<engine::ScaleModifier>();
    auto& bend = stack.object().AddComponent<engine::BendModifier>();
    bend.SetUseRadius(true);
    bend.SetRadius(-1);
    bend.SetAxis(engine::BendAxis::Y);
    bend.SetDirection(90);
    auto& member = StackWith(engine::BuildStripMesh(shape), "Part", &stack.object());
    member.SetInGroup(true);
    engine::AddModifier(member.object(), engine::ModifierKind::Scale);
    // The offset equals the strip's length of 20, so the member's bend picks up where the source's
    // strip ends.
    engine::AddModifier(member.object(), engine::ModifierKind::Bend).SetOffset({0, 0, 20});
    stack.group().push_back(&member);
    // This frame and draw may allocate while the buffers get their size, so they must come before
    // the count is reset.
    h.Frames(1);
    Drawn(stack);
    const std::uint64_t before = member.deformCount();

    allocations = 0;
    counting = true;
    for (int i = 0; i < 10; ++i) {
      // The scale changes on every pass, so each draw has work to do: its z runs from 0.1 to
      // 0.415, while the radius goes from -1 to -1.855.
      scale.SetScale({1, 0.5f, 0.1f + 0.035f * static_cast<float>(i)});
      bend.SetRadius(-1.0f - 0.095f * static_cast<float>(i));
      Drawn(member);  // a member's draw deforms the whole group
    }
    // Stops before the checks, whose own allocations must not count.
    counting = false;
    EXPECT_EQ(allocations, 0) << recalcNormals;
    EXPECT_EQ(member.deformCount(), before + 10);
  }
}

}  // namespace
