/*
 * Runs one flower shop shopper's visit to the town as coroutines: it walks in from an entrance,
 * wanders or fetches a sale inside the shop, and walks back out. StartState builds the path and
 * starts the state controller; each state's routine then awaits Walk, which moves the shopper
 * through PlaceAt and reports cell changes that trigger the door events. A sale travels through
 * two fields: buyInfo is a sale still to be fetched, ownGoods is what the shopper carries, and
 * both steer targets, animations and the right to leave. The shop floor and path finder are shared
 * by the shoppers and refreshed before each route is sought. Talking and tap pauses run as
 * separate routines beside the visit, and Walk holds still while a pause flag is set.
 */
#include "src/shop/shoppers/npc_ctrller2.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/world/map_camera.h"
#include "src/ui/window/ui_assets.h"
#include "src/config/config_manager.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/data/item_ids.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_geometry.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/shop/shoppers/npc_talk_ui.h"

namespace {
float RealNow() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }
bool SameGrid(const Grid& a, const Grid& b) { return a.x == b.x && a.y == b.y; }
// std::lround without the library call, for the coordinates walks produce: a float plus one half
// is exact in double, so truncating it rounds halves away from zero as lround does.
int RoundCell(float v) {
  // The negated comparison also catches NaN, which fails every comparison, and values too large
  // for the int casts below. For the rest, -2.5 gives 0.5 + 2.5 = 3 and so -3, while 2.5 gives 3.
  if (!(std::fabs(v) < 1e9f)) return static_cast<int>(std::lround(v));
  return v < 0 ? -static_cast<int>(0.5 - static_cast<double>(v)) : static_cast<int>(static_cast<double>(v) + 0.5);
}
Grid CellOf(engine::Vec2 p) { return Grid(RoundCell(p.x), RoundCell(p.y)); }
int Manhattan(const Grid& a, const Grid& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }
// An empty or reversed range yields its first value without drawing from the generator.
float RandomRange(std::mt19937& rng, std::pair<float, float> r) {
  if (r.second <= r.first) return r.first;
  return std::uniform_real_distribution<float>(r.first, r.second)(rng);
}
// The draw covers 100 full cycles of the index, so every index is equally likely: with 3 cells it
// is 0 to 299, and 299 % 3 gives 2. The count must not be zero, which callers check first.
int RandomIndex(std::mt19937& rng, std::size_t count) {
  return static_cast<int>(std::uniform_int_distribution<int>(0, static_cast<int>(100 * count) - 1)(rng) % count);
}

// The shop floor and its path finder, shared by every shopper: searches run one at a time, and
// both are made again only when the shop's layout changes.
struct ShopWalk {
  ShopWalkGrid grid;
  NPCPathFinder finder;
  // Call this before using the grid or the finder. Rebuild changes the layout number only when the
  // shop changed, so comparing it before and after tells whether the finder needs the cells anew.
  const ShopWalkGrid& Refresh() {
    const unsigned long before = grid.layout;
    grid.Rebuild();
    if (grid.layout != before) finder.InitMapData(&grid.data, true);
    return grid;
  }
};
ShopWalk& SharedWalk() {
  static ShopWalk walk;
  // The static initializer registers the reset hook once, on the first call. The hook assigns a
  // fresh value to the same object, so references handed out earlier still point at the shared
  // walk.
  static const bool reset = [] {
    engine::AddResetHook([] { walk = ShopWalk{}; });
    return true;
  }();
  (void)reset;
  return walk;
}

// The three visit states.
class NPCEnterTownState : public NPCState {
 public:
  using NPCState::NPCState;
  void OnEnter(std::optional<Grid> startGrid) override { routine_ = engine::StartRoutine(m_NPCCtrller, Enter(startGrid)); }

 private:
  // Walks the shop path from entrance to door point and hands over to shopping. The walk's result
  // is not consulted, so a walk cut short by a blocked cell still moves on to the next state.
  engine::Routine Enter(std::optional<Grid> startGrid) {
    NPCCtrller2* npc = m_NPCCtrller;
    std::vector<engine::Vec2> path = npc->listShopPath();
    if (startGrid) {
      // A shopper started on its path begins on the segment holding that cell.
      const engine::Vec2 s{static_cast<float>(startGrid->x), static_cast<float>(startGrid->y)};
      path.insert(path.begin(), s);
    }
    if (!path.empty()) npc->PlaceAt(path.front());
    npc->UpdateWalkState();
    bool done = false;
    const Grid outdoor = CellOf(npc->outdoorOpenPos());
    co_await npc->Walk(path, [npc, outdoor](const Grid&, const Grid& now) {
      // The door opens when the shopper steps onto the cell outside it, before the last stretch to
      // the door point; the shopping state closes it again from the inside.
      if (SameGrid(now, outdoor)) npc->SendDoor(true);
    }, false, &done);
    co_await engine::NextFrame();
    // NextState calls this state's OnLeave, which stops the very routine running here, so it has
    // to remain the last statement.
    npc->stateCtrller().NextState();
  }
};

class NPCLeaveTownState : public NPCState {
 public:
  using NPCState::NPCState;
  void OnEnter(std::optional<Grid>) override { routine_ = engine::StartRoutine(m_NPCCtrller, Leave()); }

 private:
  // Walks the entry path backwards, from the door point to the entrance, and then ends the visit
  // through LeaveTown.
  engine::Routine Leave() {
    NPCCtrller2* npc = m_NPCCtrller;
    // A sale that was assigned but not picked up goes back to the manager before the shopper walks
    // off. With ownGoods set the purchase is done and nothing is returned.
    if (npc->buyInfo && !npc->ownGoods) NPCManager2::Instance()->GiveBackBuyGoods(npc);
    npc->UpdateWalkState();
    std::vector<engine::Vec2> path(npc->listShopPath().rbegin(), npc->listShopPath().rend());
    bool done = false;
    const Grid outdoor = CellOf(npc->outdoorOpenPos());
    co_await npc->Walk(path, [npc, outdoor](const Grid& old, const Grid&) {
      // This tests the cell being left, not the one entered, so the door shuts once the shopper
      // has stepped off the cell outside it.
      if (SameGrid(old, outdoor)) npc->SendDoor(false);
    }, false, &done);
    co_await engine::NextFrame();
    npc->LeaveTown();
  }
};

class NPCShoppingState : public NPCState {
 public:
  using NPCState::NPCState;
  void OnEnter(std::optional<Grid>) override { routine_ = engine::StartRoutine(m_NPCCtrller, Shopping()); }

