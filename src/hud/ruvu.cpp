/*
 * Turns the console's buttons into server requests or local changes, parsing the typed text first
 * where a command takes one. InitPanel wires the buttons, and OnOpen refreshes the labels that
 * depend on current state. Grants travel as a GM request: currencies and experience are credited
 * by the success callback given to Do, while items are applied inside GM::Sucess. The static
 * hooks, when set, replace the default effect of several commands. The tutorial and login choices
 * are kept in Prefs, which may be closed.
 */
#include "src/hud/ruvu.h"

#include "src/platform/visit_init_req.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/core/format.h"
#include "engine/core/prefs.h"
#include "engine/core/semantics.h"
#include "src/map/map_ctrller.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "src/config/app_data.h"
#include "src/config/rizora_ziz.h"
#include "src/data/data_manager.h"
#include "src/data/entity.h"
#include "src/data/entity_manager.h"
#include "src/data/user_data_manager.h"
#include "src/platform/network_behaviour_recorder.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
// A toast hook takes the text over completely; with neither a hook nor the global bubble the text
// is dropped.
void ShowToast(const std::string& text) {
  if (auto& h = RUVU::hooks().toast) return h(text);
  if (GlobalBubble::I) GlobalBubble::I->ShowMessage(text);
}
// int.TryParse above 0.
bool PositiveInt(const std::string& text, int& n) { return engine::TryParseInt(text, n) && n > 0; }
}  // namespace

// The base is built first and copies actionId into the parameter array, so the later move into the
// member loses nothing.
GM::GM(int uid, std::string actionId, int count, bool apply)
    : Request("temp.gm", Json::array({uid, actionId, count})), uid(uid), actionId(std::move(actionId)), count(count),
      shouldApply(apply) {}

// With shouldApply false the work ends after the base call, because the caller's success callback
// credits the amount and applying it here too would count it twice.
void GM::Sucess(const Json& message) {
  Request::Sucess(message);
  if (!shouldApply) return;
  EntityParam param([] { ShowToast(RUVU::kExecuted); });
  param.SpecifyPos(animPos.x, animPos.y, animPos.z);
  EntityManager::Instance().Do(EntityData(actionId, count), param);
}

void GM::Fail(int code, const std::string& msg) {
  ShowToast(msg);
  Request::Fail(code, msg);
}

RUVU::Hooks& RUVU::hooks() {
  static Hooks h;
  return h;
}

void RUVU::Toast(const std::string& text) { ShowToast(text); }

std::string RUVU::InputText(const char* path) {
  engine::Object* o = object().Find(path);
  auto* in = o ? o->GetComponent<engine::ui::Input>() : nullptr;
  return in ? in->value() : std::string();
}

engine::Vec3 RUVU::ButtonPos(const char* path) {
  engine::Object* o = object().Find(path);
  engine::ui::Camera* cam = engine::ui::Camera::currentCamera;
  return o && cam ? cam->ScreenPosition(*o) : engine::Vec3{};
}

void RUVU::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Ref<RUVU> self(this);
  // The listener keeps a Ref and asks it for the panel at the click, so a click after the panel is
  // gone does nothing. Field texts are read inside f, at click time.
  auto bind = [this, self](const char* path, std::function<void(RUVU&)> f) {
    if (engine::Object* b = RequireChild(path))
      engine::ui::EventListener::Get(b)->onClick.Add([self, f](engine::Object*) {
        if (RUVU* me = self.get()) f(*me);
      });
  };
  bind("CoinBtn", [](RUVU& r) { r.OnCoin(r.InputText("CoinInput"), r.ButtonPos("CoinBtn")); });
  bind("DiamondBtn", [](RUVU& r) { r.OnDiamond(r.InputText("DiamondInput"), r.ButtonPos("DiamondBtn")); });
  bind("ExpBtn", [](RUVU& r) { r.OnExp(r.InputText("ExpInput"), r.ButtonPos("ExpBtn")); });
  bind("ItemBtn", [](RUVU& r) { r.OnItem(r.InputText("ActionIDInput"), r.InputText("ItemCountInput"), r.ButtonPos("ItemBtn")); });
  bind("VisitBtn", [](RUVU& r) { r.OnVisit(r.InputText("TargetUserId")); });
  bind("GuidanceBtn", [](RUVU& r) { r.OnGuidance(); });
  bind("PostBtn", [](RUVU&) { NetworkBehaviourRecorder::Instance()->PostNetworkBehaviours(); });
  bind("PostFPSBtn", [](RUVU&) { NetworkBehaviourRecorder::Instance()->PostFrameRate({}); });
  bind("FrameRateBtn", [](RUVU& r) { r.OnFrameRate(r.InputText("TargetFramerate")); });
  bind("MoveDeltaBtn", [](RUVU& r) { r.OnMoveDelta(r.InputText("MoveDelta")); });
  bind("SdkBtn", [](RUVU& r) { r.OnClickSDK(true); });
  bind("NoSdkBtn", [](RUVU& r) { r.OnClickSDK(false); });
  bind("ShopFlagBtn", [](RUVU& r) { r.OnClickShopFlag(); });
  if (engine::Prefs::IsOpen() && !engine::Prefs::HasKey(SdkData)) {
    engine::Prefs::SetString(SdkData, WindowName::SLoginPanel());
    engine::Prefs::Save();
  }
  InitSDKBtn(engine::Prefs::IsOpen() ? engine::Prefs::GetString(SdkData) : std::string());
}

