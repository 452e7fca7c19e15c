/*
 * Finds a shopper's walk over a grid of cells by best-first search. InitMapData fixes the size and
 * the cell numbering, GetListRoutines expands cells from the begin until the target is closed, and
 * AddListOpen keeps the waiting cells in order of f. The per-cell arrays and both lists are
 * members reused by each search, so a finder runs one search at a time and closedOrder reports the
 * latest.
 */
#include "src/shop/shoppers/npc_path_finder.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr unsigned char kOpen = 1, kClosed = 2;
}  // namespace

std::string NPCGridKey(int x, int y) { return std::to_string(x) + "x" + std::to_string(y); }

void NPCPathFinder::InitMapData(NPCMapData* mapData, bool fixed) {
  m_MapWidth = m_MapHeight = 0;
  m_MapData = mapData;
  fixed_ = fixed;
  blocked_.clear();
  // An empty map leaves both sizes at 0, which makes later searches return nothing.
  if (!mapData || mapData->empty() || (*mapData)[0].empty()) return;
  m_MapWidth = static_cast<int>((*mapData)[0].size());
  m_MapHeight = static_cast<int>(mapData->size());
  m_Min = (*mapData)[0][0].grid;
  m_Max = (*mapData)[m_MapHeight - 1][(*mapData)[m_MapHeight - 1].size() - 1].grid;
  // One border cell on each side: a 3 x 2 map gets pitch 5 and 20 cells, and number 6 is the map's
  // first cell (6 % 5 - 1 = 0, 6 / 5 - 1 = 0).
  pitch_ = m_MapWidth + 2;
  const std::size_t cells = static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(m_MapHeight + 2);
  cellX_.resize(cells);
  cellY_.resize(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    cellX_[i] = m_Min.x + static_cast<int>(i) % pitch_ - 1;
    cellY_[i] = m_Min.y + static_cast<int>(i) / pitch_ - 1;
  }
  if (fixed_) ReadBlocked();
}

void NPCPathFinder::ReadBlocked() {
  // Everything starts blocked and only cells present in the map are opened, so the border and the
  // missing ends of short rows stay closed off.
  blocked_.assign(cellX_.size(), 1);
  for (int y = 0; y < m_MapHeight; ++y) {
    const auto& row = (*m_MapData)[static_cast<std::size_t>(y)];
    const int w = std::min(m_MapWidth, static_cast<int>(row.size()));
    for (int x = 0; x < w; ++x)
      if (m_Min.x + x <= m_Max.x && m_Min.y + y <= m_Max.y)
        blocked_[static_cast<std::size_t>((y + 1) * pitch_ + x + 1)] = row[static_cast<std::size_t>(x)].blockType != 0;
  }
}

int NPCPathFinder::Index(int x, int y) const {
  const int dx = x - m_Min.x, dy = y - m_Min.y;
  if (dx < 0 || dx >= m_MapWidth || dy < 0 || dy >= m_MapHeight) return -1;
  if (dx >= static_cast<int>((*m_MapData)[static_cast<std::size_t>(dy)].size())) return -1;
  return (dy + 1) * pitch_ + dx + 1;
}

void NPCPathFinder::AddListOpen(int cell, float g, float h, int parent) {
  const auto c = static_cast<std::size_t>(cell);
  const float f = g + h;
  std::size_t from = m_ListOpen.size();
  if (state_[c] == kOpen) {
    // Held already: only a cheaper way replaces it, and it moves up from where it stood.
    if (f_[c] <= f) return;
    auto at = std::find(m_ListOpen.begin() + static_cast<std::ptrdiff_t>(openHead_), m_ListOpen.end(), cell);
    if (at != m_ListOpen.end()) {
      from = static_cast<std::size_t>(at - m_ListOpen.begin());
      m_ListOpen.erase(at);
    } else {
      from = m_ListOpen.size();
    }
  }
  g_[c] = g;
  f_[c] = f;
  parent_[c] = parent;
  state_[c] = kOpen;
  // Towards the front past every node of strictly greater f: equal f keeps arrival order.
  std::size_t i = std::min(from, m_ListOpen.size());
  while (i > openHead_ && f_[static_cast<std::size_t>(m_ListOpen[i - 1])] > f) --i;
  // With waiting f values 4, 5, 5, 6 a new 5 goes in at index 3, behind its equals.
  m_ListOpen.insert(m_ListOpen.begin() + static_cast<std::ptrdiff_t>(i), cell);
}