 private:
  // Chooses the target when the caller names none: a cell by the stand for a shopper with a sale,
  // otherwise a random walkable cell. An empty floor gives no target. Passing canBuyGoods as false
  // forces the random choice even while a sale is open.
  std::optional<Grid> NextPoint(bool canBuyGoods) {
    NPCCtrller2* npc = m_NPCCtrller;
    const std::vector<Grid>& walkable = SharedWalk().grid.walkable;
    if (npc->buyInfo && canBuyGoods && !walkable.empty()) {
      // The walkable cell nearest the stand; among equals the one nearest the shopper, then the
      // first in the layout's order.
      const Grid& here = npc->currentGrid();
      const Grid& stand = npc->buyInfo->fsGrid;
      const Grid* best = &walkable.front();
      int bestStand = Manhattan(*best, stand), bestHere = Manhattan(*best, here);
      for (const Grid& c : walkable) {
        const int toStand = Manhattan(c, stand), toHere = Manhattan(c, here);
        // For a stand at (5,5), cells (4,5) and (5,4) are both 1 away; a shopper at (2,5) is 2
        // from the first and 4 from the second, so it takes (4,5). The strict comparisons keep the
        // earlier cell on a full tie.
        if (toStand < bestStand || (toStand == bestStand && toHere < bestHere)) {
          best = &c;
          bestStand = toStand;
          bestHere = toHere;
        }
      }
      return *best;
    }
    if (walkable.empty()) return std::nullopt;
    return walkable[RandomIndex(NPCManager2::Instance()->random(), walkable.size())];
  }

  // One walk inside the shop: (completed, cells).
  engine::Routine WalkTo(std::optional<Grid> target, bool findPath, bool canBuyGoods,
                         std::function<void(const Grid&, const Grid&)> change, bool* completed, int* cells) {
    NPCCtrller2* npc = m_NPCCtrller;
    ShopWalk& walk = SharedWalk();
    // The layout may have changed since the last walk, and both the target choice and the path
    // search below read the refreshed cells.
    walk.Refresh();
    *completed = false;
    *cells = 0;
    if (!npc->ownGoods) npc->UpdateWalkState();
    if (!target) target = NextPoint(canBuyGoods);
    std::optional<std::vector<Grid>> route;
    if (target) {
      // Without findPath the route is one straight leg that ignores the floor plan. With it, a
      // shopper already on the target gets an empty route, which is a success and differs from
      // having no route at all.
      if (!findPath) route = std::vector<Grid>{npc->currentGrid(), *target};
      else if (SameGrid(npc->currentGrid(), *target)) route = std::vector<Grid>{};
      else route = walk.finder.GetListRoutines(npc->currentGrid(), *target);
    }
    // No target or no way to it: completed stays false and cells stays 0. The frame is still
    // awaited so that a caller retrying in a loop yields.
    if (!route) {
      co_await engine::NextFrame();
      co_return;
    }
    // Already on the target: completed is true while cells is 0. Shopping relies on this pair to
    // tell an arrival without movement from a failed search.
    if (route->empty()) {
      *completed = true;
      co_await engine::NextFrame();
      co_return;
    }
    std::vector<engine::Vec2> points;
    for (const Grid& g : *route) points.push_back({static_cast<float>(g.x), static_cast<float>(g.y)});
    // The walk may end early on a new sale or a blocked cell, leaving completed false. The cell
    // count is still set to the full route's length, so a non-zero count means a walk was begun,
    // not that it was finished.
    co_await npc->Walk(points, change, true, completed);
    *cells = static_cast<int>(route->size());
  }

  // Stands for one real-time second in the purchase state, then takes the goods. The state is set
  // first because RotateByDir leaves the animation alone during a purchase.
  engine::Routine BuyFlower() {
    NPCCtrller2* npc = m_NPCCtrller;
    npc->animStateType = NPCAnimStateType::Purchase;
    co_await engine::RealSeconds(1.0f);
    co_await engine::NextFrame();
    // From here the shopper counts as carrying. buyInfo stays set as well, since Shopping still
    // needs it for the buy callback and clears it afterwards.
    npc->ownGoods = npc->buyInfo;
    npc->animStateType = NPCAnimStateType::Idle;
    npc->UpdateWalkState();
  }

  // Brings the shopper from the floor to the door point. mayLeave comes back false when a sale is
  // waiting to be fetched, and Shopping then sends the shopper back to the stands.
  engine::Routine ExitShop(bool* mayLeave) {
    NPCCtrller2* npc = m_NPCCtrller;
    *mayLeave = true;
    const ShopWalkGrid& grid = SharedWalk().Refresh();
    // A shopper already outside the shop's rectangle, whose end cells count as inside, has nothing
    // left to walk here and may leave at once.
    const Grid here = npc->currentGrid();
    if (grid.valid && (here.x < grid.start.x || here.y < grid.start.y || here.x > grid.end.x || here.y > grid.end.y))
      co_return;
    const Grid inner = npc->innerDoorOpenPos();
    auto openAtInner = [npc, inner](const Grid&, const Grid& now) {
      if (SameGrid(now, inner)) npc->SendDoor(true);
    };
    if (inner.x < here.x) {
      npc->UpdateWalkState();
      if (npc->listShopPath().empty()) co_return;
      bool done = false;
      std::vector<engine::Vec2> toDoor(1, npc->listShopPath().back());
      co_await npc->Walk(toDoor, openAtInner, false, &done);
      co_return;
    }
    int failures = 0;
    while (true) {
      // Tested at the start of each round, because a sale can be assigned while the shopper is
      // walking or idling between failed tries.
      if (npc->buyInfo && !npc->ownGoods) {
        *mayLeave = false;
        co_return;
      }
      bool completed = false;
      int cells = 0;
      co_await WalkTo(inner, true, true, openAtInner, &completed, &cells);
      if (completed) {
        npc->UpdateWalkState();
        bool done = false;
        // The last stretch runs from the inner cell straight to the door point without a path
        // search, and so with no blocked-route failure to retry.
        std::vector<engine::Vec2> out;
        out.emplace_back(static_cast<float>(npc->currentGrid().x), static_cast<float>(npc->currentGrid().y));
        out.push_back(npc->listShopPath().back());
        std::function<void(const Grid&, const Grid&)> none;
        co_await npc->Walk(out, none, false, &done);
        co_return;
      }
      // A way to the door that stays shut: after a few failed tries the shopper is put on the
      // door point, so a carrying shopper never stays stuck inside.
      if (++failures >= 3 && !npc->listShopPath().empty()) {
        // PlaceAt reports no cell change, so the callback that would open the door does not run
        // and the event is sent by hand.
        npc->SendDoor(true);
        npc->PlaceAt(npc->listShopPath().back());
        co_return;
      }
      // After a failed try the shopper goes elsewhere first, so the next search for the door
      // starts from another cell and the layout has time to change.
      co_await WalkTo(std::nullopt, true, true, nullptr, &completed, &cells);
      if (cells == 0 && !npc->ownGoods) co_await npc->IdleCoroutine(false);
      else if (cells == 0) co_await npc->IdleCoroutine(false);
    }
  }

