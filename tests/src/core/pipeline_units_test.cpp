// The pieces of the pipeline that need no server: request callbacks, the server clock, the
// state check's comparisons, the device summary and the field compression.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/device.h"
#include "engine/core/notice.h"
#include "engine/testing/world.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/core/request_packer_data.h"
#include "src/core/server_link_host.h"
#include "src/core/server_time.h"
#include "src/core/sync.h"
#include "src/core/system_info_x.h"
#include "src/core/zip_codec.h"

namespace {

// Exercises pipeline parts by calling them directly and comparing results, with no server
// answering. Requests are driven by hand through success and failure, and packed bodies are
// compared byte for byte with separately built text. The clock tests move a simulated world's
// time, while the state check tests install a local host with ServerLink::SetHost, run the
// comparison and then clear the host again. Messenger, ServerTime and SyncProxy are reached as
// shared instances, so a test has to set up its world and host before it calls them.
TEST(PipelineRequest, FailCallsBothCallbacksInOrderAndKeepsTheTakeOver) {
  engine::testing::World world;
  auto r = std::make_shared<Request>("test.x");
  std::vector<std::string> calls;
  r->failCallBack = [&](int code, const std::string& msg) { calls.push_back("fail:" + std::to_string(code) + msg); };
  // The sign at the end records the handle flag on entry. Fail(7, "x") gives "fail2:7x-", so the
  // flag arrives false, and setting it to true here is what later shows up as failHandle on the
  // request.
  r->failCallBack2 = [&](FailResponse& f) {
    calls.push_back("fail2:" + std::to_string(f.code) + f.msg + (f.handle ? "+" : "-"));
    EXPECT_EQ(f.request, r);
    f.handle = true;
  };
  r->Fail(7, "x");
  EXPECT_EQ(calls, (std::vector<std::string>{"fail:7x", "fail2:7x-"}));
  EXPECT_TRUE(r->failHandle);
  EXPECT_FALSE(r->failCallBack);
  EXPECT_FALSE(r->failCallBack2);
  // Callbacks are dropped after use: a second failure reaches nobody and is not taken over.
  r->Fail(8, "y");
  // The count stays at two because both callbacks were cleared by the first failure. failHandle
  // must also fall back to false, or the earlier take over would wrongly cover this new failure.
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_FALSE(r->failHandle);
}

TEST(PipelineRequest, APreHandledFailureReachesTheCallbackMarkedHandled) {
  engine::testing::World world;
  auto r = std::make_shared<Request>("test.x");
  bool given = false;
  r->failCallBack2 = [&](FailResponse& f) { given = f.handle; };
  // FailHandled enters with the flag already true. The callback only reads it, so the value passes
  // through to failHandle unchanged.
  r->FailHandled(20000, "locked");
  EXPECT_TRUE(given);
  EXPECT_TRUE(r->failHandle);
}

TEST(PipelineRequest, SuccessCallbackRunsOnceWithTheRawMessage) {
  engine::testing::World world;
  Request r("test.x");
  int calls = 0;
  Json seen;
  r.successCallBack = [&](const std::any& ack) {
    ++calls;
    // The cast names Json exactly, because any_cast throws when the stored type differs. It also
    // copies, so the value can be examined after the call has ended.
    seen = std::any_cast<Json>(ack);
  };
  r.Sucess(Json::array({1, "two"}));
  // Sucess has already used up the callback, so this call finds none: calls stays 1 and seen keeps
  // the array instead of becoming 3.
  r.OnSuccessCallback(Json(3));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, Json::array({1, "two"}));
}

// A step that hands the message to the base step and reads it afterwards, as several do.
class ReadsAfterBase : public Request {
 public:
  using Request::Request;
  Json after;
  void Sucess(const Json& message) override {
    // The order matters: the base step runs the callback first, and only then is message read. If
    // the base step moved the content out to the callback, after would not equal the original.
    Request::Sucess(message);
    after = message;
  }
};

