// The hot update end to end against the reference content server on loopback.
#include <gtest/gtest.h>

#include "engine/core/device.h"
#include "src/app/funnel.h"
#include "src/app/launch_fixture.h"

namespace app::testing {
namespace {

// Failed downloads, refused lists and malformed version files all show this same text, so some
// tests also check the launch state to tell at which stage the run stopped.
const std::string kFailed = "Update failed!\n\nPlease try again!";

class UpdateTest : public LaunchFixture {
 protected:
  // A first start on 2.0.0, then a release 2.0.1 with two changed bundles and a changed script.
  void InstallAndPublishNext() {
    // The first launch has to finish, so that 2.0.0 is on record and the next start has a version
    // to update from.
    StartLaunch();
    ASSERT_TRUE(RunToEndOrDialog());
    ASSERT_TRUE(finished_) << gm()->StateText();
    // Starting from a copy of the shipped tree keeps the other files, such as shop.bundle,
    // identical in both releases.
    next_ = tree_;
    next_["BundleResources/ui/main.bundle"] = "main-ui v2";
    next_["BundleResources/config.bundle"] = "tables v2";
    next_["BundleLua/lua.bundle"] = "scripts v2";
    Publish(next_, "2.0.1");
    // The helper stops before the second launch, so a test can still set faults, change the list
    // or publish again before it calls StartLaunch.
    NewProcess();
  }
  // The content of the next release; tests extend it and compare the downloaded files with it.
  std::map<std::string, std::string> next_;
};

TEST_F(UpdateTest, FirstStartDownloadsNothingAndRecordsTheShippedVersion) {
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(finished_) << gm()->StateText();
  EXPECT_EQ(gm()->state(), LaunchState::Finished);
  // Zero requests for the content files means the shipped copies were accepted as they are; the
  // list alone was fetched.
  for (const auto& [name, bytes] : tree_) EXPECT_EQ(Served("2.0.0", name), 0) << name;
  EXPECT_EQ(Served("2.0.0", "version.txt"), 1);
  EXPECT_EQ(UpdateStateManager::UpdateState(), EnumUpdateState::UpdateEnd);
  EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.0");
  EXPECT_TRUE(engine::Files::ListFiles(data_).size() == 1);  // only the update-state file

  // The next start finds the same version and compares nothing.
  NewProcess();
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  EXPECT_TRUE(finished_);
  // The server's count carries over from the first start, so a value still at 1 means the list was
  // not fetched again.
  EXPECT_EQ(Served("2.0.0", "version.txt"), 1);
}

TEST_F(UpdateTest, NewReleaseDownloadsExactlyTheChangedFilesAndRecordsTheVersion) {
  InstallAndPublishNext();
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(finished_) << gm()->StateText();
  EXPECT_EQ(Served("2.0.1", "BundleResources/ui/main.bundle"), 1);
  EXPECT_EQ(Served("2.0.1", "BundleResources/config.bundle"), 1);
  EXPECT_EQ(Served("2.0.1", "BundleLua/lua.bundle"), 1);
  // shop.bundle is the same in both releases and must not be requested.
  EXPECT_EQ(Served("2.0.1", "BundleResources/ui/shop.bundle"), 0);
  EXPECT_EQ(Downloaded("BundleResources/ui/main.bundle"), "main-ui v2");
  EXPECT_EQ(Downloaded("BundleLua/lua.bundle"), "scripts v2");
  // Files are staged first and moved into place together; the staging folder is gone once that has
  // succeeded.
  EXPECT_FALSE(engine::Files::Exists(data_ + "/.staging"));
  EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.1");
  EXPECT_EQ(UpdateStateManager::UpdateState(), EnumUpdateState::UpdateEnd);
  // The record is parsed from disk as well, to show that the new version was written and is not
  // just held in memory.
  auto record = ParseUpdateState(*engine::Files::ReadFile(UpdateStateManager::Path()));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->curResourceVersion, "2.0.1");

