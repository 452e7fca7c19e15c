/*
 * Joins the flower shop to the engine and the map: component types, placement queries, map
 * callbacks, the town's build and teardown, and console commands. InstallFlowerShop is the entry;
 * the lambdas it hands out look the shop up through FlowerShopOnMap when they are called, so they
 * follow whatever shop stands on the map then. It wraps the town hooks it finds in DataManager,
 * and installed_ keeps that to one layer until a reset clears it. The commands read the same shop
 * and shoppers to print, check or change their state.
 */
#include "src/shop/shop_setup.h"

#include "engine/assets/component_registry.h"
#include "engine/console/console.h"
#include "engine/core/reset.h"
#include "src/map/map_geometry.h"
#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/buildings/flower_shop_cells.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/data/data_manager.h"
#include "src/data/item_ids.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/shop/building/money_check_account.h"
#include "src/shop/recharge/level_gift_pack_panel.h"
#include "src/shop/shoppers/npc_ctrller2.h"
#include "src/shop/shoppers/npc_manager2.h"
#include "src/shop/shoppers/npc_talk_ui.h"
#include "src/shop/stands/flower_stand_controller.h"
#include "src/shop/stands/flower_stand_proxy.h"
#include "src/shop/stands/flower_stand_windows.h"

std::string ShopMapLines(int x0, int y0, int x1, int y1);

namespace {
// True once the town hooks are wrapped; a second layer would repeat the shopper set-up and the
// goods warnings on each build.
bool installed_ = false;
// Its initialiser runs once at start-up and registers the reset hook, which lets a later
// InstallFlowerShop wrap the town hooks again.
const bool kResetHooked = [] {
  engine::AddResetHook([] {
    installed_ = false;
    FlowerStandController::mainScreenUp = false;
  });
  return true;
}();
}  // namespace

namespace {
// The hands' re-skin entries a shopper's template may give.
using SlotChangerMember = SkeletonAnimSlotRegionChangerData NPCCtrller2::*;
// Names and members in one table serve both the reading of a template's entries and the copying of
// a shopper; an entry added here gets both.
const std::pair<const char*, SlotChangerMember> kSlotChangerMembers[] = {
    {"m_SlotChangerData", &NPCCtrller2::m_SlotChangerData},
    {"m_SlotFrontPackageChangerData", &NPCCtrller2::m_SlotFrontPackageChangerData},
    {"m_SlotBackPackageChangerData", &NPCCtrller2::m_SlotBackPackageChangerData},
    {"m_SlotChangerDataBack", &NPCCtrller2::m_SlotChangerDataBack},
    {"m_SlotFrontPackageChangerDataBack", &NPCCtrller2::m_SlotFrontPackageChangerDataBack},
    {"m_SlotBackPackageChangerDataBack", &NPCCtrller2::m_SlotBackPackageChangerDataBack},
};

// {"useInspectorValue", "slotName", "attachmentName", "offset": [x, y], "rotation", "scaleX",
// "scaleY", "bundleName", "useAtlas", "atlasName", "spriteName"}: one slot re-skin entry, every
// member optional.
engine::assets::Status ReadSlotChangerData(SkeletonAnimSlotRegionChangerData& e, const engine::assets::Json& j) {
  if (!j.is_object()) return engine::assets::Error{"a slot re-skin entry must be an object"};
  // Filled apart and moved into e at the end, so a faulty entry leaves e as it was.
  SkeletonAnimSlotRegionChangerData read;
  try {
    // value() gives the default for an absent member and throws on a wrong type, which the catch
    // turns into an Error.
    read.useInspectorValue = j.value("useInspectorValue", false);
    read.slotName = j.value("slotName", std::string());
    read.attachmentName = j.value("attachmentName", std::string());
    if (auto o = j.find("offset"); o != j.end()) {
      if (!o->is_array() || o->size() != 2 || !(*o)[0].is_number() || !(*o)[1].is_number())
        return engine::assets::Error{"a slot re-skin entry's offset must be [x, y]"};
      read.offset = {(*o)[0].get<float>(), (*o)[1].get<float>()};
    }
    read.rotation = j.value("rotation", 0.0f);
    read.scaleX = j.value("scaleX", 0.0f);
    read.scaleY = j.value("scaleY", 0.0f);
    read.bundleName = j.value("bundleName", std::string());
    read.useAtlas = j.value("useAtlas", false);
    read.atlasName = j.value("atlasName", std::string());
    read.spriteName = j.value("spriteName", std::string());
  } catch (const std::exception&) {
    return engine::assets::Error{"a slot re-skin entry has a member of the wrong type"};
  }
  e = std::move(read);
  return {};
}
}  // namespace

