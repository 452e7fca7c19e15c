/*
 * Fills the bars shown while visiting another player and the guild task tracker, through child
 * paths under each object. Data and actions come from functions in VisitBarHooks and
 * MainScreenHooks, each tested before use, so an unset one hides its part or makes a click do
 * nothing. SetTop and SetBottom store the ids first, then work out which buttons show. The like
 * and follow actions go out through the hooks and then redraw the buttons.
 */
#include "src/social/friend_requests.h"
#include "src/hud/visit_bars.h"

#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/sprite.h"
#include "src/config/app_data.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/string_x.h"
#include "src/data/item_ids.h"
#include "src/hud/main_groups.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/panel_labels.h"

namespace {

void SpriteOf(engine::Object& root, const char* path, const std::string& name) {
  engine::Object* o = root.Find(path);
  if (auto* s = o ? o->GetComponent<engine::ui::Sprite>() : nullptr) s->SetSpriteName(name);
}

void Show(engine::Object& root, const char* path, bool on) {
  if (engine::Object* o = root.Find(path)) o->SetActive(on);
}

// Replaces the click action of a button (not adds to it).
template <class F>
void OnClick(engine::Object& root, const char* path, F action) {
  if (engine::Object* o = root.Find(path)) engine::ui::EventListener::Get(o)->onClick.Set([action](engine::Object* go) {
    action(go);
  });
}

void Toast(const char* textId) {
  if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowMessage(UIText::GetTextByConfigId(textId));
}

}  // namespace

VisitBarHooks& VisitBarHooks::Get() {
  static VisitBarHooks hooks;
  return hooks;
}

void VisitAndLikeTop::Awake() {
  SetLabelText(&object(), "LikeBtn/Label", UIText::GetTextByConfigId("like_button_like"));
  SetLabelText(&object(), "Gift/Des", UIText::GetTextByConfigId("market_empty"));
  engine::Ref<VisitAndLikeTop> self(this);
  // Bound once here, but the action reads id and oId when clicked, so it uses the values from the
  // latest SetTop.
  OnClick(object(), "LikeBtn", [self](engine::Object*) {
    if (VisitAndLikeTop* bar = self.get()) bar->SendLikeReq();
  });
}

void VisitAndLikeTop::SetTop(const std::string& i, const std::string& name, int level, int friendState, int own,
                             int visited) {
  icon = i;
  pName = name;
  pLevel = level;
  state = friendState;
  id = own;
  oId = visited;
  SpriteOf(object(), "HeadIcon", icon);
  SetLabelRawText(&object(), "Label", pName);
  SetLabelRawText(&object(), "Level", std::to_string(pLevel));
  const VisitBarHooks& hooks = VisitBarHooks::Get();
  // Needs both the check and the action, so the button never shows without something to call. A
  // visited player who can't be liked gets the count instead, if its hook is set.
  const bool canLike = hooks.canLike && hooks.like && hooks.canLike(visited);
  const bool robot = hooks.isRobot && hooks.isRobot(visited);
  Show(object(), "LikeBtn", canLike && !robot);
  Show(object(), "FollowCount", !canLike && hooks.visitedLikes);
  if (hooks.visitedLikes) SetLabelRawText(&object(), "FollowCount", StringX::Quantize(hooks.visitedLikes()));
  // Without the hook the gift is 0, which hides the icon and shows the market_empty text. The two
  // conditions below are opposites, so exactly one applies.
  const int gift = hooks.visitedGiftItem ? hooks.visitedGiftItem() : 0;
  Show(object(), "Gift/Icon", gift > 0);
  Show(object(), "Gift/Des", gift < 1);
  if (gift > 0) SpriteOf(object(), "Gift/Icon", ID::IIcon(gift));
  RefreshCOCUI();
}

void VisitAndLikeTop::RefreshCOCUI() {
  const auto& logo = VisitBarHooks::Get().visitedGuildLogo;
  const std::string sprite = logo ? logo() : "";
  Show(object(), "cocLogImg", !sprite.empty());
  if (!sprite.empty()) SpriteOf(object(), "cocLogImg", sprite);
}

