/*
 * Builds the flower shop on the map out of wall and floor pieces, sorts them by depth and answers
 * which of its cells can be walked on. Init reads the config and the unlocked land; Build fills
 * the cell lists and keeps one record per cell in things, whose piece draws up to three slots.
 * Door events and newly unlocked land reach the shop through callbacks added in OnEnable. The free
 * functions at the end turn the cell lists and the placed things into a cached layout, which is
 * redone when the map's registry version moves.
 */
#include "src/shop/building/flower_shop_ctrller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"
#include "engine/world/camera_focus.h"
#include "engine/world/map_camera.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/physics2d.h"
#include "src/buildings/building_info.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_ground_areaConfig.h"
#include "src/config/rows/Bm_ground_blockConfig.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/data/item_ids.h"
#include "src/data/data_manager.h"
#include "src/map/block_proxy.h"
#include "src/map/map_feedback.h"
#include "src/map/map_geometry.h"
#include "src/map/simple_depth.h"
#include "src/shop/shoppers/npc_manager2.h"

using Bellmeadow::Config::Bm_gameConfig;
using Bellmeadow::Config::Bm_ground_areaConfig;
using Bellmeadow::Config::Bm_ground_blockConfig;
using Bellmeadow::Config::ConfigManager;

namespace {
bool Same(const Grid& a, const Grid& b) { return a.x == b.x && a.y == b.y; }
std::string Key(const Grid& g) { return std::to_string(g.x) + "x" + std::to_string(g.y); }
// Reads names made of digits only. A name with any other character, such as "default_wall_left",
// gives 0, so the division by 10000 that follows at the callers matches no piece kind.
int ParseId(const std::string& s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}
// Counts the cells from the lowest x and y of the given areas up to p, both ends included: with
// p.x 40 and a lowest x of 31 the width is 40 - 31 + 1 = 10. An area's corners may come in either
// order. When no row matches, the extent is 0 by 0.
std::pair<int, int> Extent(const Grid& p, const std::vector<int>& areaIds) {
  auto* cm = ConfigManager::Instance();
  auto rows = cm ? cm->FindTable<Bm_ground_areaConfig>() : nullptr;
  bool any = false;
  int minX = 0, minY = 0;
  if (rows)
    for (const auto& a : *rows) {
      if (std::find(areaIds.begin(), areaIds.end(), a.areaId) == areaIds.end()) continue;
      const int x = std::min(a.startingX, a.endingX), y = std::min(a.startingY, a.endingY);
      minX = any ? std::min(minX, x) : x;
      minY = any ? std::min(minY, y) : y;
      any = true;
    }
  if (!any) return {0, 0};
  return {p.x - minX + 1, p.y - minY + 1};
}
}  // namespace

void FlowerShopDeco::SetSprites(bool open, WallType type, const std::array<std::string, 3>& names,
                                const std::array<int, 3>& orients, const Grid& cell, bool addSortDepth) {
  wallType = type;
  cell_ = cell;
  for (int i = 0; i < 3; ++i) {
    const int sub = ParseId(names[i]) / 10000;
    // Wall pieces have a picture per side, so "20010003" becomes "20010003r" on the right wall and
    // "20010003l" on the left. Other names, the default walls' included, are used as given.
    if (sub == 2001) Sprites[i] = names[i] + (type == WallType::Right ? "r" : "l");
    else Sprites[i] = names[i];
    (void)orients;
  }
  // The wall stands up from its cell: it sorts with the shoppers, stands and tables before and
  // behind it. Every other slot lies flat at its cell's depth, one layer over its own, so a
  // floor or carpet further back draws behind one further forward.
  for (int i = 0; i < 3; ++i)
    depths[static_cast<std::size_t>(i)] = MapMath::GridDepth(cell, static_cast<PutItemLayer>(i + 2), 0);
  // The kind in the middle slot can make the piece a sorted wall on its own. A default wall's name
  // parses to 0, so it depends on the caller passing addSortDepth.
  const int middle = ParseId(names[1]) / 10000;
  sortedWall_ = false;
  if (addSortDepth || middle == static_cast<int>(DecorationType::Wall) ||
      middle == static_cast<int>(DecorationType::Wall_Decoration)) {
    sortedWall_ = ConstructionManager::AddSimpleDepthCtrller<SimpleWallCtrller>(&object(), cell.x, cell.y, -1, 1, 1,
                                                                               false, false, false);
    // Without a sort controller the wall falls back to the depth of a building on its cell.
    if (!sortedWall_) depths[1] = MapMath::GridDepth(cell, PutItemLayer::Building, 0);
  }
  // Set before Refresh, because Refresh ends in ApplyDepths, which does nothing while this is
  // false.
  placed_ = true;
  gray = !open;
  Refresh();
}

void FlowerShopDeco::ShowSlot(int slot, const std::string& name) {
  if (slot < 0 || slot > 2) return;
  Sprites[static_cast<std::size_t>(slot)] = name;
  Refresh();
}

void FlowerShopDeco::HideSlot(int slot, bool hidden) {
  if (slot < 0 || slot > 2) return;
  // The slot keeps its name, so showing it again needs no new sprite. The flag acts on child
  // slots; a slot that serves as the piece's own sprite is drawn regardless.
  slotHidden[static_cast<std::size_t>(slot)] = hidden;
  Refresh();
}

