/*
 * Wires the little shop into the game and provides the console commands that print, check and
 * drive it. InstallLittleShop registers the proxy, fills the friend hooks, registers the component
 * types by name and chains the shop's building and the walking partner into MapCtrller's static
 * hooks. The commands read the same proxy models as the game: LittleShopText and PartnerText turn
 * them into lines, and the expect commands search those lines or compare held item counts with a
 * snapshot kept earlier. The component and map parts of the install are guarded, so that a
 * repeated call does not add them twice.
 */
#include "src/shop/little_shop/little_shop_setup.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/console/console.h"
#include "engine/world/map_camera.h"
#include "src/config/app_data.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/map/map_commands.h"
#include "src/map/map_geometry.h"
#include "src/map/map_ctrller.h"
#include "src/shop/little_shop/flower_little_shop_ctrller.h"
#include "src/shop/little_shop/flower_little_shop_hire_npc.h"
#include "src/shop/little_shop/flower_little_shop_tip_ui.h"
#include "src/shop/little_shop/flower_little_shop_ui.h"
#include "src/shop/little_shop/little_shop_friends.h"
#include "src/shop/little_shop/little_shop_model.h"
#include "src/social/friend_proxy.h"

namespace {
// The put-item subtype for which the factory below adds a FlowerLittleShopCtrller; for other
// subtypes the factory returns null.
constexpr int kLittleShopSubtype = 2891;

engine::assets::Status ReadStates(FlowerLittleShopHireNPC& n, const engine::assets::Json& j) {
  // [{"state": 3, "anims": [{"animName": "hireme", "totalCount": 1}]}]: each state's animations.
  if (!j.is_array()) return engine::assets::Error{"m_ListState must be a list of states"};
  // The rows are gathered in a local list and moved into the component only at the end, so an
  // error in a later row leaves m_ListState as it was.
  std::vector<FlowerLittleShopHireNPC::StateData> states;
  for (const auto& row : j) {
    if (!row.is_object()) return engine::assets::Error{"a state must be an object"};
    FlowerLittleShopHireNPC::StateData s;
    try {
      // value() falls back to the default for a missing member but throws for one of the wrong
      // type, such as "state": "three"; the catch below turns that into an Error for the loader. A
      // row without "state" is state 0, and an animation without "totalCount" gets 1.
      const int state = row.value("state", 0);
      // The check comes before the cast to the enum. A new State value above 8 is refused here
      // until this bound is raised with it.
      if (state < 0 || state > 8) return engine::assets::Error{"a state names no partner state"};
      s.state = static_cast<FlowerLittleShopHireNPC::State>(state);
      for (const auto& a : row.value("anims", engine::assets::Json::array())) {
        FlowerLittleShopHireNPC::AnimPlayCount c;
        c.animName = a.value("animName", std::string());
        c.totalCount = a.value("totalCount", 1);
        s.listPlayCount.push_back(std::move(c));
      }
    } catch (const std::exception&) {
      return engine::assets::Error{"a state has a member of the wrong type"};
    }
    // A later entry of the same state replaces an earlier one.
    std::erase_if(states, [&s](const auto& e) { return e.state == s.state; });
    // The replacing entry goes to the end, not to the old one's place: rows for states 3, 5, 3
    // leave the order 5, 3.
    states.push_back(std::move(s));
  }
  n.m_ListState = std::move(states);
  return {};
}

// Gives the signed seconds from now to a server time. At server second 1000, a time of 1060 prints
// "60s" and one of 940 prints "-60s", so a negative value means the moment has passed.
std::string Time(std::int64_t second) {
  const std::int64_t left = second - ServerTime::Instance().ServerSecond();
  return std::to_string(left) + "s";
}
}  // namespace

