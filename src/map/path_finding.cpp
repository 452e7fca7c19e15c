/*
 * Turns segments into point lists and moves a component through them, one leg at a time. StartWalk
 * and Arrive lead into NextLeg, which sets up a timed leg; Update interpolates it and calls
 * Arrive, which advances nodeIndex and gridIndex. Callbacks may start or stop a walk at any
 * moment, so code that goes on after one compares walkId_ with the value it saved before.
 */
#include "src/map/path_finding.h"

#include <cstdlib>

#include "engine/core/time.h"

namespace {
engine::Vec3 CellPoint(int x, int y) {
  const engine::Vec2 p = MapMath::Grid2WorldPosition(Grid(x, y));
  return {p.x, p.y, 0};
}
// Equal coordinates give -1, which does no harm: the distance is then 0 and the step is never
// multiplied by more than 0.
int Sign(int from, int to) { return from < to ? 1 : -1; }
}  // namespace

PathFindingNode::PathFindingNode(const Grid& start, const Grid& end, PathFindingType type, bool skip)
    : pathStartGrid(start), pathEndGrid(end), pathType(type), canSkipToMe(skip) {
  const int sx = Sign(start.x, end.x), sy = Sign(start.y, end.y);
  const int nx = std::abs(end.x - start.x), ny = std::abs(end.y - start.y);
  std::vector<engine::Vec3> raw;
  if (type == PathFindingType::TYPE_LINE_X) {
    for (int i = 0; i <= nx; ++i) raw.push_back(CellPoint(start.x + i * sx, start.y));
    // Starts at 1 because the first loop already added the corner. From (2,3) to (4,1) the points
    // are (2,3), (3,3), (4,3), (4,2), (4,1).
    for (int i = 1; i <= ny; ++i) raw.push_back(CellPoint(end.x, start.y + i * sy));
  } else if (type == PathFindingType::TYPE_LINE_Y) {
    for (int i = 0; i <= ny; ++i) raw.push_back(CellPoint(start.x, start.y + i * sy));
    for (int i = 1; i <= nx; ++i) raw.push_back(CellPoint(start.x + i * sx, end.y));
  } else {
    // Every other type, TYPE_ASTAR included, is a straight line between the two cells.
    raw = {CellPoint(start.x, start.y), CellPoint(end.x, end.y)};
  }
  // Repeated points go; the first of equal points keeps its place.
  for (const engine::Vec3& p : raw) {
    bool seen = false;
    for (const engine::Vec3& q : nodes) seen = seen || q == p;
    if (!seen) nodes.push_back(p);
  }
}

PathFindingNode::PathFindingNode(engine::Vec3 start, engine::Vec3 end, PathFindingType type, bool skip, float d)
    : pathType(type), nodes{start, end}, canSkipToMe(skip), duration(d) {}

PathFinding* PathFinding::CheckPathFinding(engine::Object* go) {
  if (!go) return nullptr;
  auto* p = go->GetComponent<PathFinding>();
  return p ? p : go->AddComponent<PathFinding>();
}

PathFinding* PathFinding::PathFindAccordingTo(engine::Object* go, const std::vector<PathFindingNode>* nodes, float speed,
                                              VoidDelegate startCallback, bool noZChange) {
  if (!go || !nodes) return nullptr;
  PathFinding* p = CheckPathFinding(go);
  if (startCallback.fn) {
    bool held = false;
    // A callback without an owner never matches, so it is added on each call. For an owner already
    // in the list the earlier callback stays and the new one is dropped.
    for (const VoidDelegate& d : p->StartMove) held = held || (d.owner && d.owner == startCallback.owner);
    if (!held) p->StartMove.push_back(std::move(startCallback));
  }
  // Set before the walk starts, since the first jump and the first leg already depend on it.
  p->SetNoZChange(noZChange);
  p->PathFindAccordingTo(*nodes, speed);
  return p;
}

void PathFinding::Stop(engine::Object* go, bool removeListeners) {
  PathFinding* p = CheckPathFinding(go);
  if (!p) return;
  p->Stop();
  if (removeListeners) {
    p->StartMove.clear();
    p->EndMove = nullptr;
    p->ChgDirection = nullptr;
    p->chgGrid = nullptr;
  }
}

void PathFinding::PathFindAccordingTo(const std::vector<PathFindingNode>& nodes, float s) {
  if (nodes.empty()) return;
  speed = s;
  Stop();
  roadNodes.insert(roadNodes.end(), nodes.begin(), nodes.end());
  StartWalk();
}

void PathFinding::Stop() {
  legRunning_ = false;
  roadNodes.clear();
  bWalking_ = false;
  curDirection = PutItemOrient::West;
  nodeIndex = gridIndex = 0;
  // Tells code still running further up the call stack that its walk is over.
  ++walkId_;
}

