#pragma once

// Boxes on the world axes in a hash of unit columns centred on whole x and z coordinates: the
// static trigger boxes of a level, looked up by the bounds of what moves among them. A level lies
// flat, so a column holds the few boxes stacked on one cell whatever their height, and a tall probe
// looks up as few columns as a flat one. Included by the physics module's own sources only.

#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::physics_detail {

// The cells an open interval of one axis passes through, or false when it is not finite or wider
// than a grid is for.
inline bool CellRange(btScalar lo, btScalar hi, int& first, int& last) {
  // Whole coordinates are cell centres. A little slack on both sides: the grid only has to find
  // every box that might overlap; the caller decides.
  constexpr btScalar Slack = 1e-3f;
  constexpr btScalar Limit = 1 << 20;
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo < -Limit || hi > Limit) return false;
  first = static_cast<int>(std::floor(lo - Slack + btScalar(0.5)));
  last = static_cast<int>(std::floor(hi + Slack + btScalar(0.5)));
  return last >= first;
}

template <class Item>
class BoxGrid {
 public:
  // A box covering more columns than this is better left to the general broadphase.
  static constexpr int MaxCells = 64;

  // The columns (x and z) of the bounds lo..hi, or false when it covers too many or is not finite.
  static bool Cells(const btVector3& lo, const btVector3& hi, int first[2], int last[2], int maxCells) {
    int ignored[2];
    if (!CellRange(lo[1], hi[1], ignored[0], ignored[1])) return false;  // finite heights only
    long count = 1;
    for (int i = 0; i < 2; ++i) {
      const int axis = i == 0 ? 0 : 2;
      if (!CellRange(lo[axis], hi[axis], first[i], last[i])) return false;
      count *= last[i] - first[i] + 1;
      if (count > maxCells) return false;
    }
    return true;
  }

  // Adds `item` to every cell of lo..hi; false (and nothing added) when it covers too many.
  bool Insert(Item* item, const btVector3& lo, const btVector3& hi) {
    int first[2], last[2];
    if (!Cells(lo, hi, first, last, MaxCells)) return false;
    ForCells(first, last, [&](std::uint64_t key) { cells_[key].push_back(item); });
    ++size_;
    return true;
  }

  // Takes `item` out again; lo..hi must be the bounds it was inserted with.
  void Remove(Item* item, const btVector3& lo, const btVector3& hi) {
    int first[2], last[2];
    if (!Cells(lo, hi, first, last, MaxCells)) return;
    ForCells(first, last, [&](std::uint64_t key) {
      auto it = cells_.find(key);
      if (it == cells_.end()) return;
      std::vector<Item*>& list = it->second;
      if (auto at = std::find(list.begin(), list.end(), item); at != list.end()) {
        *at = list.back();
        list.pop_back();
      }
      if (list.empty()) cells_.erase(it);
    });
    --size_;
  }

  // Calls fn once for each item whose cells meet lo..hi. `stamp` reads and writes an item's mark
  // of the last query that met it, so that an item in several cells is seen once.
  template <class Stamp, class Fn>
  void Query(const btVector3& lo, const btVector3& hi, Stamp&& stamp, Fn&& fn) {
    if (size_ == 0) return;
    ++query_;
    int first[2], last[2];
    if (!Cells(lo, hi, first, last, 1 << 12)) {
      // Something huge: every box is a candidate.
      for (auto& [key, list] : cells_) {
        for (Item* item : list)
          Visit(item, stamp, fn);
      }
      return;
    }
    ForCells(first, last, [&](std::uint64_t key) {
      auto it = cells_.find(key);
      if (it == cells_.end()) return;
      for (Item* item : it->second)
        Visit(item, stamp, fn);
    });
  }

  std::size_t size() const { return size_; }

 private:
  template <class Stamp, class Fn>
  void Visit(Item* item, Stamp& stamp, Fn& fn) {
    std::uint32_t& seen = stamp(*item);
    if (seen == query_) return;
    seen = query_;
    fn(*item);
  }

  template <class Fn>
  static void ForCells(const int first[2], const int last[2], Fn&& fn) {
    for (int x = first[0]; x <= last[0]; ++x) {
      for (int z = first[1]; z <= last[1]; ++z)
        fn(Key(x, z));
    }
  }
  static std::uint64_t Key(int x, int z) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(z);
  }

  std::unordered_map<std::uint64_t, std::vector<Item*>> cells_;
  std::size_t size_ = 0;
  std::uint32_t query_ = 0;
};

}  // namespace engine::physics_detail