TEST(PipelineRequest, AGivenUpMessageReachesTheCallbackAndStaysReadableInTheStep) {
  engine::testing::World world;
  const Json message = Json::object({{"a", Json::array({1, "two"})}});
  // Runs both ways of passing a message: false gives a const reference, true gives up the object
  // with std::move. The callback and the step must see the same content in both.
  for (bool given : {false, true}) {
    ReadsAfterBase r("test.x");
    Json seen;
    r.successCallBack = [&](const std::any& ack) { seen = std::any_cast<Json>(ack); };
    // Made anew in each round, since the moving round may leave it changed while message must stay
    // intact for the comparisons.
    Json copy = message;
    if (given)
      r.RunSucess(std::move(copy));
    else
      r.RunSucess(static_cast<const Json&>(copy));
    EXPECT_EQ(seen, message) << given;
    EXPECT_EQ(r.after, message) << given;
  }
}

TEST(PipelineRequest, ParametersAreAlwaysAnArrayAndDoNeedsSharedOwnership) {
  engine::testing::World world;
  // A single value is wrapped, so 5 becomes [5]. A null means no parameters and becomes [], not
  // [null].
  Request r("test.x", Json(5));
  EXPECT_EQ(r.APIParams, Json::array({5}));
  r.SetParams(nullptr);
  EXPECT_EQ(r.APIParams, Json::array());
  // This request lives on the stack, so no shared_ptr owns it. Do must report that as
  // std::logic_error; the std::bad_weak_ptr thrown by a bare shared_from_this does not derive from
  // it and would not satisfy this check.
  EXPECT_THROW(r.Do(nullptr, ServiceFail(nullptr)), std::logic_error);
}

