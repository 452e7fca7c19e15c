// The developer console "RUVU": grants coins, diamonds, experience or any item through the
// developer API "temp.gm" (refused by servers outside developer mode), visits another town,
// switches the tutorial, the frame rate, the drag threshold and the login window, uploads the
// developer recordings and shows flags on the flower shop's cells. Its messages are fixed
// English texts. In play it is reachable only while the Parameter "GmEnable" is "1".
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "src/core/request.h"
#include "src/ui/window/ui_base_panel.h"

namespace engine::ui {
class Input;
class Label;
}  // namespace engine::ui

class GM : public Request {
 public:
  static constexpr const char* kCoins = "721111000001";
  static constexpr const char* kDiamonds = "721010000001";
  static constexpr const char* kExp = "721414000001";
  GM(int uid, std::string actionId, int count, bool apply);
  int uid = 0;
  std::string actionId;
  int count = 0;
  bool shouldApply = false;
  engine::Vec3 animPos{};  // where the applied item's flight starts
  void Sucess(const Json& message) override;
  void Fail(int code, const std::string& msg) override;
};

class RUVU : public UIBasePanel {
 public:
  static constexpr const char* SdkData = "RUVU_SDK_DATA";
  static constexpr const char* strLoginPanel = "LoginPanel";
  static constexpr const char* strLoginPanelNoSDK = "LoginPanelNoSDK";
  static constexpr const char* input_waring = "Please input one valid positive integer!";
  static constexpr const char* kItemInvalid = "Item id is invalid";
  static constexpr const char* kFloatWaring = "Please input a float value!";
  static constexpr const char* kExecuted = "Command has been executed successfully";

  // What the console reaches in rooms that are not on this one's road (or not built yet); the
  // defaults keep the value here, toast through the global bubble and quit the app.
  struct Hooks {
    std::function<void(const std::string&)> toast;
    std::function<void(int userId)> visit;           // DataManager.EnterVisit(id, Trigger_GM)
    std::function<void(bool on)> tutorialSwitched;   // switching off ends the running tutorial
    std::function<void(int fps)> setFrameRate;
    std::function<void()> quit;
    std::function<void(bool show)> shopFlags;        // rebuilds the flower shop's cell cache and its flags
    std::function<float()> screenDpi;
  };
  static Hooks& hooks();
  bool bShopFlag = false;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  std::string_view TypeName() const override { return "RUVU"; }

  // The commands with the texts of their fields and the button's screen position.
  void OnCoin(const std::string& text, engine::Vec3 pos);
  void OnDiamond(const std::string& text, engine::Vec3 pos);
  void OnExp(const std::string& text, engine::Vec3 pos);
  void OnItem(const std::string& idText, const std::string& countText, engine::Vec3 pos);
  void OnVisit(const std::string& text);
  void OnGuidance();
  void OnFrameRate(const std::string& text);
  void OnMoveDelta(const std::string& text);
  void OnClickSDK(bool isSdk);
  void OnClickShopFlag();
  void InitSDKBtn(const std::string& name);

  // The tutorial switch of the stored login name (1 by default).
  static bool IsGuidanceEnabled();
  static void SetGuidanceEnabled(bool on);
  // The density label for a screen density (0 reads as 160) and the drag threshold.
  static std::string DpiText(float dpi, float moveDelta);

 private:
  void Toast(const std::string& text);
  void Grant(const char* entity, int itemDefId, const std::string& text, engine::Vec3 pos);
  std::string InputText(const char* path);
  engine::Vec3 ButtonPos(const char* path);
};

// Opens the console with the default window parameters (the main screen's developer button).
void OpenRUVU();
// Whether the console button shows: the Parameter "GmEnable" is "1".
bool RUVUEnabled();
void InstallRUVU();
