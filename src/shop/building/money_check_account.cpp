/*
 * Keeps the register's takings as text in the player's cashInfo entry and turns a tap into coins.
 * Takings() is the one place here that parses that text; AddMoney and the collecting code write it
 * back as a decimal number. Collect settles locally first and then asks the server, so a refusal
 * has to undo what was already paid. A tap on the bubble and a click on the register both end in
 * Collect, and requestOut_ holds the object to one request at a time.
 */
#include "src/shop/building/money_check_account.h"

#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "engine/world/map_camera.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "src/shop/stands/goods_requests.h"

namespace {
constexpr int kCashierInfoType = 4;
constexpr int kCoins = 11000001;
constexpr int kRegisterEmpty = 30709;  // the refusal of a register the server holds no takings in
}

int MoneyCheckAccount::Takings() {
  const auto& info = UserDataManager::Automatic().cashInfo;
  if (!info) return 0;
  // The quotes are stripped from a copy, so the stored entry stays as it came: a text of "120"
  // with its quotes reads 120.
  std::string t = info->info;
  while (!t.empty() && t.front() == '"') t.erase(t.begin());
  while (!t.empty() && t.back() == '"') t.pop_back();
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The parse must end exactly at the end of the text: 12a stops at the letter and reads 0, not
  // 12. A negative number or one too large for an int also reads 0. An empty text does so without
  // a warning.
  if (t.empty() || ec != std::errc() || p != t.data() + t.size() || v < 0) {
    if (!t.empty()) engine::Log::Warning("cashier entry \"" + info->info + "\" is no number: read as 0");
    return 0;
  }
  return v;
}

void MoneyCheckAccount::AddMoney(int money) {
  auto& info = UserDataManager::Instance().cashInfo;
  // A missing entry is created first because the next line writes through it. An unreadable text
  // counts as 0, so adding 50 to one leaves "50".
  if (!info) info = Vo::ModuleProfileInfo{0, kCashierInfoType, "0", 0};
  info->info = std::to_string(Takings() + money);
  ShowBubble();
  PlayOnce("cashingmachine_getcoins");
}

void MoneyCheckAccount::Start() {
  // The threshold has to be in place before ShowBubble, which compares the takings with it.
  if (const auto* row = Bellmeadow::Config::ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_gameConfig>())
    cashHintCount = row->cashRegisterHintLimit;
  if (Takings() > 0) ShowBubble();
  PlayOnce("cashingmachine_check");
}

void MoneyCheckAccount::OnDisable() { HideBubble(); }

void MoneyCheckAccount::ShowBubble() {
  const int takings = Takings();
  // With a threshold of 100, takings of 99 stop here and 100 go on. Stopping here does not take
  // down a bubble that is already up; that is left to HideBubble.
  if (!DataManager::Available() || takings <= 0 || takings < cashHintCount) return;
  MapBubbleTipUI* tip = m_Bubble.get();
  // A bubble still held is shown again, so repeated sales do not ask the manager for another one
  // each time.
  if (!tip) tip = MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::Sprite);
  if (!tip) return;
  m_Bubble = tip;
  // The coin picture: coins are a currency, not an item of the stock.
  MapBubbleSpriteTipUI::SpriteShowParam p;
  p.count = 1;
  p.posRange = {0, 0};
  p.mapTarget = &object();
  p.targetOffset = {0, 130, 0};  // above the register, clear of it
  p.atlas = "Common";
  p.spriteName = "icon_coin";
  engine::Ref<MoneyCheckAccount> self(this);
  p.clickCallback = [self](engine::Object*, ItemInfo*) {
    // The tap comes later than this call, so the register is fetched through the Ref and checked
    // for null before use.
    MoneyCheckAccount* m = self.get();
    // The bubble is UI over the map: the map's own mode decides, not the pointer being over UI.
    const MapStatus& map = MapStatus::Instance();
    if (!m || !MapCtrller::I || !MapCtrller::I->bInitedData || map.mmapStatus != MapStatusEnum::Map_Normal ||
        !DataManager::Available())
      return;
    MapFeedback::Play(Sound::Sound_Building_ClickDefault);
    m->Collect();
  };
  tip->Show(p);
}

