/*
 * Draws the mailbox window, its list rows and the window of a single mail, and turns clicks into
 * MailEvent broadcasts. The panel holds copies of the unread, read and friend lists, which arrive
 * through OnOpen or the interfaces registered in InitPanel, and Redraw shows the current tab from
 * them. Delete mode, the checks and the chosen addressee live in MailProxy, so panel and rows
 * share them and look them up when they draw. A tab click only broadcasts; the tab changes when
 * the SwitchTab interface is called.
 */
#include "src/social/mail_windows.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/string_x.h"
#include "src/data/item_ids.h"
#include "src/social/sensitive_expression.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/core/time_string_format.h"
#include "src/social/mail_handler.h"
#include "src/social/player_head.h"
#include "engine/ui/recycler.h"
#include "src/ui/lists/data_list.h"
#include "src/ui/lists/data_wrap_content.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {

// A path that is not in the prefab is passed over silently, here and in Click, so a misspelt one
// shows up only as a control that does nothing.
void Show(engine::Object& root, const std::string& path, bool on) {
  if (engine::Transform* t = root.transform().Find(path)) t->object().SetActive(on);
}

template <class F>
void Click(engine::Object& root, const std::string& path, F action) {
  if (engine::Transform* t = root.transform().Find(path))
    engine::ui::EventListener::Get(&t->object())->onClick.Set([action](engine::Object*) { action(); });
}

void Caption(engine::Object& root, const std::string& path, const char* textId) {
  SetLabelText(&root, path, UIText::GetTextByConfigId(textId));
}


// The three arrays go by the same index: entry i is a tab's name, its button object and its page.
// Redraw also relies on the order unread, read, write, so reorder them together and with it.
const char* const kTabs[] = {"UnreadMail", "ReadedMail", "WriteMail"};
const char* const kTabObjects[] = {"children_1", "children_2", "children_3"};
const char* const kPages[] = {"UnreadPage", "ReadPage", "WritePage"};

void Dialog(const char* textId) {
  if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowDialog(UIText::GetTextByConfigId(textId));
}

// An attachment's item id: the entity key's last eight digits (0 for a key that has none).
int AnnexItemId(const std::string& entity) {
  if (entity.size() < 8) return 0;
  int id = 0;
  // "item_00001234" gives 1234. Eight digits make at most 99999999, which fits an int, so the sum
  // needs no overflow check.
  for (char c : entity.substr(entity.size() - 8)) {
    if (c < '0' || c > '9') return 0;
    id = id * 10 + (c - '0');
  }
  return id;
}

void PlaySound(Sound s) {
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(s);
}

engine::ui::Input* InputAt(engine::Object& root, const std::string& path) {
  engine::Transform* t = root.transform().Find(path);
  return t ? t->object().GetComponent<engine::ui::Input>() : nullptr;
}

// Null while there is no config manager or no row; the callers then apply no byte limits.
const Bellmeadow::Config::Bm_gameConfig* GameConfig() {
  using Bellmeadow::Config::ConfigManager;
  return ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_gameConfig>() : nullptr;
}

constexpr const char* kTitleInput = "CenterAnchor/WritePage/TitleInput";
constexpr const char* kContentInput = "CenterAnchor/WritePage/ContentInput";
constexpr const char* kSendBtn = "CenterAnchor/WritePage/SendBtn";

DataWrapContent* ListAt(engine::Object& root, const std::string& path) {
  engine::Transform* t = root.transform().Find(path);
  auto* list = t ? t->object().GetComponent<DataWrapContent>() : nullptr;
  // A list filled before its first frame builds its pool now.
  if (list) list->InitGridAttribute();
  return list;
}

}  // namespace

