/*
 * Drives the settings window and builds the requests it sends. OnOpen copies the switches from
 * SettingProxy, subscribes to messages, wires the clicks, asks for the like counts, draws through
 * UpdateUI and selects the first tab. Later messages and answers come back through Refs into
 * UpdateUI, ApplyTexts or OnLikeInfo. A toggle or language step changes the panel's copy, the
 * widgets and SettingProxy together, since UpdateUI draws the switches from the copy. The language
 * list is loaded in UpdateUI, which has to run before a step can work, and onClose undoes the
 * subscriptions.
 */
#include "src/hud/setting_panel.h"

#include "src/hud/intro_movie.h"

#include <algorithm>
#include <memory>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/sdk/platform_services.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "src/app/setting_proxy.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rizora_ziz.h"
#include "src/config/rows/Bm_game_player_iconConfig.h"
#include "src/core/string_x.h"
#include "src/data/data_manager.h"
#include "src/data/item_ids.h"
#include "src/data/user_data_manager.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/social/friend_proxy.h"
#include "src/social/like_proxy.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"

using namespace Bellmeadow::Config;

namespace {

constexpr const char* kWindow = "SettingPanel";


// Without a global bubble the text is dropped.
void SettingDialog(const std::string& text) {
  if (GlobalBubble::I) GlobalBubble::I->ShowDialog(text);
}

void OpenCover(const std::string& name) {
  UIModule::Instance().GetWindow(name).SetPanelMode(PanelMode::Cover, false, true).Open();
}

}  // namespace

GameReceiveGiftCodeReq::GameReceiveGiftCodeReq(int userId, const std::string& code)
    : Request("game.receiveGiftCode", Json::array({userId, code})) {
  bImmediate = true;
}

// languageIndex is the indexId of a language row, not its position in the picker.
UserUpdateLanguageReq::UserUpdateLanguageReq(int userId, int languageIndex)
    : Request("user.updateLanguage", Json::array({userId, languageIndex})) {}

LikeGetInfoReq::LikeGetInfoReq(int userId) : Request("upvote.getInfo", Json::array({userId})) { bImmediate = true; }

// Status 1 takes the first entry, "setting_txt13"; 3 and 4 share "setting_txt11". For 0 or 8 the
// result is null, which callers have to handle before making a string of it.
const char* GiftCodeStatusText(int status) {
  static const char* const kTexts[] = {"setting_txt13", "setting_txt10", "setting_txt11", "setting_txt11",
                                       "setting_txt14", "setting_txt12", "setting_txt15"};
  return status >= 1 && status <= 7 ? kTexts[status - 1] : nullptr;
}

// Expects blanks already trimmed. Just the length in bytes is tested here, so eight two-byte
// characters pass, and whether the code is valid is left to the server's status.
std::string CheckGiftCode(const std::string& trimmed) {
  if (trimmed.empty()) return "common_txt_inputEmpty";
  if (trimmed.size() != 16) return "setting_txt10";  // 16 bytes of UTF-8
  return "";
}

// Without a data manager or a payload the tab is shown too. Quotation marks are wiped before the
// comparison, so a quoted 0 counts like a bare one.
bool IsShowMigrationPanel() {
  const GameInitAck* ack = DataManager::Exists() ? DataManager::Instance()->current() : nullptr;
  if (!ack) return true;
  auto it = ack->profileInfoList.find("116");
  if (it == ack->profileInfoList.end()) return true;
  const std::string text = StringX::WipeQuotationMark(it->second.info);
  return text.empty() || text == "0";
}

// The loop must stay within 1 to 7: outside it GiftCodeStatusText returns null, and a std::string
// cannot be assigned from that.
SettingPanel::SettingPanel() {
  for (int status = 1; status <= 7; ++status) tipsDict[status] = GiftCodeStatusText(status);
}

void SettingPanel::InitPanel() {
  UIBasePanel::InitPanel();
  for (const char* path : {"Tabs/1", "Tabs/2", "Tabs/3", "Tabs/4", "Panel1", "Panel2", "Panel3", "Panel4", "CloseBtn"})
    RequireChild(path);
  ApplyTexts();
}

