/*
 * Runs the guild chat window over the message list held by MsgBoardProxy. While open, Update
 * broadcasts a fetch request at a fixed interval, and the "RefreshMessageViewInt" interface,
 * reached through the hooks set in InstallMsgBoardPanel, makes RefreshAllItems rebuild the rows.
 * Sending goes the other way: OnSendCocChat checks the text and broadcasts it, without adding a
 * row itself. A row's object name is its chat id, which links rows and messages. mSelectId holds
 * the sender picked for the tip and is -1 after the tip is hidden.
 */
#include "src/guild/msg_board_panel.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/core/time.h"
#include "engine/ui/grid.h"
#include "engine/ui/input.h"
#include "engine/ui/markup.h"
#include "engine/ui/scroll_view.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/defer.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_info_helper.h"
#include "src/guild/coc_view_util.h"
#include "src/social/friend_proxy.h"
#include "src/social/friend_requests.h"
#include "src/social/msg_board_proxy.h"
#include "src/social/sensitive_expression.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_module.h"

using namespace Bellmeadow::Config;

namespace {
const Bm_gameConfig* BoardSettings() {
  return ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_gameConfig>() : nullptr;
}

// UTF-16 units of a UTF-8 text (a character beyond the basic plane takes two).
int Utf16Length(const std::string& s) {
  // Counts lead bytes only: continuation bytes (10xxxxxx) are skipped, and a byte from 0xF0 up
  // starts a four-byte character, which takes two units. The letter a followed by one four-byte
  // emoji gives 1 + 2 = 3.
  int n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) == 0x80) continue;
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// Returns an empty string when the text may go out, otherwise "toast:" or "dialog:" plus a text
// key, which the caller splits at the colon. The tests run in order and the first failure wins, so
// a too early send is reported before an empty input.
std::string MsgBoardPanel::CheckSend(const std::string& text, double sinceLast, int interval, int messageBit,
                                     std::string* masked) {
  // A negative sinceLast means nothing was sent yet and skips the wait. Fractions are cut off:
  // with an interval of 3, 2.9 seconds count as 2 and are refused, while 3.0 pass.
  if (sinceLast >= 0 && static_cast<long long>(sinceLast) < interval) return "toast:coc_hint_chat";
  if (text.empty()) return "toast:common_txt_inputEmpty";
  if (Utf16Length(text) > messageBit) return "dialog:common_txt_inputMuch";
  if (std::string m = SensitiveExpression::Instance().ConvertWordWithFilter(text); m != text) {
    if (masked) *masked = std::move(m);
    return "dialog:coc_hint_nameSensitive";
  }
  return "";
}

std::string MsgBoardPanel::AgeText(std::int64_t seconds) {
  if (seconds <= 0) return "";
  // Smaller units drop out as larger ones appear: minutes once there are days, seconds once there
  // are hours or days. 90061 seconds are 1 day, 1 hour, 1 minute and 1 second and give "1d1h ago";
  // 125 seconds give "2m5s ago".
  const std::int64_t d = seconds / 86400, h = seconds % 86400 / 3600, m = seconds % 3600 / 60, s = seconds % 60;
  std::string out;
  if (d > 0) out += std::to_string(d) + "d";
  if (h > 0) out += std::to_string(h) + "h";
  if (d == 0 && m > 0) out += std::to_string(m) + "m";
  if (d == 0 && h == 0 && s > 0) out += std::to_string(s) + "s";
  return out.empty() ? out : out + " ago";
}