// Looks up the prefab's parts, sets the captions and connects buttons and interfaces. The
// callbacks that use the panel go through a Ref and test get() first, so that they do nothing when
// the panel is no longer there.
void MailPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object& root = object();
  RequireChild("CenterAnchor/UnreadPage");
  RequireChild("CenterAnchor/WritePage/TitleInput");
  Caption(root, "CenterAnchor/Title", "mail_title");
  Caption(root, "CenterAnchor/Tabs/children_1/Label", "mail_tab_unread");
  Caption(root, "CenterAnchor/Tabs/children_2/Label", "mail_tab_read");
  Caption(root, "CenterAnchor/Tabs/children_3/Label", "mail_tab_write");
  Caption(root, "CenterAnchor/UnreadPage/Empty", "mail_empty");
  Caption(root, "CenterAnchor/ReadPage/Empty", "mail_empty");
  Caption(root, "CenterAnchor/ReadPage/DeleteBtn/Label", "mail_button_delete");
  Caption(root, "CenterAnchor/ReadPage/AllBtn/Label", "mail_button_all");
  Caption(root, "CenterAnchor/ReadPage/BackBtn/Label", "mail_button_back");
  Caption(root, "CenterAnchor/WritePage/SendBtn/Label", "mail_button_send");
  Caption(root, "CenterAnchor/WritePage/NoFriend", "mail_addfriend");
  engine::Ref<MailPanel> self(this);
  for (int i = 0; i < 3; ++i)
    Click(root, std::string("CenterAnchor/Tabs/") + kTabObjects[i], [tab = std::string(kTabs[i])] {
      Messenger::Broadcast(MailEvent::SwitchTab, {tab});
    });
  Click(root, "CenterAnchor/CloseBtn", [] { UIModule::Instance().CloseWindow(WindowName::MailPanel); });
  Click(root, "CenterAnchor/ReadPage/DeleteBtn", [self] {
    // The click passes on whether the panel's own copy of the read list has mails; PressDelete is
    // not given the panel itself.
    if (MailPanel* p = self.get()) PressDelete(!p->read.empty());
  });
  Click(root, "CenterAnchor/ReadPage/AllBtn", [] { Messenger::Broadcast(MailEvent::ClickAll); });
  // Back leaves delete mode; the checks stay until the list comes anew.
  Click(root, "CenterAnchor/ReadPage/BackBtn", [self] {
    MailProxy::Automatic().bDeleteMode = false;
    if (MailPanel* p = self.get()) p->Redraw();
  });
  Click(root, kSendBtn, [self] {
    if (MailPanel* p = self.get()) p->Send();
  });
  for (const char* field : {kTitleInput, kContentInput})
    if (engine::ui::Input* input = InputAt(root, field))
      input->onChange.Add([self] {
        if (MailPanel* p = self.get()) p->OnInputChange();
      });
  RegisterInterface("UpdateData", [self](const Values& v) {
    if (MailPanel* p = self.get()) p->UpdateData(v);
  });
  RegisterInterface("UpdateReadMail", [self](const Values&) {
    if (MailPanel* p = self.get()) {
      // The arguments are ignored: the list is taken afresh from the mailbox, which picks up
      // changed checks and removed mails.
      p->read = MailProxy::Automatic().ReadList();
      p->Redraw();
    }
  });
  RegisterInterface("SwitchTab", [self](const Values& v) {
    const auto* tab = v.empty() ? nullptr : std::any_cast<std::string>(&v[0]);
    if (MailPanel* p = self.get(); p && tab) p->SwitchTab(*tab);
  });
  RegisterInterface("SelectFriend", [self](const Values& v) {
    // A missing argument or one of another type is ignored without a message, so the sender must
    // pass exactly a Vo::FriendInfo.
    const auto* info = v.empty() ? nullptr : std::any_cast<Vo::FriendInfo>(&v[0]);
    if (MailPanel* p = self.get(); p && info) p->SelectFriend(*info);
  });
}