void RegisterFlowerShopComponents() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // One name stands for the whole block: the types are registered together, so a new one belongs
  // inside it, or a second call would register it again.
  if (!r.Find("FlowerShopCtrller")) {
    r.Register<FlowerShopCtrller>("FlowerShopCtrller");
    r.Register<FlowerShopDeco>("FlowerShopDeco");
    r.Register<FlowerShopDoorCtrller>("FlowerShopDoorCtrller");
    r.Register<FlowerStandController>("FlowerStandController");
    r.Register<MoneyCheckAccount>("MoneyCheckAccount");
    r.Register<NPCTalkUI>("NPCTalkUI")
        .Member("m_SpriteBG", &NPCTalkUI::m_SpriteBG)
        .Member("m_LBTxt", &NPCTalkUI::m_LBTxt)
        .Member("m_TweenScale", &NPCTalkUI::m_TweenScale);
    auto type = r.Register<NPCCtrller2>("NPCCtrller2");
    type
        .Member("m_WalkSpeed", &NPCCtrller2::m_WalkSpeed)
        .Member("m_FastWalkScale", &NPCCtrller2::m_FastWalkScale)
        .Member("m_StartState", &NPCCtrller2::m_StartState)
        .Member("m_SlotResFormat", &NPCCtrller2::m_SlotResFormat)
        .Member("m_SlotFrontPackageResFormat", &NPCCtrller2::m_SlotFrontPackageResFormat)
        .Member("m_SlotBackPackageResFormat", &NPCCtrller2::m_SlotBackPackageResFormat)
        .RawField("m_ListStateAnimMap",
                  [](NPCCtrller2& n, const engine::assets::Json& j,
                     const engine::assets::FieldContext&) -> engine::assets::Status {
                    // [{"stateType", "anim", "skin", "isPauseWalking", "turnType"}]: the shopper's
                    // animation table.
                    if (!j.is_array()) return engine::assets::Error{"m_ListStateAnimMap must be a list of rows"};
                    // Collected apart, so the shopper's table is replaced only when each row has
                    // passed.
                    std::vector<NPCStateAnimMap> rows;
                    for (const auto& r : j) {
                      if (!r.is_object()) return engine::assets::Error{"an animation row must be an object"};
                      NPCStateAnimMap row;
                      int state = 0, turn = 0;
                      try {
                        state = r.value("stateType", 0), turn = r.value("turnType", 0);
                        row.anim = r.value("anim", std::string());
                        row.skin = r.value("skin", std::string());
                        row.isPauseWalking = r.value("isPauseWalking", false);
                      } catch (const std::exception&) {
                        return engine::assets::Error{"an animation row has a member of the wrong type"};
                      }
                      // The casts below would accept a number outside the enums, so the bounds are
                      // kept here: states 0 to 4, turns 0 to 2. A stateType of 5 fails the whole
                      // table. Enumerators added at the end of either type need these limits
                      // raised.
                      if (state < 0 || state > 4 || turn < 0 || turn > 2)
                        return engine::assets::Error{"an animation row names no such state or view"};
                      row.stateType = static_cast<NPCAnimStateType>(state);
                      row.turnType = static_cast<NPCTurnType>(turn);
                      rows.push_back(std::move(row));
                    }
                    n.m_ListStateAnimMap = std::move(rows);
                    return {};
                  })
        .Copy([](const NPCCtrller2& from, NPCCtrller2& to, const engine::assets::CopyContext&) {
          // The fields read by RawField are the ones copied by hand here: the animation table and
          // each slot entry.
          to.m_ListStateAnimMap = from.m_ListStateAnimMap;
          for (const auto& field : kSlotChangerMembers) to.*(field.second) = from.*(field.second);
        });
    for (const auto& field : kSlotChangerMembers) {
      const SlotChangerMember member = field.second;
      type.RawField(field.first, [member](NPCCtrller2& n, const engine::assets::Json& j, const engine::assets::FieldContext&) {
        return ReadSlotChangerData(n.*member, j);
      });
    }
  }
}