TEST(PipelineRequest, FieldTextIsTheCompactDumpOfNameAndParametersAndTheBodyItsEncoding) {
  engine::testing::World world;
  struct Case {
    std::string name;
    Json params;
  };
  // Chosen for the places where a hand-written encoder can part from the library: quotes and
  // backslashes, control characters, invalid UTF-8, integers at both ends of 64 bits, negative
  // zero, empty names and nested containers.
  const std::vector<Case> cases = {
      {"test.x", Json::array()},
      {"a\"b\\c", Json::array({1, -2, 2.5, true, nullptr, "Grüße \"q\"\n"})},
      {"bad\xff", Json::array({std::string("x\xc3"), Json::object({{"k", Json::array({1, Json::object()})}})})},
      {"", Json::array({Json::array({Json::array()}), 18446744073709551615ULL})},
      {"tab\there\x7f", Json::array({"\x01"})},
      {"ctl\b\f\r\x1f", Json::array({"\b\f\r\t\x1f\x7f /", INT64_MIN, INT64_MAX, -0.0, 1e300})},
      {"keys", Json::array({Json::object({{"z\"", 1}, {"a\n", Json::array({"x", false})}, {"\xc3\xa9", "\xe2\x82\xac"}})})},
      {"deep", Json::array({Json::array({Json::object({{"k", Json::object({{"m", nullptr}})}})}), "", 0})},
  };
  // Ends up with 34 requests: 8 from the cases, 2 long ones, then 8 in the first round of repeats
  // and 16 in the second, where each name comes twice in a row.
  std::vector<RequestPtr> package;
  for (const Case& c : cases) {
    Request r(c.name, c.params);
    // A field is an array holding one pair of name and parameters, so a request named r without
    // any becomes [["r",[]]]. The replace handler matters for the invalid bytes, where the default
    // one would throw instead of writing a replacement character.
    Json entry = Json::array({Json::array({c.name, c.params})});
    EXPECT_EQ(RequestPackerData::FieldText(r), entry.dump(-1, ' ', false, Json::error_handler_t::replace)) << c.name;
    package.push_back(std::make_shared<Request>(c.name, c.params));
  }
  // Longer texts than the body's first step of room, with characters escaped in both layers.
  package.push_back(std::make_shared<Request>(std::string(300, 'n'), Json::array({std::string(200, '"'), std::string(90, ' ')})));
  package.push_back(std::make_shared<Request>("r", Json::array({std::string(150, 'x') + "\xc3\xa9", 0.5})));
  // Names repeated, in runs and apart, each with other parameters.
  for (int round = 0; round < 2; ++round)
    for (auto c = cases.rbegin(); c != cases.rend(); ++c)
      for (int i = 0; i <= round; ++i) package.push_back(std::make_shared<Request>(c->name, Json::array({i, c->name})));
  // The body encodes each field text as it is written: the same bytes as encoding the text.
  engine::net::FormBody expected;
  for (const RequestPtr& r : package) expected.AddField("*", RequestPackerData::FieldText(*r));
  RequestPackerData data(package);
  const std::string body = data.GetWWWFrom("http://h/?dev=a").Take();
  // Guards the subtraction below, which would wrap around if the body were shorter than the
  // expected fields.
  ASSERT_GE(body.size(), expected.text().size());
  // Only the tail is compared, because the value of halt before it is not fixed.
  EXPECT_EQ(body.substr(body.size() - expected.text().size()), expected.text());
  // Makes sure the first request field is separated from what precedes it, which the tail
  // comparison alone cannot show.
  EXPECT_EQ(body[body.size() - expected.text().size() - 1], '&');
  EXPECT_TRUE(body.starts_with("dev=a&halt=")) << body.substr(0, 40);
  // The next package starts with another name than the last one written.
  RequestPackerData next({std::make_shared<Request>("r", Json::array()), std::make_shared<Request>("test.x", Json::array())});
  // The reversed loop above ends on the first case, so test.x was the last name written. Text kept
  // from that package would show up in the first field here, which must encode [["r",[]]].
  EXPECT_TRUE(next.GetWWWFrom("http://h/?dev=a").Take().ends_with("&*=%5B%5B%22r%22%2C%5B%5D%5D%5D&*=%5B%5B%22test.x%22%2C%5B%5D%5D%5D"));
}

TEST(PipelineServerTime, AdvancesByWholeWallSecondsAndRestartsAtEachAnswer) {
  engine::testing::World world;
  ServerTime& t = ServerTime::Instance();
  EXPECT_EQ(t.ServerSecond(), 0);
  t.SetServerSecond(1000);
  world.Advance(0.9);
  EXPECT_EQ(t.ServerSecond(), 1000);
  // Without dropping the fraction, 0.9 and 0.9 would add up to 1.8 and the next reading would be
  // 1001. Counting from this answer it is 0.9, then 1.1 after the next step.
  t.SetServerSecond(1000);  // the same "gmt" 0.9 s later: the fraction is dropped
  world.Advance(0.9);
  EXPECT_EQ(t.ServerSecond(), 1000);
  world.Advance(0.2);
  EXPECT_EQ(t.ServerSecond(), 1001);
  // Time in the background counts too: 1.1 plus 90 seconds since the answer is 91 whole seconds,
  // giving 1091.
  world.Background(90);
  world.StepFrames(1);
  EXPECT_EQ(t.ServerSecond(), 1091);
  // A wall clock set back stands the clock still until it has caught up.
  world.clock().SetWallUtcMilliseconds(world.clock().WallUtcMilliseconds() - 5000);
  // Three seconds make up only part of the five taken away, so the last value is held. Three more
  // put the wall clock one second past its old point, giving 1092.
  world.Advance(3);
  EXPECT_EQ(t.ServerSecond(), 1091);
  world.Advance(3);
  EXPECT_EQ(t.ServerSecond(), 1092);
}

