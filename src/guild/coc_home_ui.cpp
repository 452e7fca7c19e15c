/*
 * Fills the guild's home page: a block with the guild's data, a list of applicants and members,
 * and a floating menu of operations on one member. COCHomeUI::Show asks the facade for the guild;
 * the answer goes to __RefreshUI, which fills the block and then the rows. A tapped member row
 * opens the menu, and a finished operation redraws the page through a callback. The views share
 * one raw COCInfo pointer owned by the facade's cache. Answers can arrive after a view is gone, so
 * callbacks that touch a view hold an engine::Ref, outside the menu together with a weak m_Alive
 * token, and test it first.
 */
#include "src/guild/coc_home_ui.h"

#include <charconv>

#include <algorithm>
#include <cmath>

#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/grid.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "src/core/date_time_extend.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/string_x.h"
#include "src/data/item_ids.h"
#include "src/social/friend_proxy.h"
#include "src/social/friend_requests.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_info_helper.h"
#include "src/guild/coc_net_helper.h"
#include "src/guild/coc_settings_ui.h"
#include "src/guild/coc_view_util.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_module.h"

namespace {
constexpr const char* kHomeInfo = "Info";
constexpr const char* kHomeScroll = "ScrollArea/Scroll";
constexpr const char* kHomeGrid = "ScrollArea/Scroll/Grid";
constexpr const char* kHomeMenu = "OPMenu";
constexpr const char* kHomeQuit = "BtnQuit";
constexpr const char* kHomeSettings = "BtnSettings";
constexpr float kMenuHalfWidth = 115;  // half the menu background's width

COCHelper& Facade() { return COCHelper::Automatic(); }

std::string Unquoted(const std::string& s) { return StringX::WipeQuotationMark(s); }
}  // namespace

// --- info block ----------------------------------------------------------------------------------

void COCHomeInfoUI::Awake() {
  OnClick(this, object().Find(kHomeQuit), [](COCHomeInfoUI* v) { v->OnQuitClicked(); });
  OnClick(this, object().Find(kHomeSettings), [](COCHomeInfoUI* v) { v->OnSettingsClicked(); });
  // The token tells whether this view still lives and the Ref yields the pointer; a late event has
  // to pass both tests before it touches the view.
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCHomeInfoUI> self(this);
  m_Listeners.Add("datastatus:resetnetworkstatus", CallbackDelegate([self, alive](const std::string&, const Values&) {
    COCHomeInfoUI* v = alive.expired() ? nullptr : self.get();
    if (!v) return;
    // The flag is set along with the look of the buttons, because the click handlers test the flag
    // themselves.
    v->m_CanClickButtons = true;
    v->SetClickable();
  }));
}

void COCHomeInfoUI::Show(COCInfo* cocInfo) {
  // Borrowed, and read again by later Fill calls such as the one after the settings window's
  // request.
  m_COCInfo = cocInfo;
  object().SetActive(true);
  Fill();
}

void COCHomeInfoUI::Hide() {
  // The settings window is opened from this block and works on the same guild, so it must not stay
  // open without it.
  if (UIModule::Instance().IsOpen("COCSettingsUI")) UIModule::Instance().CloseWindow("COCSettingsUI");
  object().SetActive(false);
}

bool COCHomeInfoUI::dissolves() const { return Facade().myCOCMemberRight() == COCMemberRight::Chairman; }

void COCHomeInfoUI::SetClickable() {
  for (const char* b : {kHomeQuit, kHomeSettings})
    if (engine::Object* o = object().Find(b)) GameObjectExtends::SetButtonClickable(o, m_CanClickButtons, true);
}

