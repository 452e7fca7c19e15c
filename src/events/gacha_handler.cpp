/*
 * Carries a gacha draw from the button to the granted prize. Window events enter through handler;
 * a draw checks that the event runs and can be paid for, puts the window into its drawing state
 * and sends the request. A well-formed answer charges the price locally, moves the counters and
 * leaves the prizes in m_Reward or m_Rewards. They stay there until the window takes them or
 * closes, or are granted at once if the window is no longer open. Since the local charge waits for
 * the answer, a refused draw takes no price.
 */
#include "src/events/gacha_handler.h"

#include <any>
#include <memory>

#include "engine/core/log.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/request.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/entity.h"
#include "src/data/entity_manager.h"
#include "src/ui/dialogs/dialog_param.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_module.h"

using Json = engine::json::Json;

namespace {
// Does not own the handler: the constructor points it at the newest instance, and it is null while
// there is none.
GachaHandler* gLiveGachaHandler = nullptr;
std::int64_t GachaNow() { return ServerTime::Instance().ServerSecond(); }
constexpr const char* kGachaPanel = "GachaPanel";
void CallGachaPanel(const std::string& op, const Values& args = {}) {
  UIModule::Instance().CallInterface(kGachaPanel, op, args);
}
}  // namespace

// Takes the whole answer or nothing: one bad entry rejects the rest, so no partial list reaches
// the caller. For example [[0, 10000001, 5]] gives one prize at position 0 with entity "10000001"
// and count 5, while a count of 0 there gives nothing.
std::optional<std::vector<GachaRewardInfo>> ReadDrawAnswer(const Json& m) {
  if (!m.is_array()) return std::nullopt;
  std::vector<GachaRewardInfo> out;
  for (const Json& e : m) {
    if (!e.is_array() || e.size() != 3 || !e[0].is_number_integer() || !e[1].is_number_integer() ||
        !e[2].is_number_integer())
      return std::nullopt;
    const std::int64_t id = e[1].get<std::int64_t>(), count = e[2].get<std::int64_t>();
    // The upper limits are the largest 13-digit number and the largest 32-bit int, so int(count)
    // below cannot overflow.
    if (id <= 0 || id > 9'999'999'999'999 || count < 1 || count > 2'147'483'647) return std::nullopt;
    // The answer carries no prize type, so Normal is a placeholder until Send asks the proxy for
    // the type of each item.
    out.emplace_back(e[0].get<int>(), std::to_string(id), int(count), GachaRewardInfo::RewardType::Normal);
  }
  return out;
}

GachaHandler::GachaHandler() {
  RegistEvent<GachaEvent>();
  gLiveGachaHandler = this;
}

GachaHandler::~GachaHandler() {
  // A newer handler may have been made before this one goes; the comparison keeps its pointer from
  // being wiped.
  if (gLiveGachaHandler == this) gLiveGachaHandler = nullptr;
}

GachaHandler* GachaHandler::Current() { return gLiveGachaHandler; }

void GachaHandler::handler(const std::string& eventType, const Values& param) {
  if (eventType == GachaEvent::OpenGachaPanel) return OpenPanel();
  if (eventType == GachaEvent::DrawOne) return DrawOne();
  if (eventType == GachaEvent::DrawMore) return DrawMore();
  // Arguments are untyped, so count and exact type are tested before each cast. A missing or
  // differently typed one falls back to no animation, position 0,0 or an empty list, where a bare
  // any_cast would throw.
  const bool anim = param.size() > 1 && param[1].type() == typeid(bool) && std::any_cast<bool>(param[1]);
  if (eventType == GachaEvent::TackeOne) {
    std::pair<float, float> at{0, 0};
    if (!param.empty() && param[0].type() == typeid(std::pair<float, float>)) at = std::any_cast<std::pair<float, float>>(param[0]);
    return TakeOneReward(at.first, at.second, anim);
  }
  if (eventType == GachaEvent::TackeMore) {
    std::vector<std::pair<float, float>> at;
    if (!param.empty() && param[0].type() == typeid(std::vector<std::pair<float, float>>))
      at = std::any_cast<std::vector<std::pair<float, float>>>(param[0]);
    return TakeMoreReward(at, anim);
  }
  if (eventType == GachaEvent::CloseGachaPanel) {
    // A prize already drawn must not be lost with the window, so it is granted here without
    // animation. After a normal hand-out the slots are empty and this does nothing.
    if (m_Reward) TakeOneReward(0, 0, false);
    else if (m_Rewards) TakeMoreReward({}, false);
  }
}

void GachaHandler::OpenPanel() {
  GachaProxy& p = GachaProxy::Instance();
  const std::int64_t now = GachaNow();
  m_ActiveEventId = p.GetActiveEventId();
  const auto* row = p.GetDrawEventConfig(m_ActiveEventId);
  if (!row) {
    engine::Log::Warning("GachaHandler: no draw row for the active gacha; the window stays shut");
    return;
  }
  auto prizes = GachaProxy::GetPrizeInfos(m_ActiveEventId).value_or(std::vector<GachaPrizeInfo>{});
  const auto* special = p.GetSpecialLimit();
  // Without a special prize the won count and its limit both go out as 0, and the item id as an
  // empty string.
  const int won = special ? p.GetLimitItemCount(special->itemDefId) : 0;
  const float rate = row->rates.empty() ? 0.0f : float(row->rates[0].rate);
  // The values carry no names, so their order and exact types are an agreement with the window;
  // change both sides together.
  UIModule::Instance()
      .GetWindow(kGachaPanel)
      .SetIsBackgroundClickToClose(false)
      .Open({prizes, p.GetFreeTimes(now), rate, won, special ? special->limit : 0, p.GetActivityEndTime(),
             p.GetSingleCost().value_or(GachaCostInfo{}), p.GetMoreCost().value_or(GachaCostInfo{}),
             special ? special->itemDefId : std::string()});
}

// Draw type 1 is a free single draw and 2 a paid one. A multi draw goes out as type 2 with the
// flag 1, and its success method needs no type because it has no free form.
void GachaHandler::Send(int drawType, bool multi) {
  GachaProxy& p = GachaProxy::Instance();
  auto r = MakeRequest<Request>(
      "activity.draw", Json::array({AppData::USER_ID, p.GetActiveActivityId(), drawType, multi ? 1 : 0, GachaNow()}));
  r->bImmediate = true;
  r->bNeedLoading = true;
  r->DoWithFailHandle(
      [this, drawType, multi](const std::any& ack) {
        // The pointer form of any_cast gives null for another type instead of throwing, so an
        // unexpected answer ends in the same branch as a malformed list.
        const Json* j = std::any_cast<Json>(&ack);
        auto rewards = j ? ReadDrawAnswer(*j) : std::nullopt;
        if (!rewards) {
          engine::Log::Warning("activity.draw: the answer is no list of prizes; the draw ends");
          CallGachaPanel("DrawEnd");
          return;
        }
        GachaProxy& proxy = GachaProxy::Instance();
        for (GachaRewardInfo& r : *rewards)
          r.type = proxy.GetRewardType(EntityBehaviourUtil::ItemDefId(r.entityId));
        if (multi) OnDrawMoreSuccess(std::move(*rewards));
        else OnDrawOneSuccess(drawType, std::move(*rewards));
      },
      [this](FailResponse& f) { OnDrawFail(f.code, f.handle); });
}

void GachaHandler::DrawOne() {
  GachaProxy& p = GachaProxy::Instance();
  const std::int64_t now = GachaNow();
  if (!p.HaveActivity(now)) return ShowActtivityEndDialog();
  int type = 1;
  // Free draws are used up first: the type stays 1 and no price is checked while one remains.
  if (!p.HaveFreeTimes(now)) {
    auto cost = p.GetSingleCost();
    if (!cost || !EntityManager::Instance().Check(EntityData(cost->entityId, cost->count), EntityParam()))
      return ShowLackCostTip(cost ? cost->entityId : std::string());
    type = 2;
  }
  // The window enters its drawing state before the request leaves, so that the answer finds a draw
  // to finish.
  CallGachaPanel("StartDrawOneTimes");
  Send(type, false);
}

void GachaHandler::DrawMore() {
  GachaProxy& p = GachaProxy::Instance();
  if (!p.HaveActivity(GachaNow())) return ShowActtivityEndDialog();
  // Free draws play no part here; the multi price has to be affordable in full even if some
  // remain.
  auto cost = p.GetMoreCost();
  if (!cost || !EntityManager::Instance().Check(EntityData(cost->entityId, cost->count), EntityParam()))
    return ShowLackCostTip(cost ? cost->entityId : std::string());
  CallGachaPanel("StartDrawMoreTimes");
  Send(2, true);
}

void GachaHandler::OnDrawOneSuccess(int drawType, std::vector<GachaRewardInfo> rewards) {
  if (rewards.empty()) return;
  GachaProxy& p = GachaProxy::Instance();
  // Stored before anything else, because with the window closed TakeOneReward below grants from
  // this slot.
  m_Reward = rewards.front();
  const bool open = UIModule::Instance().IsOpen(kGachaPanel);
  if (drawType == 2) {
    // The price of the draw just made: the counters have not moved yet.
    if (auto cost = p.GetSingleCost()) {
      EntityParam param;
      EntityManager::Instance().Do(EntityData(cost->entityId, cost->count), param);
    }
    p.UpdateDrawCount(p.GetActiveActivityId(), false);
  } else {
    p.ReduceFreeCount(p.GetActiveActivityId());
  }
  // The window was closed while the request ran, so nothing would come to collect the prize.
  if (!open) return TakeOneReward(0, 0, false);
  CallGachaPanel("SetDrawOneReward", {*m_Reward});
  // Sent after the counters moved, so the window gets the free draws and the price of the next
  // draw.
  CallGachaPanel("UpdateOneDrawInfo", {p.GetFreeTimes(GachaNow()), p.GetSingleCost().value_or(GachaCostInfo{})});
  if (auto& tip = GachaCarTip()) tip();
}

void GachaHandler::OnDrawMoreSuccess(std::vector<GachaRewardInfo> rewards) {
  if (rewards.empty()) return;
  GachaProxy& p = GachaProxy::Instance();
  m_Rewards = std::move(rewards);
  // The price is charged before UpdateDrawCount, as in the single draw, so that the cost read here
  // belongs to the draw just made.
  if (auto cost = p.GetMoreCost()) {
    EntityParam param;
    EntityManager::Instance().Do(EntityData(cost->entityId, cost->count), param);
  }
  p.UpdateDrawCount(p.GetActiveActivityId(), true);
  if (!UIModule::Instance().IsOpen(kGachaPanel)) return TakeMoreReward({}, false);
  CallGachaPanel("SetDrawMoreReward", {*m_Rewards});
}

namespace {
// Uses x and y only with anim. A Special prize also raises the won count of its item, the number
// OpenPanel shows beside the limit.
void GrantGachaPrize(const GachaRewardInfo& r, bool anim, float x, float y) {
  EntityParam param;
  param.AddAnyWay();
  if (anim) param.SpecifyPos(x, y, 0);
  else param.WithoutAnim();
  EntityManager::Instance().Do(EntityData(r.entityId, r.count), param);
  if (r.type == GachaRewardInfo::RewardType::Special) GachaProxy::Instance().IncreaseLimitItemsCount(r.entityId);
}
}  // namespace

void GachaHandler::TakeOneReward(float x, float y, bool withAnimation) {
  if (m_Reward) {
    // Copied out and cleared before the grant, so a second take or a close event finds an empty
    // slot and cannot grant the prize twice.
    const GachaRewardInfo r = *m_Reward;
    m_Reward.reset();
    GrantGachaPrize(r, withAnimation, x, y);
  }
  CallGachaPanel("AfterTackRewrad");
}

void GachaHandler::TakeMoreReward(const std::vector<std::pair<float, float>>& positions, bool withAnimation) {
  if (m_Rewards) {
    const std::vector<GachaRewardInfo> list = std::move(*m_Rewards);
    m_Rewards.reset();
    for (std::size_t i = 0; i < list.size(); ++i) {
      // There may be fewer positions than prizes: with 10 prizes and 8 positions, indexes 0 to 7
      // are animated from their places and 8 and 9 are granted without animation.
      const bool at = withAnimation && i < positions.size();
      GrantGachaPrize(list[i], at, at ? positions[i].first : 0, at ? positions[i].second : 0);
    }
  }
  CallGachaPanel("AfterTackRewrad");
}

void GachaHandler::OnDrawFail(int code, bool& handled) {
  if (code == kActivityEnded) {
    // This refers to the response's own handle field, so the failure is marked as dealt with here;
    // other codes leave the field as it came.
    handled = true;
    UIModule::Instance().CloseWindow(kGachaPanel);
    return;
  }
  // Any other refusal ends the draw too, so the wheel and the buttons never stay locked; the
  // window shows the draws as the server counts them.
  GachaProxy& p = GachaProxy::Instance();
  if (code == kNoFreeDraw) p.ClearFreeCount(p.GetActiveActivityId());
  CallGachaPanel("DrawEnd");
  CallGachaPanel("UpdateOneDrawInfo", {p.GetFreeTimes(GachaNow()), p.GetSingleCost().value_or(GachaCostInfo{})});
}

void GachaHandler::ShowLackCostTip(const std::string& entityId) {
  // An empty id means that no price was found. It becomes item 0, which matches neither currency,
  // so no recharge opens.
  const int item = entityId.empty() ? 0 : EntityBehaviourUtil::ItemDefId(entityId);
  if ((item == kDiamondId || item == kCoinId) && DataHooks::Get().openRecharge) DataHooks::Get().openRecharge(item);
  CallGachaPanel("DrawEnd");
}

void GachaHandler::ShowActtivityEndDialog() {
  if (GlobalBubble::I) {
    DialogParam d;
    d.msg = "Activity End";
    d.hasTopRightCloseBtn = false;
    d.canCloseWhenClickBlankArea = false;
    GlobalBubble::I->ShowDialog(d);
  }
  CallGachaPanel("DrawEnd");
}

// A function-local static is made on first use, so the callback can be set from any start-up code
// whatever the initialization order of the source files. It is empty until then, hence the test
// before the call in OnDrawOneSuccess.
std::function<void()>& GachaCarTip() {
  static std::function<void()> tip;
  return tip;
}