// Expects the unread list, the read list and the friends in that order, with an optional addressee
// as the fourth value. With fewer than three values the panel fills its lists itself.
void MailPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // The tab last shown comes back; an opening with an addressee writes to it.
  if (currentTab.empty()) currentTab = kTabs[0];
  if (param.size() < 3) {
    // Opened without the handler's lists (by name): the mailbox's own lists, and its first pages.
    MailProxy& mail = MailProxy::Automatic();
    // The lists are copied before the first pages are asked for, so the window opens with what the
    // mailbox holds now.
    unread = mail.unReadList();
    read = mail.ReadList();
    friends = MailHandler::FriendsInfo();
    if (MailHandler::I) MailHandler::I->LoadFirstPages();
  }
  // With a short param this changes no list but still redraws, which is what puts the lists copied
  // above on screen.
  UpdateData(param);
  if (param.size() >= 4)
    if (const auto* to = std::any_cast<Vo::FriendInfo>(&param[3])) {
      // The tab changes first, so that the friend list and the input fields are on show when the
      // addressee is marked.
      SwitchTab(MailEvent::WriteMail);
      SelectFriend(*to);
    }
  PlaySound(Sound::UI_ClickMessageMenu);
}

void MailPanel::OnCalcDepth(int baseDepth) {
  UIBasePanel::OnCalcDepth(baseDepth);
  SetScrollPanelDepths({"CenterAnchor/UnreadPage/List/Scroll", "CenterAnchor/ReadPage/List/Scroll",
                        "CenterAnchor/WritePage/Friends/Scroll"},
                       baseDepth);
}

// Takes over the three lists and redraws. A value of an unexpected type leaves the list held so
// far, and a param with fewer than three values only redraws.
void MailPanel::UpdateData(const Values& param) {
  if (param.size() >= 3) {
    if (const auto* u = std::any_cast<std::vector<Vo::MailUnread>>(&param[0])) unread = *u;
    if (const auto* r = std::any_cast<std::vector<Vo::MailUnread>>(&param[1])) read = *r;
    if (const auto* f = std::any_cast<std::vector<Vo::FriendInfo>>(&param[2])) friends = *f;
  }
  Redraw();
}

void MailPanel::SwitchTab(const std::string& tab) {
  // This early return matters to PressDelete, which turns delete mode on and then broadcasts a
  // switch to the read tab. With that tab already shown nothing happens here; without the return,
  // the line below would turn the mode off again at once.
  if (tab == currentTab) return;
  currentTab = tab;
  // Every switch to the read tab leaves delete mode.
  if (tab == MailEvent::ReadedMail) MailProxy::Automatic().bDeleteMode = false;
  Redraw();
  // After the redraw, so that the lists of the new tab have their rows before they are scrolled
  // back to the start.
  for (const char* list : {kUnreadList, kReadList})
    if (DataWrapContent* l = ListAt(object(), list)) l->ResetScrollView({0, 0});
}

// The choice is kept in MailProxy and not in the panel, so the friend rows can compare themselves
// with it when they are bound.
void MailPanel::SelectFriend(const Vo::FriendInfo& info) {
  MailProxy::Instance().selectUid = info.userId;
  Redraw();
}

// Returns the title whole, or cut to 30 units for language index 1 and 14 for the others. A
// character of four UTF-8 bytes counts as two units, so 13 letters followed by an emoji come to 15
// and, under the limit of 14, the emoji is dropped whole.
std::string MailPanel::ShownTitle(const std::string& title, int languageIndex) {
  // Cut by UTF-16 code units, never inside a character.
  const std::size_t limit = languageIndex == 1 ? 30 : 14;
  std::size_t units = 0;
  for (std::size_t i = 0; i < title.size();) {
    const unsigned char c = static_cast<unsigned char>(title[i]);
    // The lead byte alone gives the length of the character: below 0x80 one byte, below 0xE0 two,
    // below 0xF0 three, otherwise four.
    const std::size_t bytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const std::size_t width = bytes == 4 ? 2 : 1;
    if (units + width > limit) return title.substr(0, i);
    units += width;
    i += bytes;
  }
  return title;
}