void MsgBoardPanel::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find(kSend), [](MsgBoardPanel* w) { w->OnSendCocChat(); });
  OnClick(this, object().Find(kVisitBtn), [](MsgBoardPanel* w) { w->OnVisit(); });
  OnClick(this, object().Find(kMailBtn), [](MsgBoardPanel* w) { w->OnSendMail(); });
  if (engine::Object* in = object().Find(kInput))
    if (auto* input = in->GetComponent<engine::ui::Input>()) {
      // The handler stays with the input field, so it holds a Ref that is tested on each change
      // and not a bare pointer.
      engine::Ref<MsgBoardPanel> self(this);
      input->onChange.Add([self] {
        if (MsgBoardPanel* w = self.get()) w->UpdateSendBtnState();
      });
    }
  RegisterInterface("RefreshMessageViewInt", [this](const Values&) { RefreshAllItems(); });
  RegisterInterface("OnClickMessageItem", [this](const Values& a) {
    engine::Object* const* row = a.empty() ? nullptr : std::any_cast<engine::Object*>(&a[0]);
    ShowTipView(row ? *row : nullptr);
  });
  RegisterInterface("HideTipView", [this](const Values&) { HideTipView(); });
}

void MsgBoardPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (COCInfo* info = COCHelper::Instance().myCOCInfo()) {
    COCView::SetSprite(&object(), "Bkgnd/CocIcon", COCInfoHelper::Instance().GetLogoResource(info->cocLogo()));
    COCView::SetName(&object(), "Bkgnd/CocName", info->cocName());
  }
  COCView::SetText(&object(), std::string(kSend) + "/Label", COCView::Text("common_button_send"));
  COCView::SetText(&object(), std::string(kVisitBtn) + "/Label", COCView::Text("coc_member_op_visit"));
  COCView::SetText(&object(), std::string(kMailBtn) + "/Label", COCView::Text("coc_member_op_mail"));
  if (engine::Object* in = object().Find(kInput))
    if (auto* input = in->GetComponent<engine::ui::Input>()) {
      const Bm_gameConfig* row = BoardSettings();
      input->characterLimit = row ? row->messageBit : 0;
    }
  m_Open = true;
  m_NextPoll = engine::Time::realtimeSinceStartupAsDouble() + kPollSeconds;
  // RefreshAllItems skips a list whose last id it has already drawn; clearing the id first lets
  // the stored messages be drawn again on each opening.
  mLastChatId = 0;
  RefreshAllItems();
  Messenger::Broadcast(MsgBoardEvent::GetCocChat);
  HideTipView();
  UpdateSendBtnState();
}

void MsgBoardPanel::onClose() {
  m_Open = false;
  UIBasePanel::onClose();
}

void MsgBoardPanel::Update() {
  if (!m_Open) return;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (now < m_NextPoll) return;
  m_NextPoll = now + kPollSeconds;
  Messenger::Broadcast(MsgBoardEvent::GetCocChat);
}

void MsgBoardPanel::UpdateSendBtnState() {
  engine::Object* in = object().Find(kInput);
  auto* input = in ? in->GetComponent<engine::ui::Input>() : nullptr;
  if (engine::Object* b = object().Find(kSend))
    GameObjectExtends::SetButtonClickable(b, input && !Blank(input->value()), true);
}

void MsgBoardPanel::OnSendCocChat() {
  engine::Object* in = object().Find(kInput);
  auto* input = in ? in->GetComponent<engine::ui::Input>() : nullptr;
  if (!input) return;
  const Bm_gameConfig* row = BoardSettings();
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  const std::string text = input->value();
  std::string masked;
  const std::string refusal = CheckSend(text, m_LastSendTime < 0 ? -1 : now - m_LastSendTime,
                                        row ? row->messageCocInterval : 0, row ? row->messageBit : 0, &masked);
  // Puts the masked text into the field, where the player can look at it and send again; the
  // refusal below still stops this send.
  if (!masked.empty()) input->SetValue(masked, false);
  if (!refusal.empty()) {
    const std::string key = refusal.substr(refusal.find(':') + 1);
    if (GlobalBubble::I) {
      if (refusal.rfind("toast:", 0) == 0) GlobalBubble::I->ShowMessage(COCView::Text(key));
      else GlobalBubble::I->ShowDialog(COCView::Text(key));
    }
    return;
  }
  Messenger::Broadcast(MsgBoardEvent::SendCocChat, {std::string("\"") + text + "\""});
  input->SetValue("", false);
  // Only a sent message starts the wait; a refused one has returned above and leaves the time as
  // it was.
  m_LastSendTime = now;
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(Sound::Sound_ChatSend);
  HideTipView();
  UpdateSendBtnState();
}