void VisitAndLikeTop::SendLikeReq() {
  const VisitBarHooks& hooks = VisitBarHooks::Get();
  if (!hooks.like) return;
  engine::Object* button = object().Find("LikeBtn");
  // Read before the like is sent, so the +1 below can't count it twice should the hook raise the
  // number itself: 41 before gives 42.
  const int total = hooks.visitedLikes ? hooks.visitedLikes() : 0;
  if (!hooks.like(id, oId, button)) return;
  if (button) button->SetActive(false);
  Show(object(), "FollowCount", true);
  SetLabelRawText(&object(), "FollowCount", std::to_string(total + 1));
}

// The ids must be set before the buttons, whose actions copy otherId. It comes from the Neighbor
// profile rather than info, so that profile has to be filled in first.
void VisitAndLikeBottom::SetBottom(const PersonalInfo& info) {
  userId = AppData::USER_ID;
  otherId = UserDataManager::Neighbor().personalInfo.userId;
  SpriteOf(object(), "HeadIcon", PlayerUtility::ToPlayerIconStr(info.playerIconId));
  SetLabelRawText(&object(), "NickName", info.nickName);
  const VisitBarHooks& hooks = VisitBarHooks::Get();
  const auto& friendState = MainScreenHooks::Get().friendState;
  if (hooks.relationsShown && hooks.relationsShown(otherId) && friendState) UpdateBtn(friendState(otherId));
  else UpdateBtn(-1);
  SetInviteBtnState(hooks.canInvite && hooks.invite && hooks.canInvite(otherId));
}

// Starts with both buttons hidden and shows those the relation calls for: 0 gives add, 1 and 3
// give delete, 2 gives both, and anything else, such as the -1 from SetBottom, gives none.
void VisitAndLikeBottom::UpdateBtn(int relation) {
  Show(object(), "Grid/AddBtn", false);
  Show(object(), "Grid/DelBtn", false);
  const VisitBarHooks& hooks = VisitBarHooks::Get();
  engine::Ref<VisitAndLikeBottom> self(this);
  // Copied into the click actions, which run after this call has returned and must act on the
  // player they were made for.
  const int other = otherId;
  auto add = [&](const char* caption, bool addFriend) {
    Show(object(), "Grid/AddBtn", true);
    SetLabelText(&object(), "Grid/AddBtn/Label", UIText::GetTextByConfigId(caption));
    OnClick(object(), "Grid/AddBtn", [self, other, addFriend](engine::Object*) {
      const VisitBarHooks& h = VisitBarHooks::Get();
      if (!h.follow) return;
      // The friend limit is checked only when adding a friend; a plain follow skips it.
      if (addFriend && h.friendsFull && h.friendsFull()) {
        Toast("friend_hint_friendlimit");
        return;
      }
      h.follow(other, addFriend, [self, addFriend](int code) {
        if (VisitAndLikeBottom* bar = self.get()) bar->OnFollowResult(code, addFriend);
      });
    });
  };
  auto del = [&](const char* caption, bool fan) {
    Show(object(), "Grid/DelBtn", true);
    SetLabelText(&object(), "Grid/DelBtn/Label", UIText::GetTextByConfigId(caption));
    OnClick(object(), "Grid/DelBtn", [self, other, fan](engine::Object*) {
      const VisitBarHooks& h = VisitBarHooks::Get();
      if (fan && h.removeFan) h.removeFan(other);
      if (!fan && h.unfollow) h.unfollow(other);
      // Redraws as relation 0 at once, without waiting for a reply.
      if (VisitAndLikeBottom* bar = self.get()) bar->UpdateBtn(0);
    });
  };
  if (hooks.follow) {
    if (relation == 0) add("friend_button_1", false);
    if (relation == 1) del("friend_button_4", false);
    if (relation == 2) {
      add("friend_button_3", true);
      del("friend_button_5", true);
    }
    if (relation == 3) del("friend_button_2", false);
  }
  Reposition();
}