void COCHomeInfoUI::Fill() {
  COCInfo* c = m_COCInfo;
  if (!c) return;
  engine::Object* root = &object();
  COCView::SetSprite(root, "Logo", COCInfoHelper::Instance().GetLogoResource(c->cocLogo()));
  COCView::SetName(root, "Name", c->cocName());
  COCView::SetText(root, "LbMember", COCView::Text("coc_txt_member"));
  COCView::SetText(root, "Member", std::to_string(c->cocMemberCount()) + "/" + std::to_string(c->cocMemberUpperLimit()));
  COCView::SetText(root, "LbJoinType", COCView::Text("coc_join_type"));
  COCView::SetText(root, "JoinType", ID::ToCOCJoinTypeString(static_cast<int>(c->cocJoinType())));
  COCView::SetText(root, "LbJoinLevel", COCView::Text("coc_join_level_limit"));
  COCView::SetText(root, "JoinLevel", ID::ToCOCJoinLevelLimitString(c->cocJoinLevelLimit()));
  COCView::SetText(root, "LbId", COCView::Text("coc_txt_tagid"));
  COCView::SetText(root, "Id", std::to_string(c->cocId()));
  COCView::SetText(root, "LbLevel", COCView::Text("coc_txt_level"));
  COCView::SetText(root, "Level", std::to_string(c->cocLevel()));
  engine::Object* bar = root->Find("ExpBar");
  auto* progress = bar ? bar->GetComponent<engine::ui::ProgressBar>() : nullptr;
  const COCLevelUpInfo& lv = c->cocLevelUpInfo();
  if (c->cocLevel() < COCInfoHelper::Instance().maxCOCLevel()) {
    // Both numbers count from the start of the current level: with thresholds 1000 and 1500 and
    // 1200 points, cur is 200, span is 500, the bar stands at 0.4 and the label reads 200/500.
    // Equal thresholds leave the bar as it is instead of dividing by zero.
    const double cur = double(c->cocExp()) - lv.currLevelReachExp();
    const double span = double(lv.nextLevelReachExp()) - lv.currLevelReachExp();
    if (progress && span != 0) progress->Set(static_cast<float>(cur / span));
    COCView::SetText(root, "ExpBar/Label",
                     std::to_string(static_cast<long long>(cur)) + "/" + std::to_string(static_cast<long long>(span)));
  } else {
    // At the highest level there is no next threshold to measure against, so the bar is full and
    // the label empty.
    if (progress) progress->Set(1);
    COCView::SetText(root, "ExpBar/Label", "");
  }
  COCView::SetText(root, "LbCountry", COCView::Text("coc_txt_country"));
  // A country id of -1 stands for no country and hides the flag.
  COCView::SetActive(root, "Country", c->cocCountryId() != -1);
  COCView::SetSprite(root, "Country", COCInfoHelper::Instance().GetCountryResource(c->cocCountryId()));
  const COCMemberRight right = Facade().myCOCMemberRight();
  COCView::SetSprite(root, kHomeQuit, "cofc_btn_leave");
  COCView::SetText(root, std::string(kHomeQuit) + "/Label",
                   COCView::Text(right == COCMemberRight::Chairman ? "coc_txt_dissolve" : "coc_txt_leave"));
  // Anyone but the chairman and vice chairman gets the quit button at the single position. It is
  // placed on each Fill, because the player's right can change while the page is open.
  const bool single = right != COCMemberRight::Chairman && right != COCMemberRight::ViceChairman;
  if (engine::Object* q = root->Find(kHomeQuit))
    if (engine::Object* pos = root->Find(single ? "QuitPosSingle" : "QuitPosNormal"))
      q->transform().SetLocalPosition(pos->transform().localPosition());
  COCView::SetActive(root, kHomeSettings, right != COCMemberRight::Member);
  COCView::SetText(root, std::string(kHomeSettings) + "/Label", COCView::Text("coc_txt_settings"));
  // Each Fill gives the buttons back, whatever state they were in before.
  m_CanClickButtons = true;
  SetClickable();
}

void COCHomeInfoUI::OnQuitClicked() {
  if (!GlobalBubble::I || !m_CanClickButtons) return;
  // Read once, when the dialog opens, and passed on to SendQuit: the request then matches the
  // question the player confirmed, even if the right changes in between.
  const bool dissolve = dissolves();
  DialogParam p;
  p.msg = COCView::Text(dissolve ? "coc_txt_dissolutioncoc" : "coc_txt_quitcoc");
  p.hasTopRightCloseBtn = false;
  p.hasCancelBtn = true;
  // Captures just the flag and calls a static method, so confirming works even when this block has
  // gone meanwhile.
  p.onConfirm = [dissolve] { SendQuit(dissolve); };
  GlobalBubble::I->ShowDialog(p);
}

