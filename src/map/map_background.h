// The ground of the town and the art of locked land: ground pieces laid out layer by layer from
// the background table, each block's lock art, and the shore pieces shown while the block they
// face is still locked. Every piece copies the "MapPiece" of the "MapPieces" template.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

// One ground or lock-art piece: the packed sprite it shows, mirrored or not.
class MapPieceView : public engine::Component {
 public:
  std::string resource;
  bool mirrored = false;
  std::string_view TypeName() const override { return "MapPieceView"; }
  std::string Describe() const override { return "piece " + resource + (mirrored ? " mirrored" : ""); }
};

class MapBackgroundBatcher {
 public:
  static constexpr int SUBCOUNT = 6;
  static constexpr int kBatch = 200;

  // Loads "MapPieces" (once) and lays out the ground over frames; done runs at the end, also
  // when the template cannot be loaded (reported, no ground).
  void GenerateBackground(engine::Component* host, std::function<void()> done);
  void GeneratelockResource();
  void UnlockBlock(int blockId);
  // Makes a block's lock art the blinking one: the last block's containers are told to stop.
  void BlinkLockBlock(int blockId);
  // Blink visuals; nothing by default.
  std::function<void(engine::Object*)> startBlinkLayer, stopBlinkLayer;
  std::vector<engine::Ref<engine::Object>> lstCurBlinkLayers;
  int blinkBlock = 0;  // the block whose lock art blinks, 0 none
  void Clear();

  bool pieceLoaded = false;
  int groundPieces = 0;
  std::map<int, std::vector<engine::Ref<engine::Object>>> dicBlockResource;
  std::map<int, engine::Ref<engine::Object>> waterGoDict;
  std::vector<std::string> errors;

 private:
  engine::Routine Ground(engine::Object* root, std::function<void()> done);
  engine::Object* Piece(engine::Object* parent, int x, int y, const std::string& resource, int layer, bool mirrored);
  void ApplySideRules();
  engine::Ref<engine::Object> blockRoot_;
};
