/*
 * Draws the friends window and drives its server calls. Opening shows what FriendProxy already
 * holds, then loads in a chain: the social-network friends, the follow lists, the footsteps, and
 * last the help marks of the current tab. RowsOf turns a tab into keys and records, and both the
 * drawing and the help queries start from it. Redraw rebuilds the whole list, while
 * RedrawHelpMarks touches the marks alone. Server callbacks hold an engine::Ref to the window and
 * test it before use, since an answer can come after the window is gone.
 */
#include "src/social/friend_window.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/input.h"
#include "src/config/app_data.h"
#include "src/core/string_x.h"
#include "src/data/data_manager.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/platform/visit_init_req.h"
#include "src/social/friend_requests.h"
#include "src/social/player_head.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/core/messenger.h"
#include "src/core/feature_events.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/scroll_view.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {

void ShowAt(engine::Object& root, const std::string& path, bool on) {
  if (engine::Transform* t = root.transform().Find(path)) t->object().SetActive(on);
}

// The click of the child at path, or of root itself for an empty path.
template <class F>
void ClickAt(engine::Object& root, const std::string& path, F action) {
  engine::Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
  if (t) engine::ui::EventListener::Get(&t->object())->onClick.Set([action](engine::Object*) { action(); });
}

// Index i is the text of the FriendState with value i + 1, so the order must follow the enum:
// "friend_tab_follow" at index 2 belongs to Tab3 and Follow = 3.
const char* const kTabTexts[] = {"friend_tab_friend", "friend_tab_fans", "friend_tab_follow", "friend_tab_footsteps",
                                 "friend_tab_search"};

void FriendNotice(const char* textId) {
  Messenger::Broadcast(ConfirmEvent::OpenConfirmPanel, {UIText::GetTextByConfigId(textId)});
}

}  // namespace

void FriendSysUI::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object& root = object();
  RequireChild(kGrid);
  SetLabelText(&root, "CenterAnchor/Title", UIText::GetTextByConfigId("friend_title"));
  SetLabelText(&root, "CenterAnchor/SearchPage/SearchBtn/Label", UIText::GetTextByConfigId("friend_button_search"));
  SetLabelText(&root, "CenterAnchor/SearchPage/Miss", UIText::GetTextByConfigId("friend_search_miss"));
  SetLabelText(&root, "CenterAnchor/Empty", UIText::GetTextByConfigId("friend_empty"));
  engine::Ref<FriendSysUI> self(this);
  for (int i = 0; i < 5; ++i) {
    const std::string tab = "CenterAnchor/Tabs/Tab" + std::to_string(i + 1);
    SetLabelText(&root, tab + "/Label", UIText::GetTextByConfigId(kTabTexts[i]));
    ClickAt(root, tab, [self, i] {
      if (FriendSysUI* w = self.get()) w->SwitchTab(static_cast<FriendState>(i + 1));
    });
  }
  ClickAt(root, "CenterAnchor/CloseBtn", [] { UIModule::Instance().CloseWindow(WindowName::FriendSysUI); });
  ClickAt(root, "CenterAnchor/SearchPage/SearchBtn", [self] {
    if (FriendSysUI* w = self.get()) w->Search();
  });
}

void FriendSysUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  currentTab = FriendState::Friend;
  // With status 0 and no record, a search from an earlier opening shows neither its row nor the
  // miss text.
  FriendProxy::Instance().searchResultData = {};
  Redraw();
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(Sound::UI_ClickSocialMenu);
  engine::Ref<FriendSysUI> self(this);
  // This may run later, from the social fetch's callback; if the window has gone by then, nothing
  // is requested.
  auto load = [self] {
    if (!self.get()) return;
    auto fail = [](const std::string& error) {
      if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowMessage("fail " + error);
    };
    RequestUserFriends([self, fail](bool ok, const std::string& error) {
      if (!ok) return fail(error);
      // The result of this call is ignored: even without footsteps the window redraws and asks for
      // the help marks. AskHelp has to follow UpdateFriendData, which drops the marks.
      RequestStrangerList([self](bool) {
        if (FriendSysUI* w = self.get()) {
          w->Redraw();
          w->AskHelp();
        }
      });
      if (FriendSysUI* w = self.get()) w->Redraw();
    });
  };
  // The social-network friends are stored first (which counts for the friend missions): fetched
  // anew while the player is logged in with the social network, else cleared.
  RIDIRHelp& sdk = RIDIRHelp::Instance();
  if (sdk.isFbLogin()) {
    sdk.FB_UpdateFriendList(load);
  } else {
    sdk.ClearFBFriendList();
    load();
  }
}