void COCHomeInfoUI::SendQuit(bool dissolve) {
  auto after = [](COCNetStatus s) {
    if (s == COCNetStatus::Success) {
      // LeaveCOC resets the guild id, closes the guild windows and raises the quit event, so
      // success needs no further fetch.
      Facade().LeaveCOC();
      if (COCHelperHooks::Get().closeWindow) COCHelperHooks::Get().closeWindow("COCUI");
      return;
    }
    // The server kept the player: say why and take the guild as the server has it.
    COCNetHelper::ShowNetStatusInfo(s);
    // Forced, because the cached model may be what is out of date. After NotInCOC there is no
    // guild to ask for.
    if (s != COCNetStatus::NotInCOC) Facade().GetMyCOCInfo([](COCInfo*) {}, true, true, true);
  };
  if (dissolve) COCNetHelper::Instance().SendDissolution(after);
  else COCNetHelper::Instance().SendExit(after);
}

void COCHomeInfoUI::OnSettingsClicked() {
  if (!m_COCInfo || !m_CanClickButtons) return;
  COCSettingsUI::ShowParam param;
  param.cocInfo = m_COCInfo;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCHomeInfoUI> self(this);
  // The result is ignored on purpose of the refill: the block is drawn again from the model after
  // success and failure alike.
  param.endRequestCallback = [self, alive](bool) {
    if (COCHomeInfoUI* v = alive.expired() ? nullptr : self.get()) v->Fill();
  };
  UIModule::Instance().GetWindow("COCSettingsUI").SetPanelMode(PanelMode::Cover, true, true).Open(Values{std::any(param)});
}

// --- member menu ---------------------------------------------------------------------------------

void COCMemberOPUI::Awake() {
  OnClick(this, object().Find("Mask"), [](COCMemberOPUI* v) { v->Hide(); });
}

void COCMemberOPUI::RecalcDepth(int baseDepth) {
  if (auto* p = object().GetComponent<engine::ui::Panel>()) p->SetDepth(baseDepth + 1);
}