// Looks the text ids up anew on each call, so running it again after a language change is enough
// to redraw these labels. A further fixed text needs just a row in the table.
void SettingPanel::ApplyTexts() {
  engine::Object& root = object();
  const std::pair<const char*, const char*> labels[] = {
      {"Tabs/1/Label", "setting_tab_profile"},     {"Tabs/2/Label", "setting_tab_game"},
      {"Tabs/3/Label", "setting_tab_gift"},        {"Tabs/4/Label", "setting_tab_transfer"},
      {"Panel2/Sound/Label", "setting_sound"},     {"Panel2/Music/Label", "setting_music"},
      {"Panel2/BuildTimes/Label", "setting_buildtimes"}, {"Panel2/CreditsBtn/Label", "setting_credits"},
      {"Panel2/ContactBtn/Label", "setting_contact"},    {"Panel2/VideoBtn/Label", "setting_video"},    {"Panel2/AppleBtn/Label", "setting_switch_account"},
      {"Panel3/ActivateBtn/Label", "setting_activate"},  {"Panel3/Hint", "setting_giftcode_hint"},
      {"Panel4/SendBtn/Label", "common_button_send"},
      {"Panel1/LikesTitle", "setting_likes"},      {"Panel1/FriendCodeTitle", "setting_friendcode"},
  };
  for (auto [path, id] : labels) SetLabelText(&root, path, UIText::GetTextByConfigId(id));
}

void SettingPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  engine::Object& root = object();
  // The gift-code tab only with "HideGiftCode" 0 (a missing setting hides it).
  if (engine::Object* t = root.Find("Tabs/3")) t->SetActive(RizoraZiz::ConstValue("HideGiftCode") == 0);
  if (engine::Object* t = root.Find("Tabs/4")) t->SetActive(IsShowMigrationPanel());
  // These copies must be read before UpdateUI below, which draws the switches from them and not
  // from the proxy.
  const app::SettingProxy& s = app::SettingProxy::Instance();
  isMusic = s.IsMusic();
  isSound = s.IsSound();
  isBuildTimes = s.IsBuildTimes();
  // Subscribed before the like request goes out, because its answer ends in an EDIT_HEAD_ICON
  // broadcast that redraws this window through these listeners.
  Listen(true);

  OnClick(this, root.Find("CloseBtn"), [](SettingPanel*, engine::Object*) { UIModule::Instance().CloseWindow(kWindow); });
  OnClick(this, root.Find("Panel1/EditIconBtn"), [](SettingPanel*, engine::Object*) { OpenCover("EditHeadIconPanel"); });
  OnClick(this, root.Find("Panel1/EditNameBtn"), [](SettingPanel*, engine::Object*) { OpenCover("EditNamePanel"); });
  OnClick(this, root.Find("Panel1/CopyBtn"), [](SettingPanel* w, engine::Object*) {
    // Copies what the label shows, so the clipboard matches the screen; without the label it is
    // set to empty text.
    engine::Object* code = w->object().Find("Panel1/FriendCode");
    auto* label = code ? code->GetComponent<engine::ui::Label>() : nullptr;
    engine::sdk::Clipboard::SetText(label ? label->text() : "");
    if (GlobalBubble::I) GlobalBubble::I->ShowMessage(UIText::GetTextByConfigId("common_hint_copysuccess"));
  });
  OnClick(this, root.Find("Panel1/GiftBtn"), [](SettingPanel* w, engine::Object*) {
    Messenger::Broadcast("LikeEvent::OpenPutGiftPanel");
    // Keeps the gift mark hidden from the next UpdateUI on; nothing is redrawn here.
    w->isClicked = true;
  });
  OnClick(this, root.Find("Panel2/Sound"), [](SettingPanel* w, engine::Object*) { w->ToggleSound(); });
  OnClick(this, root.Find("Panel2/Music"), [](SettingPanel* w, engine::Object*) { w->ToggleMusic(); });
  OnClick(this, root.Find("Panel2/BuildTimes"), [](SettingPanel* w, engine::Object*) { w->ToggleBuildTimes(); });
  OnClick(this, root.Find("Panel2/Language/Left"), [](SettingPanel* w, engine::Object*) { w->StepLanguage(-1); });
  OnClick(this, root.Find("Panel2/Language/Right"), [](SettingPanel* w, engine::Object*) { w->StepLanguage(1); });
  OnClick(this, root.Find("Panel2/FacebookBtn"), [](SettingPanel* w, engine::Object*) { w->StartBinding(); });
  OnClick(this, root.Find("Panel2/VideoBtn"), [](SettingPanel*, engine::Object*) { IntroMovie::Play(); });
  OnClick(this, root.Find("Panel2/AppleBtn"), [](SettingPanel*, engine::Object*) { RIDIRHelp::Instance().Account_Switch(); });
  OnClick(this, root.Find("Panel2/ContactBtn"), [](SettingPanel*, engine::Object*) { OpenCover("ContactUsPanel"); });
  OnClick(this, root.Find("Panel2/CreditsBtn"), [](SettingPanel*, engine::Object*) { OpenCover("CreditsPanel"); });
  OnClick(this, root.Find("Panel3/ActivateBtn"), [](SettingPanel* w, engine::Object*) { w->ActivateGiftCode(); });
  for (const char* tab : {"Tabs/1", "Tabs/2", "Tabs/3", "Tabs/4"})
    OnClick(this, root.Find(tab), [](SettingPanel* w, engine::Object* go) { w->SelectTab(go); });

  // The answer may arrive after the window is gone, so the callback goes through a Ref. The
  // pointer form of any_cast yields null for another type instead of throwing.
  engine::Ref<SettingPanel> self(this);
  auto like = MakeRequest<LikeGetInfoReq>(AppData::USER_ID);
  like->Do(
      [self](const std::any& ack) {
        const Json* answer = std::any_cast<Json>(&ack);
        if (SettingPanel* w = self.get(); w && answer) w->OnLikeInfo(*answer);
      },
      ServiceFail{});
  // Draws at once with the data at hand; the like answer redraws when it comes.
  UpdateUI();
  SelectTab(root.Find("Tabs/1"));
}