// Runs on a change in either field. It compares both texts with the configured limits, puts back
// the last accepted text when one is too long, and otherwise records both as the new accepted
// state. The limits count bytes, not characters, and a text of exactly the limit is accepted.
void MailPanel::OnInputChange() {
  engine::ui::Input* title = InputAt(object(), kTitleInput);
  engine::ui::Input* content = InputAt(object(), kContentInput);
  if (!title || !content) return;
  const auto* cfg = GameConfig();
  // Typing past a byte limit is undone at once.
  if (cfg && int(content->value().size()) > cfg->mailBit) {
    // Returning without touching the send button is enough, since the text put back is the one the
    // button was last set for.
    content->SetValue(lastContent_, false);
    return;
  }
  std::string t = title->value();
  // Counted before the line breaks are taken out, so a break that takes the title past the limit
  // undoes the whole change.
  const std::size_t bytes = t.size();
  // The pairs go first; erasing only the line feeds would leave their carriage returns in the
  // title.
  for (std::size_t at; (at = t.find("\r\n")) != std::string::npos;) t.erase(at, 2);
  std::erase(t, '\n');
  if (cfg && int(bytes) > cfg->mailTitleBit) {
    title->SetValue(lastTitle_, false);
    return;
  }
  lastContent_ = content->value();
  lastTitle_ = t;
  // A line break typed into the title goes at once.
  title->SetValue(lastTitle_, false);
  UpdateSendBtnState();
}

// True when the chosen id is still among the panel's friends and both texts hold more than blanks.
// Checking against the list, and not for a nonzero id, keeps a friend who has since left it from
// counting as chosen.
bool MailPanel::CanSend() {
  bool chosen = false;
  for (const Vo::FriendInfo& f : friends) chosen = chosen || f.userId == MailProxy::Instance().selectUid;
  engine::ui::Input* title = InputAt(object(), kTitleInput);
  engine::ui::Input* content = InputAt(object(), kContentInput);
  return chosen && title && content && !StringX::TrimBlanks(title->value()).empty() &&
         !StringX::TrimBlanks(content->value()).empty();
}

void MailPanel::UpdateSendBtnState() {
  if (engine::Transform* t = object().transform().Find(kSendBtn)) GameObjectExtends::SetButtonClickable(&t->object(), CanSend());
}

// Works in two presses. The first enters delete mode, where the rows show their check boxes; the
// second sends the deletion and leaves the mode. A second press without mails does nothing and
// stays in the mode.
void MailPanel::PressDelete(bool haveMails) {
  MailProxy& mail = MailProxy::Automatic();
  if (!mail.bDeleteMode) {
    mail.bDeleteMode = true;
  } else {
    if (!haveMails) return;
    mail.bDeleteMode = false;
    // The broadcast must come before the checks are cleared, because DeleteSelectReadMail picks
    // the mails to remove by them.
    Messenger::Broadcast(MailEvent::DeleteMail);
    mail.SetCheckState(false);
  }
  Messenger::Broadcast(MailEvent::SwitchTab, {MailEvent::ReadedMail});
  // Needed besides the broadcast: SwitchTab returns early when the read tab is already shown, so
  // this call is what refreshes the list and the buttons.
  UIModule::Instance().CallInterface(WindowName::MailPanel, "UpdateReadMail");
}

// Returns the text id of the first refusal, or an empty string when the mail may go out. The order
// decides which message appears when several apply: empty, then blocked words, then the title's
// length, then the body's. Send chooses the kind of message by the id's prefix, so a new id must
// start accordingly.
std::string MailPanel::CheckMail(const std::string& title, const std::string& content) {
  using Bellmeadow::Config::Bm_gameConfig;
  if (title.empty() || content.empty()) return "mail_hint_empty";
  // A banned word, or a text that is just "0" (which the server takes for no text).
  const SensitiveExpression& filter = SensitiveExpression::Instance();
  auto zero = [](const std::string& t) { return StringX::TrimBlanks(t) == "0"; };
  if (filter.IsSensitive(content, false) || filter.IsSensitive(title, false) || zero(content) || zero(title))
    return "common_txt_blockWord";
  const Bm_gameConfig* row = GameConfig();
  if (row && int(title.size()) > row->mailTitleBit) return "common_txt_nametoolong";
  if (row && int(content.size()) > row->mailBit) return "mail_hint_toolong";
  return "";
}

