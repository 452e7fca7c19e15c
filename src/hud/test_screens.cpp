/*
 * Provides two debug panels opened by five quick taps, a routine that unlocks map blocks in turn,
 * and small components that exercise the messenger and the virtual list. Both screens work alike:
 * Start checks the debug setting and builds a hidden TestScreenPanel, Update feeds pointer presses
 * to FiveTaps, and ShowPanel calls Redraw, which lays the rows anew from the screen's fields. A
 * changed field therefore shows only after the next Redraw. The unlock chain runs in a circle from
 * OneKeyOpen through the window-open event and UnlockOpened back to OneKeyOpen.
 */
#include "src/hud/test_screens.h"

#include <stdexcept>

#include <openssl/evp.h>

#include "engine/assets/component_registry.h"
#include "engine/core/device.h"
#include "engine/core/format.h"
#include "engine/core/reset.h"
#include "engine/core/routine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/sdk/platform_services.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "src/config/app_const.h"
#include "src/config/config_manager.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_windows.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/ui/lists/data_list.h"
#include "src/ui/lists/data_wrap_content.h"
#include "src/ui/window/ui_controller.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"

namespace {
void RowText(engine::Object* o, const std::string& text) {
  auto* l = o->AddComponent<engine::ui::Label>();
  l->SetOverflowMethod(engine::ui::Label::Overflow::ResizeFreely);
  l->SetRawText(text);
}
constexpr const char* kCrashwellName = "TestCrashwell";
constexpr const char* kPayName = "TestPay";

template <class T>
T* FindOn(const char* name) {
  for (auto& root : engine::App::Current().activeScene().roots())
    if (root->name() == name)
      if (T* c = root->GetComponent<T>()) return c;
  return nullptr;
}
// A repeated call returns the component already there. The new object gets the same name that
// FindOn searches among the scene's roots, so DestroyOn can find it later.
template <class T>
T* CreateOn(const char* name) {
  if (T* found = FindOn<T>(name)) return found;
  return engine::Object::Create(name)->AddComponent<T>();
}
template <class T>
void DestroyOn(const char* name) {
  T* c = FindOn<T>(name);
  if (!c) return;
  if (c->object().name() == name) engine::Destroy(&c->object());
  else engine::Destroy(c);
}
// The primary pointer went down since the last frame.
bool NewPress(bool& wasDown) {
  // Turns a held pointer into one press: up, down, down, up over four frames gives true only in
  // the second. The caller keeps wasDown and must call this in each frame, or the comparison uses
  // an old state.
  const bool down = engine::ui::Camera::isPressed();
  const bool pressed = down && !wasDown;
  wasDown = down;
  return pressed;
}
}  // namespace

bool FiveTaps::Step(float now, bool pressed) {
  // The gap is tested before the press is counted, so a late press becomes the first of a new run.
  // Presses at 1.00, 1.15, 1.30, 1.45 and 1.60 s reach 5; with the last one at 1.90 the count is
  // 1.
  if (now - lastTapTime > 0.2f) tapCount = 0;
  if (pressed) {
    ++tapCount;
    lastTapTime = now;
  }
  if (tapCount > 4) {
    tapCount = 0;
    return true;
  }
  return false;
}

void TestScreenPanel::Build(engine::Object* host, const std::string& name) {
  if (root_) return;
  engine::Object* parent = engine::ui::Root::FindRootObject();
  engine::Object* o = engine::Object::Create(name);
  // Without a UI root the panel hangs under the host. Under the UI root it is no child of the
  // host, so the screens destroy it themselves in OnDestroy.
  o->transform().SetParent(parent ? &parent->transform() : &host->transform(), false);
  o->AddComponent<engine::ui::Panel>()->SetDepth(900);
  o->SetActive(false);
  root_ = o;
}

void TestScreenPanel::Clear() {
  rows_ = 0;
  engine::Object* r = root_.get();
  if (!r) return;
  // The pointers are copied first because destroying a child at once changes the list being
  // walked. Redraw adds new rows straight after, so the old ones must be gone by then.
  std::vector<engine::Object*> old;
  for (const auto& c : r->children()) old.push_back(c.get());
  for (engine::Object* c : old) engine::DestroyImmediate(c);
}