void SettingPanel::StartBinding() {
  // One answer, one refresh: a successful binding redraws the window while it is still shown.
  engine::Ref<SettingPanel> self(this);
  // Set before Account_Binding is called, so even an immediate answer finds it. A failed binding
  // changes nothing on screen.
  RIDIRHelp::Instance().OnAccountBinding = [self](bool ok) {
    SettingPanel* w = self.get();
    if (ok && w && w->object().IsActiveInHierarchy()) w->UpdateUI();
  };
  RIDIRHelp::Instance().Account_Binding();
}

// Calls must alternate between on and off: switching on replaces listeners_, and switching off
// needs those same delegates to remove them from Messenger.
void SettingPanel::Listen(bool on) {
  if (on) {
    engine::Ref<SettingPanel> self(this);
    auto refresh = [self](const std::string&, const Values&) {
      if (SettingPanel* w = self.get()) w->UpdateUI();
    };
    // Head icon and town name changes redraw the whole window, while CHANGE_LANGUAGE has an empty
    // handler here.
    listeners_ = {{app::SettingProxy::EDIT_HEAD_ICON, CallbackDelegate(refresh)},
                  {app::SettingProxy::EDIT_TOWN_NAME, CallbackDelegate(refresh)},
                  {app::SettingProxy::CHANGE_LANGUAGE, CallbackDelegate([](const std::string&, const Values&) {})},
                  // The window's own texts follow a language stepped while it is open.
                  {"GlobalEvent::ChangeLanguage", CallbackDelegate([self](const std::string&, const Values&) {
                     if (SettingPanel* w = self.get()) w->ApplyTexts();
                   })}};
    for (auto& [name, d] : listeners_) Messenger::AddListener(name, d);
    return;
  }
  for (auto& [name, d] : listeners_) Messenger::RemoveListener(name, d);
  listeners_.clear();
}

void SettingPanel::onClose() {
  Listen(false);
  UIBasePanel::onClose();
}

// The "on" and "off" children are opposites, so one shows at a time; a missing child is skipped.
void SettingPanel::ShowSwitch(const char* path, bool on) {
  engine::Object* sw = object().Find(path);
  if (!sw) return;
  if (engine::Object* o = sw->Find("on")) o->SetActive(on);
  if (engine::Object* o = sw->Find("off")) o->SetActive(!on);
}