  // The whole stay in the shop: step in, wander until the leave time or a purchase, then walk out.
  // A sale assigned during the way out restarts the stay instead of ending it.
  engine::Routine Shopping() {
    NPCCtrller2* npc = m_NPCCtrller;
    const Grid inner = npc->innerDoorOpenPos();
    bool entered = false;
    int cells = 0;
    // The first leg goes straight from the door point to the inner cell, without a path search,
    // and shuts the door on arrival.
    co_await WalkTo(inner, false, true, [npc, inner](const Grid&, const Grid& now) {
      if (SameGrid(now, inner)) npc->SendDoor(false);
    }, &entered, &cells);
    // Something blocked the first steps, so the shopper gives up on shopping and heads out.
    if (!entered) {
      npc->SetInShop(false);
      bool mayLeave = true;
      co_await ExitShop(&mayLeave);
      npc->stateCtrller().NextState();
      co_return;
    }
    while (true) {
      npc->SetInShop(true);
      NPCBuyInfoPtr remembered;
      // An open sale keeps the shopper inside past its leave time, so goods already assigned to it
      // are still fetched.
      while (RealNow() < npc->leaveTownTime() || npc->buyInfo) {
        bool completed = false;
        co_await WalkTo(std::nullopt, true, true, nullptr, &completed, &cells);
        // Buying takes two rounds: the sale must have been remembered before the walk that reaches
        // the stand. A sale that cuts a walk short is remembered at once, the next round walks to
        // the stand, and arriving there buys. A sale swapped for another in between fails the
        // comparison and is walked to afresh.
        if (completed && remembered && npc->buyInfo == remembered) {
          co_await BuyFlower();
          // Without config data the callback runs; with it, the config's flag decides.
          if ((!npc->m_ConfigData || npc->m_ConfigData->isInvokeBuyCallback) && npc->buyInfo && npc->buyInfo->buyCallback) {
            // A throwing callback must not end the visit, because the lines after it still have to
            // clear the sale and send the shopper out.
            try {
              npc->buyInfo->buyCallback();
            } catch (...) {
            }
          }
          // ownGoods keeps the bought goods. Clearing buyInfo lets the exit proceed, and the break
          // ends the stay even if leave time remains.
          npc->buyInfo = nullptr;
          break;
        }
        // Either the walk was cut short by the new sale or it reached the stand with the sale not
        // yet remembered. Both cases only note the sale and go round again.
        if (npc->buyInfo && cells != 0) {
          remembered = npc->buyInfo;
          continue;
        }
        if (npc->buyInfo && completed && cells == 0) {
          remembered = npc->buyInfo;  // already on the chosen cell: buys at once on the next round
          continue;
        }
        // With fewer than two walkable cells there is nowhere else to stroll to, so the shopper
        // stands and idles.
        if (SharedWalk().grid.walkable.size() < 2 || !NPCManager2::Instance()->GetIdleNPCAt()) {
          co_await npc->IdleCoroutine(false);
        } else {
          // Passing false for canBuyGoods makes this a stroll to a random cell, even when a sale
          // has just come in.
          co_await WalkTo(std::nullopt, true, false, nullptr, &completed, &cells);
          if (cells == 0) co_await npc->IdleCoroutine(false);
        }
        // Picks up a sale that arrived during the idle or the stroll, so that the next round's
        // arrival at the stand can buy at once.
        remembered = npc->buyInfo;
      }
      npc->SetInShop(false);
      bool mayLeave = true;
      co_await ExitShop(&mayLeave);
      // The loop repeats only when ExitShop refused and the sale is still there; the shopper then
      // counts as in the shop again.
      if (mayLeave || !npc->buyInfo) break;
    }
    npc->stateCtrller().NextState();
  }
};
}  // namespace

// The anchor for speech bubbles: the child named "top", looked up on first use and kept. Without
// such a child the object's own position serves, and the lookup is tried again on the next call.
engine::Vec3 NPCBase::topPos() const {
  if (!m_GOTopPos)
    if (engine::Object* top = object().Find("top")) m_GOTopPos = top;
  const engine::Object* at = m_GOTopPos ? m_GOTopPos.get() : &object();
  return at->transform().position();
}

engine::Vec2 NPCBase::topScreenPos() const {
  const engine::world::MapCamera* cam = engine::world::MapCamera::main();
  if (!cam) return {};
  const engine::Vec3 s = cam->WorldToScreenPoint(topPos());
  return {s.x, s.y};
}

// Picks a line other than the last one spoken. With three lines and index 1 spoken last, the
// choice is between 0 and 2; with two lines they alternate. No config or no lines gives an empty
// text.
std::string NPCBase::TalkingTxt() {
  if (!m_ConfigData || m_ConfigData->talkingTxt.empty()) return {};
  const auto& list = m_ConfigData->talkingTxt;
  std::string id;
  if (list.size() == 1) {
    id = list[0];
  } else {
    std::vector<int> choices;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
      if (i != m_LastTalkingIdx) choices.push_back(i);
    const int pick = choices[std::uniform_int_distribution<int>(0, static_cast<int>(choices.size()) - 1)(
        NPCManager2::Instance()->random())];
    m_LastTalkingIdx = pick;
    id = list[pick];
  }
  auto* cm = Bellmeadow::Config::ConfigManager::Instance();
  // Without a config manager the bare text id is shown in place of the translated line.
  return cm ? cm->GetLanguageTxt(id) : id;
}

float NPCBase::_talkingDeltaTime() {
  const auto [lo, hi] = m_TalkingDeltaTime;
  if (hi <= lo) return lo;
  // The draw is over [lo, hi), so the upper end is moved one step up to include hi.
  return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(NPCManager2::Instance()->random());
}

// Called when an idle without goods begins. A zero time means nothing is scheduled yet, so the
// first call only sets the time and the shopper does not speak straight away.
void NPCBase::_CheckTalking() {
  const float now = RealNow();
  if (m_NextTalkingTime == 0) {
    m_NextTalkingTime = now + _talkingDeltaTime();
    return;
  }
  if (now < m_NextTalkingTime) return;
  // The next time is set before the attempt, so a talk the manager refuses also waits a full
  // interval.
  m_NextTalkingTime = now + _talkingDeltaTime();
  _StartTalking(TalkingTxt(), TalkingDurationTime);
}