void TestScreenPanel::Row(const std::string& label,
                          const std::vector<std::pair<std::string, std::function<void()>>>& buttons) {
  engine::Object* r = root_.get();
  if (!r) return;
  // Rows step down by 44 from 300: the first stands at 300, the fourth at 300 - 132 = 168.
  const float y = 300.0f - 44.0f * static_cast<float>(rows_);
  engine::Object* row = engine::Object::Create("Row" + std::to_string(rows_++));
  row->transform().SetParent(&r->transform(), false);
  row->transform().SetLocalPosition({0, y, 0});
  if (!label.empty()) {
    engine::Object* l = engine::Object::Create("Label");
    l->transform().SetParent(&row->transform(), false);
    l->transform().SetLocalPosition({-300, 0, 0});
    RowText(l, label);
  }
  // Three buttons stand at -100, 60 and 220. The step of 160 leaves a gap of 10 between colliders
  // that are 150 wide.
  float x = -100;
  for (const auto& [text, action] : buttons) {
    engine::Object* b = engine::Object::Create(text);
    b->transform().SetParent(&row->transform(), false);
    b->transform().SetLocalPosition({x, 0, 0});
    x += 160;
    b->AddComponent<engine::ui::BoxCollider>()->size = {150, 40, 0};
    b->AddComponent<engine::ui::Button>();
    engine::Object* bl = engine::Object::Create("Label");
    bl->transform().SetParent(&b->transform(), false);
    RowText(bl, text);
    // The handler keeps its own copy, since the buttons list may be a temporary that is gone
    // before the press. An empty action makes the press do nothing.
    auto run = action;
    engine::ui::EventListener::Get(b)->onClick.Add([run](engine::Object*) {
      if (run) run();
    });
  }
}

void TestScreenPanel::Show(bool on) {
  if (engine::Object* r = root_.get()) r->SetActive(on);
}

// ---- crash-report test screen ----
TestCrashwell* TestCrashwell::CreateTestCrashwell() { return CreateOn<TestCrashwell>(kCrashwellName); }
void TestCrashwell::DestroyTestCrashwell() { DestroyOn<TestCrashwell>(kCrashwellName); }

// Gives 64 lowercase hex digits for the 32 bytes of SHA-256, high half of each byte first, or an
// empty string when the digest call fails.
std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

engine::sdk::CrashReporter::ExtraData TestCrashwell::ReportExtraData() {
  using engine::Device;
  return {{"screen", engine::Format("{0}x{1}", engine::Screen::width(), engine::Screen::height())},
          {"deviceModel", Device::deviceModel()},
          {"deviceName", Sha256Hex(Device::deviceName())},
          {"deviceType", "Handheld"},
          {"deviceUniqueIdentifier", Sha256Hex(Device::deviceUniqueIdentifier())},
          {"graphicsDeviceName", Device::graphicsDeviceName()},
          {"graphicsDeviceVendor", Device::graphicsDeviceVendor()},
          {"graphicsDeviceVersion", Device::graphicsDeviceVersion()},
          {"graphicsMemorySize", std::to_string(Device::graphicsMemorySize())},
          {"systemMemorySize", std::to_string(Device::systemMemorySize())}};
}

std::string TestCrashwell::FormatLogMessage(const std::string& type, const std::string& condition,
                                            const std::string& stack) {
  return type + "\r\ncond:" + condition + "\r\nstack:" + stack;
}

void TestCrashwell::LogToReporter(const std::string& type, const std::string& condition, const std::string& stack) {
  engine::sdk::CrashReporter::PrintLog(engine::sdk::CrashReporter::LogLevel::Info, FormatLogMessage(type, condition, stack));
}