// The label names the other login window, not the stored one: a stored "LoginPanelNoSDK" shows
// "LoginPanel" and the reverse. Any other name leaves the label alone.
void RUVU::InitSDKBtn(const std::string& name) {
  engine::Object* o = object().Find("m_lblSDK");
  auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr;
  if (!l) return;
  if (name == strLoginPanelNoSDK) l->SetText(strLoginPanel);
  else if (name == strLoginPanel) l->SetText(strLoginPanelNoSDK);
}

void RUVU::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  auto setLabel = [this](const char* path, const std::string& text) {
    engine::Object* o = object().Find(path);
    if (auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr) l->SetText(text);
  };
  setLabel("GuidanceBtn/Status", IsGuidanceEnabled() ? "Disable" : "Enable");
  if (engine::Object* o = object().Find("MoveDelta"))
    if (auto* in = o->GetComponent<engine::ui::Input>()) in->SetValue(engine::ToString(ThingCtrller::MoveDelta));
  const float dpi = hooks().screenDpi ? hooks().screenDpi() : engine::Screen::dpi();
  setLabel("DeviceDPI", DpiText(dpi, ThingCtrller::MoveDelta));
}

// Scales a threshold of 20 at 160 dpi to the given density: 320 gives 20 * 320 / 160 = 40, and 0
// gives 20.
std::string RUVU::DpiText(float dpi, float moveDelta) {
  if (dpi == 0) dpi = 160;
  return engine::Format("Your DIP: {0}\nCB = [20 * DIP / 160] = {1}\nNow = {2}", dpi,
                        engine::ToString(20 * dpi / 160, "0.00"), moveDelta);
}

// Bad text ends in a toast before any request is made. The request is built with apply false,
// since the callback below does the crediting.
void RUVU::Grant(const char* entity, int itemDefId, const std::string& text, engine::Vec3 pos) {
  int n = 0;
  if (!PositiveInt(text, n)) return Toast(input_waring);
  auto gm = MakeRequest<GM>(AppData::USER_ID, entity, n, false);
  gm->SetImmediate(true);
  // Captures values, not the panel, so the credit does not depend on the console still being open.
  gm->Do([itemDefId, n, pos](const std::any&) {
    UserDataManager::Instance().AddCurrency(static_cast<ItemType>(itemDefId), n, true, pos);
  }, ServiceFail{});
}

// The GM constant names the currency to the server and the number names it locally, so the two
// belong together.
void RUVU::OnCoin(const std::string& text, engine::Vec3 pos) { Grant(GM::kCoins, 11000001, text, pos); }
void RUVU::OnDiamond(const std::string& text, engine::Vec3 pos) { Grant(GM::kDiamonds, 10000001, text, pos); }

// Prefers the id of the loaded user and falls back to AppData::USER_ID when there is none.
void RUVU::OnExp(const std::string& text, engine::Vec3 pos) {
  int n = 0;
  if (!PositiveInt(text, n)) return Toast(input_waring);
  const auto& user = UserDataManager::Automatic().user;
  auto gm = MakeRequest<GM>(user ? user->userId : AppData::USER_ID, GM::kExp, n, false);
  gm->SetImmediate(true);
  gm->Do([n, pos](const std::any&) { UserDataManager::Automatic().AddUserExp(n, true, pos, true, true); }, ServiceFail{});
}