// The lowest slot in use (the floor or the wall) is the piece's own sprite; a carpet, furniture
// or wall decoration over it is a child sprite drawn just in front of it.
void FlowerShopDeco::Refresh() {
  auto* ms = object().GetComponent<engine::world::MixedSprite>();
  if (!ms) {
    object().AddComponent<engine::world::SpriteRenderer>();
    ms = object().AddComponent<engine::world::MixedSprite>();
  }
  // On a floor cell with furniture, slot 0 becomes the piece's own sprite, slot 1 stays unused and
  // slot 2 becomes a child. On a wall cell slot 0 is a placeholder, so the base is 1 and only slot
  // 2 can be a child. The base stays -1 when all three are placeholders, and then the sprite name
  // is emptied and no child is shown.
  int base = -1;
  for (int i = 0; i < 3 && base < 0; ++i)
    if (Sprites[static_cast<std::size_t>(i)] != FlowerShopCtrller::PlaceHolder) base = i;
  ms->SetSprite(base < 0 ? std::string() : Sprites[static_cast<std::size_t>(base)]);
  ms->SetGray(gray);
  for (int i = 1; i < 3; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const std::string childName = "slot" + std::to_string(i);
    engine::Object* child = object().Find(childName);
    const bool used = i > base && base >= 0 && Sprites[slot] != FlowerShopCtrller::PlaceHolder;
    if (!used) {
      // The child is switched off rather than destroyed, so a later refresh finds it by name and
      // uses it again.
      if (child) child->SetActive(false);
      continue;
    }
    if (!child) {
      child = engine::Object::Create(childName);
      child->transform().SetParent(&object().transform(), false);
      child->AddComponent<engine::world::SpriteRenderer>();
      child->AddComponent<engine::world::MixedSprite>();
    }
    child->SetActive(!slotHidden[slot]);
    auto* cs = child->GetComponent<engine::world::MixedSprite>();
    cs->SetSprite(Sprites[slot]);
    // A wall decoration faces out of the wall it hangs on.
    cs->SetFlipX(ParseId(Sprites[slot]) / 10000 == 2302 && wallType == WallType::Right);
    cs->SetGray(gray);
  }
  ApplyDepths();
}

namespace {
// Far below the spacing of the depth order's slots (1.99 over at most 120 x 120 points).
constexpr float kOnWall = 0.00001f;
}  // namespace

void FlowerShopDeco::ApplyDepths() {
  // A new piece comes here from PlacePiece before SetSprites has filled in its depths, so there is
  // nothing to apply yet.
  if (!placed_) return;
  int base = -1;
  for (int i = 0; i < 3 && base < 0; ++i)
    if (Sprites[static_cast<std::size_t>(i)] != FlowerShopCtrller::PlaceHolder) base = i;
  if (base < 0) base = 0;
  auto* sorted = sortedWall_ ? GetComponent<SimpleWallCtrller>() : nullptr;
  const engine::Transform* parent = object().transform().parent();
  // The parent's z is taken off the cell's depth because the piece hangs under the shop: a depth
  // of 1.2 under a parent at 0.5 is passed on as 0.7.
  const float parentZ = parent ? parent->localPosition().z : 0.f;
  const float own = depths[static_cast<std::size_t>(base)];
  if (sorted) sorted->Reapply();
  else ThingDepth::ReOrderDepths(&object().transform(), own - parentZ, cell_);
  for (int i = base + 1; i < 3; ++i)
    if (engine::Object* child = object().Find("slot" + std::to_string(i))) {
      // A decoration on a sorted wall hangs just in front of it, wherever the order puts the wall
      // (at its own cell's depth it would draw behind the wall), and well within the wall's slot.
      const float z = sorted ? -kOnWall * static_cast<float>(i - base) : depths[static_cast<std::size_t>(i)] - own;
      // A child's z counts from its piece, hence the difference to own. On a sorted wall with base
      // 1, the decoration in slot 2 gets -0.00001 * (2 - 1).
      ThingDepth::ReOrderDepths(&child->transform(), z, cell_);
    }
}

void FlowerShopDeco::SetSlotGray(int slot, bool g) {
  if (slot >= 0 && slot <= 2) slotGray[static_cast<std::size_t>(slot)] = g;
}

FlowerShopCtrller* FlowerShopOnMap() {
  MapCtrller* map = MapCtrller::I;
  if (!map) return nullptr;
  auto it = map->thingsOnMap.find(static_cast<int>(ThingType::FlowerShop));
  if (it == map->thingsOnMap.end()) return nullptr;
  for (auto& e : it->second)
    if (e && e->ctrl)
      if (auto* s = dynamic_cast<FlowerShopCtrller*>(e->ctrl)) return s;
  return nullptr;
}

// Layers count from 1 and a slot is its layer minus 1, so 2002 belongs in slot 0, 2001 in slot 1
// and 2302 in slot 2. The result 0 means the kind has no layer here.
int FlowerShopCtrller::GetLayer(int t) {
  switch (t) {
    case 2002: return 1;
    case 2001: case 2301: case 2304: return 2;
    case 2302: case 2303: return 3;
    default: return 0;
  }
}