// The manager must grant a talker slot first; _StopTalking gives it back. False means the shopper
// is already talking or got no slot, and nothing was started.
bool NPCBase::_StartTalking(const std::string& text, float seconds) {
  if (m_IsTalking || !NPCManager2::Instance()->NPCStartTalking(this)) return false;
  m_IsTalking = true;
  m_TalkingEnumerator = engine::StartRoutine(this, Talking(text, seconds));
  return true;
}

// The text is taken by value because the routine outlives the call that started it. The talk lasts
// until its bubble is gone, not for a counted time here.
engine::Routine NPCBase::Talking(std::string text, float seconds) {
  m_IsBubbleShowing = true;
  // The bubble's callback may come after the shopper is gone, so it holds a Ref and checks it
  // instead of capturing this.
  engine::Ref<NPCBase> self(this);
  NPCTalkUI* bubble = NPCTalkUIHelper::Instance()->ShowTalkUI(this, seconds, text, [self] {
    if (NPCBase* n = self.get()) n->m_IsBubbleShowing = false;
  });
  // Without a bubble the talk ends at once, so the talker slot is not held.
  if (!bubble) m_IsBubbleShowing = false;
  engine::Ref<NPCTalkUI> shown(bubble);
  // A bubble taken back without its callback (the pool cleared) ends the talk too.
  const std::function<bool()> over = [this, &shown] { return !m_IsBubbleShowing || !shown || shown->target() != this; };
  co_await engine::UntilFn(over);
  m_IsBubbleShowing = false;
  // The handle is cleared first, since _StopTalking would otherwise stop the routine that is
  // calling it.
  m_TalkingEnumerator = {};
  _StopTalking();
}

void NPCBase::_StopTalking() {
  if (m_TalkingEnumerator) engine::StopRoutine(m_TalkingEnumerator);
  m_TalkingEnumerator = {};
  m_IsTalking = false;
  // On teardown the manager may be gone already, so its existence is checked before its slot is
  // released.
  if (NPCManager2::Exists()) NPCManager2::Instance()->NPCStopTalking(this);
}

void NPCState::OnLeave() {
  if (routine_) engine::StopRoutine(routine_);
  routine_ = {};
}

void NPCStateCtrller::Register(std::unique_ptr<NPCState> s) { states_.push_back(std::move(s)); }
void NPCStateCtrller::Link(NPCStateType from, NPCStateType to) { links_.emplace_back(from, to); }
// Leaves the running state first, so two state routines do not run side by side. A state that was
// not registered leaves the controller with none current. The start cell reaches just this first
// state.
void NPCStateCtrller::Start(NPCStateType s, std::optional<Grid> startGrid) {
  Stop();
  for (auto& st : states_)
    if (st->type() == s) current_ = st.get();
  if (current_) current_->OnEnter(startGrid);
}
// Follows the link from the current state; should several links share a source, the last one
// registered wins. Without a link the controller ends up with no state.
void NPCStateCtrller::NextState() {
  if (!current_) return;
  NPCState* from = current_;
  NPCState* to = nullptr;
  for (auto& [a, b] : links_)
    if (a == from->type())
      for (auto& st : states_)
        if (st->type() == b) to = st.get();
  // The successor becomes current before the old state is left and the new one entered, so code
  // run by either already sees it.
  current_ = to;
  from->OnLeave();
  if (to) to->OnEnter(std::nullopt);
}
void NPCStateCtrller::Stop() {
  if (current_) current_->OnLeave();
  current_ = nullptr;
}

void ShopWalkGrid::Rebuild() {
  Grid s, e;
  const std::vector<Grid>* cells = FlowerShopWalkableCells(s, e);
  // Built from that layout already: nothing to do.
  const unsigned long made = FlowerShopLayoutVersion();
  if (made == layout) return;
  // The version is recorded even when there are no cells, so a missing shop is not rebuilt again
  // until its layout version changes.
  layout = made;
  valid = false;
  walkable.clear();
  if (!cells) return;
  valid = true;
  // The cells and their keys stay while the shop's rectangle does; only what blocks is redone.
  const bool same = !data.empty() && start.x == s.x && start.y == s.y && end.x == e.x && end.y == e.y;
  start = s;
  end = e;
  // Both end cells belong to the shop: start 2 and end 6 make a width of 5. The clamping to zero
  // below covers a reversed rectangle.
  const int w = end.x - start.x + 1, h = end.y - start.y + 1;
  if (!same) data.assign(static_cast<std::size_t>(std::max(0, h)), {});
  for (int y = start.y; y <= end.y; ++y) {
    auto& row = data[static_cast<std::size_t>(y - start.y)];
    if (!same) row.resize(static_cast<std::size_t>(std::max(0, w)));
    for (int x = start.x; x <= end.x; ++x) {
      NPCPathPoint& p = row[static_cast<std::size_t>(x - start.x)];
      if (!same) {
        p.grid = Grid(x, y);
        p.gridKey = NPCGridKey(x, y);
      }
      // Every cell starts blocked, and the loop below opens the listed ones. This also clears what
      // an earlier layout left open when the rows are reused.
      p.blockType = 1;
    }
  }
  for (const Grid& g : *cells)
    if (g.x >= start.x && g.x <= end.x && g.y >= start.y && g.y <= end.y) {
      // Rows go by y and columns by x, both counted from start: with start (2,3), cell (5,4) is
      // data[1][3]. Listed cells outside the rectangle are dropped, which keeps these indexes in
      // range.
      data[static_cast<std::size_t>(g.y - start.y)][static_cast<std::size_t>(g.x - start.x)].blockType = 0;
      walkable.push_back(g);
    }
}

// True only in the Leave state; the walk from the shop floor to the door still belongs to Shopping
// and gives false.
bool NPCCtrller2::isLeavingShop() const {
  return m_StateCtrller.current() && m_StateCtrller.current()->type() == NPCStateType::Leave;
}