void COCMemberOPUI::Show(engine::Object* anchor, COCInfo* cocInfo, int opDstUserId, const std::string& opDstUsername,
                         std::function<void()> opCallback) {
  m_COCInfo = cocInfo;
  m_OPDstUserId = opDstUserId;
  m_OPDstUsername = opDstUsername;
  m_OPCallback = std::move(opCallback);
  if (!cocInfo) return;
  // The operations offered depend on the right that the tapped member holds in this guild.
  const std::vector<COCMemberOP> ops = COCInfoHelper::Instance().GetMemberOPList(cocInfo->GetCOCMemeberRight(opDstUserId));
  // With nothing to offer, the menu also has to close if it was still open for another member.
  if (ops.empty()) {
    Hide();
    return;
  }
  object().SetActive(true);
  engine::Object* grid = object().Find("Float/Grid");
  const float cell = grid && grid->GetComponent<engine::ui::Grid>() ? grid->GetComponent<engine::ui::Grid>()->cellHeight : 60;
  // The minimum half height is kept above the first and below the last button, with one cell for
  // each further button. With a half height of 40, cells of 60 and three buttons, h is 80 + 120 =
  // 200 and the grid starts at 100 - 40 = 60, which is 40 below the top edge.
  const float h = 2 * m_MinBGHalfHeight + cell * std::max(0, static_cast<int>(ops.size()) - 1);
  if (grid) {
    engine::Vec3 p = grid->transform().localPosition();
    p.y = h / 2 - m_MinBGHalfHeight;
    grid->transform().SetLocalPosition(p);
  }
  if (engine::Object* bg = object().Find("Float/BG"))
    if (auto* s = bg->GetComponent<engine::ui::Sprite>()) s->SetHeight(static_cast<int>(h));
  std::vector<engine::Object*> buttons = COCView::ResizeRows(grid, kButtonTemplate, static_cast<int>(ops.size()));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const COCMemberOP op = ops[i];
    // The lower-case operation name makes both the object name and the text key, so a new
    // COCMemberOP also needs its coc_member_op_ text.
    buttons[i]->SetName("op_" + ToLowerName(op));
    COCView::SetText(buttons[i], "lb_btn", COCView::Text("coc_member_op_" + ToLowerName(op)));
    OnClick(this, buttons[i]->Find("btn"), [op](COCMemberOPUI* v) { v->RunOP(op); });
  }
  // At the finger (beside the tapped row without a UI camera), kept on the screen.
  if (engine::Object* root = object().Find("Float"); root && anchor) {
    engine::Vec3 at = object().transform().InverseTransformPoint(anchor->transform().position());
    // Without a camera only the height follows the row; x stays where the menu already stands.
    at.x = root->transform().localPosition().x;
    if (const engine::ui::Camera* cam = engine::ui::Camera::FindCameraForLayer(object().layer())) {
      const engine::Vec2 finger = engine::ui::Camera::lastEventPosition;
      at = object().transform().InverseTransformPoint(cam->ScreenToWorldPoint({finger.x, finger.y, 0}));
      at.x += kMenuHalfWidth;  // the menu opens to the right of the finger
    }
    // Holds the menu's centre between -365 and 365, so a finger at x 300 asks for 415 and gets
    // 365. With h at 200 the height below stays between -180 and 180. std::clamp needs its low
    // bound not above the high one, so h must not exceed 560.
    at.x = std::clamp(at.x, -480 + kMenuHalfWidth, 480 - kMenuHalfWidth);
    at.y = std::clamp(at.y, -280 + h / 2, 280 - h / 2);  // the menu stands 40 below the window centre
    at.z = root->transform().localPosition().z;
    root->transform().SetLocalPosition(at);
  }
}

void COCMemberOPUI::RunOP(COCMemberOP op) {
  if (!m_COCInfo) return;
  engine::Ref<COCMemberOPUI> self(this);
  // Success closes the menu before the callback redraws the page, and a cancelled operation closes
  // it without a message. Any other status leaves the menu open and names the reason, which is
  // shown even if the menu is gone by then.
  m_COCInfo->DoCOCMemberOP(m_OPDstUserId, m_OPDstUsername, op, [self](COCNetStatus s, int lastQuitTime) {
    COCMemberOPUI* v = self.get();
    if (s == COCNetStatus::Success) {
      if (v) {
        v->Hide();
        if (v->m_OPCallback) v->m_OPCallback();
      }
    } else if (s == COCNetStatus::Cancel) {
      if (v) v->Hide();
    } else {
      COCNetHelper::ShowNetStatusInfo(s, {}, lastQuitTime);
    }
  });
}

// --- home view -----------------------------------------------------------------------------------

void COCHomeUI::Awake() {}

void COCHomeUI::OnDisable() {
  // Otherwise the menu would stand open again, for the member tapped earlier, when the page comes
  // back.
  if (engine::Object* m = object().Find(kHomeMenu)) m->SetActive(false);
}

// The menu has to lie above the list: with a baseDepth of 10 the list gets 11 and the menu 13,
// because the menu's own RecalcDepth adds one to the 12 it is given.
void COCHomeUI::RecalcDepth(int baseDepth) {
  if (engine::Object* s = object().Find(kHomeScroll))
    if (auto* p = s->GetComponent<engine::ui::Panel>()) p->SetDepth(baseDepth + 1);
  if (engine::Object* m = object().Find(kHomeMenu))
    if (auto* menu = m->GetComponent<COCMemberOPUI>()) menu->RecalcDepth(baseDepth + 2);
}

void COCHomeUI::Hide() {
  if (engine::Object* m = object().Find(kHomeMenu)) m->SetActive(false);
  object().SetActive(false);
}