std::string LittleShopText() {
  FlowerLittleShopData& d = FlowerLittleShopProxy::Instance().shopData();
  std::string out;
  // The building's line is added before the record is tested, so it is printed even when no shop
  // answer has been merged yet.
  if (FlowerLittleShopCtrller* c = LittleShopOnMap()) out += "building" + c->CellNote() + "\n";
  // This means that no record is held. A record without goods goes on and prints "sold 0 of 0".
  if (!d.shopData()) return out + "no stock";
  // The slot total includes the row's base count, which is not printed by itself: base 4, bought 1
  // and friends 2 read "slots 7 (bought 1, friends 2)". The wording is what expectlittleshop
  // searches, so changing it changes which texts match.
  out += "stock ends in " + Time(d.shopEndRefreshTime()) + ", slots " + std::to_string(d.totalUnlockSlotCount()) + " (bought " +
         std::to_string(d.diamondUnlockSlotCount()) + ", friends " + std::to_string(d.friendUnlcokSlotCount()) + "), left to buy " +
         std::to_string(d.leftDiamondUnlockSlotCount()) + ", restock " + std::to_string(d.refreshCost()) + ", sold " +
         std::to_string(std::count_if(d.goodsList().begin(), d.goodsList().end(), [](const auto& s) { return s.isSold(); })) +
         " of " + std::to_string(d.goodsList().size()) + "\n";
  for (const FlowerLittleShopSlotData& s : d.goodsList())
    out += "slot " + std::to_string(s.index()) + ": " + std::to_string(s.itemDefId()) + " x" + std::to_string(s.itemCount()) +
           " for " + std::to_string(s.costCount()) + " of " + std::to_string(s.costId()) + (s.isSold() ? " sold" : "") + "\n";
  return out;
}

std::string PartnerText() {
  FlowerLittleShopPartnerData& p = FlowerLittleShopProxy::Instance().partnerData();
  std::string out;
  // The walking figure and the server's record are separate: either can be there without the
  // other, so his line is written before the record is tested.
  if (FlowerLittleShopHireNPC* n = FlowerLittleShopHireNPC::Npc()) out += n->Describe() + "\n";
  else out += FlowerLittleShopHireNPC::started() ? "partner started, not on the map\n" : "partner not started\n";
  if (!p.partnerData()) return out + "no record";
  // The names stand in the order of PartnerState's values, Trial 0 to Accept 4, because the
  // state's number is the index. A new state needs its name here at the same position.
  static const char* const kStates[] = {"Trial", "Active", "CD", "Inactive", "Accept"};
  // The word "trial" at the end comes from isFreeMode(), which is true when the record's
  // isFreeMode member is 0. It is separate from the state's name and can stand beside another
  // state.
  out += std::string("state ") + kStates[int(p.currentState())] + ", hire ends in " + Time(p.expiredTime()) +
         ", cooldown ends in " + Time(p.partnerCd()) + (p.isFreeMode() ? ", trial" : "") + "\n";
  for (const FlowerLittleShopPartnerSlotData& b : p.goodsList())
    out += "batch " + std::to_string(b.index()) + ": " + std::to_string(b.itemDefId()) + " x" + std::to_string(b.itemCount()) +
           " for " + std::to_string(b.costCount()) + " of " + std::to_string(b.costId()) + (b.isSold() ? " bought" : "") + "\n";
  return out;
}

namespace {
// The whole text must be a number: "0.5" passes, while "0.5x" stops at the x and fails. Empty text
// needs its own test, since there the end pointer equals the start and would look fully read. out
// is written even on failure.
bool ToFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}
// A purchase: what it cost and what it gave.
struct Paid {
  int costId, costCount, itemDefId, itemCount;
};

