// The SDK road on arbitrary input. The first byte picks what the rest is: an answer handed to one
// of the game's SDK answer handlers (init, login, pay, bind) as the SDK would send it, or a
// "sdk_behaviour.json" text that scripts the stand-ins through init, login, bind, switch, pay and
// the order check. Errors are reported through the callbacks; a crash or a hang is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/sdk/sdk_host.h"
#include "engine/testing/world.h"
#include "src/platform/sdk/ridir_help.h"

namespace {

void Quiet() {
  auto& h = RIDIRHelp::hooks();
  h.notifyGameContent = [](const std::string&, bool, int, const std::string&) {};
  h.showLoading = [] {};
  h.hideLoading = [] {};
  h.saveLog = [](const std::string&, const std::string&, const std::string&, const std::string&) {};
  h.returnBackToLogin = [] {};
  h.showBindingHint = [](const std::string&, std::function<void()>) {};
  h.showMessage = [](const std::string&) {};
  h.logPurchase = [](const std::string&, const std::string&, const std::string&) {};
  h.getFBFriendsInfo = [](const std::vector<std::string>&, std::function<void(const engine::json::Json&)>,
                          std::function<void(const std::string&)> onFail) { onFail("no server"); };
  h.setFBSelfInfo = [](const engine::json::Json*) {};
  h.updateFBFriendsUserIds = [](const std::vector<std::string>&) {};
  h.updateFBFriendData = [](const engine::json::Json&) {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  engine::Log::SetLevel(engine::LogLevel::None);
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  engine::testing::World world;
  Quiet();
  RIDIRHelp& help = RIDIRHelp::Instance();
  auto ignore = [](bool, int, const std::string&) {};
  switch (data[0] % 5) {
    case 0: help.InitSdkHandler(text); break;
    case 1: help.LoginHandler(text); break;
    case 2: help.PayHandler(text); break;
    case 3: help.AccountBindHandler(text); break;
    default:
      if (!engine::sdk::Behaviour::LoadText(text)) return 0;
      help.Init_SDK(true, ignore);
      world.StepFrames(4);
      help.Account_Binding();
      world.StepFrames(3);
      help.Pay_Buy("fuzz.product");
      world.StepFrames(3);
      help.CheckOrder();
      world.StepFrames(3);
      help.FB_UpdateFriendList([] {});
      world.StepFrames(3);
      help.Account_Switch();
      world.StepFrames(3);
      help.Account_FacebookLogin();
      world.StepFrames(3);
      help.Account_Logout();
      world.StepFrames(3);
      break;
  }
  return 0;
}
