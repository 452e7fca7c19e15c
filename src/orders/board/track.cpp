#include "src/orders/board/track.h"

#include "engine/world/text_mesh.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/orders/board/order_proxy.h"
#include "src/ui/ui_text.h"

namespace {
// The last seconds of the trip are the drive back with the coins.
constexpr std::int64_t kDriveBackSeconds = 20;
const std::string* const kEvents[] = {&OrderEvent::TrackDeliverOrder, &OrderEvent::DeliverTimerEnd,
                                      &OrderEvent::PlayHarvestAnim};
}  // namespace

TrackProxy& TrackProxy::Instance() {
  static TrackProxy proxy;
  return proxy;
}

bool TrackProxy::IsActive() const { return truck != nullptr && truck->object().activeInHierarchy(); }

void TrackCtrller::OnEnable() {
  const auto listener = CallbackDelegate::Bind(this, &TrackCtrller::OnEvent);
  for (const std::string* e : kEvents) Messenger::AddListener(*e, listener);
  TrackProxy::Instance().truck = this;
  // A reward of the login payload waits on the truck from the start.
  if (OrderProxy::Automatic().IsInitGameWaitClickReward) {
    bArriving = true;
    Play("anmi_back", "pickup_shiningcoin");
  } else {
    Play("anmi_back", "idle_huxi");
  }
  CanTrackTipTalk();
}

void TrackCtrller::OnDisable() {
  const auto listener = CallbackDelegate::Bind(this, &TrackCtrller::OnEvent);
  for (const std::string* e : kEvents) Messenger::RemoveListener(*e, listener);
}

void TrackCtrller::OnEvent(const std::string& e, const Values&) {
  if (e == OrderEvent::TrackDeliverOrder) DeliverOrder();
  else if (e == OrderEvent::DeliverTimerEnd) {
    DeliverTimerEnd();
    Messenger::Broadcast(OrderEvent::ButtonRedHint, {true});
  } else if (e == OrderEvent::PlayHarvestAnim) PlayHarvestAnim();
}

void TrackCtrller::Play(const std::string& viewName, const std::string& anim) {
  view = viewName;
  animation = anim;
  if (engine::Object* parent = object().Find("TheFWord"))
    for (const auto& c : parent->children()) c->SetActive(c->name() == viewName);
}

void TrackCtrller::DeliverOrder() {
  bGoing = true;
  bArriving = false;
  Play("anmi_back", "pickup_move_flower");
}

void TrackCtrller::Update() {
  if (!bGoing) return;
  const OrderBoardInfo* board = OrderProxy::Instance().GetBoardById(OrderBoardType::normal_order_board_id, false);
  if (board && board->TrackArriveTime > 0 &&
      board->TrackArriveTime - ServerTime::Instance().ServerSecond() <= kDriveBackSeconds && view != "anmi_go")
    Play("anmi_go", "pickup_move_coin");
}

void TrackCtrller::DeliverTimerEnd() {
  bGoing = false;
  bArriving = true;
  Play("anmi_back", "pickup_shiningcoin");
  CanTrackTipTalk();
}

void TrackCtrller::PlayHarvestAnim() {
  bArriving = false;
  Play("anmi_back", "pickup_getcoin");
}

bool TrackCtrller::CanTrackTipTalk() {
  auto rows = Bellmeadow::Config::ConfigManager::Instance()->FindTable<Bellmeadow::Config::Bm_gameConfig>();
  const int novice = rows && !rows->empty() ? rows->front().orderNoviceLv : 0;
  const auto& user = UserDataManager::Automatic().user;
  const bool talk = DataManager::Available() && user && user->level < novice && !bGoing;
  if (engine::Object* box = object().Find("Box")) {
    box->SetActive(talk);
    if (engine::Object* msg = box->Find("Msg"))
      if (auto* t = msg->GetComponent<engine::world::TextMesh>()) t->SetText(UIText::GetTextByConfigId("order_tipchat"));
  }
  return talk;
}
