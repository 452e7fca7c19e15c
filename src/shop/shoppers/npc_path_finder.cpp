#include "src/shop/shoppers/npc_path_finder.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kNeighbor[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
}

std::string NPCGridKey(int x, int y) { return std::to_string(x) + "x" + std::to_string(y); }

void NPCPathFinder::InitMapData(NPCMapData* mapData) {
  m_MapWidth = m_MapHeight = 0;
  m_MinPoint = m_MaxPoint = nullptr;
  m_MapData = mapData;
  if (!mapData || mapData->empty() || (*mapData)[0].empty()) return;
  m_MapWidth = static_cast<int>((*mapData)[0].size());
  m_MapHeight = static_cast<int>(mapData->size());
  m_MinPoint = &(*mapData)[0][0];
  m_MaxPoint = &(*mapData)[m_MapHeight - 1][(*mapData)[m_MapHeight - 1].size() - 1];
}

NPCPathPoint* NPCPathFinder::MapPoint(int x, int y) {
  if (!m_MinPoint) return nullptr;
  const int dx = x - m_MinPoint->grid.x, dy = y - m_MinPoint->grid.y;
  if (dx < 0 || dx >= m_MapWidth || dy < 0 || dy >= m_MapHeight) return nullptr;
  auto& row = (*m_MapData)[dy];
  if (dx >= static_cast<int>(row.size())) return nullptr;
  return &row[dx];
}

float NPCPathFinder::HValue(int x, int y) const {
  return static_cast<float>(std::abs(m_EndPoint->grid.x - x) + std::abs(m_EndPoint->grid.y - y));
}

float NPCPathFinder::GValue(const NPCPathFinderPoint& from, int x, int y) const {
  const int sx = x - from.point->grid.x, sy = y - from.point->grid.y;
  const int rx = m_EndPoint->grid.x - x, ry = m_EndPoint->grid.y - y;
  return from.g + (sx * rx + sy * ry >= 0 ? 1.0f : 2.0f);
}

NPCPathFinderPoint* NPCPathFinder::NewNode() {
  nodes_.push_back(std::make_unique<NPCPathFinderPoint>());
  return nodes_.back().get();
}

void NPCPathFinder::Neighbors(NPCPathFinderPoint* node, std::vector<NPCPathFinderPoint*>& out) {
  out.clear();
  for (const auto& d : kNeighbor) {
    const int x = node->point->grid.x + d[0], y = node->point->grid.y + d[1];
    if (x < m_MinPoint->grid.x || x > m_MaxPoint->grid.x || y < m_MinPoint->grid.y || y > m_MaxPoint->grid.y) continue;
    NPCPathPoint* p = MapPoint(x, y);
    if (!p || p->blockType != 0) continue;
    NPCPathFinderPoint* n = NewNode();
    n->point = p;
    n->g = GValue(*node, x, y);
    n->h = HValue(x, y);
    n->parent = node;
    n->key = p->gridKey;
    out.push_back(n);
  }
}

void NPCPathFinder::AddListOpen(NPCPathFinderPoint* node) {
  std::size_t from = m_ListOpen.size();
  auto held = m_DicOpen.find(node->key);
  if (held != m_DicOpen.end()) {
    NPCPathFinderPoint* h = held->second;
    if (h->f() <= node->f()) return;
    h->UpdateValue(*node);
    auto at = std::find_if(m_ListOpen.begin(), m_ListOpen.end(), [&](auto* o) { return o->key == h->key; });
    if (at != m_ListOpen.end()) {
      from = static_cast<std::size_t>(at - m_ListOpen.begin());
      m_ListOpen.erase(at);
    } else {
      from = m_ListOpen.size();
    }
    node = h;
  }
  // Towards the front past every node of strictly greater f: equal f keeps arrival order.
  std::size_t i = std::min(from, m_ListOpen.size());
  while (i > 0 && m_ListOpen[i - 1]->f() > node->f()) --i;
  m_ListOpen.insert(m_ListOpen.begin() + static_cast<std::ptrdiff_t>(i), node);
  m_DicOpen[node->key] = node;
}

std::optional<std::vector<Grid>> NPCPathFinder::GetListRoutines(const Grid& begin, const Grid& end) {
  if (m_MapWidth <= 0 || m_MapHeight <= 0) return std::nullopt;
  m_BeginPoint = MapPoint(begin.x, begin.y);
  m_EndPoint = MapPoint(end.x, end.y);
  m_ListOpen.clear();
  m_ListClose.clear();
  m_DicOpen.clear();
  m_DicClose.clear();
  nodes_.clear();
  if (!m_BeginPoint || !m_EndPoint) return std::nullopt;
  NPCPathFinderPoint* start = NewNode();
  start->point = m_BeginPoint;
  start->h = HValue(m_BeginPoint->grid.x, m_BeginPoint->grid.y);
  start->key = m_BeginPoint->gridKey;
  AddListOpen(start);
  std::vector<NPCPathFinderPoint*> around;
  while (!m_ListOpen.empty()) {
    NPCPathFinderPoint* node = m_ListOpen.front();
    m_ListOpen.erase(m_ListOpen.begin());
    if (node->point == m_EndPoint) {
      m_ListClose.push_back(node);
      m_DicClose[node->key] = node;
      break;
    }
    Neighbors(node, around);
    for (NPCPathFinderPoint* n : around)
      if (!m_DicClose.count(n->key)) AddListOpen(n);
    m_ListClose.push_back(node);
    m_DicClose[node->key] = node;
  }
  if (m_ListClose.empty() || m_ListClose.back()->point != m_EndPoint) return std::nullopt;
  std::vector<Grid> out;
  for (NPCPathFinderPoint* n = m_ListClose.back(); n; n = n->parent) out.push_back(n->point->grid);
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<Grid> NPCPathFinder::closedOrder() const {
  std::vector<Grid> out;
  for (auto* n : m_ListClose) out.push_back(n->point->grid);
  return out;
}