// Begins a visit, and can be used again for a later one: the times and flags are set afresh, while
// the states are registered just once. The path has to be built before the controller starts,
// since the first state reads it at once.
void NPCCtrller2::StartState(std::shared_ptr<NPCConfigData> data) {
  m_ConfigData = std::move(data);
  m_IsInTown = true;
  m_IsInShop = false;
  // The stay is measured in real time from now. Without config data it is zero, so the shopper
  // leaves unless a sale holds it.
  m_LeaveTownTime = RealNow() + (m_ConfigData ? RandomRange(NPCManager2::Instance()->random(), m_ConfigData->lifeTime) : 0);
  // An x of -1 marks that no free cell is known yet; CheckCurrentGridBlock tests for it before
  // stepping back.
  m_LastGrid = Grid(-1, -1);
  if (!statesMade_) {
    statesMade_ = true;
    m_StateCtrller.Register(std::make_unique<NPCEnterTownState>(NPCStateType::Enter, this));
    m_StateCtrller.Register(std::make_unique<NPCShoppingState>(NPCStateType::Shopping, this));
    m_StateCtrller.Register(std::make_unique<NPCLeaveTownState>(NPCStateType::Leave, this));
    m_StateCtrller.Link(NPCStateType::Enter, NPCStateType::Shopping);
    m_StateCtrller.Link(NPCStateType::Shopping, NPCStateType::Leave);
  }
  BuildListShopPath();
  std::optional<Grid> start;
  if (m_ConfigData && m_ConfigData->hasStartGrid) start = Grid(m_ConfigData->startGrid.first, m_ConfigData->startGrid.second);
  if (start) m_CurrGrid = *start;
  if (MapCtrller* map = MapCtrller::I) map->depth.AddMovingThing(this);
  m_StateCtrller.Start(static_cast<NPCStateType>(m_StartState), start);
  CheckFastWalk();
}

void NPCCtrller2::StopState() { m_StateCtrller.Stop(); }

void NPCCtrller2::LeaveTown() {
  m_IsInTown = false;
  // This stops the Leave state's own routine and leaves no state current, so the callback runs
  // after the visit has fully ended.
  m_StateCtrller.Stop();
  if (leaveTownCallback) leaveTownCallback(defId(), this);
}

// Makes the walk from the town to the shop: entrance, a corner if needed, then the door point. It
// also sets the cells that open and close the door. With fewer than two door cells the path holds
// at most the entrance, and the two door cells keep their former values.
void NPCCtrller2::BuildListShopPath() {
  m_ListShopPath.clear();
  if (!m_ConfigData) return;
  auto& rng = NPCManager2::Instance()->random();
  std::optional<engine::Vec2> entrance;
  if (!m_ConfigData->bellmeadowEntrance.empty()) {
    const Grid& e = m_ConfigData->bellmeadowEntrance[std::uniform_int_distribution<int>(0, 998)(rng) %
                                                     m_ConfigData->bellmeadowEntrance.size()];
    entrance = engine::Vec2{static_cast<float>(e.x), static_cast<float>(e.y)};
    m_ListShopPath.push_back(*entrance);
  }
  const auto& doors = m_ConfigData->shopDoors;
  if (doors.size() < 2) return;
  // The door point lies 70 percent of the way between the two door cells. For doors (10,4) and
  // (10,6) that is (10,5.4); in the second branch below it becomes (11,5.4), with the outdoor
  // point at (11,3.4) and the inner cell at (9,5).
  engine::Vec2 p{doors[0].x + (doors[1].x - doors[0].x) * 0.7f, doors[0].y + (doors[1].y - doors[0].y) * 0.7f};
  FlowerShopCtrller* shop = m_ConfigData->flowerShopCtrller.get();
  const Grid pc(static_cast<int>(p.x), static_cast<int>(p.y));
  if (shop && shop->GetDoorOrWallOrient(pc) == 1) {
    m_OutdoorOpenPos = {p.x, p.y + 3};
    m_InnerdoorOpenPos = Grid(static_cast<int>(p.x), static_cast<int>(p.y) - 1);
  } else {
    p.x += 1;
    m_OutdoorOpenPos = {p.x, p.y - 2};
    m_InnerdoorOpenPos = Grid(static_cast<int>(p.x) - 2, static_cast<int>(p.y));
  }
  // A fractional y moves the inner cell up by one, since the casts above cut the fraction off: for
  // 5.4 the inner cell (9,5) becomes (9,6).
  if (p.y > static_cast<float>(static_cast<int>(p.y))) m_InnerdoorOpenPos.y += 1;
  m_ListShopPath.push_back(p);
  // The corner keeps the walk in two straight legs: from entrance (20,2) to door point (11,5.4) it
  // adds (11,2) just before the door point. That second leg crosses the outdoor cell (11,3), which
  // is what opens the door.
  if (entrance && static_cast<int>(entrance->y) != static_cast<int>(p.y))
    m_ListShopPath.insert(m_ListShopPath.end() - 1, engine::Vec2{static_cast<float>(static_cast<int>(p.x)), entrance->y});
}

// Keeps the exact position, the rounded cell and the drawn object in step, so moves should go
// through here. Positions are in cells, and fractions are kept in pos_.
void NPCCtrller2::PlaceAt(engine::Vec2 cell) {
  pos_ = cell;
  // The cell by its coordinates alone (no server cell id), written only when it changes.
  const int x = RoundCell(cell.x), y = RoundCell(cell.y);
  if (x != m_CurrGrid.x || y != m_CurrGrid.y) m_CurrGrid = Grid(x, y);
  else if (m_CurrGrid.cellId) m_CurrGrid.cellId.reset();
  const engine::Vec2 w = MapMath::Grid2WorldPosition(cell.x, cell.y);
  engine::Transform& t = object().transform();
  // The z stays as it is, because SetZ manages the drawing depth separately.
  t.SetLocalPosition({w.x, w.y, t.localPosition().z});
}

// Shoppers with a sale to fetch hurry, others walk at normal speed. The scale is worked out on
// this call, so a later change of buyInfo needs another one; without the config flag it is left as
// it was.
void NPCCtrller2::CheckFastWalk() {
  if (m_ConfigData && m_ConfigData->forceCheckFastWalk) m_CurrFastWalkScale = buyInfo ? m_FastWalkScale : 1.0f;
}

namespace {
// The hand slots the carried goods are shown on, each showing the attachment of its own name:
// the wrapping's back behind the flower, its front before it.
constexpr const char* kFlowerSlot = "change3/flower";
constexpr const char* kFrontWrapSlot = "change1/0001-1";
constexpr const char* kBackWrapSlot = "change2/0001-2";

void DefaultSlotEntry(SkeletonAnimSlotRegionChangerData& e, const char* slot, engine::Vec2 offset, float rotation) {
  // Entries marked to use their own values are left untouched by the defaults.
  if (e.useInspectorValue) return;
  e.slotName = slot;
  e.attachmentName = slot;
  e.offset = offset;
  e.rotation = rotation;
}
}  // namespace

void NPCCtrller2::InitSlotChangerData() {
  for (auto* e : {&m_SlotChangerData, &m_SlotChangerDataBack}) DefaultSlotEntry(*e, kFlowerSlot, {57.48f, 3.95f}, -86.67f);
  for (auto* e : {&m_SlotFrontPackageChangerData, &m_SlotFrontPackageChangerDataBack})
    DefaultSlotEntry(*e, kFrontWrapSlot, {47.64f, 5.39f}, -82.91f);
  for (auto* e : {&m_SlotBackPackageChangerData, &m_SlotBackPackageChangerDataBack})
    DefaultSlotEntry(*e, kBackWrapSlot, {48.11f, 6.38f}, -82.91f);
}