void FriendSysUI::OnCalcDepth(int baseDepth) {
  UIBasePanel::OnCalcDepth(baseDepth);
  SetScrollPanelDepths({"CenterAnchor/List/Scroll"}, baseDepth);
}

// Draws with the marks already known, then asks for fresh ones.
void FriendSysUI::SwitchTab(FriendState tab) {
  currentTab = tab;
  Redraw();
  AskHelp();
}

void FriendSysUI::Search() {
  engine::Transform* t = object().transform().Find("CenterAnchor/SearchPage/CodeInput");
  auto* input = t ? t->object().GetComponent<engine::ui::Input>() : nullptr;
  std::string code = input ? input->value() : std::string();
  // The code as typed, without surrounding blanks.
  code.erase(0, code.find_first_not_of(" \t"));
  // For input of blanks only, the erase above has emptied the string, and here npos + 1 wraps to
  // 0, which is valid on an empty string. " AB12 " becomes "AB12".
  code.erase(code.find_last_not_of(" \t") + 1);
  if (code.empty()) return FriendNotice("common_txt_inputEmpty");
  engine::Ref<FriendSysUI> self(this);
  RequestSearchWithCode(code, [self] {
    FriendSysUI* w = self.get();
    if (!w) return;
    w->Redraw();
    if (FriendProxy::Instance().SearchResultCode() != FriendFollowAck::SEARCH_USER_SUCCESS) FriendNotice("friend_search_miss");
  });
}

// The pointers refer to records inside FriendProxy, so use the rows at once: an answer that
// replaces a list leaves them dangling. A null record marks a row that is not a player.
std::vector<std::pair<std::string, const Vo::FriendInfo*>> FriendSysUI::RowsOf(FriendState tab) {
  const FriendProxy& p = FriendProxy::Instance();
  std::vector<std::pair<std::string, const Vo::FriendInfo*>> rows;
  auto all = [&rows](const Vo::FriendMap& map) {
    for (const auto& [key, info] : map) rows.emplace_back(key, &info);
  };
  switch (tab) {
    case FriendState::Friend:
      // The robot friend always leads the friends; the social-network row ("fb") follows while
      // the player is not logged in with the social network.
      if (p.RobotFriendUID() > 0) rows.emplace_back(std::to_string(p.RobotFriendUID()), &p.robotInfo);
      for (const auto& [key, info] : p.GetAllFriendInfos()) {
        // With robot 9 and mutual friends 9 and 12, logged out, the tab reads 9, "fb", 12: the
        // test below keeps the robot from being listed twice. Logged in, "fb" has no record and
        // falls out.
        if (key == kSocialRow && !RIDIRHelp::Instance().isFbLogin()) rows.emplace_back(key, nullptr);
        if (info && info->userId != p.RobotFriendUID()) rows.emplace_back(key, info);
      }
      break;
    case FriendState::Fans: all(p.GetFansInfos()); break;
    case FriendState::Follow: all(p.GetFollowInfos()); break;
    case FriendState::Footsteps: rows = p.GetFootstepsInfos(); break;
    case FriendState::Search:
      if (const Vo::FriendInfo* found = p.searchFriendInfo(); found && p.SearchResultCode() == FriendFollowAck::SEARCH_USER_SUCCESS)
        rows.emplace_back(std::to_string(found->userId), found);
      break;
    default: break;
  }
  return rows;
}

