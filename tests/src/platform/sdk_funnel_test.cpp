/*
 * Sends launch and login steps through the transmitter with a recording transport in place of the
 * network, then unpacks the posted bodies. A body is JSON nested three deep: its content is a
 * string holding the record, whose message is again a string holding the step's values. Whether a
 * step is posted depends on the static login flag and on the version entry, so the fixture sets
 * the flag before a test and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/sdk/platform_services.h"
#include "src/app/funnel.h"
#include "src/app/update/update_state.h"
#include "src/config/app_const.h"
#include "src/config/app_data.h"
#include "src/data/data_manager.h"
#include "src/platform/sdk/way_laid_transmitter.h"
#include "tests/src/platform/sdk_fixture.h"

namespace {

using engine::json::Json;

struct Sent {
  std::string url, body;
  WayLaidTransmitter::Headers headers;
};

class FunnelTest : public sdk_test::SdkTest {
 protected:
  std::vector<Sent> sent;
  // The base set-up comes first because it builds the world and loads the settings that supply the
  // address, filter and suffix. The login flag must be false, since a post is dropped while it is
  // true. The transport runs inside Post, so tests read `sent` straight afterwards without
  // stepping frames.
  void SetUp() override {
    SdkTest::SetUp();
    DataManager::IsGameLoggedIn = false;
    WayLaidTransmitter::SetTransport([this](const std::string& url, const std::string& body,
                                            const WayLaidTransmitter::Headers& headers) {
      sent.push_back({url, body, headers});
    });
  }
  // Resets the static state that tests here change, such as the token and the login flag, so that
  // it does not reach the next test.
  void TearDown() override {
    DataManager::IsGameLoggedIn = false;
    AppData::Reset();
    SdkTest::TearDown();
  }
  // The record inside a posted body, with its message read back from its JSON string.
  static Json Record(const Sent& s, Json* message = nullptr) {
    // Two parses are needed to reach the record and a third for the message, because each inner
    // layer is stored as text.
    Json body = Json::parse(s.body);
    EXPECT_TRUE(body["content"].is_string()) << "content is a JSON string, not an object";
    Json record = Json::parse(body["content"].get<std::string>());
    EXPECT_TRUE(record["message"].is_string()) << "message is a JSON string, not an object";
    if (message) *message = Json::parse(record["message"].get<std::string>());
    return record;
  }
};

TEST_F(FunnelTest, LoginStepsArePostedWithoutTheSessionToken) {
  // Connects app::Funnel::Post to the transmitter. The tests below call the transmitter directly
  // and need no such link.
  WayLaidTransmitter::InstallAsFunnelPoster();
  AppData::TOKEN = "session-secret-123";
  app::Funnel::Post(9, "activate");   // the SDK login has answered
  app::Funnel::Post(10, "activate");  // the session owner filled the game state
  ASSERT_EQ(sent.size(), 2u);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(i);
    // Searches the whole raw body, so the token would also be found under some other member, not
    // just in "token".
    EXPECT_EQ(sent[i].body.find("session-secret-123"), std::string::npos);
    EXPECT_EQ(sent[i].url, "http://127.0.0.1:9/log");
    EXPECT_EQ(sent[i].headers, (WayLaidTransmitter::Headers{{"Content-Type", "application/json"}}));
    Json message;
    Json record = Record(sent[i], &message);
    EXPECT_EQ(message["token"], "");
    // Step numbers are sent as text: "9" for the first post and "10" for the second.
    EXPECT_EQ(message["item"], std::to_string(9 + i));
    EXPECT_EQ(message["act"], "activate");
    EXPECT_EQ(message["tid"], "");
    Json body = Json::parse(sent[i].body);
    // The secret is the MD5 of the exact content text followed by "salt", the WaylaidMD5Suffix
    // written by the fixture. Serialising the content again with different spacing or member order
    // would no longer match it.
    EXPECT_EQ(body["secret"], engine::Files::Md5Hex(body["content"].get<std::string>() + "salt"));
  }
  EXPECT_EQ(WayLaidTransmitter::Instance()->lastJson(), Json::parse(sent[1].body)["content"].get<std::string>());
}

TEST_F(FunnelTest, RecordMembersAndTheirOrder) {
  WayLaidTransmitter::Instance()->Post(analyte(1));
  ASSERT_EQ(sent.size(), 1u);
  Json message;
  Json record = Record(sent[0], &message);
  std::vector<std::string> keys;
  // Walking the members checks their order as well as their names, which relies on this Json type
  // keeping insertion order.
  for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"filter", "time", "channel", "level", "message"}));
  keys.clear();
  for (auto it = message.begin(); it != message.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"game_id", "area_id", "uid", "time", "cash", "coin", "level", "rtime",
                                            "token", "ip", "tid", "item", "value", "value2", "act", "uuid"}));
  EXPECT_EQ(record["filter"], "bm");
  EXPECT_EQ(record["channel"], "gp");
  EXPECT_EQ(record["level"], 3);
  // The record carries the time as a number of seconds, while the message carries the same instant
  // as text: 1767225600 is 2026-01-01 00:00:00 UTC.
  EXPECT_EQ(record["time"], 1767225600) << "the test clock's wall time";
  EXPECT_EQ(message["game_id"], 1077);
  EXPECT_EQ(message["area_id"], 5);
  EXPECT_EQ(message["uid"], "bm-local-device");
  EXPECT_EQ(message["time"], "2026-01-01 00:00:00");
  // With no stored first-run time, rtime falls back to the current time and so equals "time".
  EXPECT_EQ(message["rtime"], "2026-01-01 00:00:00") << "no first-run time stored";
  // Before any login.
  EXPECT_EQ(message["coin"], 0);
  EXPECT_EQ(message["cash"], 0);
  EXPECT_EQ(message["level"], 1);
  // The device's own address, as the engine reports it.
  EXPECT_EQ(message["ip"], engine::sdk::DeviceIds::NetworkAddress());
  EXPECT_FALSE(message["ip"].get<std::string>().empty());
}

TEST_F(FunnelTest, DownloadStepCarriesTheShownResourceVersion) {
  app::UpdateStateManager::Open(engine::Files::DataFolder());
  WayLaidTransmitter::Instance()->Post(analyte(2, "download"));
  WayLaidTransmitter::Instance()->Post(analyte(3));
  ASSERT_EQ(sent.size(), 2u);
  Json download, activate;
  Record(sent[0], &download);
  Record(sent[1], &activate);
  EXPECT_EQ(download["act"], "download");
  // rfind with position 0 is a prefix test: the version text must start with "v", and the rest is
  // left open.
  EXPECT_EQ(download["tid"].get<std::string>().rfind("v", 0), 0u) << download["tid"];
  EXPECT_EQ(activate["tid"], "");
  // Drops the update state opened above so that it does not outlive this test.
  app::UpdateStateManager::Forget();
}

TEST_F(FunnelTest, NothingIsPostedWhenSwitchedOffOrAfterEntry) {
  DataManager::IsGameLoggedIn = true;
  WayLaidTransmitter::Instance()->Post(analyte(4));
  EXPECT_TRUE(sent.empty()) << "the game was entered";
  // The same step now goes out, so the flag is read at each post and an earlier refusal is not
  // remembered.
  DataManager::IsGameLoggedIn = false;  // back at the login window
  WayLaidTransmitter::Instance()->Post(analyte(4));
  EXPECT_EQ(sent.size(), 1u);

  // The entry's third field is the log switch. `sent` is never cleared here, so a count that stays
  // at 1 means the post was dropped, and 2 means "true" let it through.
  AppConst::VersionEntry = [] { return std::optional<AppConst::ServerEntry>(AppConst::ServerEntry{{}, "", "false"}); };
  WayLaidTransmitter::Instance()->Post(analyte(5));
  EXPECT_EQ(sent.size(), 1u) << "the version file switched the log off";
  AppConst::VersionEntry = [] { return std::optional<AppConst::ServerEntry>(AppConst::ServerEntry{{}, "", "true"}); };
  WayLaidTransmitter::Instance()->Post(analyte(5));
  EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
