// Walks a map object along path segments point by point: segments built from two cells (an
// L-shaped run along the cell axes, or straight) or from two positions with a fixed time per
// leg. It tells its user when a walk starts, at every point reached (with that point's cell)
// and when it ends, and before every leg whether the object heads toward larger x. No path is
// searched. In keep-z mode a leg moves only x and y on real time, keeping the object's depth;
// otherwise x, y and z move on game time.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "src/core/grid.h"
#include "src/map/map_geometry.h"

enum class PathFindingType : int { TYPE_LINE_X = 0, TYPE_LINE_Y = 1, TYPE_LINE_CORSS = 2, TYPE_LINE_ORIGIN = 3, TYPE_ASTAR = 4 };

struct PathFindingNode {
  Grid pathStartGrid, pathEndGrid;
  PathFindingType pathType = PathFindingType::TYPE_LINE_ORIGIN;
  std::vector<engine::Vec3> nodes;
  bool canSkipToMe = false;
  float duration = 0;  // seconds per leg; 0 or less: distance / speed

  PathFindingNode(const Grid& start, const Grid& end, PathFindingType type, bool skip);
  PathFindingNode(engine::Vec3 start, engine::Vec3 end, PathFindingType type, bool skip, float duration);
};

// A start callback with the object it belongs to: one owner's callback is held once.
struct VoidDelegate {
  const void* owner = nullptr;
  std::function<void()> fn;
};

class PathFinding : public engine::Component {
 public:
  std::vector<VoidDelegate> StartMove;
  std::function<void()> EndMove;
  std::function<void(PutItemOrient)> ChgDirection;  // kept for users; never raised
  std::function<void(const Grid&)> chgGrid;
  std::function<void(bool)> OnFlip;

  std::vector<PathFindingNode> roadNodes;
  PutItemOrient curDirection = PutItemOrient::West;
  Grid StartGrid;
  int nodeIndex = 0, gridIndex = 0;
  float speed = 3;

  // Starts a walk on go's mover (added when missing); null for no object or no list.
  static PathFinding* PathFindAccordingTo(engine::Object* go, const std::vector<PathFindingNode>* nodes, float speed,
                                          VoidDelegate startCallback = {}, bool noZChange = false);
  static void Stop(engine::Object* go, bool removeListeners);
  static PathFinding* CheckPathFinding(engine::Object* go);

  void PathFindAccordingTo(const std::vector<PathFindingNode>& nodes, float speed);
  void Stop();
  bool walking() const { return bWalking_; }
  bool isNoZChange() const { return noZChange_; }
  void SetNoZChange(bool v) { noZChange_ = v; }

  void Update() override;
  std::string_view TypeName() const override { return "PathFinding"; }

 private:
  void StartWalk();
  void NextLeg();
  void Arrive();
  void JumpCheck();
  const engine::Vec3* Target() const;

  bool bWalking_ = false, noZChange_ = false;
  bool legRunning_ = false;
  engine::Vec3 legFrom_, legTo_;
  float legStart_ = 0, legTime_ = 0;
  unsigned walkId_ = 0;  // a walk started from a callback supersedes the running one
};