  // Back to the shipped content in 2.0.2: the downloaded copies equal to the shipped ones go.
  Publish(tree_, "2.0.2");
  NewProcess();
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(finished_);
  // main.bundle is back to its shipped bytes, so the v2 copy downloaded for 2.0.1 has to be
  // removed rather than kept beside it.
  EXPECT_EQ(Downloaded("BundleResources/ui/main.bundle"), "<missing>");
  EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.2");
}

// One way for a transfer to go wrong; the name becomes the last part of the test's name.
struct FaultCase {
  const char* name;
  server::content::Fault fault;
};

// Takes the helpers from UpdateTest and the fault from the parameter, so the same test body runs
// once for each fault.
class UpdateFaultTest : public UpdateTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UpdateFaultTest, EndsInTheRetryQuestionAndKeepsThePreviousSetUntilTheRetrySucceeds) {
  InstallAndPublishNext();
  // Just one of the three changed files is faulty. The others could be fetched, but none may be
  // put in place while the set is incomplete.
  server_->content().SetFault("Android/2.0.1/BundleResources/config.bundle", GetParam().fault);
  StartLaunch();
  // The short timeout lets the stalled transfer fail soon instead of holding up the test.
  DefaultWebRequestManager::Instance()->SetStallTimeout(0.3f);
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_FALSE(finished_);
  ASSERT_TRUE(gm()->dialog());
  EXPECT_EQ(gm()->dialog()->text, kFailed);
  EXPECT_FALSE(gm()->dialog()->hasCancel);
  EXPECT_EQ(gm()->state(), LaunchState::Download);
  // Nothing of 2.0.1 is in place and the record does not claim it.
  EXPECT_EQ(Downloaded("BundleResources/ui/main.bundle"), "<missing>");
  EXPECT_EQ(Downloaded("BundleResources/config.bundle"), "<missing>");
  EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.0");
  // InUpdate together with version 2.0.0 is the mark of an update that was begun but not
  // completed.
  EXPECT_EQ(UpdateStateManager::UpdateState(), EnumUpdateState::InUpdate);

  // The retry asks for the same file again, so the fault has to go before the dialog is confirmed.
  server_->content().ClearFaults();
  ASSERT_TRUE(gm()->ConfirmDialog());
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(finished_) << gm()->StateText();
  EXPECT_EQ(Downloaded("BundleResources/config.bundle"), "tables v2");
  EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.1");
}