void MsgBoardPanel::RefreshAllItems() {
  MsgBoardProxy& store = MsgBoardProxy::Instance();
  const auto& list = store.chatCocList();
  // The list counts as unchanged when its last chat id is the one drawn last, so repeated fetches
  // neither rebuild the rows nor move the scroll position.
  if (list.empty() || list.back().chatId == mLastChatId) return;
  mLastChatId = list.back().chatId;
  std::vector<engine::Object*> rows = COCView::ResizeRows(object().Find(kGrid), kRowTemplate, static_cast<int>(list.size()));
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  const int self = AppData::USER_ID;
  for (std::size_t i = 0; i < rows.size() && i < list.size(); ++i) {
    const Vo::ChatCoc& c = list[i];
    engine::Object* r = rows[i];
    // ShowTipView parses this name back into the id and ShowRedMarks finds the row by it, so it
    // must stay the bare number.
    r->SetName(std::to_string(c.chatId));
    std::string name = c.name;
    name = TrimQuotes(name);
    const std::string colour = c.senderId == self ? "47ff6a" : c.senderId != 0 ? "47fff8" : "ffe747";
    // The name is escaped because this label reads markup for the colour; brackets typed in a name
    // could otherwise be taken as tags.
    COCView::SetText(r, "PlayerName", "[" + colour + "]" + engine::ui::EscapeMarkup(name) + "[-]");
    // The text as its sender typed it: the store took off the server's wrapping quotes.
    COCView::SetName(r, "ContentText", c.content);
    COCView::SetSprite(r, "PlayerIcon", "player_icon_" + std::to_string(c.icon));
    COCView::SetText(r, "TimeText", AgeText(now - c.createTime));
    int level = 0;
    // The player's own level comes from the user data, that of others from the guild's member
    // list; a sender found in neither keeps 0 and shows no number.
    if (c.senderId == self) {
      const auto& user = UserDataManager::Instance().user;
      level = user ? user->level : 0;
    } else if (COCInfo* info = COCHelper::Instance().myCOCInfo()) {
      if (COCMemberInfo* m = info->GetCOCMemberInfo(c.senderId)) level = m->userLevel();
    }
    COCView::SetText(r, "LevelNumText", level > 0 ? std::to_string(level) : "");
    OnClick(this, r->Find("Bg"), [](MsgBoardPanel* w, engine::Object* go) { w->ShowTipView(go ? go->parent() : nullptr); });
  }
  if (engine::Object* s = object().Find(kScroll))
    if (auto* sv = s->GetComponent<engine::ui::ScrollView>()) {
      sv->SetDragAmount(0, 1, false);
      sv->RestrictWithinBounds(true);
    }
  ShowRedMarks();
  UpdateRedState();
}

void MsgBoardPanel::ShowRedMarks() {
  engine::Object* grid = object().Find(kGrid);
  if (!grid) return;
  const FriendProxy& friends = FriendProxy::Instance();
  for (const Vo::ChatCoc& c : MsgBoardProxy::Instance().chatCocList())
    if (engine::Object* r = grid->Find(std::to_string(c.chatId)))
      COCView::SetActive(r, "Potrait/RedImg", friends.IsNeedHelp(c.senderId));
}

void MsgBoardPanel::UpdateRedState() {
  std::vector<int> senders;
  for (const Vo::ChatCoc& c : MsgBoardProxy::Instance().chatCocList())
    if (c.senderId > 0) senders.push_back(c.senderId);
  engine::Ref<MsgBoardPanel> self(this);
  // The marks already drawn use the data at hand; they are drawn once more when this answer
  // arrives, if the panel still exists.
  RequestInteraction(senders, [self] {
    if (MsgBoardPanel* w = self.get()) w->ShowRedMarks();
  });
}

