#include "src/map/thing_depth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "src/map/map_geometry.h"

void ThingDepth::ReOrderDepths(engine::Transform* yourself, const Grid& grid, PutItemLayer itemLayer, int gridLayer) {
  ReOrderDepths(yourself, MapMath::GridDepth(grid, itemLayer, static_cast<float>(gridLayer)), grid);
}

void ThingDepth::ReOrderDepths(engine::Transform* yourself, float depth, const Grid&) {
  if (!yourself || yourself->object().destroying()) return;
  engine::Vec3 p = yourself->localPosition();
  p.z = depth;
  yourself->SetLocalPosition(p);
}

void ThingDepthManager::AddStaticThing(ISortableThing* thing, bool sortImmediately) {
  if (!thing) return;
  if (members_.count(thing) && std::find(staticThings_.begin(), staticThings_.end(), thing) != staticThings_.end()) {
    SortStaticThings();
    return;
  }
  // A moving thing that comes to rest leaves the moving list: in both, both passes would write it.
  if (!members_.insert(thing)) std::erase(movingThings_, thing);
  staticThings_.push_back(thing);
  if (sortImmediately) SortStaticThings();
}

void ThingDepthManager::AddMovingThing(ISortableThing* thing) {
  if (!thing || (members_.count(thing) &&
                 std::find(movingThings_.begin(), movingThings_.end(), thing) != movingThings_.end()))
    return;
  if (!members_.insert(thing)) std::erase(staticThings_, thing);  // a resting thing sets off
  movingThings_.push_back(thing);
}

void ThingDepthManager::DelThing(ISortableThing* thing) {
  if (!thing || !members_.erase(thing)) return;
  std::erase(staticThings_, thing);
  std::erase(movingThings_, thing);
}

void ThingDepthManager::ResetThings() {
  SortCompleteCallback = nullptr;
  staticThings_.clear();
  movingThings_.clear();
  members_.clear();
  nullCellZ_.assign(static_cast<std::size_t>(RangeX * RangeY), std::numeric_limits<float>::quiet_NaN());
}

bool ThingDepthManager::IsInNPCWalkRange(int x, int y) {
  struct R { int x0, x1, y0, y1; };
  static constexpr R kRanges[] = {{34, 37, 78, 109}, {26, 86, 74, 77}, {46, 49, -7, 73}, {26, 44, 47, 72}};
  for (const R& r : kRanges)
    if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) return true;
  return false;
}