// The three lists are copied out, but the wall cells come back as a reference to the shop's own
// list, which the next Build clears and refills.
const std::vector<Grid>& FlowerShopCtrller::GetDoorAndOpenCloseGrids(std::vector<Grid>& door, std::vector<Grid>& open,
                                                                     std::vector<Grid>& close) const {
  // The build lists each open and each closed cell once.
  door = doorGrids;
  open = openGrids;
  close = closeGrids;
  return wallGrids;
}

// Combines the x of the middle left wall cell with the y of the middle right wall cell, each moved
// by 2 towards the pivot. Left walls at x 39 down to 31 are nine cells, index 4 is 35, and the
// result is x 37. Door rows aren't in the right list, so they don't count towards its middle.
// Without one of the walls the pivot itself is returned.
Grid FlowerShopCtrller::Center() const {
  if (leftWallGrids.empty() || rightWallGrids.empty()) return Pivot;
  return Grid(leftWallGrids[leftWallGrids.size() / 2].x + 2, rightWallGrids[rightWallGrids.size() / 2].y + 2);
}

int FlowerShopCtrller::GetDoorOrWallOrient(const Grid& c) const {
  return c.x == Pivot.x ? static_cast<int>(PutItemOrient::West) : static_cast<int>(PutItemOrient::East);
}

// The right wall is the pivot's column without the corner. The corner, a null cell and cells off
// that column all give Left.
WallType FlowerShopCtrller::EstimateWallType(const Grid* c) const {
  return c && c->x == Pivot.x && c->y != Pivot.y ? WallType::Right : WallType::Left;
}

// Tells what a rectangle touches: 2 a door, 4 the cell one x below a door, 1 a wall, 0 the pivot,
// 3 a cell that isn't available, -1 none of these. A wall cell only notes 1 and the scan goes on,
// so a later door, pivot or unavailable cell replaces it; the others end the scan at once. Cells
// are visited by x, then by y, which decides between several hits.
int FlowerShopCtrller::IsOverlapsWallAreas(const Grid& start, const Grid& end) const {
  int result = -1;
  for (int x = start.x; x <= end.x; ++x)
    for (int y = start.y; y <= end.y; ++y) {
      const Grid c(x, y);
      for (const Grid& d : doorGrids) {
        if (Same(d, c)) return 2;
        if (d.x == c.x + 1 && d.y == c.y) return 4;
      }
      if (std::any_of(wallGrids.begin(), wallGrids.end(), [&](const Grid& w) { return Same(w, c); })) result = 1;
      else if (pivotSet && Same(c, Pivot)) return 0;
      else if (!NPCManager2::Instance()->IsGridAvaliable(c)) return 3;
    }
  return result;
}

// Works out two extents, one of all shop blocks and one of those that are unlocked on the map and
// whose level is reached, and hands both to Build. An early return leaves the shop as it was;
// while no pivot is set, RefreshState calls this again.
void FlowerShopCtrller::Init(int level) {
  auto* cm = ConfigManager::Instance();
  const Bm_gameConfig* game = cm ? cm->Find<Bm_gameConfig>() : nullptr;
  if (level == -1 || !game) return;
  if (game->wallMiddles.size() != 2) {
    engine::Log::Warning("wallMiddles does not name a cell: the flower shop is not built");
    return;
  }
  const Grid p(game->wallMiddles[0], game->wallMiddles[1]);
  auto blocksRows = cm->FindTable<Bm_ground_blockConfig>();
  std::vector<const Bm_ground_blockConfig*> shopBlocks;
  if (blocksRows)
    for (const auto& b : *blocksRows)
      if (b.blockType == static_cast<int>(BlockType::FlowerShop)) shopBlocks.push_back(&b);
  // The lowest unlock level comes first, because the front block stands in when no land is
  // unlocked. The stable sort keeps table order among equal levels.
  std::stable_sort(shopBlocks.begin(), shopBlocks.end(), [](auto* a, auto* b) { return a->unlockLv < b->unlockLv; });
  std::vector<int> full, unlocked;
  for (const auto* b : shopBlocks) {
    full.insert(full.end(), b->areaIds.begin(), b->areaIds.end());
    const BlockInfo* info = BlockProxy::Automatic().GetBlockById(b->blockId);
    if (info && info->bUnlock && b->unlockLv <= level) unlocked.insert(unlocked.end(), b->areaIds.begin(), b->areaIds.end());
  }
  auto [sx, sy] = Extent(p, full);
  auto [mx, my] = Extent(p, unlocked);
  if (unlocked.empty() && !shopBlocks.empty()) {
    auto [fx, fy] = Extent(p, shopBlocks.front()->areaIds);
    mx = fx, my = fy;
    // The first block is then built gray, and this flag makes the next open Build dress those
    // pieces again.
    fakingDefault = true;
  }
  Build(p, mx, my, sx, sy, !unlocked.empty(), [](int x, int y) {
    const BlockInfo* b = BlockProxy::Automatic().GetBlockByGrid(Grid(x, y));
    return b && b->bUnlock;
  });
}