// Fills one batch before opening another: 20 players and a robot give batches of 10, 10 and 1. The
// robot is skipped in the loop and added once at the end, so it is asked for even on a tab without
// rows.
std::vector<std::vector<int>> FriendSysUI::HelpBatches(const std::vector<std::pair<std::string, const Vo::FriendInfo*>>& rows) {
  std::vector<std::vector<int>> batches;
  auto add = [&batches](int id) {
    if (batches.empty() || batches.back().size() == kHelpBatch) batches.emplace_back();
    batches.back().push_back(id);
  };
  const int robot = FriendProxy::Instance().RobotFriendUID();
  for (const auto& [key, info] : rows) {
    if (!info || info->userId <= 0 || info->userId == AppData::USER_ID || info->userId == robot) continue;
    add(info->userId);
  }
  if (robot > 0) add(robot);
  return batches;
}

void FriendSysUI::AskHelp() {
  // One batch at a time: each answer sends the next, and the last one draws the marks.
  auto batches = std::make_shared<std::vector<std::vector<int>>>(HelpBatches(RowsOf(currentTab)));
  engine::Ref<FriendSysUI> self(this);
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  *next = [self, batches, weak = std::weak_ptr<std::function<void(std::size_t)>>(next)](std::size_t i) {
    if (i >= batches->size()) {
      if (FriendSysUI* w = self.get()) w->RedrawHelpMarks();
      return;
    }
    RequestInteraction((*batches)[i], [weak, i] {
      if (auto again = weak.lock()) (*again)(i + 1);
    });
  };
  // The local `next` keeps the chain alive for this first call. Without batches nothing is sent,
  // yet the assignment below still ends an earlier chain.
  if (!batches->empty()) (*next)(0);
  helpChain_ = next;
}

void FriendSysUI::Tap(int userId) {
  // The town already shown is not visited again.
  if (DataManager::Exists()) {
    DataManager& data = *DataManager::Instance();
    // A visited id of 0 means the own town is shown. With own id 7, a tap on 7 at home gives the
    // hint; during a visit to 42, a tap on 42 does.
    const int shown = data.visitedUserId() != 0 ? data.visitedUserId() : data.ownUserId();
    if (userId == shown) {
      if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowMessage(UIText::GetTextByConfigId("friend_hint_athome"));
      return;
    }
  }
  UIModule::Instance().CloseWindow(WindowName::FriendSysUI);
  if (DataManager::Exists()) DataManager::Instance()->EnterVisit(userId, VisitInitReq::Trigger_HY);
}

// Relies on RowsOf giving the order that Redraw last drew: record 0 belongs to the child "Row1",
// record 1 to "Row2". Rows without a record get their mark hidden.
void FriendSysUI::RedrawHelpMarks() {
  engine::Object* grid = object().Find(kGrid);
  if (!grid) return;
  const FriendProxy& p = FriendProxy::Instance();
  const auto rows = RowsOf(currentTab);
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (engine::Object* row = grid->Find("Row" + std::to_string(r + 1)))
      ShowAt(*row, "Help", rows[r].second && p.IsNeedHelp(rows[r].second->userId));
}