void COCHomeUI::Show(bool forceUpdate) {
  object().SetActive(true);
  // The block and the rows are emptied first, so that no earlier guild's data shows while the
  // request runs.
  if (engine::Object* i = object().Find(kHomeInfo))
    if (auto* info = i->GetComponent<COCHomeInfoUI>()) info->Hide();
  COCView::ResizeRows(object().Find(kHomeGrid), kRowTemplate, 0);
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCHomeUI> self(this);
  // Even without forceUpdate this fetches when no guild is cached or when the stated member count
  // differs from the listed members; otherwise the callback runs at once.
  Facade().GetMyCOCInfo(
      [self, alive](COCInfo* info) {
        COCHomeUI* v = alive.expired() ? nullptr : self.get();
        // A page hidden while waiting must not be filled: showing the block would activate it
        // again.
        if (!v || !v->IsShowing()) return;
        if (!info) {
          COCNetHelper::ShowNetStatusInfo(COCNetStatus::NotInCOC);
          return;
        }
        v->m_COCInfo = info;
        v->__RefreshUI(true);
      },
      forceUpdate, true, true);
}

void COCHomeUI::__RefreshUI(bool resetPosition) {
  if (engine::Object* i = object().Find(kHomeInfo))
    if (auto* info = i->GetComponent<COCHomeInfoUI>()) info->Show(m_COCInfo);
  __RefreshMemberList(resetPosition);
}

// Members who joined less than NewMemberTime ago come first; inside both groups the smaller right
// value leads, then the earlier join. One fixed now serves all comparisons, since a clock moving
// during the sort could make them contradict each other. The pointers returned belong to the
// guild's member list.
std::vector<COCMemberInfo*> COCHomeUI::SortedMembers(const COCInfo& info, std::int64_t now) {
  std::vector<COCMemberInfo*> out;
  for (const COCMemberInfoPtr& m : info.listMember())
    if (m) out.push_back(m.get());
  std::stable_sort(out.begin(), out.end(), [now](COCMemberInfo* a, COCMemberInfo* b) {
    const bool na = now - a->joinTime() < COCInfo::NewMemberTime, nb = now - b->joinTime() < COCInfo::NewMemberTime;
    if (na != nb) return na;
    if (a->memberRight() != b->memberRight()) return a->memberRight() < b->memberRight();
    return a->joinTime() < b->joinTime();
  });
  return out;
}

std::pair<std::string, int> COCHomeUI::LastLoginText(int lastLoginTime, std::int64_t now) {
  // Days are counted back from the coming midnight, so the text changes with the calendar day and
  // not 24 hours after the login. At 14:00, a login at 9:00 today gives 15/24 = 0.63 and counts as
  // today; one at 20:00 yesterday gives 28/24 = 1.17 and shows one day.
  const std::int64_t end = DateTimeExtend::To1970Time(DateTimeExtend::Get0ClockTime(now, false), false) + 86400;
  double days = double(end - lastLoginTime) / 86400.0;
  std::string key;
  if (days <= 1) key = "Common_Last_Login_Duration_Today";
  else if (days <= 2) key = "Common_Last_Login_Duration";
  else if (days <= MaxCalcDays) key = "Common_Last_Login_Durations";
  else {
    key = "Common_Last_Login_Duration_Max";
    // Older logins, and records without a real login time, show the cap instead of a huge number.
    days = MaxCalcDays;
  }
  return {key, static_cast<int>(std::trunc(days))};
}