// Starts with the default name in its own layer and placeholders elsewhere, then lets the
// buildings on the cell replace them. With defLayer 2 and no building the names are placeholder,
// default, placeholder and the ids are all -1. Wall and floor pieces supply an id and a name; a
// thing of another type can supply at most its orientation.
void FlowerShopCtrller::Decos(const Grid& cell, const std::string& defName, int defLayer,
                              std::array<std::string, 3>& names, std::array<int, 3>& defIds,
                              std::array<int, 3>& orients) const {
  names = {PlaceHolder, PlaceHolder, PlaceHolder};
  names[defLayer - 1] = defName;
  defIds = {-1, -1, -1};
  orients = {-1, -1, -1};
  for (int k = 1; k <= 3; ++k) {
    BuildingInfo* b = BuildingProxy::Automatic().GetBuidlingByGrid(cell, k);
    if (!b || !b->building) continue;
    const int id = b->defId(), main = MainType(id);
    if (main == static_cast<int>(ThingType::FlowerShopWallAndfloor)) defIds[k - 1] = id;
    if (main == 20 || main == static_cast<int>(ThingType::Decorations)) orients[k - 1] = b->building->orient;
    if (defIds[k - 1] != -1) names[k - 1] = std::to_string(defIds[k - 1]);
  }
}

// Keeps one record and one piece per cell. Unless rebuild is set, a cell that already has its
// piece is left untouched, with its sprites and recorded ids. With rebuild the same object is
// dressed again and its record is written anew.
void FlowerShopCtrller::PutOne(bool open, bool rebuild, const std::array<std::string, 3>& names,
                               const std::array<int, 3>& defIds, const std::array<int, 3>& orients, WallType type,
                               const Grid& cell, bool addSortDepth) {
  const std::string key = Key(cell);
  engine::Object* piece = nullptr;
  auto it = things.find(key);
  if (it != things.end()) {
    if (!rebuild && it->second.Deco) return;
    piece = it->second.Deco.get();
    things.erase(it);
  }
  if (!piece) {
    piece = engine::Object::Create(key);
    piece->AddComponent<FlowerShopDeco>();
  }
  piece->SetActive(true);
  // The parent is set before PlacePiece, which works out a local position under the shop.
  piece->transform().SetParent(&object().transform(), false);
  PlacePiece(*piece, cell);
  piece->SetName(key);
  piece->GetComponent<FlowerShopDeco>()->SetSprites(open, type, names, orients, cell, addSortDepth);
  CacheInfo c;
  c.wallType = type, c.Start = cell, c.DefIds = defIds, c.orients = orients, c.Open = open, c.Deco = piece;
  // Reads Start, DefIds and orients, so it must follow their assignment.
  c.UpdateGrids();
  things[key] = c;
}

void FlowerShopCtrller::GiveWallOutline(const Grid& cell, WallType type) {
  auto it = things.find(Key(cell));
  engine::Object* piece = it == things.end() ? nullptr : it->second.Deco.get();
  if (!piece) return;
  // A fresh outline each build: the old one goes at once, so a lookup never meets two.
  if (auto* old = piece->GetComponent<engine::world::PolygonCollider2D>()) engine::DestroyImmediate(old);
  piece->AddComponent<engine::world::PolygonCollider2D>()->SetPoints(WallOutline(type));
}

std::vector<engine::Vec2> FlowerShopCtrller::WallOutline(WallType type) {
  // The panel standing on the cell's far edge (the left wall's towards the back row, the right
  // wall's towards the back column), as high as the wall pieces are drawn.
  constexpr float kHalfW = 1.28f, kHalfH = 0.64f, kHeight = 1.92f;
  // Relative to the piece, the left panel's foot runs from (-1.28, 0.64) to (0, 1.28) and its top
  // from 0.64 + 1.92 = 2.56 up to 3.2. The right panel is its mirror image in x.
  if (type == WallType::Left)
    return {{-kHalfW, kHalfH}, {0, 2 * kHalfH}, {0, 2 * kHalfH + kHeight}, {-kHalfW, kHalfH + kHeight}};
  return {{0, 2 * kHalfH}, {kHalfW, kHalfH}, {kHalfW, kHalfH + kHeight}, {0, 2 * kHalfH + kHeight}};
}

// Finds the wall cell whose outline contains a world point. The left wall is tested before the
// right, and each from the pivot outwards, so the first hit wins where outlines meet. Cells
// without a piece or an outline are passed over.
std::optional<Grid> FlowerShopCtrller::WallAt(engine::Vec2 world) const {
  for (const auto& cells : {&leftWallGrids, &rightWallGrids})
    for (const Grid& c : *cells) {
      auto it = things.find(Key(c));
      engine::Object* piece = it == things.end() ? nullptr : it->second.Deco.get();
      auto* outline = piece ? piece->GetComponent<engine::world::PolygonCollider2D>() : nullptr;
      if (outline && outline->OverlapPoint(world)) return c;
    }
  return std::nullopt;
}

void FlowerShopCtrller::PlacePiece(engine::Object& piece, const Grid& cell) {
  // The piece stands on its cell in the world, wherever the shop's own object stands.
  const engine::Vec2 w = MapMath::Grid2WorldPosition(cell);
  const engine::Transform& shop = object().transform();
  const engine::Vec3 at = shop.InverseTransformPoint({w.x, w.y, shop.position().z});
  // A piece keeps its depth among the map's things: the sorted wall's, or its cell's.
  piece.transform().SetLocalPosition({at.x, at.y, piece.transform().localPosition().z});
  if (auto* deco = piece.GetComponent<FlowerShopDeco>()) deco->ApplyDepths();
  // Notes the shop position these local coordinates were worked out for; LateUpdate compares with
  // it.
  placedFrom_ = shop.position();
}

