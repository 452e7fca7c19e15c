/*
 * Drives the HUD by looking up named child objects and writing profile values into their labels,
 * bars and sprites. OnEnable builds the delegates and hooks buttons and profile callbacks, Start
 * then subscribes the message listener, and OnDestroy drops the subscriptions. Experience notices
 * carry totals, while currency notices become differences added to m_CurrToken and m_CurrDiamond,
 * which RefreshUser must set first because they start at -1. An animated experience, gem or coin
 * gain goes through Fly, and the number changes only when the flight lands.
 */
#include "src/hud/user_info_main_ui.h"

#include <algorithm>
#include <map>

#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tweens.h"
#include "src/app/setting_proxy.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_player_iconConfig.h"
#include "src/core/string_x.h"
#include "src/data/data_manager.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/map/map_ctrller.h"
#include "src/social/like_proxy.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/level_up/user_level_up_ui.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/hud/screen_point.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_module.h"

using namespace Bellmeadow::Config;

namespace {

// Start and OnDestroy both walk this list. A name added here also needs an entry in SyncCases, or
// OnSync ignores the event.
const char* const kSyncEvents[] = {"LEVEL_UNANIMOUS", "LEVEL_DIFFERENT", "EXP_UNANIMOUS", "EXP_DIFFERENT",
                                   "COIN_UNANIMOUS",  "COIN_DIFFERENT",  "GEM_UNANIMOUS", "GEM_DIFFERENT"};

// The label a sync event colours, and whether the value matched the server.
struct SyncCase {
  const char* label;
  bool same;
};
const std::map<std::string, SyncCase>& SyncCases() {
  static const std::map<std::string, SyncCase> cases = {
      {"LEVEL_UNANIMOUS", {"LBLevel", true}}, {"LEVEL_DIFFERENT", {"LBLevel", false}},
      {"EXP_UNANIMOUS", {"m_LBExp", true}},   {"EXP_DIFFERENT", {"m_LBExp", false}},
      {"COIN_UNANIMOUS", {"LBToken", true}},  {"COIN_DIFFERENT", {"LBToken", false}},
      {"GEM_UNANIMOUS", {"LBGem", true}},     {"GEM_DIFFERENT", {"LBGem", false}},
  };
  return cases;
}

// Searches everything below root, leaving out root itself, and returns null if nothing matches.
// With duplicate names the one Walk reaches first wins.
engine::Object* FindNamed(engine::Object& root, const std::string& name) {
  engine::Object* found = nullptr;
  root.Walk([&](engine::Object& o) {
    if (found) return false;
    if (&o != &root && o.name() == name) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

void AttachGainEffect(engine::Object* icon) {
  if (icon && EFX::Exists()) EFX::Instance()->Attach(FX::EF_jingyanhuoqu, &icon->transform(), engine::Vec3{});
}

void PlaySound(Sound s) {
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(s);
}

}  // namespace

UserInfoMainUI::Flight& UserInfoMainUI::flight() {
  static Flight f = [](int itemDefId, int count, engine::Vec2 from, engine::Vec2 to, std::function<void()> landed,
                       UIAnimationGroup group) {
    // Without the helper nothing can fly, so landed runs at once and the new value still reaches
    // the bar.
    if (!UIAnimationHelper::Exists()) {
      if (landed) landed();
      return;
    }
    UIAnimationHelper::Instance()->MoveCurrency(
        itemDefId, count, from, to, [landed](int, int) { if (landed) landed(); }, true, AttachGainEffect, group);
  };
  return f;
}

engine::Object* UserInfoMainUI::Child(const char* name) const { return FindNamed(object(), name); }

void UserInfoMainUI::SetLabel(const char* name, const std::string& text) const {
  if (engine::Object* o = Child(name))
    if (auto* l = o->GetComponent<engine::ui::Label>()) l->SetText(text);
}

// With pulse set, the tween's end points are overwritten to shrink from 105% to normal size, and
// stay that way for later replays. Without it the tween keeps the end points it already has.
void UserInfoMainUI::Replay(const char* tweenName, bool pulse) const {
  engine::Object* o = Child(tweenName);
  auto* t = o ? o->GetComponent<engine::ui::TweenScale>() : nullptr;
  if (!t) return;
  if (pulse) {
    t->from = {1.05f, 1.05f, 1};
    t->to = {1, 1, 1};
  }
  t->ResetToBeginning();
  t->PlayForward();
}

engine::Vec2 UserInfoMainUI::ScreenOf(const char* name) const {
  return HudScreenPoint(Child(name));
}

// If the target child is missing, landed isn't called either. The target's screen point is taken
// at launch, so later movement of the target isn't followed.
void UserInfoMainUI::Fly(int itemDefId, int count, engine::Vec2 from, const char* target,
                         std::function<void()> landed, UIAnimationGroup group) {
  if (!Child(target)) return;  // no landing point: no flight
  // The flight can outlast the bar, so the callback holds a Ref and tests it before running
  // landed.
  engine::Ref<UserInfoMainUI> self(this);
  flight()(itemDefId, count, from, ScreenOf(target), [self, landed] {
    if (self.get() && landed) landed();
  }, group);
}

// Level, experience, id and name come from the profile that Automatic() returns, while coins and
// gems are read from the player's own. A missing user or payment record shows as 0.
void UserInfoMainUI::RefreshUser(GameMode mode) {
  if (engine::Object* o = Child("m_TweenLevelRoot")) o->SetActive(mode != GameMode::Other);
  UserDataManager& shown = UserDataManager::Automatic();
  UserDataManager& own = UserDataManager::Instance();
  const int level = shown.user ? shown.user->level : 0;
  const int exp = shown.user ? shown.user->exp : 0;
  // SetLevel and SetExp refuse values below the ones held here. Resetting to -1 first lets a lower
  // profile through: going from level 30 to a level 12 profile would otherwise leave 30 on the
  // bar.
  m_CurrLevel = -1;
  m_CurrExp = -1;
  SetLevel(level);
  SetExp(exp, shown.GetMaxExp(level + 1), shown.GetMaxExp(-1), true, false, 0);
  SetTokenCount(own.user ? own.user->token : 0, true, false);
  SetGemCount(own.userPayment ? own.userPayment->money : 0, true, false);
  SetLabel("LBUserId", std::to_string(shown.user ? shown.user->userId : 0));
  if (engine::Object* o = Child("LBNickName"))
    if (auto* l = o->GetComponent<engine::ui::Label>())
      // Another player's town name is their text: shown raw, never as markup.
      l->SetRawText(StringX::WipeQuotationMark(shown.bellmeadowInfo ? shown.bellmeadowInfo->info : std::string()));
  SetLabel("likeCountTxt", std::to_string(LikeProxy::Instance().sum_total));
}

void UserInfoMainUI::SetLevel(int level) {
  if (level < m_CurrLevel) return;
  m_CurrLevel = level;
  if (level >= 0) SetLabel("LBLevel", std::to_string(level));
}

// curr, max and prev are running totals, and the bar shows the part between prev and max. With
// curr 150, prev 100 and max 300 the label reads 50/200 and the fill is 0.25. The unnamed
// parameters aren't used.
void UserInfoMainUI::SetExp(std::int64_t curr, std::int64_t max, std::int64_t prev, bool, bool, std::int64_t) {
  // A flight carrying a total of 120 that lands after one carrying 150 is dropped here, so the
  // larger total stays.
  if (curr < m_CurrExp) return;
  m_CurrExp = curr;
  const UserDataManager& u = UserDataManager::Automatic();
  // The total for the highest level. Once curr reaches it, the experience group is hidden.
  const std::int64_t top = u.GetMaxExp(u.GetMaxLevel());
  engine::Object* root = Child("m_ExpRoot");
  if (curr < top) {
    if (root) root->SetActive(true);
    if (max != prev) SetLabel("m_LBExp", std::to_string(curr - prev) + "/" + std::to_string(max - prev));
  } else if (root) {
    root->SetActive(false);
  }
  // An empty span, with max equal to prev, gives a full bar and avoids dividing by zero. The clamp
  // below covers curr beyond max: 350 on a span of 100 to 300 gives 1.25 and is cut to 1.0.
  double fill = curr >= prev && max > prev ? static_cast<double>(curr - prev) / static_cast<double>(max - prev) : 1.0;
  fill = std::clamp(fill, 0.0, 1.0);
  if (engine::Object* o = Child("PBExp"))
    if (auto* bar = o->GetComponent<engine::ui::ProgressBar>()) bar->SetValue(static_cast<float>(fill));
}

// The total is stored before the checks, so later differences build on it even when the label is
// missing. A negative count is kept but not drawn.
void UserInfoMainUI::SetTokenCount(std::int64_t count, bool, bool) {
  m_CurrToken = count;
  engine::Object* o = Child("LBToken");
  auto* label = o ? o->GetComponent<engine::ui::Label>() : nullptr;
  if (count < 0 || !label) return;
  label->SetText(std::to_string(count));
  label->SetWidth(label->width() + 2);
}

void UserInfoMainUI::SetGemCount(std::int64_t count, bool, bool) {
  m_CurrDiamond = count;
  engine::Object* o = Child("LBGem");
  auto* label = o ? o->GetComponent<engine::ui::Label>() : nullptr;
  if (count < 0 || !label) return;
  label->SetText(std::to_string(count));
  label->SetWidth(label->width() + 2);
  // m_CountSpace is added twice, once for each side. A label 62 wide with the default 20 gives
  // 102, so the background becomes 102 wide and the icon sits at x = -102, moving left as the
  // number grows.
  const int w = label->width() + 2 * m_CountSpace;
  if (engine::Object* bg = Child("m_SpriteGemBG"))
    if (auto* s = bg->GetComponent<engine::ui::Sprite>()) s->SetWidth(w);
  if (engine::Object* icon = Child("m_GOGemIcon")) {
    engine::Vec3 p = icon->transform().localPosition();
    p.x = static_cast<float>(-w);
    icon->transform().SetLocalPosition(p);
  }
}

void UserInfoMainUI::SetCurrency(int type, std::int64_t count, bool stopAnim, bool withAnim) {
  if (type == CommonItemID::Gem) SetGemCount(count, stopAnim, withAnim);
  else if (type == CommonItemID::Token) SetTokenCount(count, stopAnim, withAnim);
  else if (type == CommonItemID::CocExp || type == CommonItemID::CocMoney) SetCocCount(count, withAnim);
}

// Adds to the total held by the bar, not the profile's. Holding 100 coins, a diff of 20 draws 120.
// For types other than gems and coins count stays 0.
void UserInfoMainUI::SetCurrencyWithDiff(int type, std::int64_t diff, bool stopAnim, bool withAnim) {
  std::int64_t count = 0;
  if (type == CommonItemID::Gem) count = m_CurrDiamond + diff;
  else if (type == CommonItemID::Token) count = m_CurrToken + diff;
  SetCurrency(type, count, stopAnim, withAnim);
}

// Handles two independent requests in one notice: refreshing the bar and showing the level-up
// window. The second doesn't wait for the flight to land.
void UserInfoMainUI::OnExpChanged(const UserExpChangedData& d) {
  const UserDataManager& u = UserDataManager::Automatic();
  if (d.refreshMainUI) {
    if (d.animData.hasAnim && d.oldExp != d.newExp) {
      engine::Ref<UserInfoMainUI> self(this);
      // The landing may run after d has ceased to exist, so the callback keeps its own copy.
      UserExpChangedData copy = d;
      const int maxPrev = u.GetMaxExp(d.newLevel);
      Fly(CommonItemID::Exp, d.newExp - d.oldExp, {d.animData.startPos.x, d.animData.startPos.y}, "m_GOExpAnimRoot",
          [self, copy, maxPrev] {
            UserInfoMainUI* bar = self.get();
            if (!bar) return;
            PlaySound(Sound::Sound_Resouce_GetExp);
            bar->Replay("m_TweenLevelRoot", false);
            bar->SetLevel(copy.newLevel);
            bar->SetExp(copy.newExp, copy.newNextLevelExp, maxPrev, true, true, copy.oldExp);
          },
          UIAnimationGroup::Exp);
    } else {
      SetLevel(d.newLevel);
      SetExp(d.newExp, d.newNextLevelExp, u.GetMaxExp(d.newLevel), true, false, 0);
    }
  }
  if (d.checkLevelUpUI && d.oldLevel != d.newLevel) {
    PopupProxy::Instance().NewOrClear();
    UserLevelUpRewardUI::AddPopopEvent(d);
    PopupProxy::Instance().StartPopUp();
    if (MapCtrller::I) {
      // Land the new level opens unlocks, and the blocks' unlock tips are rebuilt.
      MapCtrller::I->InitBlockAutoUnlock();
      MapCtrller::I->RefreshUnlockTips();
    }
  }
}

void UserInfoMainUI::OnCurrencyChanged(const UserCurrencyChangedData& d) {
  const int type = static_cast<int>(d.type);
  const std::int64_t diff = static_cast<std::int64_t>(d.newCount) - d.oldCount;
  if (!d.animData.hasAnim) {
    SetCurrencyWithDiff(type, diff, true, false);
    return;
  }
  const bool gem = type == CommonItemID::Gem, token = type == CommonItemID::Token;
  const bool guild = type == CommonItemID::CocExp || type == CommonItemID::CocMoney || type == CommonItemID::CollectionCoin;
  if (!gem && !token && !guild) return;
  // A loss is taken off straight away. With 100 coins on the bar and a gain of 50 still flying,
  // spending 30 shows 70, and the landing then brings it to 120.
  if (diff < 0) {
    if (UIAnimationHelper::Exists())
      UIAnimationHelper::Instance()->Consume(d.animData.itemId, d.animData.count, d.animData.startPos, {}, true, false);
    SetCurrencyWithDiff(type, diff, false, true);
    return;
  }
  if (diff == 0) return;
  engine::Ref<UserInfoMainUI> self(this);
  const engine::Vec2 from{d.animData.startPos.x, d.animData.startPos.y};
  if (guild) {
    // Guild gains change no number here; the landing only plays the sound and pulses the target.
    Fly(d.animData.itemId, d.animData.count, from, "TweenCocRoot", [self] {
      if (!self.get()) return;
      PlaySound(Sound::Sound_Resouce_GetCoin);
      self->Replay("TweenCocRoot", true);
    }, UIAnimationGroup::None);
    return;
  }
  // Each flight keeps its own difference, so flights in the air at once each add their own.
  const char* target = gem ? "m_GOGemAnimRoot" : "m_GOTokenAnimRoot";
  const char* tween = gem ? "m_TweenGemRoot" : "m_TweenTokenRoot";
  const Sound sound = gem ? Sound::Sound_Resouce_GetDiamand : Sound::Sound_Resouce_GetCoin;
  UIAnimationGroup group = gem ? UIAnimationGroup::Gem : UIAnimationGroup::None;
  if (token && UIAnimationHelper::Exists() && UIAnimationHelper::Instance()->effectGroupAble) group = UIAnimationGroup::Token;
  // The captured diff is added to whatever total the bar holds at landing. Two gains of 10 and 5
  // on top of 100 reach 115 in either order.
  Fly(type, diff, from, target, [self, type, diff, tween, sound] {
    if (!self.get()) return;
    PlaySound(sound);
    self->Replay(tween, false);
    self->SetCurrencyWithDiff(type, diff, true, true);
  }, group);
}

// Only Debris items are animated, and only if the bar has a place for them to land.
void UserInfoMainUI::OnItemChanged(const UserItemChangedData& d) {
  ItemInfo* info = ItemProxy::Automatic().GetItemInfo(d.itemDefId);
  if (!info || !info->itemDef) return;
  if (info->itemDef->category != ItemCategoryType::Debris || !Child("m_TweenDebrisRoot")) return;
  engine::Ref<UserInfoMainUI> self(this);
  const engine::Vec2 from{d.animData.startPos.x, d.animData.startPos.y}, to = ScreenOf("m_TweenDebrisRoot");
  auto landed = [self](int, int) {
    if (!self.get()) return;
    PlaySound(Sound::Sound_Resouce_GetCoin);
    self->Replay("m_TweenDebrisRoot", true);
  };
  if (UIAnimationHelper::Exists())
    UIAnimationHelper::Instance()->MoveDebris(d.animData.itemId, d.animData.count, from, to, landed, true, AttachGainEffect);
}

// Reads an int id, then a start point as Vec2 or Vec3. The pointer form of any_cast gives null on
// a type mismatch instead of throwing, so a missing or unsuitable argument leaves the default of
// -1 or the zero point.
void UserInfoMainUI::OnHandbookAnim(const std::string&, const Values& args) {
  int id = -1;
  engine::Vec2 from{};
  if (!args.empty())
    if (const int* v = std::any_cast<int>(&args[0])) id = *v;
  if (args.size() > 1) {
    if (const engine::Vec2* v = std::any_cast<engine::Vec2>(&args[1])) from = *v;
    else if (const engine::Vec3* v3 = std::any_cast<engine::Vec3>(&args[1])) from = {v3->x, v3->y};
  }
  if (!Child("m_TweenHandbookRoot") || !UIAnimationHelper::Exists()) return;
  engine::Ref<UserInfoMainUI> self(this);
  UIAnimationHelper::Instance()->MoveItem(id, 0, from, ScreenOf("m_TweenHandbookRoot"), [self](int, int) {
    if (self.get()) self->Replay("m_TweenHandbookRoot", true);
  });
}

// A missing user counts as level 0. With a maximum of 50, level 30 opens the preview for 31, and
// min keeps the requested level from passing 50.
void UserInfoMainUI::LevelButtonClick() {
  const UserDataManager& u = UserDataManager::Automatic();
  const int level = u.user ? u.user->level : 0;
  if (u.GetMaxLevel() == level) {
    if (GlobalBubble::I) GlobalBubble::I->ShowMessage(UIText::GetTextByConfigId("main_highest_level"));
    return;
  }
  UIModule::Instance()
      .GetWindow("UserLevelUpTipUI")
      .SetPanelMode(PanelMode::Cover, false, true)
      .Open({std::min(level + 1, u.GetMaxLevel())});
}

// The colour stays until another sync event for the same label changes it. Names outside the table
// are ignored, which lets OnMessage hand over whatever it doesn't recognise.
void UserInfoMainUI::OnSync(const std::string& name) {
  auto it = SyncCases().find(name);
  if (it == SyncCases().end()) return;
  if (engine::Object* o = Child(it->second.label))
    if (auto* l = o->GetComponent<engine::ui::Label>())
      l->SetColor(it->second.same ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0, 0, 1});
}

// Uses the player's own profile. The like count is updated even if the icon can't be, and without
// a matching row or sprite the old icon stays.
void UserInfoMainUI::RefreshHeadIcon() {
  SetLabel("likeCountTxt", std::to_string(LikeProxy::Instance().sum_total));
  const int iconId = UserDataManager::Instance().personalInfo.playerIconId;
  const Bm_game_player_iconConfig* row =
      ConfigManager::Exists()
          ? ConfigManager::Instance()->Find<Bm_game_player_iconConfig>([&](const auto& r) { return r.index == iconId; })
          : nullptr;
  engine::Object* head = Child("HeadIcon");
  auto* sprite = head ? head->GetComponent<engine::ui::Sprite>() : nullptr;
  if (!row || !sprite) return;
  sprite->SetSpriteName(row->iconID);
  sprite->MakePixelPerfect();
}

void UserInfoMainUI::RefreshName() {
  if (engine::Object* o = Child("LBNickName"))
    if (auto* l = o->GetComponent<engine::ui::Label>()) l->SetRawText(UserDataManager::Instance().personalInfo.nickName);
}

void UserInfoMainUI::OnMessage(const std::string& name, const Values&) {
  if (name == app::SettingProxy::EDIT_HEAD_ICON) {
    RefreshHeadIcon();
  } else if (name == app::SettingProxy::EDIT_TOWN_NAME) {
    RefreshName();
  } else if (name == DataManager::Event_User_Initial) {
    RefreshHeadIcon();
    RefreshName();
  } else {
    OnSync(name);
  }
}

// May run many times, so each step has to be repeatable: Set replaces a button's action, the
// handlers are created once, and profile callbacks are removed before being added.
void UserInfoMainUI::OnEnable() {
  engine::Ref<UserInfoMainUI> self(this);
  auto click = [this](const char* name, std::function<void()> f) {
    if (engine::Object* o = Child(name))
      engine::ui::EventListener::Get(o)->onClick.Set([f](engine::Object*) { f(); });
  };
  click("m_BtnUserLevelUp", [self] { if (self.get()) self->LevelButtonClick(); });
  click("EvtButtonRechargeToken", [] { UIModule::Instance().GetWindow("RechargePanel").Open({2}); });
  click("EvtButtonRechargeDiamond", [] { UIModule::Instance().GetWindow("RechargePanel").Open({1}); });

  // Remove needs the same delegate that was added, so these are bound once and kept. Start relies
  // on messageListener_ being ready by then.
  if (!expHandler_) {
    expHandler_ = Delegate<const UserExpChangedData&>::Bind(this, &UserInfoMainUI::OnExpChanged);
    currencyHandler_ = Delegate<const UserCurrencyChangedData&>::Bind(this, &UserInfoMainUI::OnCurrencyChanged);
    itemHandler_ = Delegate<const UserItemChangedData&>::Bind(this, &UserInfoMainUI::OnItemChanged);
    handbookListener_ = CallbackDelegate::Bind(this, &UserInfoMainUI::OnHandbookAnim);
    messageListener_ = CallbackDelegate::Bind(this, &UserInfoMainUI::OnMessage);
  }
  UserDataManager& shown = UserDataManager::Automatic();
  UserDataManager& own = UserDataManager::Instance();
  // Removed first: one registration however often the bar is enabled.
  shown.OnUserExpChangedCallback.Remove(expHandler_);
  shown.OnUserExpChangedCallback.Add(expHandler_);
  shown.OnUserExpChangedAnimCallback.Remove(expHandler_);
  shown.OnUserExpChangedAnimCallback.Add(expHandler_);
  own.OnCurrencyChangedCallback.Remove(currencyHandler_);
  own.OnCurrencyChangedCallback.Add(currencyHandler_);
  own.OnItemChangedCallback.Remove(itemHandler_);
  own.OnItemChangedCallback.Add(itemHandler_);
  Messenger::AddListener(UserInfoMainUIEvent::AddHandbookAnim, handbookListener_);
}

// Undoes only the handbook subscription. The profile callbacks stay registered, so the totals keep
// up while the bar is disabled.
void UserInfoMainUI::OnDisable() {
  if (Messenger::HasEvent(UserInfoMainUIEvent::AddHandbookAnim))
    Messenger::RemoveListener(UserInfoMainUIEvent::AddHandbookAnim, handbookListener_);
}

void UserInfoMainUI::Start() {
  if (started_) return;
  started_ = true;
  for (const char* e : kSyncEvents) Messenger::AddListener(e, messageListener_);
  Messenger::AddListener(app::SettingProxy::EDIT_HEAD_ICON, messageListener_);
  Messenger::AddListener(app::SettingProxy::EDIT_TOWN_NAME, messageListener_);
  Messenger::AddListener(DataManager::Event_User_Initial, messageListener_);
  RefreshHeadIcon();
}

void UserInfoMainUI::OnDestroy() {
  // The bar's listeners must not outlive it.
  if (!started_) return;
  for (const char* e : kSyncEvents)
    if (Messenger::HasEvent(e)) Messenger::RemoveListener(e, messageListener_);
  for (const std::string& e : {std::string(app::SettingProxy::EDIT_HEAD_ICON), std::string(app::SettingProxy::EDIT_TOWN_NAME),
                               std::string(DataManager::Event_User_Initial)})
    if (Messenger::HasEvent(e)) Messenger::RemoveListener(e, messageListener_);
  // Experience handlers went to whichever profile Automatic() returned when the bar was enabled,
  // so both profiles are cleared.
  for (UserDataManager* u : {&UserDataManager::Instance(), &UserDataManager::Neighbor()}) {
    u->OnUserExpChangedCallback.Remove(expHandler_);
    u->OnUserExpChangedAnimCallback.Remove(expHandler_);
    u->OnCurrencyChangedCallback.Remove(currencyHandler_);
    u->OnItemChangedCallback.Remove(itemHandler_);
  }
}