TEST(PipelineServerTime, TimezoneTicksIn64Bits) {
  engine::testing::World world;
  ServerTime::Instance().SetTimezoneOffset(-18000);
  EXPECT_EQ(ServerTime::Instance().timezoneOffset(), -18000);
  // A tick is 100 nanoseconds, so -18000 seconds times 10,000,000 is -180,000,000,000, far outside
  // the range of 32 bits.
  EXPECT_EQ(ServerTime::Instance().timezoneOffsetTicks(), -180'000'000'000LL);
}

// Supplies the local side of the comparison, so a test can choose the account values without a
// running game.
class AccountHost : public ServerLinkHost {
 public:
  AccountValues values;
  AccountValues Account() override { return values; }
};

// One comparison: local is what the host reports, the four numbers are passed to Tick as the other
// side, and events lists the expected notices in order.
struct SyncCase {
  const char* name;
  AccountValues local;
  int level, exp, coin, gem;
  std::vector<std::string> events;
};

class PipelineSyncCompare : public ::testing::TestWithParam<SyncCase> {};

TEST_P(PipelineSyncCompare, BroadcastsOneResultPerValueInOrder) {
  engine::testing::World world;
  AccountHost host;
  host.values = GetParam().local;
  ServerLink::SetHost(&host);
  std::vector<std::string> heard;
  for (const std::string& name :
       {SyncProxy::LEVEL_UNANIMOUS, SyncProxy::LEVEL_DIFFERENT, SyncProxy::EXP_UNANIMOUS, SyncProxy::EXP_DIFFERENT,
        SyncProxy::COIN_UNANIMOUS, SyncProxy::COIN_DIFFERENT, SyncProxy::GEM_UNANIMOUS, SyncProxy::GEM_DIFFERENT})
    Messenger::AddListener(name, [&heard](const std::string& n, const Values& args) {
      // The notice carries its result in its name alone, so no arguments may come with it.
      EXPECT_TRUE(args.empty());
      heard.push_back(n);
    });
  const SyncCase& c = GetParam();
  SyncProxy::Instance().Tick(c.level, c.exp, c.coin, c.gem);
  // Comparing the whole list catches a wrong order, a missing notice and an extra one, such as
  // both results for the same value.
  EXPECT_EQ(heard, c.events);
  // The host is a local variable, so it has to be unregistered before it goes out of scope.
  ServerLink::SetHost(nullptr);
}

// The two flags say whether the profile and payment values can be used. In NoProfile all numbers
// are equal, 0 against 0, yet level, exp and coin count as different; in NoPayment the same
// happens to gem only.
INSTANTIATE_TEST_SUITE_P(
    Cases, PipelineSyncCompare,
    ::testing::Values(
        SyncCase{"AllAgree", {true, true, 5, 10, 300, 7}, 5, 10, 300, 7,
                 {"LEVEL_UNANIMOUS", "EXP_UNANIMOUS", "COIN_UNANIMOUS", "GEM_UNANIMOUS"}},
        SyncCase{"EachDiffers", {true, true, 5, 10, 300, 7}, 6, 11, 301, 8,
                 {"LEVEL_DIFFERENT", "EXP_DIFFERENT", "COIN_DIFFERENT", "GEM_DIFFERENT"}},
        SyncCase{"CoinsOnly", {true, true, 5, 10, 300, 7}, 5, 10, 299, 7,
                 {"LEVEL_UNANIMOUS", "EXP_UNANIMOUS", "COIN_DIFFERENT", "GEM_UNANIMOUS"}},
        SyncCase{"NoProfile", {false, true, 0, 0, 0, 7}, 0, 0, 0, 7,
                 {"LEVEL_DIFFERENT", "EXP_DIFFERENT", "COIN_DIFFERENT", "GEM_UNANIMOUS"}},
        SyncCase{"NoPayment", {true, false, 5, 10, 300, 0}, 5, 10, 300, 0,
                 {"LEVEL_UNANIMOUS", "EXP_UNANIMOUS", "COIN_UNANIMOUS", "GEM_DIFFERENT"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PipelineSync, AnswerValuesAreReadAsIntegersAndAMissingOneIsRefused) {
  engine::testing::World world;
  AccountHost host;
  host.values = {true, true, 5, 10, 300, 7};
  ServerLink::SetHost(&host);
  Sync sync;
  // The answer calls coins token and gems money. The level given as text "5" is read as the
  // integer 5 and so agrees with the local value.
  sync.Sucess(Json{{"level", "5"}, {"exp", 10}, {"token", 300}, {"money", 7}});
  EXPECT_EQ(engine::Notices::Count("LEVEL_UNANIMOUS"), 1);
  EXPECT_EQ(engine::Notices::Count("GEM_UNANIMOUS"), 1);
  // Leaving out money must throw rather than count as 0, which would be reported as a difference.
  EXPECT_THROW(sync.Sucess(Json{{"level", 5}, {"exp", 10}, {"token", 300}}), AckConversionError);
  EXPECT_THROW(sync.Sucess(Json{{"level", "five"}, {"exp", 10}, {"token", 300}, {"money", 7}}), AckConversionError);
  ServerLink::SetHost(nullptr);
}

TEST(PipelineDeviceSummary, EightFieldsEachClosedByABar) {
  struct Case {
    std::string model;
    engine::NetworkReachability reach;
    std::string platform;
    std::string expected;
  };
  // The bar closes a field, so one inside the model name is replaced by a space; otherwise Pixel|9
  // would split into two fields. Of the three reachability values only the carrier network gives
  // 3G/4G.
  const Case cases[] = {
      {"Pixel|9", engine::NetworkReachability::ViaLocalAreaNetwork, "Android",
       "device:Pixel 9|debug:False|os:4|width:1920|height:1080|memory:5632|network:wifi|deviceId:null|"},
      {"Phone", engine::NetworkReachability::ViaCarrierDataNetwork, "Android",
       "device:Phone|debug:False|os:4|width:1920|height:1080|memory:5632|network:3G/4G|deviceId:null|"},
      {"Phone", engine::NetworkReachability::NotReachable, "LinuxPlayer",
       "device:Phone|debug:False|os:6|width:1920|height:1080|memory:5632|network:wifi|deviceId:null|"},
  };
  for (const Case& c : cases) {
    engine::testing::World world;
    engine::DeviceProfile profile;
    profile.deviceModel = c.model;
    profile.internetReachability = c.reach;
    profile.platform = c.platform;
    // Must come before Formatted, which takes no arguments and reads the current profile.
    engine::Device::SetProfile(profile);
    EXPECT_EQ(SystemInfoX::Formatted(), c.expected);
  }
}

TEST(PipelineZipCodec, RoundTripsAndRefusesDamagedText) {
  // Covers empty input, a single byte, typical field text and 100000 equal characters, which
  // shrink so far that the output cannot be sized from the input length.
  for (std::string text : {std::string(), std::string("a"), std::string("[[\"game.bubble\",[42]]]"),
                           std::string(100000, 'z')}) {
    auto back = ZipCodec::Decompress(ZipCodec::Compress(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, text);
  }
  // Two bytes fill three characters, and one padding sign completes the group of four.
  EXPECT_EQ(ZipCodec::Base64Encode("ab"), "YWI=");
  std::string good = ZipCodec::Compress("hello world");
  // Each entry breaks another rule: characters outside the alphabet, a length that is no multiple
  // of four, padding at the front, valid base64 that is not compressed data, and a stream with its
  // last bytes cut off.
  for (std::string bad : {std::string("not base64!"), std::string("YWI"), std::string("=YWI"),
                          ZipCodec::Base64Encode("plain"), good.substr(0, good.size() - 4)}) {
    EXPECT_FALSE(ZipCodec::Decompress(bad)) << bad;
  }
}

}  // namespace