void TestCrashwell::Start() {
  // Outside debug mode the component removes itself before setting the provider. providing_ stays
  // false, so OnDestroy does not clear a provider that this instance never set.
  if (!AppConst::SDKConfigDebugMode()) {
    engine::Destroy(this);
    return;
  }
  engine::sdk::CrashReporter::SetExtraDataProvider(ReportExtraData);
  providing_ = true;
  userId.clear();
  panel_.Build(&object(), "TestCrashwellPanel");
  ShowPanel(false);
}

void TestCrashwell::Update() {
  maxFrameTime = std::max(maxFrameTime, engine::Time::unscaledDeltaTime());
  if (showTestCrashwell) {
    // The pointer is still followed while the panel is open, but the result is dropped: presses on
    // its buttons are no taps, and wasDown_ is current when it closes.
    NewPress(wasDown_);
    return;
  }
  if (taps.Step(engine::Time::realtimeSinceStartup(), NewPress(wasDown_))) ShowPanel(true);
}

void TestCrashwell::OnDestroy() {
  if (providing_) engine::sdk::CrashReporter::SetExtraDataProvider(nullptr);
  if (engine::Object* r = panel_.root()) engine::Destroy(r);
}

void TestCrashwell::ShowPanel(bool on) {
  showTestCrashwell = on;
  if (on) Redraw();
  panel_.Show(on);
}

void TestCrashwell::Redraw() {
  // The button actions outlive this call, so they hold a Ref instead of this, and me runs the
  // action only while the screen still exists.
  engine::Ref<TestCrashwell> self(this);
  auto me = [self](auto f) {
    return [self, f] {
      if (TestCrashwell* t = self.get()) f(*t);
    };
  };
  auto setUser = [me](std::string id) {
    return me([id](TestCrashwell& t) {
      t.userId = id;
      engine::sdk::CrashReporter::SetUserId(id);
      t.Redraw();
    });
  };
  // A std::string, because adding a text literal to a plain const char* would not compile.
  const std::string prefix = TestPrefix;
  panel_.Clear();
  panel_.Row("User Id:" + userId, {{"myUser", setUser("myUser")}, {"myUser1", setUser("myUser1")}, {"myUser2", setUser("myUser2")}});
  // This exception leaves the action uncaught, while the Exception button in the next row catches
  // its own and reports it through ReportException.
  panel_.Row("", {{"Throw Exception", [prefix] { throw std::runtime_error(prefix + "Throw Exception"); }}});
  panel_.Row("Report: ",
             {{"Message", [prefix] { engine::sdk::CrashReporter::ReportException("report name", prefix + "message body", "trac"); }},
              {"Exception", [prefix] {
                 try {
                   throw std::runtime_error(prefix + "Throw Report Exception");
                 } catch (const std::exception& e) {
                   engine::sdk::CrashReporter::ReportException(e.what(), prefix + "My Report Error", "");
                 }
               }}});
  // A null reference is raised as the error it would be, without touching memory.
  panel_.Row("", {{"Null Reference Exception", [] { throw std::runtime_error("NullReferenceException"); }}});
  auto none = [] {};
  panel_.Row("Log: ", {{"Log", none}, {"Assertion", none}, {"Warning", none}, {"Exception", none}, {"Error", none},
                       {"Error Random", none}});
  using Level = engine::sdk::CrashReporter::LogLevel;
  panel_.Row("PrintLog: ",
             {{"Info", [prefix] { engine::sdk::CrashReporter::PrintLog(Level::Info, prefix + "PrintLog Info Message"); }},
              {"Error", [prefix] { engine::sdk::CrashReporter::PrintLog(Level::Error, prefix + "PrintLog Error Message"); }}});
  // The figure is the longest frame since the last pause or focus change, read when the rows are
  // drawn; it stands still until the next Redraw.
  panel_.Row("frame time: " + engine::ToString(maxFrameTime),
             {{"Close Crashwell Test", me([](TestCrashwell& t) { t.ShowPanel(false); })}});
}

// ---- payment test screen ----
TestPay* TestPay::CreateTest() { return CreateOn<TestPay>(kPayName); }
void TestPay::DestroyTest() { DestroyOn<TestPay>(kPayName); }