// Checks the addressee and the texts again at the click, whatever the button's state, and
// broadcasts the mail only when nothing is refused.
void MailPanel::Send() {
  const int to = MailProxy::Instance().selectUid;
  const Vo::FriendInfo* friendInfo = nullptr;
  for (const Vo::FriendInfo& f : friends)
    if (f.userId == to) friendInfo = &f;
  engine::ui::Input* titleInput = InputAt(object(), kTitleInput);
  engine::ui::Input* contentInput = InputAt(object(), kContentInput);
  if (!titleInput || !contentInput) return;
  const std::string title = titleInput->value();
  const std::string content = contentInput->value();
  std::string refusal = friendInfo ? CheckMail(title, content) : "mail_hint_noaddressee";
  // Ids that start with "common_txt_" open a dialog, the others a passing message:
  // "common_txt_nametoolong" gives the dialog, "mail_hint_toolong" the message.
  if (refusal.rfind("common_txt_", 0) == 0) return Dialog(refusal.c_str());
  if (!refusal.empty()) {
    if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowMessage(UIText::GetTextByConfigId(refusal));
    return;
  }
  // The values are copied into the broadcast. friendInfo points into the friends list, which an
  // UpdateData call can replace, so it is not used after this line.
  Messenger::Broadcast(MailEvent::SendMail, {*friendInfo, title, content});
  // The fields empty; the addressee stays chosen.
  lastTitle_.clear();
  lastContent_.clear();
  titleInput->SetValue("", false);
  contentInput->SetValue("", false);
  UpdateSendBtnState();
}

// Hands a list its new rows, and does nothing when the prefab has no such list. Redraw passes
// false for reset.
void MailPanel::Fill(const char* list, DataListPtr data, bool reset) {
  DataWrapContent* l = ListAt(object(), list);
  if (!l) return;
  l->SetDatas(std::move(data), reset);
  // Before the list's first frame its lines have not been placed yet: placed now, each binds its
  // entry, so the rows are there at once.
  if (auto* lines = l->object().GetComponentInChildren<engine::ui::Recycler>(true); lines && lines->firstTime())
    lines->SortBasedOnScrollMovement();
}

