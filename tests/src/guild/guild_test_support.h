// A world with the request queue held, the guild's dialog and window hooks recorded and a small
// level table, for the guild room's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/testing/world.h"
#include "engine/ui/label.h"
#include "src/ui/window/ui_assets.h"
#include "src/config/app_data.h"
#include "src/core/request_queue_manager.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_info_helper.h"
#include "src/guild/coc_net_helper.h"
#include "src/ui/dialogs/dialog_box.h"

namespace guild_test {

// What the app's message box prints for a message, its layout's line breaks read as blanks.
inline std::string ShownInDialogBox(const std::string& msg) {
  engine::Object box("DialogBox"), message("Message");
  auto* label = message.AddComponent<engine::ui::Label>();
  DialogBox* dialog = box.AddComponent<DialogBox>();
  dialog->Message = label;
  DialogParam p;
  p.msg = msg;
  dialog->Go(p);
  std::string printed = label->printedText();
  std::replace(printed.begin(), printed.end(), '\n', ' ');
  return printed;
}

class GuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RequestQueueManager::AllowSendManually = false;
    AppData::USER_ID = 7;
    COCStatusHooks::Get() = {};
    COCHelperHooks::Get() = {};
    COCStatusHooks::Get().text = [](const std::string& key) { return "<" + key + ">"; };
    COCStatusHooks::Get().now = [this] { return now; };
    COCStatusHooks::Get().showDialog = [this](const std::string& msg, std::function<void()> action) {
      dialogs.push_back(msg);
      lastAction = std::move(action);
      return true;
    };
    COCStatusHooks::Get().leaveCOC = [] { COCHelper::Automatic().LeaveCOC(); };
    COCHelperHooks::Get().isOpen = [this](const std::string& w) { return std::find(open.begin(), open.end(), w) != open.end(); };
    COCHelperHooks::Get().closeWindow = [this](const std::string& w) { std::erase(open, w); closed.push_back(w); };
    COCHelperHooks::Get().openWindow = [this](const std::string& w, const Values&) { opened.push_back(w); };
    COCHelperHooks::Get().clearChat = [this] { ++chatClears; };
    // Levels 1..5 at 0, 100, 300, 600, 1000 and the sentinel row the list drops.
    COCInfoHelper::Instance().SetLevelList(COCInfoHelper::BuildLevelList(
        {{1, 0, 0}, {2, 100, 0}, {3, 300, 0}, {4, 600, 0}, {5, 1000, 0}, {99, 0, 0}}));
  }
  void TearDown() override {
    RequestQueueManager::AllowSendManually = true;
    COCStatusHooks::Get() = {};
    COCHelperHooks::Get() = {};
  }
  // The requests queued since the last call, as "api params".
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    const auto& all = RequestQueueManager::Instance()->allRequests();
    for (std::size_t i = seen; i < all.size(); ++i) out.push_back(all[i]->APIName + " " + all[i]->APIParams.dump());
    seen = all.size();
    return out;
  }
  // Answers the last queued request with that message.
  void Answer(const std::string& json) {
    const auto& all = RequestQueueManager::Instance()->allRequests();
    ASSERT_FALSE(all.empty());
    all.back()->RunSucess(Json::parse(json));
  }
  RequestPtr Last() {
    const auto& all = RequestQueueManager::Instance()->allRequests();
    return all.empty() ? nullptr : all.back();
  }

  engine::testing::World world;
  std::int64_t now = 1'000'000;
  std::vector<std::string> dialogs, open, closed, opened;
  std::function<void()> lastAction;
  int chatClears = 0;
  std::size_t seen = 0;
};

// A window made from the checkout's template at `path` (a CheckoutTemplates must be alive); null,
// with the failure reported, when it cannot be made.
inline engine::Object* MakeWindow(const std::string& path) {
  auto made = UIAssets::LoadNow(path + UIAssets::BundleExt());
  if (!made) {
    ADD_FAILURE() << made.error();
    return nullptr;
  }
  auto window = engine::assets::Instantiate(**made, nullptr);
  if (!window) {
    ADD_FAILURE() << window.error();
    return nullptr;
  }
  return *window;
}

// A guild record: chairman 7, the given vice chairmen, level 2.
inline std::string CocJson(int cocId, const std::string& vices = "[]", int memberCount = 0, const std::string& name = "\"\\\"Tulip\\\"\"") {
  return R"({"cocId":)" + std::to_string(cocId) + R"(,"name":)" + name + R"(,"level":2,"exp":150,"joinType":2,"joinLevelRequire":3,"memberCount":)" +
         std::to_string(memberCount) + R"(,"chairmanUserId":7,"viceChairmanUserIdList":")" + vices + R"("})";
}

}  // namespace guild_test
