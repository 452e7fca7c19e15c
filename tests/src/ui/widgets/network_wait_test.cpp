// The request pipeline driving the overlay: a package that needs the wait indicator, sent to a
// server that never answers, blocks input at once, shows the spinner after the adapted delay and,
// once its resends are exhausted, ends in the reconnect panel with input given back.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <cctype>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "engine/assets/bundle_writer.h"
#include "src/config/config_fixture.h"
#include "tests/src/core/loopback_listener.h"
#include "src/core/request.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_link_host.h"
#include "src/ui/ui_fixture.h"
#include "src/ui/ui_text.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/sprite.h"
#include "engine/ui/testing.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/custom_button.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/widgets/player_input.h"

namespace uitest {
namespace {

// Answers every package with success over plain HTTP/1.1, each answer held until the test
// releases it.
class HeldServer {
 public:
  // The thread starts once every member it uses exists.
  HeldServer() { thread_ = std::thread([this] { Serve(); }); }
  ~HeldServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    cv_.notify_all();
    listener_.Close();
    thread_.join();
  }
  void ReleaseOne() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++released_;
    }
    cv_.notify_all();
  }
  std::string url() const { return listener_.url(); }
  std::vector<std::string> bodies() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodies_;
  }

 private:
  void Serve() {
    while (true) {
      pollfd p{listener_.fd(), POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        continue;
      }
      int c = accept(listener_.fd(), nullptr, nullptr);
      if (c < 0) return;
      Answer(c);
      close(c);
    }
  }
  void Answer(int c) {
    std::string in;
    char buf[4096];
    std::size_t body = std::string::npos, length = 0;
    while (body == std::string::npos || in.size() < body + length) {
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      in.append(buf, static_cast<std::size_t>(n));
      if (body == std::string::npos && (body = in.find("\r\n\r\n")) != std::string::npos) {
        body += 4;
        std::string head = in.substr(0, body);
        for (auto& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (auto at = head.find("content-length:"); at != std::string::npos) length = std::stoul(head.substr(at + 15));
      }
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      bodies_.push_back(in.substr(body));
      cv_.wait(lock, [this] { return released_ > answered_ || stopping_; });
      if (stopping_) return;
      ++answered_;
    }
    const std::string json = R"({"gmt": 1700000000, "code": 0, "msg": [{"code": 0}]})";
    const std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                            std::to_string(json.size()) + "\r\n\r\n" + json;
    send(c, out.data(), out.size(), MSG_NOSIGNAL);
  }

  LoopbackListener listener_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  int released_ = 0, answered_ = 0;
  bool stopping_ = false;
  std::vector<std::string> bodies_;
};

// The program's host as far as the overlay goes: every overlay call reaches GlobalBubble.
class OverlayHost : public ServerLinkHost {
 public:
  std::map<std::string, int> ints{{"IsPost", 1}, {"IsZip", 0}, {"Network_waitResponseTime", 2},
                                  {"Network_maxTryTime", 1}, {"GameSyncEnable", 0}};
  std::string url;
  bool IsLoading() override { return GlobalBubble::I && GlobalBubble::I->IsLoading(); }
  void Wait() override { GlobalBubble::I->Wait(); }
  void Continue() override { GlobalBubble::I->Continue(); }
  void ShowDialog(const std::string& text, std::function<void()>) override { GlobalBubble::I->ShowDialog(text); }
  void ShowReconnect() override { GlobalBubble::I->ShowReconnect(); }
  std::string RequestUrl() override { return url; }
  std::string Token() override { return "token"; }
  long long UserId() override { return 42; }
  int IntSetting(const std::string& key) override {
    auto it = ints.find(key);
    return it == ints.end() ? kMissingInt : it->second;
  }
};

class NetworkWaitTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    UIText::SetSource([](const std::string& id) { return id; });
    engine::assets::BundleWriter w;
    w.Add("TypeDefine.txt", "TypeName\tValue\nstring\tstring\nNetwork_maxTryTime\t10\n");
    ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(
        roots.install(), "BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab")));
    bubble = GlobalBubble::Create(rootObject);
    ASSERT_NE(bubble, nullptr);
    host.url = silent.url();
    ServerLink::SetHost(&host);
  }
  void TearDown() override {
    ServerLink::SetHost(nullptr);
    UIText::SetSource(nullptr);
    UiTest::TearDown();
  }
  // Frames of a quarter second: the response timer and the spinner delay run on game time.
  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.25) world.app().Frame(0.25);
  }

  config_test::TempRoots roots;
  SilentServer silent;
  OverlayHost host;
  GlobalBubble* bubble = nullptr;
};

TEST_F(NetworkWaitTest, UnansweredPackageShowsTheSpinnerThenTheReconnectPanel) {
  int failures = 0;
  auto r = std::make_shared<Request>("test.echo", Json::array());
  r->SetNeedLoading(true);
  r->Do([](const std::any&) {}, [&failures](int, const std::string&) { ++failures; });
  ASSERT_TRUE(RequestQueueManager::Instance()->current());
  EXPECT_TRUE(bubble->IsWaiting);
  EXPECT_TRUE(Utility::IsPlayerInputBlockedBy(GlobalBubble::kWaitOwner));
  EXPECT_FALSE(bubble->IsLoading());

  Step(0.5);  // the first wait's delay is 1.5 x the seed 0.35 = 0.525 s
  EXPECT_FALSE(bubble->IsLoading());
  Step(0.25);
  EXPECT_TRUE(bubble->IsLoading());

  Step(3.0);  // the first attempt times out at 2 s and is sent again
  EXPECT_TRUE(bubble->IsLoading());
  EXPECT_FALSE(bubble->IsReconnectShown());

  Step(1.5);  // the resend times out too
  EXPECT_TRUE(bubble->IsReconnectShown());
  EXPECT_FALSE(bubble->IsLoading());
  EXPECT_FALSE(bubble->IsWaiting);
  EXPECT_FALSE(Utility::IsPlayerInputBlocked());
  EXPECT_EQ(failures, 1);
  // The queue's disposal and the time-out each end the wait: one sample all the same.
  ASSERT_EQ(bubble->timeElapsed.size(), 2u);
  EXPECT_NEAR(bubble->timeElapsed.back(), 4.0f, 0.3f);

  bubble->ShowDialog("dropped while the panel shows");
  EXPECT_FALSE(bubble->Dialog->object().activeSelf());
}