void MoneyCheckAccount::HideBubble() {
  if (MapBubbleTipUI* tip = m_Bubble.get()) MapBubbleTipUIManager::Instance().RecycleUI(tip);
  // With the reference cleared, the next ShowBubble asks the manager again instead of reusing a
  // bubble already handed back.
  m_Bubble = nullptr;
}

void MoneyCheckAccount::PlayOnce(const std::string& animation) {
  if (auto* player = object().GetComponentInChildren<engine::skeleton::SkeletonAnimationPlayer>())
    if (player->skeletonAnimation()) player->Play(animation, 1, true, nullptr, "default", true, false, 0);
}

std::string MoneyCheckAccount::Collect() {
  if (!DataManager::Available()) return "not in the own town";
  if (requestOut_) return "a request is on its way";
  // Kept in a local because the entry is zeroed below, while the refusal handler still needs the
  // amount.
  const int takings = Takings();
  if (takings <= 0) return "the register is empty";
  HideBubble();
  PlayOnce("cashingmachine_check");
  // The coins come at once; the entry is zeroed so a rebuilt register cannot pay them twice.
  // The coins fly in from the register.
  EntityParam p;
  if (engine::world::MapCamera* cam = engine::world::MapCamera::main()) {
    const engine::Vec3 at = cam->WorldToScreenPoint(transform().position());
    p.SpecifyPos(at.x, at.y, 0);
  }
  EntityManager::Instance().Do(
      EntityManager::GenerateEntity(takings, EntityBehaviourType::Gain, EntityBehaviourModuleType::Token, kCoins), p);
  auto& info = UserDataManager::Instance().cashInfo;
  if (info) info->info = "0";
  // Set before Do, so that a handler clearing the flag has the last word even if it runs within
  // that call.
  requestOut_ = true;
  auto req = MakeRequest<GoodsRecycleCashierReq>();
  engine::Ref<MoneyCheckAccount> self(this);
  req->Do(
      [self](const std::any& a) {
        // The pointer form of any_cast gives null for another type, so an unexpected answer
        // changes no entry and the flag is still cleared. An entry in the answer replaces the
        // local one whole.
        if (const auto* ack = std::any_cast<GoodsRecycleCashierAck>(&a))
          if (ack->moduleProfileInfo) UserDataManager::Instance().cashInfo = *ack->moduleProfileInfo;
        if (MoneyCheckAccount* m = self.get()) m->requestOut_ = false;
      },
      [self, takings](int code, const std::string& msg) {
        engine::Log::Warning("goods.recycleCashier refused: " + std::to_string(code) + " " + msg);
        // The server paid nothing: the coins go back, and the takings into the register unless
        // the server holds none there.
        UserDataManager::Instance().AddCurrency(ItemType::Token, -takings, false);
        if (code != kRegisterEmpty) {
          auto& info = UserDataManager::Instance().cashInfo;
          if (!info) info = Vo::ModuleProfileInfo{0, kCashierInfoType, "0", 0};
          // Adds to what the entry holds now, since AddMoney may have run during the wait: 500
          // collected, 40 sold meanwhile, then a refusal gives "540".
          info->info = std::to_string(Takings() + takings);
        }
        // The currency and the entry are corrected above even if the register is gone; just the
        // flag and the bubble need the object.
        if (MoneyCheckAccount* m = self.get()) {
          m->requestOut_ = false;
          m->ShowBubble();
        }
      });
  return {};
}

std::string MoneyCheckAccount::OnClicked() {
  // An empty reason means the request was sent, so success gets a text of its own here.
  const std::string why = Collect();
  return why.empty() ? "collecting the register" : why;
}

std::string MoneyCheckAccount::MapNote() const {
  return "register " + std::to_string(Takings());
}