// Finds the front and back animation players once, on first use. The methods that play or turn
// call it first, so nobody needs to prepare the shopper. A view missing on that first call stays
// without a player.
void NPCCtrller2::InitPlayers() {
  if (playersFound_) return;
  playersFound_ = true;
  // A view without skeleton data shows the stand-in figure (its picture by the template's name,
  // "_back" for the back view) with the hand slots, playing the animation table's names.
  std::vector<std::string> anims;
  for (const auto& r : m_ListStateAnimMap) anims.push_back(r.anim);
  auto find = [this, &anims](const char* child, const std::string& picture) -> engine::skeleton::SkeletonAnimationPlayer* {
    engine::Object* o = object().Find(child);
    if (!o) return nullptr;
    if (auto* p = o->GetComponent<engine::skeleton::SkeletonAnimationPlayer>()) return p;
    return StandInFigure(o, object().name(), picture, {kBackWrapSlot, kFlowerSlot, kFrontWrapSlot}, anims);
  };
  m_AnimPlayer = find("animator", object().name());
  m_BackAnimPlayer = find("back_animator", object().name() + "_back");
  auto changer = [](engine::skeleton::SkeletonAnimationPlayer* p) -> SkeletonAnimSlotRegionChanger* {
    if (!p) return nullptr;
    auto* c = p->object().GetComponent<SkeletonAnimSlotRegionChanger>();
    // The view's object may lack a slot changer; one is added then, and a player already assigned
    // to an existing changer is kept.
    if (!c) c = p->object().AddComponent<SkeletonAnimSlotRegionChanger>();
    if (!c->m_AnimPlayer) c->m_AnimPlayer = p;
    return c;
  };
  m_SlotChanger = changer(m_AnimPlayer.get());
  m_BackSlotChanger = changer(m_BackAnimPlayer.get());
  InitSlotChangerData();
}

SkeletonAnimSlotRegionChanger* NPCCtrller2::slotChanger() const {
  return m_IsTurnBack ? m_BackSlotChanger.get() : m_SlotChanger.get();
}

std::vector<SkeletonAnimSlotRegionChangerData> NPCCtrller2::CarriedGoodsEntries(const NPCBuyInfo& goods) const {
  // The back view's set has no skeleton data of its own here, so both views take the front set.
  SkeletonAnimSlotRegionChangerData flower = m_SlotChangerData.Clone(), front = m_SlotFrontPackageChangerData.Clone(),
                                    back = m_SlotBackPackageChangerData.Clone();
  flower.spriteName = SkeletonResources::Format(m_SlotResFormat, ID::ResouceId(goods.flowerDefId));
  flower.bundleName = "goodssprite_sprite/" + flower.spriteName;
  // A packageDefId of -1 means no wrapping was chosen, and the default picture name is used for
  // both front and back.
  const std::string wrapping = goods.packageDefId == -1 ? std::string("default_wrapping") : ID::ResouceId(goods.packageDefId);
  front.spriteName = SkeletonResources::Format(m_SlotFrontPackageResFormat, wrapping);
  front.bundleName = "goodssprite_package/" + front.spriteName;
  back.spriteName = SkeletonResources::Format(m_SlotBackPackageResFormat, wrapping);
  back.bundleName = "goodssprite_package/" + back.spriteName;
  for (auto* e : {&flower, &front, &back}) e->useAtlas = false;
  return {front, flower, back};
}

std::vector<std::string> NPCCtrller2::HeldPictures() const {
  std::vector<std::string> out;
  if (const SkeletonAnimSlotRegionChanger* c = slotChanger())
    for (const auto& e : c->ShownEntries()) out.push_back(e.spriteName);
  return out;
}

// More than a lookup: it draws a random row among the fitting ones and, for flowers, also puts the
// pictures into the hands of the view now shown. It therefore has to run again whenever the view
// turns.
NPCCtrller2::WalkAnim NPCCtrller2::GetWalkStateAnim() {
  WalkAnim out;
  const bool flower = ownGoods && MainType(ownGoods->flowerDefId) == 40;
  out.row = GetAnimByStateType(!ownGoods ? NPCAnimStateType::Walk
                               : flower  ? NPCAnimStateType::WalkWithFlower
                                         : NPCAnimStateType::WalkWithItem,
                               "");
  if (out.row) {
    out.anim = out.row->anim;
    out.skin = out.row->skin;
  }
  if (!flower) return out;
  if (SkeletonAnimSlotRegionChanger* changer = slotChanger()) {
    const auto entries = CarriedGoodsEntries(*ownGoods);
    // Every picture missing: the row's own skin stays.
    if (changer->Change(entries, "new skin").size() < entries.size()) out.skin = "new skin";
  }
  return out;
}

engine::skeleton::SkeletonAnimationPlayer* NPCCtrller2::animPlayer() const {
  return m_IsTurnBack ? m_BackAnimPlayer.get() : m_AnimPlayer.get();
}

// An upward direction shows the back view. The front view is mirrored when heading right and the
// back view when heading left: (1,-1) gives front and mirrored, (-1,1) gives back and mirrored,
// (-1,-1) gives front unmirrored. An x of zero counts as left.
void NPCCtrller2::RotateByDir(engine::Vec2 dir) {
  InitPlayers();
  const bool back = dir.y > 0, flip = (dir.x <= 0) == (dir.y > 0);
  // Clearing faced_ makes the next call count as a change even if the view is the same; Walk uses
  // this after a pause.
  const bool changed = !faced_ || back != m_IsTurnBack;
  faced_ = true;
  m_IsTurnBack = back;
  m_IsFlipX = flip;
  if (!m_AnimPlayer.get()) return;
  m_AnimPlayer->object().SetActive(!back);
  if (engine::skeleton::SkeletonAnimationPlayer* b = m_BackAnimPlayer.get()) b->object().SetActive(back);
  // The newly shown view has to be given its walk animation. An idle or a purchase in progress is
  // not overridden, and turning within the same view does not restart the animation.
  if (changed && animStateType != NPCAnimStateType::Idle && animStateType != NPCAnimStateType::Purchase) UpdateWalkState();
  if (engine::skeleton::SkeletonAnimationPlayer* shown = animPlayer())
    if (auto* skel = shown->object().GetComponent<engine::skeleton::SkeletonAnimation>()) skel->SetFlipX(flip);
}