// Puts the object straight on the current point when its segment allows skipping, instead of
// walking there from wherever the object stands.
void PathFinding::JumpCheck() {
  if (nodeIndex >= static_cast<int>(roadNodes.size())) return;
  const PathFindingNode& n = roadNodes[static_cast<std::size_t>(nodeIndex)];
  if (gridIndex >= static_cast<int>(n.nodes.size()) || !n.canSkipToMe) return;
  const engine::Vec3 to = n.nodes[static_cast<std::size_t>(gridIndex)];
  engine::Vec3 p = transform().localPosition();
  transform().SetLocalPosition(noZChange_ ? engine::Vec3{to.x, to.y, p.z} : to);
}

void PathFinding::StartWalk() {
  if (roadNodes.empty()) return;
  const unsigned id = walkId_;
  JumpCheck();
  // Iterates over a copy, because a callback may change StartMove, for instance by starting
  // another walk.
  for (const VoidDelegate& d : std::vector<VoidDelegate>(StartMove))
    if (d.fn) d.fn();
  if (id != walkId_) return;  // a start callback began another walk
  const engine::Vec3 p = transform().localPosition();
  StartGrid = MapMath::WorldPosToGrid2({p.x, p.y});
  NextLeg();
}

const engine::Vec3* PathFinding::Target() const {
  if (nodeIndex >= static_cast<int>(roadNodes.size())) return nullptr;
  const PathFindingNode& n = roadNodes[static_cast<std::size_t>(nodeIndex)];
  if (gridIndex >= static_cast<int>(n.nodes.size())) return nullptr;
  return &n.nodes[static_cast<std::size_t>(gridIndex)];
}

void PathFinding::NextLeg() {
  bWalking_ = true;
  const engine::Vec3* target = Target();
  const engine::Vec3 here = transform().localPosition();
  const unsigned id = walkId_;
  // Raised with false when no target is left, and also for a purely vertical leg.
  if (OnFlip) OnFlip(target && target->x - here.x > 0);
  if (id != walkId_) return;
  if (!target) {
    Stop();
    if (EndMove) EndMove();
    return;
  }
  const engine::Vec3 to = *target;
  const float dx = to.x - here.x, dy = to.y - here.y;
  const bool there = noZChange_ ? dx * dx + dy * dy < 1e-10f : here == to;
  if (there) {
    // A point already reached takes no time but is still reported through chgGrid. This is usual
    // for a segment's first point.
    Arrive();
    return;
  }
  const PathFindingNode& n = roadNodes[static_cast<std::size_t>(nodeIndex)];
  // At speed 3, a leg 6 units long takes 2 seconds unless the segment fixes its own duration.
  legTime_ = n.duration > 0 ? n.duration : engine::Vec3::Distance(to, here) / speed;
  legFrom_ = here;
  legTo_ = to;
  // Must be the same clock that Update reads, or the elapsed time would be meaningless.
  legStart_ = noZChange_ ? engine::Time::realtimeSinceStartup() : engine::Time::time();
  legRunning_ = true;
}

void PathFinding::Update() {
  if (!legRunning_) return;
  const float now = noZChange_ ? engine::Time::realtimeSinceStartup() : engine::Time::time();
  const float elapsed = now - legStart_;
  const engine::Vec3 here = transform().localPosition();
  if (elapsed < legTime_) {
    const engine::Vec3 p = engine::Vec3::Lerp(legFrom_, legTo_, elapsed / legTime_);
    transform().SetLocalPosition(noZChange_ ? engine::Vec3{p.x, p.y, here.z} : p);
    return;
  }
  legRunning_ = false;
  // Lands on the exact target, as the last frame usually overshoots the leg's time. The excess is
  // not carried over to the next leg.
  transform().SetLocalPosition(noZChange_ ? engine::Vec3{legTo_.x, legTo_.y, here.z} : legTo_);
  Arrive();
}

void PathFinding::Arrive() {
  legRunning_ = false;
  const engine::Vec3* target = Target();
  if (!target) return;
  const Grid cell = MapMath::WorldPosToGrid2({target->x, target->y});
  const unsigned id = walkId_;
  if (chgGrid) chgGrid(cell);
  // After a stop or a new walk the indexes no longer belong to this point, so advancing them would
  // skip a point or read past the list.
  if (id != walkId_) return;
  StartGrid = cell;
  ++gridIndex;
  if (gridIndex >= static_cast<int>(roadNodes[static_cast<std::size_t>(nodeIndex)].nodes.size())) {
    gridIndex = 0;
    ++nodeIndex;
    JumpCheck();
  }
  if (nodeIndex < static_cast<int>(roadNodes.size())) {
    NextLeg();
    return;
  }
  // Stops before EndMove, so the callback sees walking() as false and a walk it starts is not
  // wiped afterwards.
  Stop();
  if (EndMove) EndMove();
}