// Brings the whole window in line with the lists and the shared state, and is called after each
// change to them. Rows are built for the tab shown only; the other lists keep their old rows until
// a switch to their tab comes through here again.
void MailPanel::Redraw() {
  engine::Object& root = object();
  for (int i = 0; i < 3; ++i) {
    Show(root, std::string("CenterAnchor/") + kPages[i], currentTab == kTabs[i]);
    Show(root, std::string("CenterAnchor/Tabs/") + kTabObjects[i] + "/On", currentTab == kTabs[i]);
  }
  // Depends on the unread list alone, so the dot also shows while another tab is open.
  Show(root, "CenterAnchor/Tabs/children_1/Dot", !unread.empty());
  // The badge counts the list of the tab shown; the writing tab has none.
  Show(root, "CenterAnchor/Count", currentTab != kTabs[2]);
  SetLabelRawText(&root, "CenterAnchor/Count/Label", std::to_string(currentTab == kTabs[0] ? unread.size() : read.size()));
  auto rowsOf = [](const std::vector<Vo::MailUnread>& mails) {
    std::vector<MailRowData> rows;
    for (const Vo::MailUnread& m : mails) rows.push_back({m});
    return MakeDataList(std::move(rows));
  };
  if (currentTab == kTabs[0]) {
    Fill(kUnreadList, rowsOf(unread), false);
    Show(root, "CenterAnchor/UnreadPage/Empty", unread.empty());
  } else if (currentTab == kTabs[1]) {
    Fill(kReadList, rowsOf(read), false);
    Show(root, "CenterAnchor/ReadPage/Empty", read.empty());
    Show(root, "CenterAnchor/ReadPage/DeleteBtn", !read.empty());
    // Without mails the two extra buttons stay hidden even while delete mode is still on.
    const bool deleting = !read.empty() && MailProxy::Automatic().bDeleteMode;
    Show(root, "CenterAnchor/ReadPage/AllBtn", deleting);
    Show(root, "CenterAnchor/ReadPage/BackBtn", deleting);
  } else {
    const int selected = MailProxy::Instance().selectUid;
    std::vector<MailFriendRowData> rows;
    for (const Vo::FriendInfo& f : friends) rows.push_back({f});
    Fill(kFriendList, MakeDataList(std::move(rows)), false);
    // Sends the choice to the rows, which expect exactly an int as the first value and set their
    // mark by comparing it with their own user id.
    if (DataWrapContent* l = ListAt(root, kFriendList)) l->UpdateAttribute({selected});
    Show(root, "CenterAnchor/WritePage/NoFriend", friends.empty());
    // No typing without a possible addressee; an empty field shows what to do (in the language
    // shown now).
    for (const char* field : {kTitleInput, kContentInput})
      if (engine::ui::Input* input = InputAt(root, field)) {
        if (auto* box = input->GetComponent<engine::ui::BoxCollider>()) box->SetEnabled(!friends.empty());
        input->defaultText = UIText::GetTextByConfigId("message_enter");
        // The hint is written straight to the label, and only while the field is empty, so that a
        // redraw does not cover typed text.
        if (engine::ui::Label* l = input->label.get(); l && input->value().empty()) l->SetRawText(input->defaultText);
      }
    std::string to;
    for (const Vo::FriendInfo& f : friends)
      if (f.userId == selected) to = StringX::WipeQuotationMark(f.townName);
    if (to.empty()) SetLabelText(&root, "CenterAnchor/WritePage/To", UIText::GetTextByConfigId("mail_choosfriend"));
    else SetLabelRawText(&root, "CenterAnchor/WritePage/To", UIText::GetTextByConfigId("mail_to") + " " + to);
    UpdateSendBtnState();
  }
}

// ---- rows ----

namespace {
// A cell's line is named by the place of its entry in the list, so that it can be found by name.
void NameLine(engine::Object* go, int realIndex) {
  // Counts from one: the entry at index 0 is named "Row1".
  if (go) go->SetName("Row" + std::to_string(realIndex + 1));
}
}  // namespace

// Binds the cell to a mail and may ask for the next page. Since a cell can be bound again to
// another mail, each part is set both ways, shown or hidden, and nothing is left over from the
// mail before.
void MailItemDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const auto* row = bHaveData ? std::any_cast<MailRowData>(&mData) : nullptr;
  if (!row) return;
  NameLine(go, realIndex);
  const Vo::MailUnread& mail = row->mail;
  engine::Object& cell = object();
  SetLabelRawText(&cell, "Title", MailPanel::ShownTitle(mail.titleValue(), Bellmeadow::Config::ConfigManager::LanguageIndex()));
  SetLabelRawText(&cell, "Time", TimeStringFormat::FormatDateTime(mail.createTime, 1));
  ShowPlayerHead(cell, "Head/Head", mail.icon);
  if (mail.IsSystem()) SetLabelText(&cell, "Sender", UIText::GetTextByConfigId("mail_system_name"));
  else SetLabelRawText(&cell, "Sender", mail.senderName());
  // The attachment mark shows on unread rows only; the count on both.
  Show(cell, "Annex", UnreadList() && !mail.annexList.empty());
  SetLabelRawText(&cell, "Annex/Num", std::to_string(mail.annexList.size()));
  // Sets the check box for the new mail; the argument is not used.
  UpdateAttribute({});
  // Bound among the last three of the mailbox's list: the handler asks for the next page when
  // the server may hold more (and one page at a time).
  MailProxy& proxy = MailProxy::Automatic();
  const std::size_t held = UnreadList() ? proxy.unReadList().size() : proxy.ReadList().size();
  // With 30 mails held, index 27 gives 27 + 3 >= 30 and asks for more, while index 26 does not. A
  // list of three or fewer asks as soon as a row is bound.
  if (realIndex + MailProxy::GetDataLimit >= int(held))
    Messenger::Broadcast(UnreadList() ? MailEvent::DragUnreadPanelToEnd : MailEvent::DragReadPanelToEnd);
}