void FriendSysUI::Redraw() {
  engine::Object& root = object();
  const FriendProxy& p = FriendProxy::Instance();
  for (int i = 0; i < 5; ++i)
    ShowAt(root, "CenterAnchor/Tabs/Tab" + std::to_string(i + 1) + "/On", static_cast<int>(currentTab) == i + 1);
  ShowAt(root, "CenterAnchor/Tabs/Tab2/Dot", p.IsHasNewFans());
  const bool search = currentTab == FriendState::Search;
  ShowAt(root, "CenterAnchor/SearchPage", search);
  SetLabelRawText(&root, "CenterAnchor/SearchPage/MyCode",
                  UIText::GetTextByConfigId("friend_my_code") + " " + p.SelfFriendCode());
  // Status 0 means no search result yet, so the text stays hidden until a code other than 100
  // arrives.
  ShowAt(root, "CenterAnchor/SearchPage/Miss", search && p.SearchResultCode() != 0 && p.SearchResultCode() != FriendFollowAck::SEARCH_USER_SUCCESS);
  // The friends tab counts the mutual friends (not the social-network ones) against their limit.
  const bool friendTab = currentTab == FriendState::Friend;
  ShowAt(root, "CenterAnchor/Count", friendTab);
  if (friendTab) {
    SetLabelRawText(&root, "CenterAnchor/Count", std::to_string(p.friendCount()) + "/" + std::to_string(p.MaxFriendCount()));
  }
  const auto rows = RowsOf(currentTab);
  ShowAt(root, "CenterAnchor/Empty", rows.empty() && !search);
  engine::Object* grid = root.Find(kGrid);
  // Rows are reused across tabs, so the loop below must set each part on or off; otherwise a
  // header could keep a player's level or visit button.
  const std::vector<engine::Object*> cells = Utility::ResizeNamedRows(grid, kRowTemplate, int(rows.size()));
  if (engine::Transform* sv = root.transform().Find("CenterAnchor/List/Scroll"))
    if (auto* scroll = sv->object().GetComponent<engine::ui::ScrollView>()) scroll->ResetPosition();
  engine::Ref<FriendSysUI> self(this);
  for (std::size_t r = 0; r < cells.size() && r < rows.size(); ++r) {
    engine::Object& row = *cells[r];
    const auto& [key, info] = rows[r];
    const bool header = !info;
    const bool social = key == kSocialRow;
    ShowAt(row, "FBImg", social);
    ShowAt(row, "HeadIcon", !header);
    ShowAt(row, "VisitBtn", !header);
    ShowAt(row, "Level", !header);
    ShowAt(row, "Help", !header && p.IsNeedHelp(info->userId));
    ShowAt(row, "New", !header && currentTab == FriendState::Fans && p.IsNewFans(info->userId));
    // The footsteps headers take no taps, so their collider is off; the "fb" row has no record
    // either but must stay tappable.
    if (auto* box = row.GetComponent<engine::ui::BoxCollider>()) box->SetEnabled(!header || social);
    if (social) {
      // Logged in, the row invites social-network friends; otherwise it starts that login.
      SetLabelText(&row, "Name", "[90FF71FF]" + UIText::GetTextByConfigId("friend_facebook_connect"));
      ClickAt(row, "", [] {
        RIDIRHelp& sdk = RIDIRHelp::Instance();
        if (sdk.isFbLogin()) sdk.FB_InviteFriends();
        else sdk.Account_FacebookLogin();
      });
      continue;
    }
    if (header) {
      SetLabelText(&row, "Name", UIText::GetTextByConfigId(key == "-1" ? "friend_helped" : "friend_visited"));
      // Replaces the click that this reused row may still carry from a player.
      ClickAt(row, "", [] {});
      continue;
    }
    SetLabelRawText(&row, "Name", StringX::WipeQuotationMark(info->townName));
    ShowPlayerHead(row, "HeadIcon", info->headImgId);
    SetLabelRawText(&row, "Level", UIText::GetTextByConfigId("friend_level") + " " + std::to_string(info->userLevel));
    SetLabelText(&row, "VisitBtn/Label", UIText::GetTextByConfigId("friend_button_visit"));
    // The id is copied because FriendProxy may replace the record between drawing and tap;
    // capturing `info` could leave a dangling pointer.
    auto tap = [self, id = info->userId] {
      if (FriendSysUI* w = self.get()) w->Tap(id);
    };
    ClickAt(row, "VisitBtn", tap);
    ClickAt(row, "", tap);
  }
}

// A repeated call returns early, so the component is registered once.
void RegisterFriendWindow() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("FriendSysUI")) return;
  r.Register<FriendSysUI>("FriendSysUI").Member("CloseListeners", &FriendSysUI::CloseListeners);
}