void FlowerShopCtrller::LateUpdate() {
  // The map places the shop's object after the shop has built its pieces: they follow it once.
  const engine::Vec3 now = object().transform().position();
  // An exact comparison is enough, because placedFrom_ is a plain copy of an earlier position
  // rather than a computed value.
  if (now.x == placedFrom_.x && now.y == placedFrom_.y && now.z == placedFrom_.z) return;
  for (auto& [key, rec] : things)
    if (engine::Object* piece = rec.Deco.get()) PlacePiece(*piece, rec.Start);
  // Also set here for a shop without pieces, where PlacePiece doesn't run and the comparison would
  // fail on every frame.
  placedFrom_ = now;
}

// Lays the shop out from its corner p towards smaller x and y. mx and my are the extent to build,
// sx and sy the full one, and both count the corner's own row and column. With p at (40, 40) and
// all four at 10, the offsets run from 1 to 9, which gives nine left walls, up to nine right walls
// less the door rows, and 81 floor cells.
void FlowerShopCtrller::Build(const Grid& p, int mx, int my, int sx, int sy, bool open,
                              const std::function<bool(int, int)>& unlocked) {
  // The shoppers' layout of the shop is kept until the map's registry version moves.
  MapCtrller::ThingsChanged();
  Pivot = p;
  pivotSet = true;
  isOpen = open;
  SizeX = sx, SizeY = sy, MySizeX = mx, MySizeY = my;
  const int ox = open ? mx : 0, oy = open ? my : 0;  // no unlocked land: the empty extent
  openGrids.clear();
  closeGrids.clear();
  std::set<std::string> seen;
  // The pivot's row and column, where the walls stand, form the closed cells; the cells inside
  // them are the open ones. With ox 10 and p.x 40 the loop starts at 30, one cell beyond the
  // walls, and the unlocked test decides whether that cell counts.
  for (int x = p.x - ox; x <= p.x; ++x)
    if (unlocked(x, p.y) && seen.insert(Key(Grid(x, p.y))).second) closeGrids.emplace_back(x, p.y);
  for (int y = p.y - oy; y <= p.y - 1; ++y)
    if (unlocked(p.x, y) && seen.insert(Key(Grid(p.x, y))).second) closeGrids.emplace_back(p.x, y);
  for (int y = p.y - oy; y <= p.y - 1; ++y)
    for (int x = p.x - ox; x <= p.x - 1; ++x)
      if (unlocked(x, y)) openGrids.emplace_back(x, y);
  if (Item.isFlowerShop) {
    Item.shopStart = Grid(p.x - ox, p.y - oy);
    Item.shopEnd = p;
    if (MapCtrller* map = MapCtrller::I)
      if (ThingOnMap* e = map->EntryOf(this)) e->UpdateItem(Item);
  }
  doors.clear();
  doorGrids.clear();
  for (const auto& [x, y] : CommonItemID::DoorsPosition) {
    doors.push_back(y);
    doorGrids.emplace_back(x, y);
    things.erase(Key(Grid(x, y)));
  }
  wallGrids.clear(), leftWallGrids.clear(), rightWallGrids.clear(), floorGrids.clear();
  // Only the first open build after a gray one sets rebuild. In later builds PutOne keeps the
  // pieces that exist, so grown land adds pieces on the new cells alone.
  const bool fake = !open, rebuild = open && fakingDefault;
  std::array<std::string, 3> names;
  std::array<int, 3> ids, ors;
  for (int i = 1; i < mx && i < sx; ++i) {
    const Grid c(p.x - i, p.y);
    Decos(c, "default_wall_left", 2, names, ids, ors);
    PutOne(!fake, rebuild, names, ids, ors, WallType::Left, c, true);
    GiveWallOutline(c, WallType::Left);
    wallGrids.push_back(c);
    leftWallGrids.push_back(c);
  }
  for (int j = 1; j < my && j < sy; ++j) {
    const Grid c(p.x, p.y - j);
    // Only a door's y is compared, so a door row leaves a gap in this wall, with no piece, outline
    // or wall cell.
    if (std::find(doors.begin(), doors.end(), c.y) != doors.end()) continue;
    Decos(c, "default_wall_right", 2, names, ids, ors);
    PutOne(!fake, rebuild, names, ids, ors, WallType::Right, c, true);
    GiveWallOutline(c, WallType::Right);
    wallGrids.push_back(c);
    rightWallGrids.push_back(c);
  }
  for (int i = 1; i < mx && i < sx; ++i)
    for (int j = 1; j < my && j < sy; ++j) {
      const Grid c(p.x - i, p.y - j);
      Decos(c, "default_floor", 1, names, ids, ors);
      PutOne(!fake, rebuild, names, ids, ors, WallType::Left, c, false);
      floorGrids.push_back(c);
    }
  if (rebuild) fakingDefault = false;
}

// All -1 can mean that the cell has no record or that its record has only default pieces.
std::array<int, 3> FlowerShopCtrller::DefIdsAt(const Grid& cell) const {
  auto it = things.find(Key(cell));
  return it == things.end() ? std::array<int, 3>{-1, -1, -1} : it->second.DefIds;
}

void FlowerShopCtrller::SetDoor(bool open) {
  doorOpen_ = open;
  doorLog.push_back(open ? "Animations/Open" : "Animations/Close");
}