// A refusal for a full list shows its reason and returns, leaving the buttons as they were so the
// player can try again.
void VisitAndLikeBottom::OnFollowResult(int code, bool addFriend) {
  using Ack = FriendFollowAck;
  if (code == Ack::FOLLOW_USER_FAILD_FRIENDS_FULL || code == Ack::FOLLOW_USER_FAILD_TARGET_FRIENDS_FULL)
    return Toast("friend_hint_friendlimit");
  if (code == Ack::FOLLOW_USER_FAILD_TARGET_FANS_FULL) return Toast("friend_hint_fanslimit");
  if (code == Ack::FOLLOW_USER_FAILD_FOLLOWING_FULL) return Toast("friend_hint_followlimit");
  UpdateBtn(3);
  // The little shop hears it.
  if (addFriend) Messenger::Broadcast(FriendEvent::AddFriend);
}

// Rebinding on each call gives the action the current otherId. Reposition follows because the
// button's visibility may have changed.
void VisitAndLikeBottom::SetInviteBtnState(bool active) {
  if (engine::Object* invite = object().Find("Grid/InviteBtn")) {
    invite->SetActive(active);
    SetLabelText(&object(), "Grid/InviteBtn/Label", UIText::GetTextByConfigId("coc_btn_visitInvite"));
    const int other = otherId;
    OnClick(object(), "Grid/InviteBtn", [other](engine::Object*) {
      if (const auto& invite = VisitBarHooks::Get().invite) invite(other);
    });
  }
  Reposition();
}

void VisitAndLikeBottom::Reposition() {
  engine::Object* grid = object().Find("Grid");
  if (!grid) return;
  // The visible buttons side by side, centred, 180 apart.
  std::vector<engine::Object*> shown;
  // Tests the button's own flag, not its parents', so the layout also works while the bar is
  // hidden.
  for (int i = 0; i < grid->transform().childCount(); ++i)
    if (engine::Transform* child = grid->transform().GetChild(i); child->object().IsActiveSelf())
      shown.push_back(&child->object());
  // Three buttons give x of -180, 0 and 180; two give -90 and 90. With none, size() - 1 wraps
  // round, but start is then unused because the loop doesn't run.
  const float step = 180.0f, start = -step * float(shown.size() - 1) / 2.0f;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    engine::Vec3 p = shown[i]->transform().localPosition();
    p.x = start + step * float(i);
    shown[i]->transform().SetLocalPosition(p);
  }
}

void CocMissionTracker::Awake() {
  engine::Ref<CocMissionTracker> self(this);
  OnClick(object(), "Icon", [self](engine::Object*) {
    if (CocMissionTracker* t = self.get()) t->OnClicked();
  });
}

void CocMissionTracker::RefreshUI() {
  // Showing the tracker enables it, which asks for a refresh of its own.
  if (m_Refreshing) return;
  // Must be cleared on every way out. A return added before the end would leave it set and block
  // later refreshes.
  m_Refreshing = true;
  const auto& task = MainScreenHooks::Get().guildTask;
  const std::optional<MainScreenHooks::GuildTask> shown = task ? task() : std::nullopt;
  ShowTraker(shown.has_value());
  if (shown) {
    SpriteOf(object(), "Icon", shown->icon);
    if (!shown->progress.empty()) SetLabelRawText(&object(), "Progress", shown->progress);
    SetCurrentState(shown->state);
  }
  m_Refreshing = false;
}

void CocMissionTracker::ShowTraker(bool isShow) { object().SetActive(isShow); }

// Expects State0, State1 and so on without gaps, as the loop ends at the first missing one. An
// index with no object changes nothing: with State0 to State2, 5 keeps the current state instead
// of hiding them all.
void CocMissionTracker::SetCurrentState(int stateIndex) {
  if (stateIndex < 0 || !object().Find("State" + std::to_string(stateIndex))) return;
  for (int i = 0;; ++i) {
    engine::Object* o = object().Find("State" + std::to_string(i));
    if (!o) break;
    o->SetActive(i == stateIndex);
  }
}

void CocMissionTracker::OnClicked() {
  if (const auto& open = MainScreenHooks::Get().openGuildTasks) open();
}

void InstallVisitBars() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // The three types are registered together, so finding the first is enough to make a repeated
  // call do nothing.
  if (r.Find("VisitAndLikeTop")) return;
  r.Register<VisitAndLikeTop>("VisitAndLikeTop");
  r.Register<VisitAndLikeBottom>("VisitAndLikeBottom");
  r.Register<CocMissionTracker>("CocMissionTracker");
}