void TestPay::Start() {
  if (!AppConst::SDKConfigDebugMode()) {
    engine::Destroy(this);
    return;
  }
  panel_.Build(&object(), "TestPayPanel");
  ShowPanel(false);
}

void TestPay::Update() {
  // Tries the table on each tenth frame until it yields rows; from then on allCfgs is not empty
  // and the copy is kept. A panel opened earlier lists no products until it is drawn again.
  if (++frames_ % 10 == 0 && allCfgs.empty())
    if (auto rows = Bellmeadow::Config::ConfigManager::Instance()->FindTable<Bellmeadow::Config::Bm_game_payConfig>())
      allCfgs = *rows;
  if (isShowing) {
    NewPress(wasDown_);
    return;
  }
  if (taps.Step(engine::Time::realtimeSinceStartup(), NewPress(wasDown_))) ShowPanel(true);
}

void TestPay::OnDestroy() {
  if (engine::Object* r = panel_.root()) engine::Destroy(r);
}

void TestPay::ShowPanel(bool on) {
  isShowing = on;
  if (on) Redraw();
  panel_.Show(on);
}

void TestPay::Redraw() {
  engine::Ref<TestPay> self(this);
  auto me = [self](auto f) {
    return [self, f] {
      if (TestPay* t = self.get()) f(*t);
    };
  };
  panel_.Clear();
  if (RIDIRHelp::Instance().IsInit()) {
    panel_.Row("product id: " + productId, {{"Pay", me([](TestPay& t) { RIDIRHelp::Instance().Pay_Buy(t.productId); })}});
    // The first row with the chosen id is taken. The pointer leads into allCfgs and is used only
    // in this call; with no match the panel shows an empty name, type 0 and price 0.
    const Bellmeadow::Config::Bm_game_payConfig* match = nullptr;
    for (const auto& c : allCfgs)
      if (c.productId == productId) {
        match = &c;
        break;
      }
    panel_.Row("name: " + (match ? match->name : std::string()));
    panel_.Row("type: " + std::to_string(match ? match->type : 0));
    panel_.Row("price: " + engine::ToString(match ? match->price : 0.0));
    for (const auto& c : allCfgs) {
      const std::string id = c.productId;
      panel_.Row("", {{c.name + " | " + c.productId, me([id](TestPay& t) {
                         t.productId = id;
                         t.Redraw();
                       })}});
    }
  } else {
    panel_.Row("not test pay, SDK not init");
  }
  panel_.Row("", {{"Close Pay Test", me([](TestPay& t) { t.ShowPanel(false); })}});
}

// ---- land auto-unlock ----
namespace {
// Takes a Ref because the window can close during a wait, so its pointer is fetched again after
// one instead of being kept across it.
engine::Routine UnlockOpened(engine::Ref<UIController> opened) {
  co_await engine::Seconds(0.2f);
  UIController* c = opened.get();
  LevelUnlockUI* w = c ? c->GetComponent<LevelUnlockUI>() : nullptr;
  if (!w) co_return;  // the chain expects the land-unlock window
  engine::Ref<LevelUnlockUI> window(w);
  for (int i = 0; i < 3; ++i) {
    engine::Object* row = w->object().Find("Bkgnd/Item" + std::to_string(i));
    if (row && row->activeSelf()) w->BuyClick(i);
  }
  // Until every row is covered (or the window went).
  auto covered = [window] {
    // A vanished window ends the wait too, as it could never become prepared; the check after the
    // wait tells the two cases apart. While the window is open there is no time limit.
    LevelUnlockUI* u = window.get();
    if (!u) return true;
    u->Refresh();
    return u->isPrepared;
  };
  co_await engine::Until(covered);
  co_await engine::Seconds(0.2f);
  LevelUnlockUI* u = window.get();
  if (!u || !u->isPrepared) co_return;
  u->UnlockClick();
  // The next block starts only once this window has closed. OneKeyOpen then takes the front of
  // tipBlocks, and the chain ends when that list is empty or the map is gone.
  auto closed = [] { return !UIModule::Instance().IsOpen("LevelUnlockUI"); };
  co_await engine::Until(closed);
  TestAutoOpen::OneKeyOpen();
}
}  // namespace