void FlowerShopCtrller::OnOpenDoor(int passer) {
  // A passer counts once however often its event comes, and only the first one opens the door.
  // With passers 7 and 8 noted, the close event of 7 leaves it open until 8 has gone too.
  if (!passers_.insert(passer).second) return;
  if (passers_.size() == 1) SetDoor(true);
}

void FlowerShopCtrller::OnCloseDoor(int passer) {
  // A passer that isn't noted changes nothing, so a repeated close event can't shut the door a
  // second time.
  if (passers_.erase(passer) == 0) return;
  if (passers_.empty()) SetDoor(false);
}

void FlowerShopCtrller::ForgetPasser(int passer) { OnCloseDoor(passer); }

void FlowerShopCtrller::ManipulateIndoorBuildingsInShop(bool active, int defId) {
  // Painting a wall decoration hides the carpets and furniture painted on the floor; a wall or a
  // floor hides those and the wall decorations too. Floor pieces hold carpets in slot 1 and
  // furniture in slot 2, wall pieces their decorations in slot 2.
  const int sub = defId / 10000;
  // With active true both flags are false, so the loop shows the slots again whatever defId is.
  // With active false and kind 2302, carpets and furniture go while the wall decorations stay.
  const bool floorDecos = !active && (sub == 2302 || sub == 2001 || sub == 2002);
  const bool wallDecos = !active && (sub == 2001 || sub == 2002);
  for (auto& [key, rec] : things) {
    FlowerShopDeco* d = rec.Deco ? rec.Deco->GetComponent<FlowerShopDeco>() : nullptr;
    if (!d) continue;
    const Grid& start = rec.Start;
    const bool wall = std::any_of(wallGrids.begin(), wallGrids.end(), [&start](const Grid& w) { return Same(w, start); });
    if (wall) {
      d->HideSlot(2, wallDecos);
    } else {
      d->HideSlot(1, floorDecos);
      d->HideSlot(2, floorDecos);
    }
  }
}

// Lists the cells the record's pieces cover, each once even where pieces overlap. Kinds 2002 and
// 2304 add none, nor do pieces without a building row or with fewer than two area sizes.
void FlowerShopCtrller::CacheInfo::UpdateGrids() {
  grids.clear();
  for (std::size_t i = 0; i < DefIds.size(); ++i) {
    const int id = DefIds[i], sub = id / 10000;
    if (id == -1 || sub == 2002 || sub == 2304) continue;
    const auto* row = Bellmeadow::Config::ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_buildingConfig>(
        [id](const auto& r) { return r.buildingDefId == id; });
    if (!row || row->areas.size() < 2) continue;
    int a = row->areas[0], b = row->areas[1];
    // Orientation 1 turns the piece: areas of 2 and 3 then cover 3 cells in x and 2 in y, counted
    // upwards from Start.
    if (orients[i] == 1) std::swap(a, b);
    for (int u = 0; u < a; ++u)
      for (int v = 0; v < b; ++v) {
        const Grid g(Start.x + u, Start.y + v);
        if (std::none_of(grids.begin(), grids.end(), [&g](const Grid& o) { return o.x == g.x && o.y == g.y; }))
          grids.push_back(g);
      }
  }
}

void FlowerShopCtrller::UpdateDecroOrient(const Grid& cell, int layer, int orient) {
  auto it = things.find(Key(cell));
  if (it == things.end() || layer < 1 || layer > 3) return;
  it->second.orients[static_cast<std::size_t>(layer - 1)] = orient;
  // The covered cells depend on the orientation, so they are worked out again.
  it->second.UpdateGrids();
}

// Takes the corner and the built extent below it: with Pivot.x 40 and MySizeX 10, x from 31 to 40
// passes, while 30 gives a distance of 10 and doesn't. Without a pivot no tap is taken.
bool FlowerShopCtrller::TakesTapAt(const Grid& cell) const {
  return pivotSet && cell.x <= Pivot.x && cell.y <= Pivot.y && Pivot.x - cell.x < MySizeX && Pivot.y - cell.y < MySizeY;
}

std::string FlowerShopCtrller::OnClicked() {
  if (!isOpen) {
    if (DataManager::Available()) MapFeedback::Toast("extensions_unlockLevel", "3");
    return "unlocks at level 3";
  }
  if (MapCtrller* map = MapCtrller::I)
    if (engine::world::MapCamera* cam = map->camera())
      if (auto* f = cam->GetComponent<engine::world::CameraFocus>()) {
        f->FocusCameraOnTransform(engine::world::CameraFocus::MoveMode::Sin, &object().transform());
        return "camera to the shop";
      }
  return {};
}

// The first refresh builds the shop; once a pivot is set, later ones leave the cell lists alone.
void FlowerShopCtrller::RefreshState() {
  if (!pivotSet) {
    Init(BlockProxy::Automatic().PlayerLevel());
    return;
  }
  // A refresh of the built shop (land unlocked): its walls join the depth order again.
  for (auto& [key, rec] : things)
    if (engine::Object* piece = rec.Deco.get())
      if (piece->GetComponent<SimpleWallCtrller>())
        ConstructionManager::AddSimpleDepthCtrller<SimpleWallCtrller>(piece, rec.Start.x, rec.Start.y, -1, 1, 1, false,
                                                                      false, false);
}