// The last argument names the tests after the fault, Corrupted, Dropped and Stalled, instead of by
// index. GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Faults, UpdateFaultTest,
                         ::testing::Values(FaultCase{"Corrupted", {0, false, true}},
                                           FaultCase{"Dropped", {0, true, false}},
                                           FaultCase{"Stalled", {1, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, ACorruptFileAmongManyFailsTheRunAndTheRetryCompletesEveryFile) {
  // Enough files that finished ones wait for their digests in groups while the next transfer; the
  // corrupt one sits in the middle of a group, so others of it are placed and others dropped.
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(finished_) << gm()->StateText();
  next_ = tree_;
  for (int i = 0; i < 30; ++i) {
    // The lengths differ from file to file: file0 has 3000 bytes, file13 has 4261 and file29 has
    // 5813. The fill letter repeats after 26 files, so file0 and file26 are both filled with 'a'.
    std::string bytes(3000 + 97 * i, static_cast<char>('a' + i % 26));
    // The first byte is the file's number. For file0 it is a zero byte, so the content has to be
    // handled as binary data, not as text ending at zero.
    bytes[0] = static_cast<char>(i);
    next_["BundleResources/many/file" + std::to_string(i) + ".bundle"] = bytes;
  }
  Publish(next_, "2.0.1");
  NewProcess();
  server_->content().SetFault("Android/2.0.1/BundleResources/many/file13.bundle", {0, false, true});
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_FALSE(finished_);
  ASSERT_TRUE(gm()->dialog());
  EXPECT_EQ(gm()->dialog()->text, kFailed);
  // file0 is itself intact, but it stays out of place because another file of the set failed.
  EXPECT_EQ(Downloaded("BundleResources/many/file0.bundle"), "<missing>");
  EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.0");

  server_->content().ClearFaults();
  ASSERT_TRUE(gm()->ConfirmDialog());
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(finished_) << gm()->StateText();
  for (const auto& [name, bytes] : next_) {
    if (!name.starts_with("BundleResources/many/")) continue;  // the shipped ones did not change
    // Comparing inside EXPECT_TRUE makes a failure print the file name, not kilobytes of content.
    EXPECT_TRUE(Downloaded(name) == bytes) << name;
  }
  EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.1");
  EXPECT_FALSE(engine::Files::Exists(data_ + "/.staging"));
}

TEST_F(UpdateTest, AListNamingAPathOutsideTheDownloadFolderOrIntoItsOwnFilesIsRefused) {
  InstallAndPublishNext();
  // Into its own files: the staging folder is deleted whole after the commit, and the update-state
  // file is the record itself.
  for (const char* lie : {"../../escape.bundle", "/etc/passwd", "BundleResources\\x.bundle", ".staging/x.ab",
                          "versionInfoConfig.json", "versionInfoConfig.json/x.ab"}) {
    // Apart from the path the line is well formed, with a digest of 32 hex digits and a length, so
    // the path must be the reason for the refusal.
    std::string list = std::string(lie) + "|0123456789abcdef0123456789abcdef|4\n";
    ASSERT_TRUE(engine::Files::WriteAtomic(root_ + "/Android/2.0.1/version.txt", list));
    NewProcess();
    StartLaunch();
    ASSERT_TRUE(RunToEndOrDialog());
    ASSERT_FALSE(finished_) << lie;
    ASSERT_TRUE(gm()->dialog());
    EXPECT_EQ(gm()->dialog()->text, kFailed);
    // The run stops while the list is being checked, before the Download state, and the server is
    // not asked for the listed path.
    EXPECT_EQ(gm()->state(), LaunchState::CheckFileState);
    EXPECT_FALSE(engine::Files::Exists(dir_ + "/escape.bundle"));
    EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.0");
    EXPECT_EQ(Served("2.0.1", lie), 0) << lie;
    // Two of the listed names aim at the record file itself, so it is read from disk: it must
    // still parse and still name 2.0.0.
    auto record = ParseUpdateState(engine::Files::ReadFile(UpdateStateManager::Path()).value_or(""));
    ASSERT_TRUE(record) << lie;
    EXPECT_EQ(record->curResourceVersion, "2.0.0") << lie;
  }
}

TEST_F(UpdateTest, AnEmptyOrMalformedServerListIsAFailedFetchNotAnEmptySet) {
  InstallAndPublishNext();
  // The three texts are an empty list, a line whose fields are no digest and no length, and an
  // otherwise well-formed line with a negative length. Taken as an empty set, the first would pass
  // for a release without files.
  for (const char* text : {"", "a|b|c\n", "BundleLua/lua.bundle|0123456789abcdef0123456789abcdef|-1\n"}) {
    ASSERT_TRUE(engine::Files::WriteAtomic(root_ + "/Android/2.0.1/version.txt", text));
    NewProcess();
    StartLaunch();
    ASSERT_TRUE(RunToEndOrDialog());
    ASSERT_TRUE(gm()->dialog()) << text;
    EXPECT_EQ(gm()->dialog()->text, kFailed);
  }
}

TEST_F(UpdateTest, KilledMidDownloadTheNextStartCompletesWithoutFetchingVerifiedFilesAgain) {
  InstallAndPublishNext();
  // config.bundle hangs; the others arrive and are staged, then the process dies.
  server_->content().SetFault("Android/2.0.1/BundleResources/config.bundle", {30, false, false});
  StartLaunch();
  // A served request does not yet mean a stored file, so the wait also needs both files in the
  // staging folder before the process is ended.
  ASSERT_TRUE(RunUntil([this] {
    return Served("2.0.1", "BundleLua/lua.bundle") == 1 && Served("2.0.1", "BundleResources/ui/main.bundle") == 1 &&
           engine::Files::Exists(data_ + "/.staging/BundleLua/lua.bundle") &&
           engine::Files::Exists(data_ + "/.staging/BundleResources/ui/main.bundle");
  }));
  EXPECT_EQ(UpdateStateManager::UpdateState(), EnumUpdateState::InUpdate);
  EXPECT_EQ(Downloaded("BundleLua/lua.bundle"), "<missing>");  // staged, not in place

  server_->content().ClearFaults();
  NewProcess();
  // The record is opened by hand to see what the ended process left, before a new launch can
  // change it.
  UpdateStateManager::Open(data_);
  EXPECT_EQ(UpdateStateManager::UpdateState(), EnumUpdateState::InUpdate);
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(finished_) << gm()->StateText();
  // The counts cover both processes. Still 1 means that the staged copies were used and
  // config.bundle alone was left to fetch.
  EXPECT_EQ(Served("2.0.1", "BundleLua/lua.bundle"), 1);
  EXPECT_EQ(Served("2.0.1", "BundleResources/ui/main.bundle"), 1);
  EXPECT_EQ(Downloaded("BundleResources/config.bundle"), "tables v2");
  EXPECT_EQ(Downloaded("BundleLua/lua.bundle"), "scripts v2");
  EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.1");
}

TEST_F(UpdateTest, KilledWhileThePlacedFilesWereBeingMovedTheNextStartFinishesTheSet) {
  InstallAndPublishNext();
  // As a commit cut short: one file already moved into place, the others still staged.
  UpdateStateManager::Open(data_);
  // The state is set by hand to what an interrupted update leaves behind: still InUpdate, with
  // version 2.0.0 on record.
  UpdateStateManager::SetUpdateState(EnumUpdateState::InUpdate);
  ASSERT_TRUE(engine::Files::WriteAtomic(data_ + "/BundleLua/lua.bundle", "scripts v2"));
  ASSERT_TRUE(engine::Files::WriteAtomic(data_ + "/.staging/BundleResources/config.bundle", "tables v2"));
  NewProcess();
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(finished_) << gm()->StateText();
  // The placed script and the staged config already hold the content of 2.0.1, so neither is
  // requested. main.bundle is in neither place and is the one file fetched.
  EXPECT_EQ(Served("2.0.1", "BundleLua/lua.bundle"), 0);
  EXPECT_EQ(Served("2.0.1", "BundleResources/config.bundle"), 0);
  EXPECT_EQ(Served("2.0.1", "BundleResources/ui/main.bundle"), 1);
  EXPECT_EQ(Downloaded("BundleResources/config.bundle"), "tables v2");
  EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.1");
}

// A change in the last number, 2.0.0 to 2.0.1, is updated in place; a change in the middle one,
// here to 2.1.0, sends the player to the store.
TEST_F(UpdateTest, ANewerAppVersionEndsInTheStoreDialog) {
  Publish(tree_, "2.1.0");
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(gm()->dialog());
  EXPECT_EQ(gm()->dialog()->text, "The latest app version is available!");
  EXPECT_EQ(gm()->state(), LaunchState::CheckFileState);
  // Confirming opens the store page and also asks the app to quit, so the launch does not go on
  // with the old version.
  gm()->ConfirmDialog();
  EXPECT_EQ(gm()->openedUrl(), "https://store.example/bellmeadow");
  EXPECT_TRUE(gm()->quitRequested());
}

TEST_F(UpdateTest, AStoreAddressThatIsNoWebAddressIsNotOpened) {
  // The first number changes here, which leads to the store dialog as well.
  Publish(tree_, "3.0.0");
  std::string text = *engine::Files::ReadFile(root_ + "/versionInfoConfig.json");
  auto at = text.find("https://store.example/bellmeadow");
  ASSERT_NE(at, std::string::npos);
  // 32 is the length of the address searched for above, so the whole of it is replaced and the
  // JSON around it stays valid.
  text.replace(at, 32, "file:///etc/passwd");
  ASSERT_TRUE(engine::Files::WriteAtomic(root_ + "/versionInfoConfig.json", text));
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(gm()->dialog());
  gm()->ConfirmDialog();
  // The dialog still appears; the address is turned down when it is confirmed.
  EXPECT_EQ(gm()->openedUrl(), "");
}

TEST_F(UpdateTest, AMissingChannelEndsInTheChannelErrorDialog) {
  // The published version file has no entry for this channel. The dialog names the channel that
  // was asked for, and confirming it quits instead of trying again.
  LaunchSettings::Current().channel = "Bellmeadow-iOS";
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(gm()->dialog());
  EXPECT_EQ(gm()->dialog()->text, "channel error:Bellmeadow-iOS");
  gm()->ConfirmDialog();
  EXPECT_TRUE(gm()->quitRequested());
}

TEST_F(UpdateTest, AMalformedVersionFileAsksForARetryAndTheRetryFetchesAgain) {
  std::string good = *engine::Files::ReadFile(root_ + "/versionInfoConfig.json");
  // In order: text that is no JSON, an object without entries, an entry whose fields have the
  // wrong types, and an entry with the right types whose version is not made of numbers.
  for (const char* bad : {"{not json", "{}", R"([{"Channel":"Android","ResourceVersion":7,"ReleaseServers":"x"}])",
                          R"([{"Channel":"Android","ResourceVersion":"two","ReleaseServers":["http://x/"]}])"}) {
    ASSERT_TRUE(engine::Files::WriteAtomic(root_ + "/versionInfoConfig.json", bad));
    NewProcess();
    StartLaunch();
    ASSERT_TRUE(RunToEndOrDialog());
    ASSERT_TRUE(gm()->dialog()) << bad;
    EXPECT_EQ(gm()->dialog()->text, kFailed);
    EXPECT_EQ(gm()->state(), LaunchState::CheckVersion);
  }
  // No new process is started here. The dialog of the last bad file is still open, so confirming
  // it must fetch the version file again and not reuse the earlier answer.
  ASSERT_TRUE(engine::Files::WriteAtomic(root_ + "/versionInfoConfig.json", good));
  gm()->ConfirmDialog();
  ASSERT_TRUE(RunToEndOrDialog());
  EXPECT_TRUE(finished_) << gm()->StateText();
}

TEST_F(UpdateTest, OffTheLocalNetworkOnlyADownloadOverOneMegabyteAsksFirst) {
  // The first start puts 2.0.0 on record, so the cases below run as updates.
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(finished_) << gm()->StateText();
  struct Case {
    std::size_t bytes;
    engine::NetworkReachability network;
    bool asks;
  };
  // The limit is 1024 * 1024 = 1048576 bytes, and exactly that much does not ask. One byte more
  // asks on a carrier network, while a still larger file on the local network does not. The three
  // lengths differ, so main.bundle changes with every release.
  const Case cases[] = {
      {1048576, engine::NetworkReachability::ViaCarrierDataNetwork, false},
      {1048577, engine::NetworkReachability::ViaCarrierDataNetwork, true},
      {1048578, engine::NetworkReachability::ViaLocalAreaNetwork, false},
  };
  // The cases are published as 2.0.1, 2.0.2 and 2.0.3, so each start finds a newer version than
  // the one just installed.
  int release = 1;
  for (const Case& c : cases) {
    // Only main.bundle changes, so the download's total is exactly its length.
    auto files = tree_;
    files["BundleResources/ui/main.bundle"] = std::string(c.bytes, 'm');
    Publish(files, "2.0." + std::to_string(release++));
    NewProcess();
    // The network kind is set after NewProcess and before the launch that has to see it.
    engine::Device::SetInternetReachability(c.network);
    StartLaunch();
    ASSERT_TRUE(RunToEndOrDialog()) << c.bytes;
    if (c.asks) {
      ASSERT_TRUE(gm()->dialog()) << c.bytes;
      EXPECT_EQ(gm()->dialog()->text, NotiConst::REACHABLE_VIA_CARRIER_TIP);
      ASSERT_TRUE(gm()->ConfirmDialog());
      ASSERT_TRUE(RunToEndOrDialog());
    } else {
      // The streamed message is evaluated when the check fails, and then a dialog exists to take
      // the text from.
      EXPECT_FALSE(gm()->dialog()) << c.bytes << " bytes asked: " << gm()->dialog()->text;
    }
    ASSERT_TRUE(finished_) << c.bytes << ": " << gm()->StateText();
    EXPECT_EQ(Downloaded("BundleResources/ui/main.bundle").size(), c.bytes);
  }
}

TEST_F(UpdateTest, ALargeDownloadOffWifiAsksFirstAndCancelQuits) {
  InstallAndPublishNext();
  // This file alone is one byte over the limit, and the changed config and script add to the
  // total.
  next_["BundleResources/ui/main.bundle"] = std::string(1048577, 'm');
  // 2.0.1 was published but not installed, so this update goes from 2.0.0 straight to 2.0.2.
  Publish(next_, "2.0.2");
  NewProcess();
  engine::Device::SetInternetReachability(engine::NetworkReachability::ViaCarrierDataNetwork);
  StartLaunch();
  ASSERT_TRUE(RunToEndOrDialog());
  ASSERT_TRUE(gm()->dialog());
  EXPECT_EQ(gm()->dialog()->text, NotiConst::REACHABLE_VIA_CARRIER_TIP);
  EXPECT_TRUE(gm()->dialog()->hasCancel);
  // The update is already on record as begun when the question appears; cancelling leaves the
  // version at 2.0.0.
  EXPECT_EQ(UpdateStateManager::UpdateState(), EnumUpdateState::InUpdate);
  gm()->CancelDialog();
  EXPECT_TRUE(gm()->quitRequested());
  EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.0");
}

}  // namespace
}  // namespace app::testing