void COCHomeUI::__RefreshMemberList(bool resetPosition) {
  COCInfo* c = m_COCInfo;
  if (!c) return;
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  const COCMemberRight mine = Facade().myCOCMemberRight();
  std::vector<COCRequestedMemberInfoPtr> applicants;
  // Only those who may decide on applications see them; for others the list stays empty and the
  // rows begin with the members.
  if (mine == COCMemberRight::Chairman || mine == COCMemberRight::ViceChairman) applicants = c->listRequestedMember();
  const std::vector<COCMemberInfo*> members = SortedMembers(*c, now);
  std::vector<engine::Object*> rows = COCView::ResizeRows(object().Find(kHomeGrid), kRowTemplate,
                                                          static_cast<int>(applicants.size() + members.size()));
  const int self = Facade().townUserId();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    engine::Object* row = rows[i];
    // Off until UpdateMemberRedStateUI knows the help state, so a row does not keep the mark of
    // the user it showed before.
    COCView::SetActive(row, "RedImg", false);
    if (i < applicants.size()) {
      const COCRequestedMemberInfoPtr& a = applicants[i];
      const int id = a->userId();
      const std::string name = Unquoted(a->townName());
      // The user id as row name is what UpdateMemberRedStateUI parses to match a row to its user.
      row->SetName(std::to_string(id));
      // Player names are free text, so markup in them is escaped for display; the operations below
      // get the plain name.
      Utility::RefreshUserHeadUI(row, 1, a->level(), "", engine::ui::EscapeMarkup(name), "{0}");
      COCView::SetSprite(row, "btn_background", "common_bg_03");
      // Applicants have no member menu, so the row itself takes no taps. The member branch
      // switches the collider on again, as it does with each part this branch hides.
      if (engine::Object* b = row->Find("btn_background"))
        if (auto* box = b->GetComponent<engine::ui::BoxCollider>()) box->SetEnabled(false);
      // An applicant has no right to show: the emblem draws nothing, as on a plain member's row.
      COCView::SetSprite(row, "sprite_coc_right", "");
      COCView::SetActive(row, "sprite_coc_right", false);
      COCView::SetText(row, "lb_coc_right", "");
      COCView::SetText(row, "lb_coc_no_right", ID::ToCOCMemberRightString(static_cast<int>(c->GetCOCMemeberRight(id))));
      COCView::SetText(row, "lb_last_login", "");
      COCView::SetActive(row, "task_root", false);
      COCView::SetActive(row, "request_op_root", true);
      std::weak_ptr<int> alive = m_Alive;
      engine::Ref<COCHomeUI> me(this);
      // The id and name are captured by value because the applicant list can change before the
      // tap.
      OnClick(this, row->Find("request_op_root/btn_confirm_request"), [id, name, alive, me](COCHomeUI* v) {
        v->m_COCInfo->DoCOCMemberOP(id, name, COCMemberOP::Confirm, [alive, me](COCNetStatus s, int lastQuitTime) {
          COCHomeUI* h = alive.expired() ? nullptr : me.get();
          if (s == COCNetStatus::Success) {
            // A confirmed applicant becomes a member, so the page is loaded again from the server.
            if (h) h->Show(true);
            return;
          }
          COCNetHelper::ShowNetStatusInfo(s, {}, lastQuitTime);
          if (h) h->__RefreshMemberList(false);
        });
      });
      OnClick(this, row->Find("request_op_root/btn_cancel_request"), [id, name, alive, me](COCHomeUI* v) {
        v->m_COCInfo->DoCOCMemberOP(id, name, COCMemberOP::Refuse, [alive, me](COCNetStatus s, int lastQuitTime) {
          COCHomeUI* h = alive.expired() ? nullptr : me.get();
          if (s == COCNetStatus::Success) {
            // A refusal adds no member: the rows are redrawn from the model, without a fetch and
            // without moving the list.
            if (h) h->__RefreshMemberList(false);
            return;
          }
          COCNetHelper::ShowNetStatusInfo(s, {}, lastQuitTime);
        });
      });
      continue;
    }
    // Applicants fill the first rows: with two applicants and five members there are seven rows,
    // and row 2 shows members[0].
    COCMemberInfo* m = members[i - applicants.size()];
    const int id = m->userId();
    const std::string name = m->townName();  // the member record took the quotes off
    row->SetName(std::to_string(id));
    Utility::RefreshUserHeadUI(row, m->headIcon(), m->userLevel(), "", engine::ui::EscapeMarkup(name), "{0}");
    // The town player's own row stands out by its background; OnMemberClicked opens no menu for
    // it.
    COCView::SetSprite(row, "btn_background", id == self ? "common_bg_04" : "common_bg_03");
    if (engine::Object* b = row->Find("btn_background"))
      if (auto* box = b->GetComponent<engine::ui::BoxCollider>()) box->SetEnabled(true);
    const COCMemberRight r = m->memberRight();
    COCView::SetSprite(row, "sprite_coc_right",
                       r == COCMemberRight::Chairman ? "cofc_icon_president_1"
                       : r == COCMemberRight::ViceChairman ? "cofc_icon_president_2" : "");
    COCView::SetActive(row, "sprite_coc_right", r == COCMemberRight::Chairman || r == COCMemberRight::ViceChairman);
    COCView::SetText(row, "lb_coc_no_right", "");
    const auto [key, days] = LastLoginText(m->lastLoginTime(), now);
    COCView::SetText(row, "lb_last_login", COCView::Format(key, std::to_string(days)));
    COCView::SetActive(row, "task_root", true);
    COCView::SetText(row, "task_root/lb_task_count", std::to_string(m->totalFinishedMissionCount()));
    COCView::SetActive(row, "request_op_root", false);
    OnClick(this, row->Find("btn_background"), [id, name](COCHomeUI* v, engine::Object* go) { v->OnMemberClicked(go, id, name); });
  }
  if (engine::Object* s = object().Find(kHomeScroll))
    if (auto* sv = s->GetComponent<engine::ui::ScrollView>()) {
      // The list jumps to the top only on request, but is always pulled back into bounds, since
      // fewer rows could leave it scrolled past its end.
      if (resetPosition) sv->ResetPosition();
      sv->RestrictWithinBounds(true);
    }
  // Comes last because its answer marks rows by their names, which have to be set by then.
  UpdateHelpInfoUI();
}