void MailItemDataWrap::UpdateAttribute(const Values&) {
  const auto* row = bHaveData ? std::any_cast<MailRowData>(&mData) : nullptr;
  if (!row) return;
  const bool checking = !UnreadList() && MailProxy::Automatic().bDeleteMode;
  Show(object(), "Check", checking);
  if (!checking) return;
  // The row holds a copy made when the list was filled, so the current check is read from the
  // mailbox. The copy serves only when the mail is no longer in the read store.
  const Vo::MailUnread* held = MailProxy::Automatic().Find(row->mail.mailId, false);
  Show(object(), "Check/On", held ? held->bChecked : row->mail.bChecked);
}

// In delete mode a click on a read mail toggles its check; otherwise the click opens the mail.
void MailItemDataWrap::onClick(engine::Object*) {
  PlaySound(Sound::Sound_Button_ClickDefault);
  const auto* row = bHaveData ? std::any_cast<MailRowData>(&mData) : nullptr;
  if (!row) return;
  if (!UnreadList() && MailProxy::Automatic().bDeleteMode) {
    Messenger::Broadcast(MailEvent::SelectMailToDelete, {row->mail.mailId});
    // Redraws this cell's check from the mailbox at once, because the row's own copy does not
    // change with the click.
    UpdateAttribute({});
  } else {
    Messenger::Broadcast(MailEvent::OpenReadMailPanel, {row->mail});
  }
}

void MailFriendItemDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const auto* row = bHaveData ? std::any_cast<MailFriendRowData>(&mData) : nullptr;
  if (!row) return;
  NameLine(go, realIndex);
  SetLabelRawText(&object(), "Name", StringX::WipeQuotationMark(row->info.townName));
  ShowPlayerHead(object(), "Head/Head", row->info.headImgId);
  // The mark is set while binding too, as a cell that comes into view later has missed the call
  // made by Redraw.
  UpdateAttribute({MailProxy::Instance().selectUid});
}

void MailFriendItemDataWrap::UpdateAttribute(const Values& param) {
  const auto* row = bHaveData ? std::any_cast<MailFriendRowData>(&mData) : nullptr;
  const auto* chosen = param.empty() ? nullptr : std::any_cast<int>(&param[0]);
  // A call without an int leaves the mark as it is.
  if (!row || !chosen) return;
  Show(object(), "On", row->info.userId == *chosen);
}

void MailFriendItemDataWrap::onClick(engine::Object*) {
  PlaySound(Sound::Sound_Button_ClickDefault);
  if (const auto* row = bHaveData ? std::any_cast<MailFriendRowData>(&mData) : nullptr)
    Messenger::Broadcast(MailEvent::SelectFriend, {row->info});
}

void MailReadPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object& root = object();
  RequireChild("CenterAnchor/Content");
  Caption(root, "CenterAnchor/ReplyBtn/Label", "mail_button_reply");
  engine::Ref<MailReadPanel> self(this);
  // A system mail's main button takes its attachments; a player's answers it.
  Click(root, "CenterAnchor/TakeBtn", [self] {
    if (MailReadPanel* p = self.get()) Messenger::Broadcast(MailEvent::ReadMail, {p->mail.mailId});
  });
  // Closing marks an unread mail read (a read one only closes).
  Click(root, "CenterAnchor/BackBtn", [self] {
    MailReadPanel* p = self.get();
    if (!p) return;
    UIModule::Instance().CloseWindow(WindowName::MailReadPanel);
    Messenger::Broadcast(MailEvent::ReadMail, {p->mail.mailId});
  });
  Click(root, "CenterAnchor/ReplyBtn", [self] {
    if (MailReadPanel* p = self.get()) Messenger::Broadcast(MailEvent::BackToWriteMail, {p->mail.mailId});
  });
}