// Call it after DataManager's buildTown hook is set; without that hook the town hooks are left
// alone, and a later call can still wrap them. A repeated call overwrites the map and cell
// callbacks with the same ones, while the controller factory and the hook wrapping are guarded
// against a second round.
void InstallFlowerShop() {
  RegisterFlowerStandProxy();
  RegisterFlowerShopComponents();
  InstallFlowerStandWindows();
  InstallFlowerShopDecorate();
  // The placement rules ask the shop on the map for its cells and for the shoppers in the way.
  FlowerShopCells& cells = FlowerShopCells::Get();
  // The key to the callbacks from wallGrids to wallAt: they use FlowerShopOnMap without a null
  // test, so they may be asked only while this one is true. A shop whose pivot is not set counts
  // as not there.
  cells.present = [] {
    FlowerShopCtrller* shop = FlowerShopOnMap();
    return shop && shop->pivotSet;
  };
  cells.wallGrids = [] { return FlowerShopOnMap()->wallGrids; };
  cells.leftWallGrids = [] { return FlowerShopOnMap()->leftWallGrids; };
  cells.rightWallGrids = [] { return FlowerShopOnMap()->rightWallGrids; };
  cells.doorGrids = [] { return FlowerShopOnMap()->doorGrids; };
  cells.openGrids = [] { return FlowerShopOnMap()->GetOpenGrides(); };
  cells.pivot = [] { return std::optional<Grid>(FlowerShopOnMap()->Pivot); };
  cells.overlapsWallAreas = [](const Grid& s, const Grid& e) { return FlowerShopOnMap()->IsOverlapsWallAreas(s, e); };
  cells.wallAt = [](float x, float y) { return FlowerShopOnMap()->WallAt({x, y}); };
  cells.shoppersAway = [](const Grid& s, const Grid& e) {
    return !NPCManager2::Exists() || NPCManager2::Instance()->IsAreaGridAvaliable(s, e);
  };
  MapCtrller::dumpExtra = ShopMapLines;
  // A tap on a walking shopper's cell pauses that shopper (the first one there in town order).
  MapCtrller::walkerTap = [](const Grid& cell) {
    if (!NPCManager2::Exists()) return false;
    for (NPCCtrller2* npc : NPCManager2::Instance()->InTown())
      if (npc && npc->canClick && npc->currentGrid().x == cell.x && npc->currentGrid().y == cell.y) {
        npc->OnTap();
        return true;
      }
    return false;
  };
  MapCtrller::thingTurned = [](const Grid& start, int layer, int orient) {
    if (FlowerShopCtrller* shop = FlowerShopOnMap()) shop->UpdateDecroOrient(start, layer, orient);
  };
  // The templates of the shop, its stands, register and doors are plain (other rooms' tests build
  // them); their controllers come here.
  static const bool factory = [] {
    MapCtrller::AddCtrllerFactory(
        [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
          // The first match decides, and the shop itself is tested before the subtypes. Null means
          // that the thing is none of this room's.
          if (item.isFlowerShop) return o.AddComponent<FlowerShopCtrller>();
          if (SubType(item.itemDefId) == CommonItemID::FlowerStand_SubType) return o.AddComponent<FlowerStandController>();
          if (item.itemDefId == FlowerStandController::accountDefId) return o.AddComponent<MoneyCheckAccount>();
          if (SubType(item.itemDefId) == CommonItemID::Door_Subtype) return o.AddComponent<FlowerShopDoorCtrller>();
          return nullptr;
        },
        MapCtrller::FactoryTurn::Shop);
    return true;
  }();
  (void)factory;
  auto& h = DataManager::hooks();
  if (h.buildTown && !installed_) {
    installed_ = true;
    Messenger::AddListener(DataStatusEvent::WindowReadyToWork, CallbackDelegate([](const std::string&, const Values&) {
                             FlowerStandController::mainScreenUp = true;
                           }));
    // The old hook is copied into the lambda: calling h.buildTown from inside would call the new
    // hook again without end.
    auto build = h.buildTown;
    h.buildTown = [build](std::function<void()> built) {
      // The shop's work goes into the completion callback, not after the call, so it also waits
      // for a build that ends later.
      build([built] {
        // Shoppers come to the own town only; the director is set up once the town stands.
        if (DataManager::Available()) NPCManager2::Instance()->Init();
        // Goods of a stand that is not in the town cannot be shown: said once per build.
        const FlowerStandProxy& goods = FlowerStandProxy::Automatic();
        for (const auto& [k, g] : goods.floweGoodsList) {
          // Only the decorId is compared: goods with decorId 12 pass if some building in the town
          // has decorId 12, and otherwise are logged but stay in the list.
          bool placed = false;
          for (BuildingInfo* b : BuildingProxy::Automatic().All())
            placed = placed || (b->building && b->building->decorId == g.decorId);
          if (!placed)
            engine::Log::Warning("goods " + std::to_string(g.itemDefId) + " of stand " + std::to_string(g.decorId) +
                                 " are not shown: no such stand in the town");
        }
        if (built) built();
      });
    };
    auto before = h.tearDownTown;
    h.tearDownTown = [before] {
      FlowerStandController::mainScreenUp = false;
      // Shoppers are cleared before the earlier teardown runs, while the town they walk in still
      // stands.
      if (NPCManager2::Exists()) NPCManager2::Instance()->Clear();
      if (before) before();
    };
  }
}