namespace {
// The window manager's listeners go with an engine reset: the chain registers again after one.
const bool kAutoOpenReset = [] {
  // If isInit stayed true after a reset, OneKeyOpen would skip adding the listener and opened
  // windows would no longer reach onUIOpen.
  engine::AddResetHook([] {
    TestAutoOpen::isInit = false;
    TestAutoOpen::m_uiController = nullptr;
  });
  return true;
}();
}  // namespace

void TestAutoOpen::OneKeyOpen() {
  if (!isInit) {
    // Added before OpenWindow so that the first window is caught too. The listener stays on
    // afterwards: UnlockOpened drops windows without a LevelUnlockUI, but an unlock window opened
    // by other means is also bought and unlocked.
    UIModule::OnOpenEvent.Add([](UIController* c) { onUIOpen(c); });
    isInit = true;
  }
  MapCtrller* map = MapCtrller::I;
  if (!map || map->tipBlocks.empty()) return;
  UIModule::Instance().OpenWindow("LevelUnlockUI", {map->tipBlocks.front()});
}

void TestAutoOpen::onUIOpen(UIController* controller) {
  m_uiController = controller;
  if (MapCtrller* map = MapCtrller::I) engine::StartRoutine(map, UnlockOpened(engine::Ref<UIController>(controller)));
}

// ---- messenger exercise ----
void Messenger_Test::Awake() { RegisterMessage("OnHover", &Messenger_Test::OnHover); }
void Messenger_Test::OnEnable() { Messenger::AddListener(kEvent, listener_); }
void Messenger_Test::OnDisable() {
  if (Messenger::HasEvent(kEvent)) Messenger::RemoveListener(kEvent, listener_);
}
void Messenger_Test::OnHover(bool over) {
  if (!over) return;
  // listener_ can get the first broadcast but not the second, as it is removed in between. It
  // comes back only with the next OnEnable, so a further hover before that misses it altogether.
  Messenger::Broadcast(kEvent, {11, std::string(kText), 22});
  if (Messenger::HasEvent(kEvent)) Messenger::RemoveListener(kEvent, listener_);
  Messenger::Broadcast(kEvent, {555, std::string(kText), 666});
}

// ---- list fillers ----
std::vector<int> GridDataTest::Numbers() {
  std::vector<int> n;
  // Nine tens with three ones make 27 candidates; the limit of 92 drops only 93.
  for (int tens = 1; tens <= 9; ++tens)
    for (int ones = 1; ones <= 3; ++ones)
      if (tens * 10 + ones <= 92) n.push_back(tens * 10 + ones);
  return n;
}
namespace {
void FillList(engine::Object& o, std::vector<int> numbers) {
  if (auto* list = o.GetComponent<DataWrapContent>()) list->SetDatas(std::make_shared<DataList<int>>(std::move(numbers)), true);
}
}  // namespace
void GridDataTest::Start() { FillList(object(), Numbers()); }
void GridDataTestOnePage::Start() {
  std::vector<int> n = GridDataTest::Numbers();
  n.resize(8);
  FillList(object(), n);
}

void DataWrapContentItemExample::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  auto* l = LabelAt(&object(), "Label");
  if (!l) return;
  // The pointer form of any_cast gives null instead of throwing when data is empty or holds
  // another type than int.
  const int* n = std::any_cast<int>(&data);
  l->SetRawText(n ? std::to_string(*n) : "no data");
}

void InstallTestScreens() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // TestCrashwell stands for the whole group, so a repeated call registers nothing twice.
  if (r.Find("TestCrashwell")) return;
  r.Register<TestCrashwell>("TestCrashwell");
  r.Register<TestPay>("TestPay");
  r.Register<Messenger_Test>("Messenger_Test");
  r.Register<GridDataTest>("GridDataTest");
  r.Register<GridDataTestOnePage>("GridDataTestOnePage");
  r.Register<DataWrapContentItemExample>("DataWrapContentItemExample");
}
