/*
 * Lets console scripts drive farm play on the town map: sowing, harvesting, speeding crops up,
 * dropping items and using the tree tools. Some commands call the Farm actions or the map directly
 * and judge the refusal text that comes back, where an empty string means done. The others
 * (scissorsdrag, seeddrag, treetool) replay a real finger drag out of a window that must already
 * be showing the widget, and read the dragged item's own counter. Sowing commands stay pending
 * until the new crops stand on the map, so the next script step can rely on them.
 */
#include "engine/console/console.h"
#include "engine/ui/camera.h"
#include "engine/ui/drag_drop.h"
#include "engine/ui/testing.h"
#include "src/farm/farm_actions.h"
#include "src/farm/farm_setup.h"
#include "src/farm/farm_windows.h"
#include "src/map/map_feedback.h"
#include "src/ui/ui_text.h"

using engine::console::Args;
using engine::console::ParseInt;
using engine::console::Result;

namespace {

// A refusal in the player's words: the text of its id when it is one, else the reason.
std::string Words(const std::string& why) {
  // An id without a text may come back empty or unchanged. Both cases fall back to the raw reason,
  // so plain phrases such as "no field there" pass through as they are.
  const std::string text = UIText::GetTextByConfigId(why);
  return text.empty() || text == why ? why : text;
}

// The outcome of an action; with "refused" as the last argument the script expects a refusal.
Result Outcome(const std::string& name, const std::string& why, bool expectRefusal, const std::string& done) {
  // The expectation turns the verdict round: a refusal becomes Ok, and an action that went through
  // becomes Fail. The done text is used only when no refusal was expected and none came.
  if (expectRefusal) {
    if (why.empty()) return Result::Fail(name + ": done, though a refusal was expected");
    return Result::Ok(name + " refused: " + Words(why));
  }
  if (!why.empty()) return Result::Fail(name + " refused: " + Words(why));
  return Result::Ok(done);
}

// Cells from "X Y X Y ..." starting at argument i (an even count, at least one pair).
bool Cells(const Args& a, std::size_t i, std::vector<Grid>& out) {
  // The size test must come first, since the subtraction is unsigned and would wrap if i lay past
  // the end. For "scissors 3 4 5 6" the size is 5 with the command name at index 0, so i = 1
  // leaves 4 numbers, which make two cells.
  if (a.size() <= i || (a.size() - i) % 2 != 0) return false;
  for (; i + 1 < a.size(); i += 2) {
    int x = 0, y = 0;
    // Pairs read before a bad number stay in out, so a caller must drop the list when this returns
    // false.
    if (!ParseInt(a[i], x) || !ParseInt(a[i + 1], y)) return false;
    out.emplace_back(x, y);
  }
  return true;
}

// Strips one trailing "refused" from a copy and reports it through the flag. It has to run before
// the arguments are counted: "sow 7 3 4 refused" has 5 entries, and the size check expects the 4
// that remain.
Args WithoutRefused(const Args& a, bool& refused) {
  Args out = a;
  refused = !out.empty() && out.back() == "refused";
  if (refused) out.pop_back();
  return out;
}

// The crops just sown arrive on the map a frame later: the command ends when they stand there.
Result AfterCrops(Result r, std::vector<Grid> fields) {
  // A failed result, or one with no fields to watch, is passed on without waiting.
  if (!r.ok || fields.empty()) return r;
  // The list is captured by value because the check runs after this function has returned. The
  // cells must be the fields' start cells, since FlowerAt matches a crop only by the cell it
  // starts on.
  r.pending = [fields] {
    // Only a cell with a plant record but no crop thing yet keeps the command waiting. A field
    // left empty by a refusal has no record, so it can't hold the script up.
    for (const Grid& g : fields)
      if (!FlowerAt(g) && PlantProxy::Instance().GetPlant(g)) return false;
    return true;
  };
  return r;
}

// A finger takes the window's widget at path, leaves the window and passes over the cells'
// screen points in turn, then lets go; after each step `step` reads what the drag did.
std::string DragOut(const std::string& path, const std::vector<Grid>& cells, const std::function<void()>& step) {
  engine::Vec2 from;
  if (std::string error = engine::ui::testing::ScreenPointOf(path, from); !error.empty()) return error;
  // Every cell is turned into a screen point before the finger goes down, so a cell off the screen
  // ends the command with no drag half done.
  std::vector<engine::Vec2> points;
  for (const Grid& g : cells) {
    auto p = MapCtrller::I ? MapCtrller::I->CellScreenPoint(g) : std::nullopt;
    if (!p) return "cell " + GridText(g) + " is not on the screen";
    points.push_back(*p);
  }
  engine::ui::Camera::Press(from);
  // A first short move away from the widget, before any cell is reached. The step callback isn't
  // called for it.
  engine::ui::Camera::Move({from.x + 30, from.y + 30});
  for (const engine::Vec2& p : points) {
    engine::ui::Camera::Move(p);
    // Read while the finger is still down, because the callers ask for the item being dragged.
    // They copy its count out, so the last value seen outlives the release.
    step();
  }
  // Needs at least one cell. The callers ensure it: Cells rejects an empty list and treetool
  // passes exactly one.
  engine::ui::Camera::Release(points.back());
  return "";
}

// Finds a crop from any cell of its field. If a field starting at 10 12 also covers 11 13, asking
// for 11 13 finds the field and then the crop at 10 12. Without a field, the cell itself must be
// the crop's start cell. Null when nothing grows there.
FlowerCtrller* CropCovering(int x, int y) {
  LandCtrller* land = FieldCovering(x, y);
  return land ? FlowerAt(land->Item.startGrid()) : FlowerAt(Grid(x, y));
}
}  // namespace