void FlowerShopCtrller::OnResetThingCtrller() {
  // The records are the way to the pieces, so these are destroyed before things is cleared.
  for (auto& [key, rec] : things)
    if (engine::Object* piece = rec.Deco.get()) engine::DestroyImmediate(piece);
  things.clear();
  tempStore.clear();
  tempOrder.clear();
  doors.clear(), doorGrids.clear(), wallGrids.clear(), leftWallGrids.clear(), rightWallGrids.clear();
  floorGrids.clear(), openGrids.clear(), closeGrids.clear();
  Pivot = Grid(-1, -1);
  // With pivotSet false the next RefreshState builds the shop from the start. listening_ keeps its
  // value, so enabling the shop again adds no second set of listeners.
  pivotSet = isOpen = fakingDefault = false;
  MySizeX = MySizeY = SizeX = SizeY = 2;
  decorationItem = 0;
  passers_.clear();
  doorOpen_ = false;
}

void FlowerShopCtrller::OnEnable() {
  passers_.clear();
  if (listening_) return;
  listening_ = true;
  // The callbacks can outlive the shop, so they hold this reference and do nothing once it gives
  // null.
  engine::Ref<FlowerShopCtrller> self(this);
  // Land unlocked later grows the shop: the map's unlock callback is chained once per shop.
  if (MapCtrller* map = MapCtrller::I) {
    auto before = map->UnlockBlockCallback;
    // The callback found before is kept and runs first, so whoever set it still hears of the
    // unlocked block.
    map->UnlockBlockCallback = [self, before](int blockId) {
      if (before) before(blockId);
      if (FlowerShopCtrller* s = self.get()) {
        s->Init(BlockProxy::Automatic().PlayerLevel());
        // Sorting follows Init, because Init may just have added walls to the depth order.
        if (MapCtrller::I) MapCtrller::I->depth.SortStaticThings();
      }
    };
  }
  // An event whose first value isn't an int, or that has no values, counts as passer 0, so all
  // such events share one entry in passers_.
  auto passer = [](const Values& v) {
    if (!v.empty())
      if (const int* id = std::any_cast<int>(&v[0])) return *id;
    return 0;
  };
  Messenger::AddListener(FlowerShopOpenDoorEvent::OpenDoor, CallbackDelegate([self, passer](const std::string&, const Values& v) {
                           if (FlowerShopCtrller* s = self.get()) s->OnOpenDoor(passer(v));
                         }));
  Messenger::AddListener(FlowerShopOpenDoorEvent::CloseDoor, CallbackDelegate([self, passer](const std::string&, const Values& v) {
                           if (FlowerShopCtrller* s = self.get()) s->OnCloseDoor(passer(v));
                         }));
}

void FlowerShopCtrller::OnDisable() {
  passers_.clear();
  // Set directly rather than through SetDoor, so no close animation is added to doorLog.
  doorOpen_ = false;
  ThingCtrller::OnDisable();
}

std::string FlowerShopCtrller::Describe() const {
  return ThingCtrller::Describe() + " shop " + std::to_string(MySizeX) + "x" + std::to_string(MySizeY) +
         (isOpen ? " open" : " closed") + " walls " + std::to_string(wallGrids.size()) + " floor " +
         std::to_string(floorGrids.size()) + (doorOpen_ ? " door open" : " door shut");
}


// Gathers the shop's rectangle, doors, walkable and blocked cells and the things inside. The
// blocked list starts with the closed cells and grows by each cell a thing takes. The result is
// empty without a map or a shop on it.
std::optional<FlowerShopThingInfo> GetFlowerShopThingInfo() {
  FlowerShopCtrller* shop = FlowerShopOnMap();
  MapCtrller* map = MapCtrller::I;
  if (!shop || !map) return std::nullopt;
  FlowerShopThingInfo info;
  info.flowerShop = shop;
  info.startGrid = shop->Item.startGrid();
  info.stopGrid = shop->Item.endGrid();
  std::vector<Grid> close;
  shop->GetDoorAndOpenCloseGrids(info.doorGrids, info.validGrids, close);
  info.blockGrids = close;
  // Stands, furniture and other things inside take their cells from the walkable ones (carpets
  // excepted); only the two kinds that stand inside are looked at.
  const int w = info.stopGrid.x - info.startGrid.x + 1, h = info.stopGrid.y - info.startGrid.y + 1;
  // One flag per cell, row by row: with w 11, the cell 3 to the right and 2 up from the start is 2
  // * 11 + 3 = 25. A rectangle that ends before it starts gives no flags at all.
  std::vector<bool> taken(static_cast<std::size_t>(std::max(0, w) * std::max(0, h)), false);
  bool anyTaken = false;
  for (ThingType kind : {ThingType::Decorations, ThingType::Building}) {
    auto list = map->thingsOnMap.find(static_cast<int>(kind));
    if (list == map->thingsOnMap.end()) continue;
    for (auto& entry : list->second) {
      ThingOnMap* e = entry.get();
      // A thing that reaches outside the rectangle is skipped whole, which also keeps the indexes
      // below within taken.
      if (!e || e->Start.x < info.startGrid.x || e->Start.y < info.startGrid.y || e->End.x > info.stopGrid.x ||
          e->End.y > info.stopGrid.y)
        continue;
      // Carpets are listed among the things too; the next test only keeps them from taking cells.
      info.things.push_back(e);
      if (e->Subtype == static_cast<int>(DecorationType::Floor_Decoration_Walkable)) continue;
      for (int x = e->Start.x; x <= e->End.x; ++x)
        for (int y = e->Start.y; y <= e->End.y; ++y) {
          info.blockGrids.emplace_back(x, y);
          taken[static_cast<std::size_t>((y - info.startGrid.y) * w + (x - info.startGrid.x))] = true;
          anyTaken = true;
        }
    }
  }
  if (anyTaken)
    std::erase_if(info.validGrids, [&](const Grid& g) {
      const int x = g.x - info.startGrid.x, y = g.y - info.startGrid.y;
      return x >= 0 && y >= 0 && x < w && y < h && taken[static_cast<std::size_t>(y * w + x)];
    });
  return info;
}