// Shows the mail passed as the first value and keeps a copy of it, whose id the buttons send
// later. The copy is not updated while the window is open.
void MailReadPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (param.empty()) return;
  if (const auto* m = std::any_cast<Vo::MailUnread>(&param[0])) mail = *m;
  engine::Object& root = object();
  SetLabelRawText(&root, "CenterAnchor/Title", mail.titleValue());
  SetLabelRawText(&root, "CenterAnchor/Content", mail.contentValue());
  SetLabelRawText(&root, "CenterAnchor/Time", TimeStringFormat::FormatDateTime(mail.createTime, 1));
  if (mail.IsSystem()) SetLabelText(&root, "CenterAnchor/Sender", UIText::GetTextByConfigId("mail_system_name"));
  else SetLabelRawText(&root, "CenterAnchor/Sender", mail.senderName());
  ShowPlayerHead(root, "CenterAnchor/Head/Head", mail.icon);
  // Every attachment of an unread mail, in a list that scrolls sideways.
  const bool annex = !mail.annexList.empty();
  // A mail already read shows no attachments even if its record still lists them; the buttons
  // further down go by the record, not by this count.
  const int shown = annex && !mail.bHaveRead ? int(mail.annexList.size()) : 0;
  Show(root, "CenterAnchor/Annex", shown > 0);
  // One row for each attachment shown, in the order of annexList, so that index i below serves
  // both lists.
  const auto items = Utility::ResizeNamedRows(root.Find(kAnnexGrid), kAnnexTemplate, shown);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& [entity, amount] = mail.annexList[i];
    items[i]->SetName("Item" + std::to_string(i + 1));
    if (engine::Transform* t = items[i]->transform().Find("Icon"))
      if (auto* s = t->object().GetComponent<engine::ui::Sprite>()) s->SetSpriteName(ID::IIcon(AnnexItemId(entity)));
    SetLabelRawText(items[i], "Count", std::to_string(amount));
  }
  // The buttons by the mail's kind: a system mail with attachments is taken (no way back); one
  // without is closed; a player's mail is answered, and closed only when it has no attachments.
  const bool system = mail.IsSystem();
  Caption(root, "CenterAnchor/TakeBtn/Label", "mail_button_confirm");
  Show(root, "CenterAnchor/TakeBtn", system && annex);
  Show(root, "CenterAnchor/ReplyBtn", !system);
  Show(root, "CenterAnchor/BackBtn", !annex);
}

void MailReadPanel::OnCalcDepth(int baseDepth) {
  UIBasePanel::OnCalcDepth(baseDepth);
  SetScrollPanelDepths({"CenterAnchor/Annex/Scroll"}, baseDepth);
}

void RegisterMailWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // "MailPanel" stands for the whole group: once it is registered, a further call returns without
  // registering anything twice.
  if (r.Find("MailPanel")) return;
  r.Register<MailPanel>("MailPanel").Member("CloseListeners", &MailPanel::CloseListeners);
  r.Register<MailReadPanel>("MailReadPanel").Member("CloseListeners", &MailReadPanel::CloseListeners);
  // The unread and read lists have a row class each; UnreadList() tells the shared row code which
  // of the two it is serving.
  r.Register<MailUnReadItemDataWrap>("MailUnReadItemDataWrap");
  r.Register<MailReadItemDataWrap>("MailReadItemDataWrap");
  r.Register<MailFriendItemDataWrap>("MailFriendItemDataWrap");
}