// Ok when, against the counts `rememberitems` kept under name, each purchase's price is paid and
// its goods are held: every other item is held as before.
engine::console::Result CheckPaid(const std::string& command, const std::string& name, const std::vector<Paid>& paid) {
  using engine::console::Result;
  // Null means that no snapshot was kept under this name. That fails at once instead of being
  // compared as if nothing had been held.
  const std::map<int, int>* was = RememberedItems(name);
  if (!was) return Result::Fail(command + ": nothing kept as " + name);
  // The changes are summed per item before any comparison, because purchases can share a price
  // item. Two batches at 30 and 20 of the same item, with 100 kept, must leave 70 less 20, that is
  // 50; comparing batch by batch would expect 70 and fail. An item that is both paid and received
  // nets out in the same way.
  std::map<int, int> change;
  for (const Paid& p : paid) {
    change[p.costId] -= p.costCount;
    change[p.itemDefId] += p.itemCount;
  }
  // Only the ids that appear as a price or as goods are compared.
  for (const auto& [id, delta] : change) {
    auto it = was->find(id);
    // An item absent from the snapshot counts as 0 held before, so goods received for the first
    // time are checked as well.
    const int before = it == was->end() ? 0 : it->second, now = HeldCount(id);
    if (now != before + delta)
      return Result::Fail(command + ": " + std::to_string(now) + " of " + std::to_string(id) + " held, not " +
                          std::to_string(before) + (delta < 0 ? " - " : " + ") + std::to_string(std::abs(delta)));
  }
  return Result::Ok(command + ": paid and held");
}
}  // namespace

void InstallLittleShop() {
  RegisterFlowerLittleShopProxy();
  // The friend count, the own id and the friends refresh come from the friends model.
  LittleShopFriends& friends = LittleShopFriends::Get();
  friends.allFriendCountHook = [] { return FriendProxy::Instance().allFriendCount(); };
  friends.selfId = [] {
    const int id = FriendProxy::Instance().SelfID();
    // A SelfID of 0 counts as not known, and the user id from AppData is given in its place.
    return id != 0 ? id : int(AppData::USER_ID);
  };
  friends.updateFriendData = [](const engine::json::Json& answer) { FriendProxy::Instance().UpdateFriendData(answer); };
  InstallFlowerLittleShopWindows();
  auto& r = engine::assets::ComponentRegistry::Global();
  // The three components are registered together, so finding the first one stands for all of them.
  if (!r.Find("FlowerLittleShopTipUI")) {
    r.Register<FlowerLittleShopTipUI>("FlowerLittleShopTipUI");
    r.Register<FlowerLittleShopHireNPCPathCtrller>("FlowerLittleShopHireNPCPathCtrller");
    r.Register<FlowerLittleShopHireNPC>("FlowerLittleShopHireNPC")
        .Member("m_WalkSpeed", &FlowerLittleShopHireNPC::m_WalkSpeed)
        .Member("m_NPCDelayTalkDuration", &FlowerLittleShopHireNPC::m_NPCDelayTalkDuration)
        .Member("m_NPCDelayTalkDelta", &FlowerLittleShopHireNPC::m_NPCDelayTalkDelta)
        .RawField("m_ListState", [](FlowerLittleShopHireNPC& n, const engine::assets::Json& j,
                                    const engine::assets::FieldContext&) { return ReadStates(n, j); })
        .Copy([](const FlowerLittleShopHireNPC& from, FlowerLittleShopHireNPC& to, const engine::assets::CopyContext&) { to.m_ListState = from.m_ListState; });
  }
  // The initializer of a static local runs once, however often the install is called. Without it,
  // each call would add another factory and wrap the tap and dump hooks around themselves again.
  static const bool factory = [] {
    MapCtrller::AddCtrllerFactory(
        [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
          if (item.subtype() == kLittleShopSubtype) return o.AddComponent<FlowerLittleShopCtrller>();
          return nullptr;
        },
        MapCtrller::FactoryTurn::Shop);
    // The partner walks on the map without being a map thing: a tap on his cell is his tap, and
    // the map's dump lists him.
    auto tap = MapCtrller::walkerTap;
    MapCtrller::walkerTap = [tap](const Grid& cell) {
      // He is looked up at each tap and not captured, because the hook outlasts any one partner;
      // null means there is none on the map. In State::None he takes no tap, even on his own cell.
      if (FlowerLittleShopHireNPC* n = FlowerLittleShopHireNPC::Npc())
        if (n->depthCell().x == cell.x && n->depthCell().y == cell.y && n->currentState() != FlowerLittleShopHireNPC::State::None) {
          n->_OnClicked();
          return true;
        }
      // A tap that is not his goes to the hook installed before this one. It is tested first
      // because there may have been none, and then the tap counts as not taken.
      return tap && tap(cell);
    };
    // His figure rises over the cells behind him and his feet over the shop's cells in front: a
    // tap on his drawing, or on his bubble, is his before the building there.
    auto drawnTap = MapCtrller::walkerDrawnTap;
    MapCtrller::walkerDrawnTap = [drawnTap](engine::Vec2 screen, engine::Vec2 world) {
      if (FlowerLittleShopHireNPC* n = FlowerLittleShopHireNPC::Npc())
        if (n->currentState() != FlowerLittleShopHireNPC::State::None && n->DrawnAt(screen, world)) {
          n->_OnClicked();
          return true;
        }
      return drawnTap && drawnTap(screen, world);
    };
    auto dump = MapCtrller::dumpExtra;
    // The earlier hook's lines come first, then his. Both bounds are inclusive, so x from 3 to 5
    // covers cells 3, 4 and 5. Unlike the taps, this does not test his state.
    MapCtrller::dumpExtra = [dump](int x0, int y0, int x1, int y1) {
      std::string out = dump ? dump(x0, y0, x1, y1) : std::string();
      if (FlowerLittleShopHireNPC* n = FlowerLittleShopHireNPC::Npc()) {
        const Grid& c = n->depthCell();
        if (c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1) out += n->Describe() + "\n";
      }
      return out;
    };
    return true;
  }();
  (void)factory;
}

void RegisterLittleShopCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  console.Register("littleshop", "littleshop — prints the little shop's stock, slots and building", [](const Args&) {
    return Result::Ok(LittleShopText());
  });
  console.Register("expectlittleshop", "expectlittleshop TEXT — fails unless the little shop's lines contain TEXT", [](const Args& a) {
    // a[0] is the command's own name, so fewer than two entries means that no text was given.
    if (a.size() < 2) return Result::Fail("usage: expectlittleshop TEXT");
    const std::string text = engine::console::RestOf(a, 1), all = LittleShopText();
    // This is a plain substring search: "slot 1" is also found in "slot 12: ...", while "slot 1:"
    // matches only that slot. Failing prints all lines, which shows what was there instead.
    if (all.find(text) == std::string::npos) return Result::Fail("expectlittleshop: not \"" + text + "\" in:\n" + all);
    return Result::Ok();
  });
  console.Register("expectlittleshopbought",
                   "expectlittleshopbought SLOT NAME — fails unless the slot is sold, its price paid and its goods "
                   "held, against what `rememberitems NAME` kept",
                   [](const Args& a) {
                     int slot = 0;
                     if (a.size() != 3 || !engine::console::ParseInt(a[1], slot))
                       return Result::Fail("usage: expectlittleshopbought SLOT NAME");
                     // SLOT is matched with the slot's index(), the number that littleshop prints,
                     // not with its place in the list.
                     for (const FlowerLittleShopSlotData& s : FlowerLittleShopProxy::Instance().shopData().goodsList())
                       if (s.index() == slot) {
                         if (!s.isSold()) return Result::Fail("expectlittleshopbought: slot " + a[1] + " is not sold");
                         // The snapshot must be taken before the purchase. With 100 of the price
                         // item kept and a price of 20, exactly 80 must be held now.
                         return CheckPaid("expectlittleshopbought", a[2],
                                          {{s.costId(), s.costCount(), s.itemDefId(), s.itemCount()}});
                       }
                     return Result::Fail("expectlittleshopbought: no slot " + a[1]);
                   });
  console.Register("expectpartnerbought",
                   "expectpartnerbought NAME — fails unless every batch of the partner is bought, their prices paid "
                   "and their goods held, against what `rememberitems NAME` kept",
                   [](const Args& a) {
                     if (a.size() != 2) return Result::Fail("usage: expectpartnerbought NAME");
                     std::vector<Paid> paid;
                     for (const FlowerLittleShopPartnerSlotData& b : FlowerLittleShopProxy::Instance().partnerData().goodsList()) {
                       if (!b.isSold()) return Result::Fail("expectpartnerbought: batch " + std::to_string(b.index()) + " is not bought");
                       paid.push_back({b.costId(), b.costCount(), b.itemDefId(), b.itemCount()});
                     }
                     // With no batches the loop refuses nothing and CheckPaid on an empty list
                     // would return Ok, so this case has to fail here.
                     if (paid.empty()) return Result::Fail("expectpartnerbought: no batches");
                     return CheckPaid("expectpartnerbought", a[1], paid);
                   });
  console.Register("tappartner", "tappartner FX FY | bubble — a finger taps the town on the partner's figure, at FX and FY "
                   "of its drawn width and height from its lower left corner, or on the middle of his bubble",
                   [](const Args& a) {
    FlowerLittleShopHireNPC* n = FlowerLittleShopHireNPC::Npc();
    auto* cam = engine::world::MapCamera::main();
    if (!n || !cam || !MapCtrller::I) return Result::Fail("tappartner: no partner on a town map");
    engine::Vec2 at{};
    if (a.size() == 2 && a[1] == "bubble") {
      const FlowerLittleShopTipUI* tip = n->tipUI();
      engine::Vec2 min, max;
      if (!tip || !tip->TapArea(min, max)) return Result::Fail("tappartner: his bubble is not shown");
      // The bubble's corners are used as screen points without the camera: corners (100, 200) and
      // (180, 240) give the tap (140, 220).
      at = (min + max) * 0.5f;
    } else {
      float fx = 0, fy = 0;
      if (a.size() != 3 || !ToFloat(a[1], fx) || !ToFloat(a[2], fy)) return Result::Fail("usage: tappartner FX FY | bubble");
      engine::Vec2 min, max;
      if (!n->FigureBounds(min, max)) return Result::Fail("tappartner: nothing of him is drawn");
      // The figure's bounds are world points, so the spot is found between the corners first and
      // projected afterwards. With x from 2 to 4 and y from 1 to 5, FX 0.5 and FY 0.25 give the
      // world point (3, 2). Fractions outside 0 to 1 are not refused and land beside the figure.
      const engine::Vec3 s = cam->WorldToScreenPoint({min.x + (max.x - min.x) * fx, min.y + (max.y - min.y) * fy, 0});
      at = {s.x, s.y};
    }
    // Printed before the tap, so the log shows the point and its cell whatever the tap results in.
    // The casts shorten only the printed numbers.
    std::cout << "tappartner at (" << static_cast<int>(at.x) << ", " << static_cast<int>(at.y) << "), over cell "
              << GridText(MapCtrller::I->ScreenPosToGrid(at)) << "\n";
    // The command does not call _OnClicked itself: it hands the point to TapTownAt and returns
    // that result.
    return TapTownAt(at);
  });
  console.Register("partner", "partner — prints the hired partner, his record and batches", [](const Args&) {
    return Result::Ok(PartnerText());
  });
  console.Register("expectpartner", "expectpartner TEXT — fails unless the partner's lines contain TEXT", [](const Args& a) {
    if (a.size() < 2) return Result::Fail("usage: expectpartner TEXT");
    // The lines hold running countdowns such as "hire ends in 120s", so a text with seconds in it
    // matches only for a moment; "state Active" holds as long as the state does.
    const std::string text = engine::console::RestOf(a, 1), all = PartnerText();
    if (all.find(text) == std::string::npos) return Result::Fail("expectpartner: not \"" + text + "\" in:\n" + all);
    return Result::Ok();
  });
}