// Picks the walking state from what is carried and plays its animation on the visible view. The
// state is set even when there is no player, because the tap and turning code read it.
void NPCCtrller2::UpdateWalkState() {
  if (!ownGoods) animStateType = NPCAnimStateType::Walk;
  else animStateType = MainType(ownGoods->flowerDefId) == 40 ? NPCAnimStateType::WalkWithFlower : NPCAnimStateType::WalkWithItem;
  InitPlayers();
  engine::skeleton::SkeletonAnimationPlayer* player = animPlayer();
  if (!player) return;
  const WalkAnim walk = GetWalkStateAnim();
  if (walk.row) player->Play(walk.anim, 0, true, nullptr, walk.skin.empty() ? "default" : walk.skin, true, false);
}

// Picks at random among the rows fitting the state, the current view and, if given, the name. The
// result is null when none fits, and otherwise points into the row table, so it holds only while
// that table is unchanged. Three rows share the 999 draws evenly, 333 each.
const NPCStateAnimMap* NPCCtrller2::GetAnimByStateType(NPCAnimStateType t, const std::string& name) const {
  std::vector<const NPCStateAnimMap*> rows;
  for (const auto& r : m_ListStateAnimMap) {
    const bool view = r.turnType == NPCTurnType::All || (r.turnType == NPCTurnType::TurnBack && m_IsTurnBack) ||
                      (r.turnType == NPCTurnType::NoTurn && !m_IsTurnBack);
    if (r.stateType == t && (name.empty() || r.anim == name) && view) rows.push_back(&r);
  }
  if (rows.empty()) return nullptr;
  return rows[std::uniform_int_distribution<int>(0, 998)(NPCManager2::Instance()->random()) % rows.size()];
}

// Stands still for one idle animation, or for a random time when there is none to play. A pause
// without a marked animation ends after a single frame instead. The closing frame wait makes every
// call yield, which the visit loops depend on.
engine::Routine NPCCtrller2::IdleCoroutine(bool pause) {
  const float idle = m_ConfigData ? RandomRange(NPCManager2::Instance()->random(), m_ConfigData->idleStayTime) : 0.0f;
  // Set before any turn below, so that RotateByDir does not start a walk animation over the idle.
  animStateType = NPCAnimStateType::Idle;
  InitPlayers();
  const NPCStateAnimMap* row = nullptr;
  if (ownGoods) {
    // The walk row (the hands re-skinned as for walking), played with the row's own skin.
    row = GetWalkStateAnim().row;
  } else {
    // A pause faces front and plays one of the pause animations.
    if (pause && m_IsTurnBack) RotateByDir({m_IsFlipX ? 1.0f : -1.0f, -1.0f});
    std::string name;
    if (pause) {
      std::vector<const NPCStateAnimMap*> marked;
      for (const auto& r : m_ListStateAnimMap)
        if (r.stateType == NPCAnimStateType::Idle && r.isPauseWalking) marked.push_back(&r);
      if (!marked.empty())
        name = marked[std::uniform_int_distribution<int>(0, 998)(NPCManager2::Instance()->random()) % marked.size()]->anim;
    }
    if (!pause || !name.empty()) row = GetAnimByStateType(NPCAnimStateType::Idle, name);
    _CheckTalking();
  }
  engine::skeleton::SkeletonAnimationPlayer* player = animPlayer();
  if (player && row) {
    // Named copies: the row table may change while the animation plays.
    const std::string anim = row->anim, skin = row->skin.empty() ? std::string("default") : row->skin;
    co_await player->PlayCoroutine(anim, 1, true, skin);
  } else if (!pause) {
    co_await engine::RealSeconds(idle);
  }
  co_await engine::NextFrame();
}

void NPCCtrller2::OnTap() {
  if (canClick) _StartPauseWalking();
}

// A tap has no effect on a shopper who carries goods, is idling or is paused already. The flag set
// here is what makes Walk hold its position.
void NPCCtrller2::_StartPauseWalking() {
  if (ownGoods || animStateType == NPCAnimStateType::Idle || m_IsWalkingPause) return;
  m_IsWalkingPause = true;
  if (m_WalkingPauseEnumerator) engine::StopRoutine(m_WalkingPauseEnumerator);
  m_WalkingPauseEnumerator = engine::StartRoutine(this, PauseWalking());
}

engine::Routine NPCCtrller2::PauseWalking() {
  co_await IdleCoroutine(true);
  // The handle is dropped first so that _StopPauseWalking does not stop the routine it is called
  // from; it then just clears the flag that holds the walk.
  m_WalkingPauseEnumerator = {};
  _StopPauseWalking();
}

void NPCCtrller2::_StopPauseWalking() {
  if (m_WalkingPauseEnumerator) engine::StopRoutine(m_WalkingPauseEnumerator);
  m_WalkingPauseEnumerator = {};
  m_IsWalkingPause = false;
}

// Moves through the points in order, one step a frame, calling change whenever the cell differs
// after a step. completed turns true only after the last point; a blocked cell or, with
// breakOnPurchase, a new sale inside the shop ends it early. The caller's completed must outlive
// the routine.
engine::Routine NPCCtrller2::Walk(std::vector<engine::Vec2> points, std::function<void(const Grid&, const Grid&)> change,
                                  bool breakOnPurchase, bool* completed) {
  *completed = false;
  // A sale already open at the start is the reason for the walk, so only one that arrives on the
  // way may interrupt it.
  const bool hadSale = buyInfo != nullptr;
  bool waited = false;
  // A negative x means the shopper has no place yet, so it is put on the first point instead of
  // walking there.
  if (pos_.x < 0 && !points.empty()) PlaceAt(points.front());
  // The walk starts from where the shopper stands.
  if (!IsShopGridBlock(m_CurrGrid)) m_LastGrid = m_CurrGrid;
  for (const engine::Vec2& target : points) {
    bool facing = false;
    while (true) {
      const float dx = target.x - pos_.x, dy = target.y - pos_.y;
      const float dist = std::sqrt(dx * dx + dy * dy);
      // Points closer than this count as reached, which also avoids dividing by a zero distance
      // further down.
      if (dist < 1e-4f) break;
      if (!facing) {
        facing = true;
        RotateByDir({dx, dy});
      }
      co_await engine::NextFrame();
      waited = true;
      // A tap pause holds the walk; afterwards the shopper faces its leg and walks on.
      if (m_IsWalkingPause) {
        while (m_IsWalkingPause) co_await engine::NextFrame();
        animStateType = NPCAnimStateType::Walk;
        // During the pause the shopper may have been turned to the front, so the facing is marked
        // stale and the leg's direction is applied again.
        faced_ = false;
        RotateByDir({target.x - pos_.x, target.y - pos_.y});
        UpdateWalkState();
      }
      const float step = engine::Time::deltaTime() * m_WalkSpeed * m_CurrFastWalkScale;
      const int beforeX = m_CurrGrid.x, beforeY = m_CurrGrid.y;
      // A step that would overshoot lands exactly on the point: with 0.3 left and a step of 0.5
      // the shopper stops there, and the remaining 0.2 is not carried into the next leg.
      if (step >= dist) PlaceAt(target);
      else PlaceAt({pos_.x + dx / dist * step, pos_.y + dy / dist * step});
      if (beforeX != m_CurrGrid.x || beforeY != m_CurrGrid.y) {
        const Grid before(beforeX, beforeY);
        // Never onto a blocked cell of the shop (a thing put there meanwhile): back onto a free
        // cell, and the walk fails.
        if (CheckCurrentGridBlock()) co_return;
        if (change) change(before, m_CurrGrid);
        // Tested only on a cell change, so an interrupted walk ends just inside a new cell.
        // completed stays false, which is how Shopping sees the interruption.
        if (breakOnPurchase && isInShop() && !hadSale && buyInfo) co_return;
      }
    }
  }
  // A walk that had nowhere to go still takes its frame, so no visit loop runs without one.
  if (!waited) co_await engine::NextFrame();
  *completed = true;
}

