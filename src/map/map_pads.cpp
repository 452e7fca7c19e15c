/*
 * Keeps the state of the hover and selection pads in one shared object and describes it as text
 * for the map's output. HighLight stores the cell under the pointer, and SelectGrid later takes
 * that stored cell, so the highlight has to come first. While spritesLoaded is set and answers
 * false, both leave the state as it is.
 */
#include "src/map/map_pads.h"

#include "src/map/map_ctrller.h"

MapPads& MapPads::Instance() {
  static MapPads p;
  return p;
}

void MapPads::SetPredictablePad(const PutItem* put) {
  // Stores a copy, not the pointer; null forgets the thing.
  if (put) predict = *put;
  else predict.reset();
}

void MapPads::HighLight(MapCtrller& map, engine::Vec2 screen) {
  if (spritesLoaded && !spritesLoaded()) return;
  const Grid g = map.ScreenPosToGrid(screen);
  if ((g.x == validX || g.x > 100) && (g.y == validY || g.y > 100)) return;
  validX = g.x, validY = g.y;
  curGrid = g;
  // A thing being placed carries the pad with it; otherwise the pad stands on the cell.
  hoverOnPredict = predict && predict->buidlingInfo;
  hoverCell = g;
}

void MapPads::SelectGrid(bool touch) {
  if (spritesLoaded && !spritesLoaded()) return;
  if (!touch) return;
  selectedCell = Grid(validX, validY);
}

std::string MapPads::HeaderText() const {
  if (!hoverCell && !selectedCell) return "";
  std::string out = " pads";
  if (hoverCell) out += " hover " + (hoverOnPredict ? std::string("with the placed thing") : GridText(*hoverCell));
  if (selectedCell) out += " select " + GridText(*selectedCell);
  return out;
}

std::string MapPads::CellNote(int x, int y) const {
  std::string out;
  // A pad riding with the placed thing belongs to no cell, so no cell notes it.
  if (hoverCell && !hoverOnPredict && hoverCell->x == x && hoverCell->y == y) out += " hover pad";
  if (selectedCell && selectedCell->x == x && selectedCell->y == y) out += " selection pad";
  return out;
}