namespace {
// Finds the stand for a console command from its arguments, a[0] being the command's name. On
// null, why holds the message to print; on success why is untouched.
FlowerStandController* StandAt(const engine::console::Args& a, std::string& why) {
  int x = 0, y = 0;
  if (a.size() != 3 || !engine::console::ParseInt(a[1], x) || !engine::console::ParseInt(a[2], y)) {
    why = "usage: " + a[0] + " X Y";
    return nullptr;
  }
  ThingOnMap* e = MapCtrller::I ? MapCtrller::I->ThingAt(x, y) : nullptr;
  // Gives null for a thing with another controller or with none, so both end in the same message
  // as an empty cell.
  auto* s = e ? dynamic_cast<FlowerStandController*>(e->ctrl) : nullptr;
  if (!s) why = a[0] + ": no flower stand at " + GridText(Grid(x, y));
  return s;
}
}  // namespace

// One line for the shop, then its pieces, then a line for each shopper in the rectangle. The
// shop's own line is printed wherever the shop stands; the rectangle limits the shoppers and is
// passed on for the pieces.
std::string ShopMapLines(int x0, int y0, int x1, int y1) {
  std::string out;
  if (FlowerShopCtrller* shop = FlowerShopOnMap())
    out += "flower shop " + std::to_string(shop->MySizeX) + "x" + std::to_string(shop->MySizeY) + " pivot " +
           GridText(shop->Pivot) + (shop->IsAvailable() ? " open" : " closed") + " walls " +
           std::to_string(shop->wallGrids.size()) + " floor " + std::to_string(shop->floorGrids.size()) + " door " +
           (shop->IsDoorOpen() ? "open" : "shut") + "\n" + shop->PiecesText(x0, y0, x1, y1);
  if (!NPCManager2::Exists()) return out;
  for (NPCCtrller2* n : NPCManager2::Instance()->InTown()) {
    const Grid& c = n->currentGrid();
    // Both corners belong to the rectangle: with x0 = 3 and x1 = 5, a shopper at x 5 can be listed
    // and one at x 6 is left out.
    if (c.x < x0 || c.x > x1 || c.y < y0 || c.y > y1) continue;
    out += n->Describe() + "\n";
  }
  return out;
}

