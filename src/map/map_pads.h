// The hover and selection pads of the map: a "pad" sprite on the cell under a pointer (or under
// the thing being placed) and on the last highlighted cell once a touch selects it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "src/map/put_item.h"

class MapCtrller;

struct MapPads {
  static MapPads& Instance();
  // Whether the pad sprite can be drawn (the packed sprites are loaded); none: always.
  std::function<bool()> spritesLoaded;

  int validX = -1, validY = -1;
  std::optional<Grid> curGrid;
  std::optional<Grid> hoverCell;     // where the hover pad stands; nullopt hidden
  bool hoverOnPredict = false;       // the pad rides with the thing being placed
  std::optional<Grid> selectedCell;  // where the selection pad stands
  std::optional<PutItem> predict;

  void SetPredictablePad(const PutItem* put);
  // The hover pad onto the cell under a screen point (nothing when the cell is the last one).
  void HighLight(MapCtrller& map, engine::Vec2 screen);
  // The selection pad onto the last highlighted cell, for a touch.
  void SelectGrid(bool touch);
  void Clear() {
    auto loaded = std::move(spritesLoaded);
    *this = MapPads();
    spritesLoaded = std::move(loaded);
  }
  // "" when no pad shows, else " pads ..." for the map's header; the cell line's note.
  std::string HeaderText() const;
  std::string CellNote(int x, int y) const;
};
