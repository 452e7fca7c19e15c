#include "src/map/thing_depth.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "src/map/map_geometry.h"

void ThingDepthManager::AddStaticThing(ISortableThing* thing, bool sortImmediately) {
  if (!thing) return;
  if (std::find(staticThings_.begin(), staticThings_.end(), thing) != staticThings_.end()) {
    SortStaticThings();
    return;
  }
  staticThings_.push_back(thing);
  if (sortImmediately) SortStaticThings();
}

void ThingDepthManager::AddMovingThing(ISortableThing* thing) {
  if (!thing || std::find(movingThings_.begin(), movingThings_.end(), thing) != movingThings_.end()) return;
  movingThings_.push_back(thing);
}

void ThingDepthManager::DelThing(ISortableThing* thing) {
  if (!thing) return;
  std::erase(staticThings_, thing);
  std::erase(movingThings_, thing);
}

void ThingDepthManager::ResetThings() {
  SortCompleteCallback = nullptr;
  staticThings_.clear();
  movingThings_.clear();
  nullCellZ_.clear();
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
  skippedLastPass = 0;
  cells_.resize(static_cast<std::size_t>(RangeX * RangeY));
  for (int i : touched_) cells_[static_cast<std::size_t>(i)] = Cell{};
  touched_.clear();
  auto at = [&](int gx, int gy) -> Cell& { return cells_[static_cast<std::size_t>(gx * RangeY + gy)]; };
  // One completion record per thing: the rows of its start column still to visit.
  struct Completion {
    int y0 = 0, rows = 0, remaining = 0;
    std::vector<char> seen;
  };
  std::vector<Completion> comps(staticThings_.size());
  std::vector<char> listed(staticThings_.size(), 0);

  for (std::size_t i = 0; i < staticThings_.size(); ++i) {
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
    for (int y = y0; y <= y1; ++y) {
      const int index = (s.x - MinX) * RangeY + (y - MinY);
      Cell& c = cells_[static_cast<std::size_t>(index)];
      if (c.things.empty()) {
        touched_.push_back(index);
        c.things.push_back(t);
        c.comp = static_cast<int>(i);
        Completion& m = comps[i];
        m.y0 = y0;
        m.rows = m.remaining = y1 - y0 + 1;
        m.seen.assign(static_cast<std::size_t>(m.rows), 0);
      } else {
        auto it = std::find_if(c.things.begin(), c.things.end(),
                               [&](ISortableThing* o) { return o->priority() < t->priority(); });
        c.things.insert(it, t);
      }
    }
  }

  std::vector<ISortableThing*> sortRet;
  sortRet.reserve(staticThings_.size());
  std::vector<int> owner;  // index of each sortRet entry in staticThings_
  struct Point {
    bool isStatic;
    int key;
  };
  std::vector<Point> points;
  std::vector<std::pair<int, int>> stack;
  std::vector<int> cursor(RangeY, 0);
  nullCellZ_.clear();
  int backDoor = 0;
  std::unordered_map<ISortableThing*, std::size_t> indexOf;
  indexOf.reserve(staticThings_.size() * 2);
  for (std::size_t i = 0; i < staticThings_.size(); ++i) indexOf.emplace(staticThings_[i], i);

  for (int r = 0; r < RangeY; ++r) {
    int c = cursor[static_cast<std::size_t>(r)];
    while (c < RangeX) {
      Cell& cell = at(c, r);
      const int x = c + MinX, y = r + MinY;
      if (cell.things.empty()) {
        if (IsInNPCWalkRange(x, y)) points.push_back({false, c * 1000 + r});
        cursor[static_cast<std::size_t>(r)] = c + 1;
        ++c;
        continue;
      }
      Completion& m = comps[static_cast<std::size_t>(cell.comp)];
      if (m.remaining == 0) {
        ++c;
        continue;
      }
      char& seen = m.seen[static_cast<std::size_t>(y - m.y0)];
      if (!seen) {
        seen = 1;
        --m.remaining;
      }
      if (m.remaining > 0) {
        const bool sameTop = !stack.empty() && at(stack.back().first, stack.back().second).things.front() ==
                                                   cell.things.front();
        if (!sameTop) stack.push_back({c, r});
        break;  // on with the next row
      }
      for (ISortableThing* t : cell.things) {
        sortRet.push_back(t);
        if (auto f = indexOf.find(t); f != indexOf.end()) listed[f->second] = 1;
      }
      if (x == 45 && y == 70) backDoor = static_cast<int>(sortRet.size()) - 1;
      points.push_back({true, static_cast<int>(sortRet.size()) - 1});
      if (m.rows > 1 && !stack.empty()) {
        auto [pc, pr] = stack.back();
        stack.pop_back();
        r = pr;
        c = pc;
        continue;
      }
      cursor[static_cast<std::size_t>(r)] = c + 1;
      ++c;
    }
  }

  const float n = static_cast<float>(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    const float z = LayerMinZ + static_cast<float>(k) * (1.99f / n);
    if (points[k].isStatic) sortRet[static_cast<std::size_t>(points[k].key)]->SetZ(z);
    else nullCellZ_[points[k].key] = z;
  }
  if (backDoor > 0 && backDoor < static_cast<int>(sortRet.size()))
    nullCellZ_[Key(45, 70)] = sortRet[static_cast<std::size_t>(backDoor)]->z();
  // Things left out keep their place in the list for the next pass.
  for (std::size_t i = 0; i < staticThings_.size(); ++i)
    if (!listed[i]) sortRet.push_back(staticThings_[i]);
  staticThings_ = std::move(sortRet);
  if (SortCompleteCallback) SortCompleteCallback();
}

void ThingDepthManager::SortMovingThings() {
  if (movingThings_.empty()) return;
  std::map<int, std::vector<ISortableThing*>> groups;
  for (ISortableThing* t : movingThings_) {
    const Grid s = t->sGrid();
    if (s.x == 0 && s.y == 0) continue;  // not yet placed: skipped, the others still sort
    groups[Key(s.x, s.y)].push_back(t);
  }
  for (auto& [key, group] : groups) {
    // Back first (larger world y, then larger world x, then lower priority), a strict order;
    // each later one steps further to the front.
    std::stable_sort(group.begin(), group.end(), [](ISortableThing* a, ISortableThing* b) {
      if (a->worldY() != b->worldY()) return a->worldY() > b->worldY();
      if (a->worldX() != b->worldX()) return a->worldX() > b->worldX();
      return a->priority() < b->priority();
    });
    auto z = nullCellZ_.find(key);
    if (z == nullCellZ_.end()) continue;
    for (std::size_t j = 0; j < group.size(); ++j)
      group[j]->SetZ(z->second - 0.0001f * static_cast<float>(j + 1));
  }
}