void COCHomeUI::UpdateHelpInfoUI() {
  if (!m_COCInfo) return;
  // Collects members and applicants with a positive id. Applicants are included even when the
  // player's right keeps them off the list.
  std::vector<int> ids;
  for (const COCMemberInfoPtr& m : m_COCInfo->listMember())
    if (m && m->userId() > 0) ids.push_back(m->userId());
  for (const COCRequestedMemberInfoPtr& a : m_COCInfo->listRequestedMember())
    if (a && a->userId() > 0) ids.push_back(a->userId());
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCHomeUI> self(this);
  RequestInteraction(ids, [self, alive] {
    // Runs when the interaction data is there; the list may have been rebuilt since the request,
    // so the rows are walked anew.
    if (COCHomeUI* h = self.get(); h && !alive.expired()) h->UpdateMemberRedStateUI();
  });
}

void COCHomeUI::UpdateMemberRedStateUI() {
  engine::Object* grid = object().Find(kHomeGrid);
  if (!grid) return;
  for (int i = 0; i < grid->transform().childCount(); ++i) {
    engine::Object& row = grid->transform().GetChild(i)->object();
    int id = 0;
    const auto [end, error] = std::from_chars(row.name().data(), row.name().data() + row.name().size(), id);
    // The whole name has to be a number; a row with any other name gets its mark switched off.
    const bool named = error == std::errc() && end == row.name().data() + row.name().size();
    COCView::SetActive(&row, "RedImg", named && FriendProxy::Instance().IsNeedHelp(id));
  }
}

void COCHomeUI::OnMemberClicked(engine::Object* row, int userId, const std::string& name) {
  if (!m_COCInfo || userId == Facade().townUserId()) return;
  engine::Object* m = object().Find(kHomeMenu);
  auto* menu = m ? m->GetComponent<COCMemberOPUI>() : nullptr;
  if (!menu) return;
  // The count before the operation is kept for comparison: after a removal, say 20 to 19, the list
  // returns to the top, while a change of right leaves the count equal and the scroll position
  // alone.
  const int count = m_COCInfo->cocMemberCount();
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCHomeUI> self(this);
  menu->Show(row, m_COCInfo, userId, name, [self, alive, count] {
    COCHomeUI* v = alive.expired() ? nullptr : self.get();
    if (v && v->m_COCInfo) v->__RefreshUI(v->m_COCInfo->cocMemberCount() != count);
  });
}