void SettingPanel::UpdateUI() {
  engine::Object& root = object();
  const UserDataManager& user = UserDataManager::Instance();
  SetLabelText(&root, "Panel1/TownName", user.personalInfo.nickName);
  if (engine::Object* icon = root.Find("Panel1/HeadIcon"))
    if (auto* sprite = icon->GetComponent<engine::ui::Sprite>()) {
      sprite->SetSpriteName(PlayerUtility::ToPlayerIconStr(user.personalInfo.playerIconId));
      sprite->MakePixelPerfect();
    }
  SetLabelText(&root, "Panel1/FriendCode", FriendProxy::Instance().SelfFriendCode());
  SetLabelText(&root, "Panel1/Likes", std::to_string(LikeProxy::Instance().sum_total));
  ShowSwitch("Panel2/Sound", isSound);
  ShowSwitch("Panel2/Music", isMusic);
  ShowSwitch("Panel2/BuildTimes", isBuildTimes);
  // The mark shows while currGiftItemNum is 0 and the gift button has not been pressed on this
  // panel.
  if (engine::Object* gift = root.Find("Panel1/GiftBtn/HasGift"))
    gift->SetActive(LikeProxy::Instance().currGiftItemNum == 0 && !isClicked);

  // Cleared first, so that without the table the list is empty and SetLanguageBtnState hides the
  // picker.
  languageConfigs.clear();
  if (ConfigManager::Exists())
    if (auto rows = ConfigManager::Instance()->FindTable<Bm_game_languageConfig>()) languageConfigs = *rows;
  // The stored value is an indexId while index is a row position: with rows of ids 1, 3 and 7, a
  // stored 3 gives index 1. Without a match index keeps its earlier value.
  const int stored = app::SettingProxy::Instance().LanguageIndex();
  for (std::size_t i = 0; i < languageConfigs.size(); ++i)
    if (languageConfigs[i].indexId == stored) index = static_cast<int>(i);  // the last such row
  minSize = 0;
  // An empty list gives -1, below minSize, so code that uses the range has to test for emptiness
  // first.
  maxSize = static_cast<int>(languageConfigs.size()) - 1;
  SetLanguageBtnState();

  // Our platform is no iPhone: the button offers the sync, whatever the binding.
  if (engine::Object* fb = root.Find("Panel2/FacebookBtn")) {
    if (auto* sprite = fb->GetComponent<engine::ui::Sprite>()) sprite->SetSpriteName("common_button");
    if (engine::Object* hit = fb->Find("hit")) hit->SetActive(false);
    if (engine::Object* icon = fb->Find("Icon"))
      if (auto* sprite = icon->GetComponent<engine::ui::Sprite>()) sprite->SetSpriteName("info_icon_sync");
    SetLabelText(fb, "Txt", UIText::GetTextByConfigId("setting_txt5"));
  }
}

void SettingPanel::SetLanguageBtnState() {
  engine::Object* left = object().Find("Panel2/Language/Left");
  engine::Object* right = object().Find("Panel2/Language/Right");
  engine::Object* picker = object().Find("Panel2/Language");
  // An empty table hides the picker instead of indexing nothing.
  if (picker) picker->SetActive(!languageConfigs.empty());
  // Has to come before the clamp, whose bounds would be reversed for an empty list, which
  // std::clamp does not allow.
  if (languageConfigs.empty()) return;
  // Pulls an index left from a longer list back into range: with three rows the range is 0 to 2,
  // and 5 becomes 2.
  index = std::clamp(index, minSize, maxSize);
  // With a single language there is nowhere to step, so both arrows are grey.
  if (minSize == maxSize) {
    GameObjectExtends::SetGray(left);
    GameObjectExtends::SetGray(right);
  } else {
    // Both arrows are reset first, since an earlier step may have left one grey; then the one at
    // the end of the list is greyed. With three rows, index 0 greys the left arrow and index 1
    // neither.
    GameObjectExtends::SetNormal(left);
    GameObjectExtends::SetNormal(right);
    if (index == minSize) GameObjectExtends::SetGray(left);
    if (index == maxSize) GameObjectExtends::SetGray(right);
  }
  SetLabelText(&object(), "Panel2/Language/Name", languageConfigs[static_cast<std::size_t>(index)].value);
}

// Order matters: the proxy is updated before the messages go out, so listeners that read it see
// the new language. The local change does not wait for the server's answer.
void SettingPanel::StepLanguage(int delta) {
  if (languageConfigs.empty()) return;
  const int next = index + delta;
  if (next < minSize || next > maxSize) return;  // a grey arrow takes no press
  index = next;
  app::SettingProxy& s = app::SettingProxy::Instance();
  s.SetLanguageIndex(languageConfigs[static_cast<std::size_t>(index)].indexId);
  Messenger::Broadcast(app::SettingEvent::LanguageChanged, {s.LanguageIndex()});
  SetLanguageBtnState();
  MakeRequest<UserUpdateLanguageReq>(AppData::USER_ID, s.LanguageIndex())->Do(ServiceSuccess{}, ServiceFail{});
  // Sent last; through it this window's own listener runs ApplyTexts.
  Messenger::Broadcast("GlobalEvent::ChangeLanguage");
}

// Flips the panel's copy, redraws just this switch and passes the value on, which keeps copy and
// proxy equal. ToggleMusic works the same way.
void SettingPanel::ToggleSound() {
  isSound = !isSound;
  ShowSwitch("Panel2/Sound", isSound);
  app::SettingProxy::Instance().SetIsSound(isSound);
}

void SettingPanel::ToggleMusic() {
  isMusic = !isMusic;
  ShowSwitch("Panel2/Music", isMusic);
  app::SettingProxy::Instance().SetIsMusic(isMusic);
}