// The count is checked before the id, so with both wrong the number message shows. The id stays
// text up to the request.
void RUVU::OnItem(const std::string& idText, const std::string& countText, engine::Vec3 pos) {
  int n = 0;
  if (!engine::TryParseInt(countText, n) || n < 1) return Toast(input_waring);
  // Digits only; the empty text passes.
  if (!std::all_of(idText.begin(), idText.end(), [](char c) { return c >= '0' && c <= '9'; })) return Toast(kItemInvalid);
  // The item lands in the local data only once the server has granted it: applying first would
  // leave items the server never gave when the request is refused.
  auto gm = MakeRequest<GM>(AppData::USER_ID, idText, n, true);
  // Must be set before Do, because GM::Sucess reads it when it applies the item.
  gm->animPos = pos;
  gm->Do(ServiceSuccess{}, ServiceFail{});
}

void RUVU::OnVisit(const std::string& text) {
  int id = 0;
  if (engine::TryParseInt(text, id)) {
    if (auto& h = hooks().visit) h(id);
    else DataManager::Instance()->EnterVisit(id, VisitInitReq::Trigger_GM);
  }
  Close();
}

// The key joins the stored login name and "GuidanceEnable", so login names keep separate switches.
// With Prefs closed the tutorial counts as enabled.
bool RUVU::IsGuidanceEnabled() {
  if (!engine::Prefs::IsOpen()) return true;
  return engine::Prefs::GetInt(engine::Prefs::GetString("MyLoginName") + "GuidanceEnable", 1) == 1;
}

// Saves before calling the hook, so code run from it can already read the new value. With Prefs
// closed the hook is not called.
void RUVU::SetGuidanceEnabled(bool on) {
  if (!engine::Prefs::IsOpen()) return;
  engine::Prefs::SetInt(engine::Prefs::GetString("MyLoginName") + "GuidanceEnable", on ? 1 : 0);
  engine::Prefs::Save();
  if (auto& h = hooks().tutorialSwitched) h(on);
}

void RUVU::OnGuidance() {
  const bool on = !IsGuidanceEnabled();
  SetGuidanceEnabled(on);
  engine::Object* o = object().Find("GuidanceBtn/Status");
  auto* status = o ? o->GetComponent<engine::ui::Label>() : nullptr;
  if (on) {
    if (status) status->SetText("Disable");
    return;
  }
  Close();
  if (status) status->SetText("Enable");
}

void RUVU::OnFrameRate(const std::string& text) {
  int fps = 0;
  if (engine::TryParseInt(text, fps)) {
    if (auto& h = hooks().setFrameRate) h(fps);
    else if (engine::App::HasCurrent()) engine::App::Current().SetTargetFrameRate(fps);
  }
  Close();
}

// Text that does not parse leaves the threshold as it was and toasts; the console closes in both
// cases.
void RUVU::OnMoveDelta(const std::string& text) {
  float v = 0;
  if (engine::TryParseFloat(text, v)) ThingCtrller::MoveDelta = v;
  else Toast(kFloatWaring);
  Close();
}

// Sets the name for the running app, then the stored one, and saves before quitting so the choice
// is not lost.
void RUVU::OnClickSDK(bool isSdk) {
  const char* name = isSdk ? strLoginPanel : strLoginPanelNoSDK;
  WindowName::SetSLoginPanel(name);
  if (engine::Prefs::IsOpen()) {
    engine::Prefs::SetString(SdkData, name);
    engine::Prefs::Save();
  }
  if (auto& h = hooks().quit) h();
  else if (engine::App::HasCurrent()) engine::App::Current().Quit();
}

// The flag is copied to the map before the redraw, so a refresh sees the new state. A hook
// replaces RefreshFlag, not the copy.
void RUVU::OnClickShopFlag() {
  bShopFlag = !bShopFlag;
  if (MapCtrller::I) MapCtrller::I->bShowFlag = bShopFlag;
  if (auto& h = hooks().shopFlags) h(bShopFlag);
  else if (MapCtrller::I) MapCtrller::I->RefreshFlag({});
}

void OpenRUVU() { UIModule::Instance().GetWindow(WindowName::sRUVU).Open(); }

bool RUVUEnabled() { return RizoraZiz::ParameterizeString("GmEnable") == "1"; }

// A repeated call finds the name already registered and returns.
void InstallRUVU() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("RUVU")) return;
  r.Register<RUVU>("RUVU").Member("CloseListeners", &RUVU::CloseListeners);
}
