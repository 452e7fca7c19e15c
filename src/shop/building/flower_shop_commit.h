// The flower shop's pending decoration, in its least form: walls, floors and doors painted on
// the client one piece at a time, each with its undo; Commit sends them in order ("item.buy"
// for a piece out of stock, "building.takeback" for the tile it replaced, "building.put"), and
// RollBack restores every replaced tile. The building shop's decorating run drives it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "src/buildings/building_info.h"
#include "src/buildings/thing_factory_run.h"
#include "src/core/grid.h"

class FlowerShopCommit {
 public:
  struct Piece {
    int defId = 0;
    Grid cell;
    std::optional<FormerFloor> replaced;  // the tile of the same layer it replaced
    BuildingInfo* record = nullptr;
    std::shared_ptr<DropChangeData::Piece> state;
  };

  static FlowerShopCommit& Instance();
  // Paints one piece at a cell on the client; the undo of that piece, or none when nothing was
  // placed (no building row, the same piece already there, or the pending limit reached).
  std::function<void()> Decorate(int defId, const Grid& cell);
  int getTempDecorateTimes() const { return static_cast<int>(pending_.size()); }
  const std::vector<Piece>& pending() const { return pending_; }
  // Sends the pending pieces in order; a piece that can be neither taken from stock nor bought
  // stops the commit, and the pieces not sent go back. callback runs after the sending.
  void Commit(std::function<void()> callback = {});
  void RollBack();
  // Hands the commit to the building shop's decorating run.
  static void Install();

 private:
  void Undo(std::size_t index);
  void Remove(Piece& piece);
  std::vector<Piece> pending_;
};