// Also broadcasts, after the proxy has the new value, so listeners that read it there get the
// current state.
void SettingPanel::ToggleBuildTimes() {
  isBuildTimes = !isBuildTimes;
  ShowSwitch("Panel2/BuildTimes", isBuildTimes);
  app::SettingProxy::Instance().SetIsBuildTimes(isBuildTimes);
  Messenger::Broadcast(app::SettingProxy::CHANGE_BUILDTIMES);
}

void SettingPanel::ActivateGiftCode() {
  engine::Object* field = object().Find("Panel3/GiftCodeInput");
  auto* input = field ? field->GetComponent<engine::ui::Input>() : nullptr;
  // A missing input reads as empty text and is refused below. The explicit std::string owns its
  // characters, so the code does not depend on the temporary passed to TrimBlanks.
  const std::string code(StringX::TrimBlanks(input ? input->value() : std::string()));
  // A code refused here never reaches the server; the check returns a text id, which is turned
  // into text for the dialog.
  if (const std::string refusal = CheckGiftCode(code); !refusal.empty()) {
    SettingDialog(UIText::GetTextByConfigId(refusal));
    return;
  }
  auto req = MakeRequest<GameReceiveGiftCodeReq>(AppData::USER_ID, code);
  // The callbacks capture nothing from the panel, so the result dialog can appear even after the
  // window has closed.
  req->Do(
      [](const std::any& ack) {
        const Json* answer = std::any_cast<Json>(&ack);
        // The tests run from the outside in, so an answer that is no Json, no object or lacks an
        // integer status ends with a null text instead of an exception. Status 2 gives
        // "setting_txt10".
        const Json* status = answer && answer->is_object() && answer->contains("status") ? &(*answer)["status"] : nullptr;
        const char* text = status && status->is_number_integer() ? GiftCodeStatusText(status->get<int>()) : nullptr;
        // A status outside 1 to 7, or none, gets the generic failure text.
        SettingDialog(UIText::GetTextByConfigId(text ? text : "setting_giftcode_failed"));
      },
      [](int, const std::string& msg) { SettingDialog(msg); });
}

// An answer that is no object leaves the stored counts untouched, while a field that is missing or
// no integer counts as 0.
void SettingPanel::OnLikeInfo(const Json& answer) {
  if (!answer.is_object()) return;
  auto field = [&answer](const char* name) {
    const auto it = answer.find(name);
    return it != answer.end() && it->is_number_integer() ? it->get<std::int32_t>() : 0;
  };
  LikeProxy::Instance().Refresh(field("upvoteRewardItemId"), field("upvoteRewardCount"), field("upvoteTotalRewardCount"),
                                field("upvoteTotalCount"));
  // Read after Refresh, so the label shows the total held by the proxy at that point.
  SetLabelText(&object(), "Panel1/Likes", std::to_string(LikeProxy::Instance().sum_total));
  // Reuses the head icon message to make its listeners redraw; in this window that runs UpdateUI,
  // which also updates the gift mark.
  Messenger::Broadcast(app::SettingProxy::EDIT_HEAD_ICON);
}

// Pages are matched by the tab object's name: a tab named "2" shows Panel2 and hides the others. A
// null tab leaves the selection as it was.
void SettingPanel::SelectTab(engine::Object* tab) {
  if (!tab) return;
  static const std::pair<const char*, const char*> kPanels[] = {{"1", "Panel1"}, {"2", "Panel2"}, {"3", "Panel3"}, {"4", "Panel4"}};
  for (auto [name, path] : kPanels)
    if (engine::Object* p = object().Find(path)) {
      if (auto* panel = p->GetComponent<engine::ui::Panel>()) panel->SetAlpha(tab->name() == name ? 1.f : 0.f);
      // The hidden pages take no touches either.
      p->SetActive(tab->name() == name);
    }
  // Every tab shows whether it is the chosen one: the template shows them all as chosen.
  for (auto [name, path] : kPanels) {
    (void)path;
    // The marks compare the object itself rather than its name, so tab has to be one of the
    // objects under "Tabs".
    engine::Object* t = object().Find(std::string("Tabs/") + name);
    if (!t) continue;
    if (engine::Object* o = t->Find("On")) o->SetActive(t == tab);
    if (engine::Object* o = t->Find("Off")) o->SetActive(t != tab);
  }
  currentTab = engine::Ref<engine::Object>(tab);
}

// The name check makes a repeated call harmless.
void InstallSettingPanel() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("SettingPanel")) return;
  r.Register<SettingPanel>("SettingPanel").Member("CloseListeners", &SettingPanel::CloseListeners);
}
