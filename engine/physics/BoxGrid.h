#pragma once

// Boxes on the world axes in a hash of unit columns centred on whole x and z coordinates: the
// static trigger boxes of a level, looked up by the bounds of what moves among them. A level lies
// flat, so a column holds the few boxes stacked on one cell whatever their height, and a tall probe
// looks up as few columns as a flat one. Included by the physics module's own sources only.

#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
    ForCells(first, last, [&](std::uint64_t key) {
      Cell& cell = Add(key);
      if (cell.items.empty()) ++live_;
      cell.items.push_back(item);
    });
    ++size_;
    return true;
  }

  // Takes `item` out again; lo..hi must be the bounds it was inserted with.
  void Remove(Item* item, const btVector3& lo, const btVector3& hi) {
    int first[2], last[2];
    if (!Cells(lo, hi, first, last, MaxCells)) return;
    ForCells(first, last, [&](std::uint64_t key) {
      Cell* cell = Find(key);
      if (cell == nullptr) return;
      std::vector<Item*>& list = cell->items;
      if (auto at = std::find(list.begin(), list.end(), item); at != list.end()) {
        *at = list.back();
        list.pop_back();
        if (list.empty()) --live_;
      }
    });
    --size_;
    // Emptied cells stay in the table until most of it is empty (a level taken down goes at once).
    if (size_ == 0) {
      table_.clear();
      used_ = 0;
      live_ = 0;
    } else if (used_ > 64 && live_ * 4 < used_) {
      Rehash(table_.size());
    }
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
      for (Cell& cell : table_) {
        for (Item* item : cell.items)
          Visit(item, stamp, fn);
      }
      return;
    }
    ForCells(first, last, [&](std::uint64_t key) {
      if (Cell* cell = Find(key)) {
        for (Item* item : cell->items)
          Visit(item, stamp, fn);
      }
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

  // Open addressing with linear probing over a power-of-two table: a probe's few lookups a step
  // cost a multiply and a compare or two, where a node hash paid a division and a pointer chase.
  struct Cell {
    std::uint64_t key = 0;
    bool used = false;
    std::vector<Item*> items;
  };
  static std::size_t Slot(std::uint64_t key, std::size_t mask) {
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ULL;
    key ^= key >> 32;
    return static_cast<std::size_t>(key) & mask;
  }
  Cell* Find(std::uint64_t key) {
    if (table_.empty()) return nullptr;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = Slot(key, mask);; i = (i + 1) & mask) {
      Cell& cell = table_[i];
      if (!cell.used) return nullptr;
      if (cell.key == key) return &cell;
    }
  }
  Cell& Add(std::uint64_t key) {
    if (Cell* cell = Find(key)) return *cell;
    if ((used_ + 1) * 2 > table_.size()) Rehash(std::max<std::size_t>(64, table_.size() * 2));
    const std::size_t mask = table_.size() - 1;
    std::size_t i = Slot(key, mask);
    while (table_[i].used)
      i = (i + 1) & mask;
    table_[i].key = key;
    table_[i].used = true;
    ++used_;
    return table_[i];
  }
  // Moves the cells that hold boxes into a table of `capacity` slots (a power of two); empty ones go.
  void Rehash(std::size_t capacity) {
    std::vector<Cell> old = std::move(table_);
    while (capacity > 64 && live_ * 4 < capacity)
      capacity /= 2;
    table_ = std::vector<Cell>(capacity);
    used_ = 0;
    const std::size_t mask = capacity - 1;
    for (Cell& cell : old) {
      if (!cell.used || cell.items.empty()) continue;
      std::size_t i = Slot(cell.key, mask);
      while (table_[i].used)
        i = (i + 1) & mask;
      table_[i] = std::move(cell);
      ++used_;
    }
  }

  std::vector<Cell> table_;
  std::size_t used_ = 0;  // slots taken, emptied cells included
  std::size_t live_ = 0;  // cells holding at least one box
  std::size_t size_ = 0;
  std::uint32_t query_ = 0;
};

}  // namespace engine::physics_detail