bool NPCCtrller2::IsShopGridBlock(const Grid& cell) const {
  // The row of the shopper's door point is never blocked for it.
  if (!m_ListShopPath.empty() && CellOf(m_ListShopPath.back()).y == cell.y) return false;
  return FlowerShopCellBlocked(cell);
}

// Remembers the last free cell and undoes a step onto a blocked one. True means the walk must
// fail, even when no free cell was found and the shopper stays where it is.
bool NPCCtrller2::CheckCurrentGridBlock() {
  const Grid cell = m_CurrGrid;
  if (SameGrid(cell, m_LastGrid)) return false;
  if (!IsShopGridBlock(cell)) {
    m_LastGrid = cell;
    return false;
  }
  std::optional<Grid> to;
  // The remembered cell may have been blocked since, so it is tested again before the shopper is
  // sent back to it.
  if (m_LastGrid.x != -1 && !IsShopGridBlock(m_LastGrid)) to = m_LastGrid;
  Grid s, e;
  // Looks up to 3 cells each way, leaving out the rectangle's border: for x 10 in a shop from 4 to
  // 12 it tries 7 to 11. The first free cell in x, then y order is taken, which need not be the
  // nearest.
  if (!to && FlowerShopRect(s, e))
    for (int x = std::max(cell.x - 3, s.x + 1); !to && x <= std::min(cell.x + 3, e.x - 1); ++x)
      for (int y = std::max(cell.y - 3, s.y + 1); !to && y <= std::min(cell.y + 3, e.y - 1); ++y)
        if (!IsShopGridBlock(Grid(x, y))) to = Grid(x, y);
  if (to) PlaceAt({static_cast<float>(to->x), static_cast<float>(to->y)});
  return true;
}

// Announces the door with this shopper's passer id and also records the event in doorEvents.
void NPCCtrller2::SendDoor(bool open) {
  doorEvents.push_back(open ? "open" : "close");
  Messenger::Broadcast(open ? FlowerShopOpenDoorEvent::OpenDoor : FlowerShopOpenDoorEvent::CloseDoor,
                       {passerId()});
}

// Undoes the depth registration made in StartState and ends talk and pause, so the talker slot is
// released and no pause flag remains for the next visit.
void NPCCtrller2::OnDisable() {
  if (MapCtrller* map = MapCtrller::I) map->depth.DelThing(this);
  _StopTalking();
  _StopPauseWalking();
  for (SkeletonAnimSlotRegionChanger* c : {m_SlotChanger.get(), m_BackSlotChanger.get()})
    if (c) c->ClearCache();
}

int NPCCtrller2::priority() const {
  // Falls from 30000 to 20000 as the shopper moves up within its cell; the run's index (modulo
  // 10) and the NPC id keep shoppers on one cell apart, all within the walkers' band below the
  // door's 50000.
  const float cellY = MapMath::Grid2WorldPosition(m_CurrGrid).y;
  const float dy = object().transform().localPosition().y - cellY;
  const float t = (std::clamp(dy, -0.64f, 0.64f) + 0.64f) / 1.28f;
  // The cast comes before the multiplication, so the band moves in steps of 1000 and leaves the
  // lower digits to index and id. At the middle of the cell, index 13 and id 205 give 25000 + 3 +
  // 50 = 25053.
  const int band = static_cast<int>(30.0f + (20.0f - 30.0f) * t) * 1000;
  const int index = m_ConfigData ? m_ConfigData->index % 10 : 0;
  const int id = m_ConfigData ? m_ConfigData->defId % 100 : 0;
  return std::clamp(band + index + id * 10, 20000, 30000);
}
float NPCCtrller2::z() const { return object().transform().localPosition().z; }
void NPCCtrller2::SetZ(float z) {
  auto p = object().transform().localPosition();
  object().transform().SetLocalPosition({p.x, p.y, z});
}
float NPCCtrller2::worldX() const { return object().transform().localPosition().x; }
float NPCCtrller2::worldY() const { return object().transform().localPosition().y; }

std::string NPCCtrller2::Describe() const {
  // Indexed by the number of the NPCStateType, so the names must stay in that enum's order.
  static const char* kStates[] = {"Enter", "Shopping", "Leave"};
  std::string s = "shopper " + std::to_string(defId()) + " " + GridText(m_CurrGrid);
  if (m_StateCtrller.current()) s += std::string(" ") + kStates[static_cast<int>(m_StateCtrller.current()->type())];
  if (isInShop()) s += " in shop";
  if (m_IsWalkingPause) s += " paused";
  if (buyInfo) s += " fetching " + std::to_string(buyInfo->flowerDefId);
  if (ownGoods) s += " carrying " + std::to_string(ownGoods->flowerDefId);
  if (const auto held = HeldPictures(); !held.empty()) {
    s += " holds";
    for (const std::string& h : held) s += " " + h;
  }
  if (NPCTalkUIHelper::Exists())
    if (const auto* b = NPCTalkUIHelper::Instance()->BubbleOf(this)) s += " says \"" + b->text() + "\"";
  if (const auto* player = animPlayer(); player && !player->currentAnimationName().empty())
    s += " plays " + player->currentAnimationName() + (m_IsTurnBack ? " back" : "") + (m_IsFlipX ? " mirrored" : "");
  return s;
}