namespace {
// The shoppers in town, the sales waiting for one and the moves of the shop's door.
std::string ShoppersText() {
  // This return leaves out the door's moves too, even with a shop on the map.
  if (!NPCManager2::Exists()) return "no shoppers";
  std::string out = NPCManager2::Instance()->Describe() + "\n";
  for (NPCCtrller2* n : NPCManager2::Instance()->InTown()) out += n->Describe() + "\n";
  if (FlowerShopCtrller* shop = FlowerShopOnMap()) {
    out += "door";
    for (const std::string& move : shop->doorLog) out += " " + move;
    out += "\n";
  }
  return out;
}
}  // namespace

// The two expect commands fail when a text is missing and print nothing when it is there; the
// others registered here print a line or act.
void RegisterFlowerShopCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  RegisterStoreCommands(console);
  console.Register("finishstand", "finishstand X Y — pays the diamonds that end the sale of the stand at a cell now",
                   [](const Args& a) {
                     std::string why;
                     FlowerStandController* s = StandAt(a, why);
                     if (!s) return Result::Fail(why);
                     // Read before SpeedUp ends the sale, so that the reply names the price as it
                     // stood.
                     const int cost = s->SpeedUpCost();
                     // SpeedUp answers with the reason for a refusal; an empty text is success.
                     why = s->SpeedUp();
                     if (!why.empty()) return Result::Fail("finishstand: " + why);
                     return Result::Ok("paid " + std::to_string(cost) + " diamonds");
                   });
  console.Register("shopcell", "shopcell X Y — prints what the flower shop's piece at a cell shows", [](const Args& a) {
    int x = 0, y = 0;
    if (a.size() != 3 || !engine::console::ParseInt(a[1], x) || !engine::console::ParseInt(a[2], y))
      return Result::Fail("usage: shopcell X Y");
    FlowerShopCtrller* shop = FlowerShopOnMap();
    const std::string line = shop ? shop->PieceText(Grid(x, y)) : std::string();
    // An empty line stands for no shop as well as for no piece at the cell.
    if (line.empty()) return Result::Fail("shopcell: no shop piece at " + GridText(Grid(x, y)));
    return Result::Ok(line);
  });
  console.Register("expectshopcell", "expectshopcell X Y TEXT — fails unless the shop piece's line at a cell contains TEXT",
                   [](const Args& a) {
                     int x = 0, y = 0;
                     // At least four words, not exactly four, because TEXT may hold spaces: in
                     // expectshopcell 4 7 left wall, the text is left wall.
                     if (a.size() < 4 || !engine::console::ParseInt(a[1], x) || !engine::console::ParseInt(a[2], y))
                       return Result::Fail("usage: expectshopcell X Y TEXT");
                     FlowerShopCtrller* shop = FlowerShopOnMap();
                     const std::string line = shop ? shop->PieceText(Grid(x, y)) : std::string();
                     const std::string text = engine::console::RestOf(a, 3);
                     if (line.find(text) == std::string::npos)
                       return Result::Fail("expectshopcell: " + (line.empty() ? "no shop piece" : line) + " — not \"" + text + "\"");
                     return Result::Ok();
                   });
  console.Register("shoppers", "shoppers — prints the shoppers in town and the sales waiting for one", [](const Args&) {
    return Result::Ok(ShoppersText());
  });
  console.Register("expectshoppers",
                   "expectshoppers TEXT — fails unless the shoppers' lines or the shop's door moves contain TEXT",
                   [](const Args& a) {
                     if (a.size() < 2) return Result::Fail("usage: expectshoppers TEXT");
                     const std::string text = engine::console::RestOf(a, 1), all = ShoppersText();
                     if (all.find(text) == std::string::npos)
                       return Result::Fail("expectshoppers: not \"" + text + "\" in:\n" + all);
                     return Result::Ok();
                   });
}
