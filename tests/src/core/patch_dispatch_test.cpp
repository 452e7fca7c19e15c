// Hot-fix replacements of the framework's dispatched steps: a feature handler's `handler` and a
// request's outcome steps look at their class's slot first.
#include <gtest/gtest.h>

#include "engine/lua/patch_points.h"
#include "engine/testing/world.h"
#include "src/core/base_cs_event_handler.h"
#include "src/core/messenger.h"
#include "src/core/request.h"

namespace {

namespace lua = engine::lua;

const std::string kPing = "PatchTest::Ping";

class PatchedHandler : public BaseCSEventHandler {
 public:
  PatchedHandler() { RegistEvent({{"Ping", kPing}}); }
  void handler(const std::string& eventType, const Values&) override { own.push_back(eventType); }
  std::vector<std::string> own;
};

class PatchedReq : public Request {
 public:
  PatchedReq() : Request("test.patched") {}
  // The throw acts as a detector: if this body ran beside its replacement, RunSucess would not
  // return normally.
  void Sucess(const Json&) override { throw std::runtime_error("the own body breaks"); }
  void Fail(int code, const std::string&) override { ownFail = code; }
  int ownFail = 0;
};

class PatchDispatchTest : public ::testing::Test {
 protected:
  // The slots are static and outlast a test. A replacement left in place would hold references to
  // locals of a test that has ended.
  void TearDown() override { lua::PatchPoints::ClearAll(); }
  engine::testing::World world_;
};

TEST_F(PatchDispatchTest, AReplacedHandlerRunsInsteadOfTheOwnUntilCleared) {
  PatchedHandler h;
  std::vector<lua::Value> seen;
  lua::PatchPoints::Register("PatchedHandler", "handler", 0, [&](const std::vector<lua::Value>& args) {
    // A replacement receives the object first, then the arguments of the method. For handler that
    // makes three: the object, the event type and the values.
    seen = args;
    return lua::Value(lua::Nil{});
  });
  Messenger::Broadcast("PatchTest::Ping", {});
  EXPECT_TRUE(h.own.empty());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], lua::Value(lua::ObjectPtr{&h}));
  EXPECT_EQ(seen[1], lua::Value(std::string("PatchTest::Ping")));
  lua::PatchPoints::Clear("PatchedHandler", "handler", 0);
  Messenger::Broadcast("PatchTest::Ping", {});
  EXPECT_EQ(h.own, (std::vector<std::string>{"PatchTest::Ping"}));
  // The constructor subscribed h, so it is taken off again before the local goes out of scope.
  h.Unregister();
}

TEST_F(PatchDispatchTest, ReplacedOutcomeStepsGetTheObjectAndArgumentsAndTheOwnBodyNeverRuns) {
  auto r = std::make_shared<PatchedReq>();
  std::string message;
  std::int64_t code = 0;
  lua::PatchPoints::Register("PatchedReq", "Sucess", 0, [&](const std::vector<lua::Value>& args) {
    // Index 0 holds the object, so the message is at 1. It arrives as JSON text, not as a
    // structure.
    message = std::get<std::string>(args.at(1));
    return lua::Value(lua::Nil{});
  });
  lua::PatchPoints::Register("PatchedReq", "Fail", 0, [&](const std::vector<lua::Value>& args) {
    // Integers reach a replacement as 64-bit values; std::get with int would not match the stored
    // alternative.
    code = std::get<std::int64_t>(args.at(1));
    return lua::Value(lua::Nil{});
  });
  EXPECT_NO_THROW(r->RunSucess(Json{{"ok", 1}}));  // the own body would throw
  EXPECT_EQ(message, R"({"ok":1})");
  r->RunFail(-2, "gone");
  EXPECT_EQ(code, -2);
  EXPECT_EQ(r->ownFail, 0);
  lua::PatchPoints::ClearAll();
  // With the slots empty the own Fail runs again and stores -3. It had stayed at 0 while the
  // replacement took the -2.
  r->RunFail(-3, "again");
  EXPECT_EQ(r->ownFail, -3);
}

}  // namespace