void ThingDepthManager::SortStaticThings() {
  if (staticThings_.empty()) return;
  ++passes;
  skippedLastPass = 0;
  const std::size_t cellCount = static_cast<std::size_t>(RangeX * RangeY);
  const std::size_t n = staticThings_.size();

  // Every footprint cell of the things' start columns, in arrival order.
  entries_.clear();
  comps_.assign(n, Completion{});
  int seenTotal = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ISortableThing* t = staticThings_[i];
    const Grid s = t->sGrid(), e = t->eGrid();
    // A footprint whose rows run backwards is registered over the same rows in order.
    const int y0 = std::min(s.y, e.y), y1 = std::max(s.y, e.y);
    if (s.x < MinX || s.x >= MaxX || y0 < MinY || y1 >= MaxY) {
      engine::Log::Warning("ThingDepthManager: footprint " + GridText(s) + "-" + GridText(e) +
                           " lies outside the sorted grid; left out of the pass");
      ++skippedLastPass;
      continue;
    }
    const int priority = t->priority();
    for (int y = y0; y <= y1; ++y) entries_.push_back({t, CellIndex(s.x, y), static_cast<int>(i), priority});
    Completion& m = comps_[i];
    m.y0 = y0;
    m.rows = y1 - y0 + 1;
    m.seenAt = seenTotal;
    seenTotal += m.rows;
  }
  seen_.assign(static_cast<std::size_t>(seenTotal), 0);

  // Grouped by cell (counting sort, arrival order kept), then each cell in descending priority,
  // arrival order among equals. The first arrival in a cell owns the cell's completion record.
  cellStart_.assign(cellCount + 1, 0);
  for (const Entry& en : entries_) ++cellStart_[static_cast<std::size_t>(en.cell) + 1];
  for (std::size_t c = 0; c < cellCount; ++c) cellStart_[c + 1] += cellStart_[c];
  cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
  byCell_.resize(entries_.size());
  for (const Entry& en : entries_) byCell_[static_cast<std::size_t>(cursor_[static_cast<std::size_t>(en.cell)]++)] = en;
  cellFirst_.assign(cellCount, -1);
  for (std::size_t c = 0; c < cellCount; ++c) {
    const int b = cellStart_[c], end = cellStart_[c + 1];
    if (b == end) continue;
    cellFirst_[c] = byCell_[static_cast<std::size_t>(b)].index;
    for (int k = b + 1; k < end; ++k) {  // insertion sort: cells hold a few things
      Entry v = byCell_[static_cast<std::size_t>(k)];
      int j = k;
      while (j > b && byCell_[static_cast<std::size_t>(j - 1)].priority < v.priority) {
        byCell_[static_cast<std::size_t>(j)] = byCell_[static_cast<std::size_t>(j - 1)];
        --j;
      }
      byCell_[static_cast<std::size_t>(j)] = v;
    }
  }
  // A thing first in none of its cells has no completion record to wait on.
  for (std::size_t i = 0; i < n; ++i) comps_[i].remaining = 0;
  for (std::size_t c = 0; c < cellCount; ++c)
    if (cellFirst_[c] >= 0) {
      Completion& m = comps_[static_cast<std::size_t>(cellFirst_[c])];
      m.remaining = m.rows;
    }

  sortRet_.clear();
  sortRet_.reserve(n);
  retIndex_.clear();
  listed_.assign(n, 0);
  points_.clear();
  stack_.clear();
  cursor_.assign(RangeY, 0);
  std::fill(nullCellZ_.begin(), nullCellZ_.end(), std::numeric_limits<float>::quiet_NaN());
  nullCellZ_.resize(cellCount, std::numeric_limits<float>::quiet_NaN());
  int backDoor = 0;
  auto index = [](int c, int r) { return static_cast<std::size_t>(c * RangeY + r); };
  auto front = [&](std::size_t cell) { return byCell_[static_cast<std::size_t>(cellStart_[cell])].thing; };

  for (int r = 0; r < RangeY; ++r) {
    int c = cursor_[static_cast<std::size_t>(r)];
    while (c < RangeX) {
      const std::size_t cell = index(c, r);
      const int x = c + MinX, y = r + MinY;
      if (cellFirst_[cell] < 0) {
        if (IsInNPCWalkRange(x, y)) points_.push_back({false, static_cast<int>(cell)});
        cursor_[static_cast<std::size_t>(r)] = c + 1;
        ++c;
        continue;
      }
      Completion& m = comps_[static_cast<std::size_t>(cellFirst_[cell])];
      if (m.remaining == 0) {
        ++c;
        continue;
      }
      char& seen = seen_[static_cast<std::size_t>(m.seenAt + (y - m.y0))];
      if (!seen) {
        seen = 1;
        --m.remaining;
      }
      if (m.remaining > 0) {
        const bool sameTop = !stack_.empty() && front(index(stack_.back().first, stack_.back().second)) == front(cell);
        if (!sameTop) stack_.push_back({c, r});
        break;  // on with the next row
      }
      for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        const Entry& en = byCell_[static_cast<std::size_t>(k)];
        sortRet_.push_back(en.thing);
        retIndex_.push_back(en.index);
      }
      if (x == 45 && y == 70) backDoor = static_cast<int>(sortRet_.size()) - 1;
      points_.push_back({true, static_cast<int>(sortRet_.size()) - 1});
      if (m.rows > 1 && !stack_.empty()) {
        auto [pc, pr] = stack_.back();
        stack_.pop_back();
        r = pr;
        c = pc;
        continue;
      }
      cursor_[static_cast<std::size_t>(r)] = c + 1;
      ++c;
    }
  }

  const float count = static_cast<float>(points_.size());
  for (std::size_t k = 0; k < points_.size(); ++k) {
    const float z = LayerMinZ + static_cast<float>(k) * (1.99f / count);
    if (points_[k].isStatic) sortRet_[static_cast<std::size_t>(points_[k].key)]->SetZ(z);
    else nullCellZ_[static_cast<std::size_t>(points_[k].key)] = z;
  }
  if (backDoor > 0 && backDoor < static_cast<int>(sortRet_.size()))
    nullCellZ_[static_cast<std::size_t>(CellIndex(45, 70))] = sortRet_[static_cast<std::size_t>(backDoor)]->z();
  // The list holds each thing once, in the order it was first emitted: a thing that overlaps
  // another's column is emitted with each cell it shares, and its copies would otherwise
  // multiply from pass to pass. Things left out keep their place for the next pass.
  next_.clear();
  for (std::size_t k = 0; k < sortRet_.size(); ++k) {
    char& once = listed_[static_cast<std::size_t>(retIndex_[k])];
    if (!once) next_.push_back(sortRet_[k]);
    once = 1;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!listed_[i]) next_.push_back(staticThings_[i]);
  staticThings_.swap(next_);
  if (SortCompleteCallback) SortCompleteCallback();
}

void ThingDepthManager::SortMovingThings() {
  if (movingThings_.empty()) return;
  // By cell, then back first (larger world y, then larger world x, then lower priority), then
  // list order: a strict order, so each later one in a cell steps further to the front. The
  // keys are read once per pass into a kept buffer, so a pass allocates nothing.
  movers_.clear();
  for (std::size_t i = 0; i < movingThings_.size(); ++i) {
    ISortableThing* t = movingThings_[i];
    const Grid s = t->sGrid();
    if (s.x == 0 && s.y == 0) continue;  // not yet placed: skipped, the others still sort
    movers_.push_back({t, Key(s.x, s.y), t->worldY(), t->worldX(), t->priority(), static_cast<int>(i)});
  }
  std::sort(movers_.begin(), movers_.end(), [](const Mover& a, const Mover& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.y != b.y) return a.y > b.y;
    if (a.x != b.x) return a.x > b.x;
    if (a.priority != b.priority) return a.priority < b.priority;
    return a.index < b.index;
  });
  for (std::size_t b = 0; b < movers_.size();) {
    std::size_t e = b + 1;
    while (e < movers_.size() && movers_[e].key == movers_[b].key) ++e;
    const int key = movers_[b].key, x = key / 1000 - 20, y = key % 1000 - 20;
    if (x >= MinX && x < MaxX && y >= MinY && y < MaxY) {
      const std::size_t cell = static_cast<std::size_t>(CellIndex(x, y));
      if (cell < nullCellZ_.size() && !std::isnan(nullCellZ_[cell])) {
        const float z = nullCellZ_[cell];
        // A mover whose slot did not change keeps its transform untouched.
        for (std::size_t j = b; j < e; ++j) {
          const float to = z - 0.0001f * static_cast<float>(j - b + 1);
          if (movers_[j].thing->z() != to) movers_[j].thing->SetZ(to);
        }
      }
    }
    b = e;
  }
}