std::optional<std::vector<Grid>> NPCPathFinder::GetListRoutines(const Grid& begin, const Grid& end) {
  m_ListOpen.clear();
  m_ListClose.clear();
  openHead_ = 0;
  if (m_MapWidth <= 0 || m_MapHeight <= 0) return std::nullopt;
  // Only being on the map is tested here: a blocked begin can still be left, while a blocked end
  // is not reached unless it is also the begin.
  const int first = Index(begin.x, begin.y), last = Index(end.x, end.y);
  if (first < 0 || last < 0) return std::nullopt;
  m_End = end;
  const std::size_t cells = cellX_.size();
  // The grid is read as it is now (a fixed grid as it was at InitMapData). Outside it (the
  // border, cells beyond a short row or past the last cell's coordinates) nothing is walkable.
  if (!fixed_ || blocked_.size() != cells) ReadBlocked();
  // Resetting state_ is enough: g_, f_ and parent_ are read only for cells that AddListOpen has
  // written in this search.
  state_.assign(cells, 0);
  g_.resize(cells);
  f_.resize(cells);
  parent_.resize(cells);
  m_ListClose.reserve(cells);
  const int steps[4] = {-1, pitch_, 1, -pitch_};  // (-1, 0), (0, +1), (+1, 0), (0, -1)
  const int stepX[4] = {-1, 0, 1, 0}, stepY[4] = {0, 1, 0, -1};
  AddListOpen(first, 0.0f, static_cast<float>(std::abs(end.x - begin.x) + std::abs(end.y - begin.y)), -1);
  while (openHead_ < m_ListOpen.size()) {
    const int node = m_ListOpen[openHead_++];
    const auto n = static_cast<std::size_t>(node);
    state_[n] = kClosed;
    m_ListClose.push_back(node);
    if (node == last) break;
    for (int d = 0; d < 4; ++d) {
      const int next = node + steps[d];
      const auto k = static_cast<std::size_t>(next);
      // No closed cell needs reopening: a step costs at least 1 and lowers the estimate by at most
      // 1.
      if (blocked_[k] || state_[k] == kClosed) continue;
      // A step that leaves the target behind it costs 2; the estimate is the Manhattan distance.
      const int rx = end.x - cellX_[k], ry = end.y - cellY_[k];
      // Measured from the cell stepped to: with the target 2 to the right, a step left gives -1 *
      // 3 < 0 and costs 2. A step up or down out of the target's row also costs 2.
      const float cost = stepX[d] * rx + stepY[d] * ry >= 0 ? 1.0f : 2.0f;
      AddListOpen(next, g_[n] + cost, static_cast<float>(std::abs(rx) + std::abs(ry)), node);
    }
  }
  // The target is closed just before the loop breaks, so finding it last in m_ListClose is the
  // sign of success.
  if (m_ListClose.empty() || m_ListClose.back() != last) return std::nullopt;
  std::size_t length = 0;
  for (int c = last; c != -1; c = parent_[static_cast<std::size_t>(c)]) ++length;
  std::vector<Grid> out;
  out.reserve(length);
  for (int c = last; c != -1; c = parent_[static_cast<std::size_t>(c)])
    out.emplace_back(cellX_[static_cast<std::size_t>(c)], cellY_[static_cast<std::size_t>(c)]);
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<Grid> NPCPathFinder::closedOrder() const {
  std::vector<Grid> out;
  for (int c : m_ListClose) out.emplace_back(cellX_[static_cast<std::size_t>(c)], cellY_[static_cast<std::size_t>(c)]);
  return out;
}