void RegisterFarmCommands(engine::console::Console& console) {
  console.Register("sow", "sow SEED X Y [refused] — taps the seed of the seed menu onto the field at a cell",
                   [](const Args& in) {
                     bool refused = false;
                     Args a = WithoutRefused(in, refused);
                     int seed = 0, x = 0, y = 0;
                     // Counts include the command name. A malformed line fails outright, even with
                     // "refused", because it never reaches Outcome.
                     if (a.size() != 4 || !ParseInt(a[1], seed) || !ParseInt(a[2], x) || !ParseInt(a[3], y))
                       return Result::Fail("usage: sow SEED X Y [refused]");
                     LandCtrller* field = FieldCovering(x, y);
                     // A missing field is worded as a refusal, so a script can expect it with
                     // "refused".
                     const std::string why = field ? Farm::TryPlant(seed, field) : "no field there";
                     Result r = Outcome("sow", why, refused,
                                        field ? "sowed " + std::to_string(seed) + " at " + GridText(field->Item.startGrid()) : "");
                     return field ? AfterCrops(r, {field->Item.startGrid()}) : r;
                   });
  console.Register("sowdrag", "sowdrag SEED X Y X Y ... — drags the seed over the cells, sowing each field it crosses",
                   [](const Args& a) {
                     int seed = 0;
                     std::vector<Grid> cells;
                     if (a.size() < 4 || !ParseInt(a[1], seed) || !Cells(a, 2, cells))
                       return Result::Fail("usage: sowdrag SEED X Y [X Y ...]");
                     std::string why;
                     // The result is Ok even when nothing was sown; the count and the last refusal
                     // in the message tell the script what happened.
                     const int n = Farm::DragSow(seed, cells, &why);
                     std::vector<Grid> fields;
                     // Cells outside any field are skipped. Two cells on one field list it twice,
                     // which only repeats the check.
                     for (const Grid& g : cells)
                       if (LandCtrller* f = FieldCovering(g.x, g.y)) fields.push_back(f->Item.startGrid());
                     return AfterCrops(Result::Ok("sowed " + std::to_string(n) + (why.empty() ? "" : " (last refusal: " + Words(why) + ")")),
                                       fields);
                   });
  console.Register("scissorsdrag", "scissorsdrag X Y X Y ... — drags the plant window's scissors out over the cells' "
                   "screen points and lets go; each ripe crop or tree passed over is harvested",
                   [](const Args& a) {
                     std::vector<Grid> cells;
                     if (!Cells(a, 1, cells)) return Result::Fail("usage: scissorsdrag X Y [X Y ...]");
                     int cuts = 0;
                     const std::string error = DragOut("UI Root/PlantUI/Scissors/Scissor", cells, [&cuts] {
                       // The item's count replaces the local one instead of being added, as it is
                       // already the total of this drag. When no item is being dragged, the last
                       // value stays.
                       if (ScissorUIItem* s = ScissorUIItem::Dragged()) cuts = s->cuts;
                     });
                     if (!error.empty()) return Result::Fail("scissorsdrag: " + error);
                     return Result::Ok("harvested " + std::to_string(cuts));
                   });
  console.Register("seeddrag", "seeddrag SEED X Y X Y ... — drags the seed's icon out of the open seed menu over the "
                   "cells' screen points and lets go; each suitable empty field passed over is sown",
                   [](const Args& a) {
                     int seed = 0;
                     std::vector<Grid> cells;
                     if (a.size() < 4 || !ParseInt(a[1], seed) || !Cells(a, 2, cells))
                       return Result::Fail("usage: seeddrag SEED X Y [X Y ...]");
                     int sown = 0;
                     const std::string error = DragOut("UI Root/PlantUI/Menu/Grid/Seed_" + std::to_string(seed), cells, [&sown] {
                       if (SeedDragItem* s = SeedDragItem::Dragged()) sown = s->sown;
                     });
                     if (!error.empty()) return Result::Fail("seeddrag: " + error);
                     std::vector<Grid> fields;
                     for (const Grid& g : cells)
                       if (LandCtrller* f = FieldCovering(g.x, g.y)) fields.push_back(f->Item.startGrid());
                     return AfterCrops(Result::Ok("sowed " + std::to_string(sown)), fields);
                   });
  console.Register("treetool", "treetool axe|help|water X Y — drags the tree window's tool out onto the tree at a cell",
                   [](const Args& a) {
                     int x = 0, y = 0;
                     if (a.size() != 4 || !ParseInt(a[2], x) || !ParseInt(a[3], y))
                       return Result::Fail("usage: treetool axe|help|water X Y");
                     std::vector<std::string> paths;
                     // The axe can sit in either of two places in the tree window, alone or beside
                     // the call for help, so both paths are tried.
                     if (a[1] == "axe") paths = {"UI Root/TreeUI/AxeRoot/Axe", "UI Root/TreeUI/SeekHelpAndAxeRoot/AxeAlongWithSeek"};
                     else if (a[1] == "help") paths = {"UI Root/TreeUI/SeekHelpAndAxeRoot/Seek"};
                     else if (a[1] == "water") paths = {"UI Root/TreeUI/KettleRoot/Kettle"};
                     else return Result::Fail("treetool: no tool " + a[1]);
                     std::string path;
                     // The last path that exists wins, so the axe beside the call for help is
                     // preferred if both are found.
                     for (const std::string& p : paths)
                       if (engine::FindObject(p)) path = p;
                     if (path.empty()) return Result::Fail("treetool: the tree window shows no " + a[1]);
                     int actions = 0;
                     const std::string error = DragOut(path, {Grid(x, y)}, [&actions] {
                       if (TreeDragUIItem* t = TreeDragUIItem::Dragged()) actions = t->actions;
                     });
                     if (!error.empty()) return Result::Fail("treetool: " + error);
                     // Unlike the scissors and seed drags, which report a zero count as Ok, a tool
                     // that did nothing is a failure here.
                     if (actions == 0) return Result::Fail("treetool: the " + a[1] + " did nothing at " + GridText(Grid(x, y)));
                     return Result::Ok("treetool " + a[1] + " done");
                   });
  console.Register("scissors", "scissors X Y X Y ... — the scissors over the cells, harvesting each ripe crop or tree",
                   [](const Args& in) {
                     bool refused = false;
                     Args a = WithoutRefused(in, refused);
                     std::vector<Grid> cells;
                     if (!Cells(a, 1, cells)) return Result::Fail("usage: scissors X Y [X Y ...] [refused]");
                     int n = 0;
                     std::string why;
                     for (const Grid& g : cells) {
                       const std::string r = Farm::ScissorsAt(g);
                       // Bare ground doesn't overwrite a more telling refusal from another cell.
                       if (r.empty()) ++n;
                       else if (r != "no crop there") why = r;
                     }
                     if (n == 0 && why.empty()) why = "no crop there";
                     // One harvest is enough for success, and refusals from other cells are then
                     // dropped. With one ripe, one unripe and one empty cell the result is
                     // "harvested 1"; with "refused" that same run fails.
                     return Outcome("scissors", n == 0 ? why : "", refused, "harvested " + std::to_string(n));
                   });
  console.Register("cropspeedup", "cropspeedup X Y [refused] — pays the diamonds that ripen the crop at a cell now",
                   [](const Args& in) {
                     bool refused = false;
                     Args a = WithoutRefused(in, refused);
                     int x = 0, y = 0;
                     if (a.size() != 3 || !ParseInt(a[1], x) || !ParseInt(a[2], y)) return Result::Fail("usage: cropspeedup X Y");
                     FlowerCtrller* crop = CropCovering(x, y);
                     PlantInfo* p = crop ? crop->plant() : nullptr;
                     // The price is read before the speed-up, while the crop is still growing, so
                     // the message can name what was asked for it.
                     const int cost = p ? p->AccelerateCost() : 0;
                     FlowerCtrller* next = nullptr;
                     const std::string why = crop ? Farm::SpeedUpCrop(crop, &next) : "no crop there";
                     return Outcome("cropspeedup", why, refused,
                                    "paid " + std::to_string(cost) + " diamonds" +
                                        (next ? ", next " + GridText(next->Item.startGrid()) : ""));
                   });
  console.Register("farmdrop", "farmdrop ID X Y [refused] — drops a field or tree item from the shop or stock on a cell",
                   [](const Args& in) {
                     bool refused = false;
                     Args a = WithoutRefused(in, refused);
                     int id = 0, x = 0, y = 0;
                     if (a.size() != 4 || !ParseInt(a[1], id) || !ParseInt(a[2], x) || !ParseInt(a[3], y))
                       return Result::Fail("usage: farmdrop ID X Y [refused]");
                     const std::string why = MapCtrller::I ? MapCtrller::I->DropThing(id, Grid(x, y)) : "no town map";
                     return Outcome("farmdrop", why, refused, "placed " + std::to_string(id) + " at " + GridText(Grid(x, y)));
                   });
  console.Register("tree", "tree harvest|speedup|help|water|thanks|clear X Y [refused] — the tree window's tools",
                   [](const Args& in) {
                     bool refused = false;
                     Args a = WithoutRefused(in, refused);
                     int x = 0, y = 0;
                     if (a.size() != 4 || !ParseInt(a[2], x) || !ParseInt(a[3], y))
                       return Result::Fail("usage: tree harvest|speedup|help|water|thanks|clear X Y [refused]");
                     // The cell must be the one the tree starts on; other cells under its
                     // footprint find nothing, unlike the field lookups above.
                     TreeCtrller* t = TreeAt(Grid(x, y));
                     const std::string& what = a[1];
                     std::string why;
                     if (!t) why = "no tree there";
                     else if (what == "harvest") why = Farm::HarvestTree(t);
                     else if (what == "speedup") why = Farm::SpeedUpTree(t);
                     else if (what == "help") why = Farm::CallForHelp(t);
                     else if (what == "water") why = Farm::WaterTree(t);
                     else if (what == "thanks") why = Farm::ThankReviver(t);
                     else if (what == "clear") why = Farm::ClearTree(t);
                     else return Result::Fail("tree: no tool " + what);
                     return Outcome("tree " + what, why, refused, "tree " + what + " done");
                   });
}