TEST_F(NetworkWaitTest, ASlowAnswerAdaptsTheNextSpinnerDelay) {
  HeldServer held;
  host.url = held.url();
  host.ints["Network_waitResponseTime"] = 30;
  auto send = [](int& successes) {
    auto r = std::make_shared<Request>("test.echo", Json::array());
    r->SetNeedLoading(true);
    r->Do([&successes](const std::any&) { ++successes; }, [](int, const std::string&) {});
  };
  // Frames without game time until the held answer arrives, so the wait lasts exactly what the
  // test stepped.
  auto answer = [&](int& successes, int want) {
    held.ReleaseOne();
    for (int i = 0; i < 50000 && successes < want; ++i) {
      world.app().Frame(0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(successes, want);
  };

  int successes = 0;
  send(successes);
  Step(1.0);
  EXPECT_TRUE(bubble->IsLoading());
  answer(successes, 1);
  EXPECT_FALSE(bubble->IsLoading());
  EXPECT_FALSE(Utility::IsPlayerInputBlocked());
  ASSERT_EQ(bubble->timeElapsed.size(), 2u);
  EXPECT_NEAR(bubble->timeElapsed.back(), 1.0f, 1e-3);

  // The next delay is 1.5 x mean(0.35, 1.0) = 1.0125 s.
  send(successes);
  Step(1.0);
  EXPECT_FALSE(bubble->IsLoading());
  Step(0.25);
  EXPECT_TRUE(bubble->IsLoading());
  answer(successes, 2);
  EXPECT_FALSE(bubble->IsLoading());
}

// A quick buy that sends one "item.quickBuy" per item. The requests leave in order, so the last
// one carries the button: it stays grey until the last answer.
class QuickBuyData : public WidgetData {
 public:
  int QuickBuyNeedMoney(int, int count) override { return 3 * count; }
  bool QuickBuyItem(const std::vector<int>& ids, const std::vector<int>& nums, int exId,
                    engine::Object* button) override {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      Json params = Json::array({42, ids[i], nums[i], exId});
      std::shared_ptr<Request> r = i + 1 == ids.size()
                                       ? GameObjectExtends::SendBtnReqeust(button, "item.quickBuy", std::move(params))
                                       : std::make_shared<Request>("item.quickBuy", std::move(params));
      r->Do([](const std::any&) {}, [](int, const std::string&) {});
    }
    return true;
  }
};

class WaitGreyingHost : public OverlayHost {
 public:
  void SetGray(engine::Object& b) override { GameObjectExtends::SetGray(&b); }
  void SetNormal(engine::Object& b) override { GameObjectExtends::SetNormal(&b); }
};

TEST_F(NetworkWaitTest, PriceButtonSendsOneQuickBuyPerItemAndStaysGreyUntilTheAnswer) {
  HeldServer held;
  WaitGreyingHost greying;
  greying.url = held.url();
  greying.ints["Network_waitResponseTime"] = 30;
  ServerLink::SetHost(&greying);
  QuickBuyData data;
  WidgetData::Set(&data);

  engine::Object* go = engine::Object::Create("BuyBtn", rootObject);
  go->SetActive(false);
  go->SetLayer(5);
  go->AddComponent<engine::ui::Sprite>()->SetDimensions(160, 60);
  auto* box = go->AddComponent<engine::ui::BoxCollider>();
  box->size = {160, 60, 0};
  go->AddComponent<engine::ui::EventListener>();
  auto* button = go->AddComponent<CustomButton>();
  go->SetActive(true);
  int succeeded = 0;
  button->successCallBack = [&](engine::Object*) { ++succeeded; };
  button->SetBuyItemInfo({11000001, 12000002}, {1, 2});

  ASSERT_TRUE(engine::ui::testing::TapWidget("UI Root/BuyBtn"));
  EXPECT_EQ(succeeded, 1);
  auto grey = [&] { return !box->enabled() && go->GetComponent<engine::ui::Sprite>()->color().r == 0; };
  EXPECT_TRUE(grey());  // greyed while the quick buys are under way
  auto frames = [&](const std::function<bool()>& until) {
    for (int i = 0; i < 50000 && !until(); ++i) {
      world.app().Frame(0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  };
  std::size_t answered = 0;
  for (std::size_t package = 1; package <= 2; ++package) {
    frames([&] { return held.bodies().size() == package; });
    ASSERT_EQ(held.bodies().size(), package);
    EXPECT_TRUE(grey()) << "before answer " << package;
    held.ReleaseOne();
    ++answered;
  }
  frames([&] { return !grey(); });
  EXPECT_FALSE(grey());
  EXPECT_EQ(answered, 2u);
  std::size_t sent = 0;
  for (const std::string& body : held.bodies())
    for (std::size_t at = body.find("quickBuy"); at != std::string::npos; at = body.find("quickBuy", at + 1)) ++sent;
  EXPECT_EQ(sent, 2u);
  WidgetData::Set(nullptr);
  ServerLink::SetHost(&host);
}

}  // namespace
}  // namespace uitest