void MsgBoardPanel::ShowTipView(engine::Object* row) {
  if (!row) return;
  int chatId = 0;
  try {
    // stoi throws on a name that doesn't start with a number; such a row is ignored.
    chatId = std::stoi(row->name());
  } catch (const std::exception&) {
    return;
  }
  const Vo::ChatCoc* msg = nullptr;
  for (const Vo::ChatCoc& c : MsgBoardProxy::Instance().chatCocList())
    if (c.chatId == chatId) msg = &c;
  if (!msg) return;
  mSelectId = msg->senderId;
  if (mSelectId < 1) {
    HideTipView();
    return;
  }
  engine::Object* tip = object().Find(kTip);
  if (!tip) return;
  tip->SetActive(true);
  engine::Vec3 at = tip->transform().localPosition();
  // The row has another parent than the tip, so its position is first turned into the space of the
  // tip's parent. The clamp then limits how far the tip follows: a row at y 350 puts it at 200.
  const engine::Vec3 rowAt = tip->transform().parent()->InverseTransformPoint(row->transform().position());
  at.y = std::clamp(rowAt.y, -200.f, 200.f);
  tip->transform().SetLocalPosition(at);
  COCView::SetName(tip, "TipLabel", TrimQuotes(msg->name));
  // Mail goes to friends only; anyone's town may be visited.
  COCView::SetActive(&object(), kMailBtn, FriendProxy::Instance().GetFriendInfos().Has(std::to_string(mSelectId)));
  COCView::SetActive(&object(), kVisitBtn, true);
  // Has to follow the SetActive calls, so that the layout is made with the buttons in their new
  // state.
  if (engine::Object* g = tip->Find("BtnGrid"))
    if (auto* grid = g->GetComponent<engine::ui::Grid>()) grid->Reposition();
}

void MsgBoardPanel::HideTipView() {
  mSelectId = -1;
  COCView::SetActive(&object(), kTip, false);
}

void MsgBoardPanel::OnVisit() {
  if (mSelectId < 0) return;
  // Copied first, because HideTipView sets mSelectId to -1.
  const int id = mSelectId;
  HideTipView();
  UIModule::Instance().CloseWindow("MsgBoardPanel");
  // The player's own messages close the board and visit nothing.
  if (id == AppData::USER_ID) return;
  if (DataManager* dm = DataManager::Instance()) dm->EnterVisit(id, 2);
}

void MsgBoardPanel::OnSendMail() {
  if (mSelectId < 0) return;
  const Vo::FriendInfo* f = FriendProxy::Instance().GetFriendInfos().Find(std::to_string(mSelectId));
  if (!f) return;
  // A copy, since the mail panel is opened only after kMailDelay and the friend list may have
  // changed by then. The lambda captures nothing of this panel, which has been told to close.
  const Vo::FriendInfo to = *f;
  HideTipView();
  UIModule::Instance().CloseWindow("MsgBoardPanel");
  Defer::Seconds(kMailDelay, [to] { Messenger::Broadcast(MailEvent::OpenMailPanel, {to}); });
}

void InstallMsgBoardPanel() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (!r.Find("MsgBoardPanel")) r.Register<MsgBoardPanel>("MsgBoardPanel").Member("CloseListeners", &MsgBoardPanel::CloseListeners);
  // The hooks reach the panel by its name through UIModule and hold no pointer to it, so they can
  // be set before the window exists.
  MsgBoardHooks& hooks = MsgBoardHooks::Get();
  hooks.openPanel = [] { UIModule::Instance().GetWindow("MsgBoardPanel").SetPanelMode(PanelMode::PopUp, true, true).Open(); };
  hooks.panelOpen = [] { return UIModule::Instance().IsOpen("MsgBoardPanel"); };
  hooks.callPanel = [](const std::string& op, const std::vector<std::any>& args) {
    UIModule::Instance().CallInterface("MsgBoardPanel", op, args);
  };
}