namespace {
// The layout's blocked cells as a bitmap over its rectangle, looked at once a frame. It depends
// on the shop's cells and the things placed inside, so it is made again only when the map's
// registry version moves (a put, take-back, move or rebuild of the shop) or another shop or
// rectangle is found.
struct BlockedCache {
  long frame = -1;
  unsigned long registry = 0, version = 0;
  const MapCtrller* map = nullptr;
  const FlowerShopCtrller* shopCtrller = nullptr;
  Grid itemStart, itemEnd;
  bool shop = false;
  Grid start, end;
  std::vector<bool> blocked;
  std::vector<Grid> valid;
};
// Counts every layout made, across resets, so a holder of an older one always sees a change.
unsigned long g_layoutsMade = 0;
// The first call in a frame compares the state with the cached one; further calls in that frame
// return the cache unchecked, so a change made in between shows from the next frame on.
BlockedCache& Cache() {
  static BlockedCache cache;
  static const bool reset = [] {
    engine::AddResetHook([] { cache = BlockedCache{}; });
    return true;
  }();
  (void)reset;
  const long frame = static_cast<long>(engine::Time::frameCount());
  if (cache.frame == frame) return cache;
  cache.frame = frame;
  FlowerShopCtrller* current = FlowerShopOnMap();
  MapCtrller* map = MapCtrller::I;
  // Version 0 marks a cache that hasn't been filled yet, so the first call makes a layout even if
  // the other fields happen to match their defaults.
  const bool same = cache.version != 0 && cache.registry == MapCtrller::ThingsVersion() && cache.map == map &&
                    cache.shopCtrller == current &&
                    (!current || (Same(cache.itemStart, current->Item.startGrid()) && Same(cache.itemEnd, current->Item.endGrid())));
  if (same) return cache;
  cache.registry = MapCtrller::ThingsVersion();
  cache.version = ++g_layoutsMade;
  cache.map = map;
  cache.shopCtrller = current;
  if (current) cache.itemStart = current->Item.startGrid(), cache.itemEnd = current->Item.endGrid();
  auto info = GetFlowerShopThingInfo();
  cache.shop = info.has_value();
  cache.blocked.clear();
  cache.valid.clear();
  // Without a shop the layout still gets a new version, while start and end keep their earlier
  // values; shop tells whether they count.
  if (!info) return cache;
  cache.start = info->startGrid;
  cache.end = info->stopGrid;
  cache.valid = std::move(info->validGrids);
  const int w = cache.end.x - cache.start.x + 1, h = cache.end.y - cache.start.y + 1;
  cache.blocked.assign(static_cast<std::size_t>(std::max(0, w) * std::max(0, h)), false);
  for (const Grid& g : info->blockGrids) {
    // A cell outside the rectangle would index another row or run past the end.
    if (g.x < cache.start.x || g.y < cache.start.y || g.x > cache.end.x || g.y > cache.end.y) continue;
    // A door cell stays passable even when it is among the closed cells or a thing stands on it.
    const bool door = std::any_of(info->doorGrids.begin(), info->doorGrids.end(), [&](const Grid& d) { return Same(d, g); });
    if (!door) cache.blocked[static_cast<std::size_t>((g.y - cache.start.y) * w + (g.x - cache.start.x))] = true;
  }
  return cache;
}
}  // namespace

// Cells outside the rectangle count as not blocked, as do all cells while there is no shop.
bool FlowerShopCellBlocked(const Grid& c) {
  const BlockedCache& cache = Cache();
  if (!cache.shop || c.x < cache.start.x || c.y < cache.start.y || c.x > cache.end.x || c.y > cache.end.y) return false;
  const int w = cache.end.x - cache.start.x + 1;
  return cache.blocked[static_cast<std::size_t>((c.y - cache.start.y) * w + (c.x - cache.start.x))];
}

// The pointer leads into the cache, so the list behind it changes when a later call makes a new
// layout.
const std::vector<Grid>* FlowerShopWalkableCells(Grid& start, Grid& end) {
  const BlockedCache& cache = Cache();
  start = cache.start;
  end = cache.end;
  return cache.shop ? &cache.valid : nullptr;
}

// Compare with a number kept earlier to learn whether cells read before still hold. The call
// itself may make the new layout.
unsigned long FlowerShopLayoutVersion() { return Cache().version; }

// start and end are written even when the result is false, and then they have no meaning.
bool FlowerShopRect(Grid& start, Grid& end) {
  const BlockedCache& cache = Cache();
  start = cache.start;
  end = cache.end;
  return cache.shop;
}
