// The update's decision rules: version decision table, file-state comparison, list and record
// readers, size and progress texts.
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "src/app/game_manager.h"
#include "src/app/launch_settings.h"
#include "src/app/loading_screen.h"
#include "src/app/update/file_list.h"
#include "src/app/update/file_state.h"
#include "src/app/update/update_state.h"
#include "src/app/update/version_info.h"

namespace app {
namespace {

// The release and review lists carry different addresses, so a test can tell from GetServerUrl
// alone which list was chosen. ReviewVersions stays unset here; the review test sets it on its own
// copy.
VersionInfoConfig Entry(std::string resource) {
  VersionInfoConfig e;
  e.Channel = "Android";
  e.ResourceVersion = std::move(resource);
  e.ReleaseServers = {"http://release/", "id", "key", "7"};
  e.ReviewServers = {"http://review/"};
  return e;
}

TEST(VersionDecision, Table) {
  // One row gives the server's and the local version, the forced flag, the expected decision, and
  // what GetResourceVersion must return after it.
  struct Case {
    const char* server;
    const char* local;
    bool forced;
    ResourceVersionState want;
    const char* resourceAfter;
  };
  // A higher first or second number on the server is a BigVersion, as 2.1.0 over 2.0.9. When only
  // the third number differs it is a SmallVersion in both directions, so 2.0.3 also replaces a
  // local 2.0.5. A server behind in the leading numbers, 1.9.0 against 2.0.5, counts as
  // SameVersion. Forcing turns both SameVersion outcomes into SmallVersion.
  const Case cases[] = {
      {"3.0.0", "2.9.9", false, ResourceVersionState::BigVersion, "3.0.0"},
      {"2.1.0", "2.0.9", false, ResourceVersionState::BigVersion, "2.1.0"},
      {"2.0.3", "2.0.5", false, ResourceVersionState::SmallVersion, "2.0.3"},
      {"2.0.6", "2.0.5", false, ResourceVersionState::SmallVersion, "2.0.6"},
      {"2.0.5", "2.0.5", false, ResourceVersionState::SameVersion, "2.0.5"},
      {"2.0.5", "2.0.5", true, ResourceVersionState::SmallVersion, "2.0.5"},
      {"1.9.0", "2.0.5", false, ResourceVersionState::SameVersion, "1.9.0"},
      {"1.9.0", "2.0.5", true, ResourceVersionState::SmallVersion, "2.0.0"},  // the shipped version is fetched
  };
  for (const auto& c : cases) {
    // Both fixed arguments are 2.0.0, which no row uses as its server or local version, so the
    // 2.0.0 expected in the last row can only come from them.
    ServerVersionInfo info(Entry(c.server), "2.0.0", c.local, c.forced, "2.0.0");
    EXPECT_EQ(info.GetResourceState(), c.want) << c.server << " vs " << c.local << (c.forced ? " forced" : "");
    EXPECT_EQ(info.GetResourceVersion(), c.resourceAfter);
  }
  // Without an entry for the channel the state is ChannelError, yet IsUpdate is still true. A
  // caller that needs to tell the two apart has to look at the state.
  ServerVersionInfo none(std::nullopt, "2.0.0", "2.0.0", false, "2.0.0");
  EXPECT_EQ(none.GetResourceState(), ResourceVersionState::ChannelError);
  EXPECT_TRUE(none.IsUpdate());
}

TEST(VersionDecision, ReviewEntryChoosesItsServersAndVersionOnlyWithExactlyTwoElements) {
  auto e = Entry("2.0.9");
  e.ReviewVersions = std::vector<std::string>{"2.0.0", "2.0.1"};
  ServerVersionInfo review(e, "2.0.0", "2.0.1", false, "2.0.0");
  EXPECT_EQ(review.appState(), EnumAppSteate::ReviewState);
  EXPECT_EQ(review.GetServerUrl(), "http://review/");
  // The entry's own 2.0.9 against the local 2.0.1 would be a SmallVersion by the table above.
  // SameVersion shows that under review the version comes from the ReviewVersions pair instead.
  EXPECT_EQ(review.GetResourceState(), ResourceVersionState::SameVersion);
  // The first two elements still match, so only the third one can turn the review choice off.
  e.ReviewVersions = std::vector<std::string>{"2.0.0", "2.0.1", "x"};
  ServerVersionInfo release(e, "2.0.0", "2.0.1", false, "2.0.0");
  EXPECT_EQ(release.appState(), EnumAppSteate::ReleaseState);
  EXPECT_EQ(release.GetServerUrl(), "http://release/");
}

TEST(VersionDecision, ChannelsMatchWithBlanksTrimmedAndCaseExact) {
  // The blank follows the name in the list and precedes it in the argument, so a match needs both
  // sides trimmed. The first element has no version, which must not spoil the search.
  const char* text = R"([{"Channel":"Other"},{"Channel":"Android ","ResourceVersion":"2.0.0"}])";
  EXPECT_TRUE(PickChannel(text, " Android").entry);
  EXPECT_FALSE(PickChannel(text, "android").entry);
  EXPECT_FALSE(PickChannel("", "Android").entry);
  // An array element that is not an object is an error, not merely a channel that was not found.
  EXPECT_FALSE(PickChannel("[1]", "Android").ok());
  // Unlike channel names, the switch ignores case as well as surrounding blanks.
  EXPECT_TRUE(ReadLogSwitch(" TRUE "));
  EXPECT_FALSE(ReadLogSwitch("no"));
}

TEST(FileStateComparison, Table) {
  const std::string a(32, 'a'), b(32, 'b');
  // Each name tells its case. For stale.b the sums differ, for lenmismatch.b only the length does
  // (2 here, 3 on the server), and gone.b is missing from the server's list.
  std::vector<FileEntry> downloaded{{"same.b", a, 1}, {"stale.b", a, 1}, {"lenmismatch.b", a, 2}, {"gone.b", a, 1},
                                    {"current.b", b, 1}};
  std::vector<FileEntry> shipped{{"same.b", a, 1}, {"old.b", a, 1}, {"shipgone.b", a, 1}};
  std::vector<FileEntry> server{{"same.b", a, 1},       {"stale.b", b, 1}, {"lenmismatch.b", a, 3},
                                {"current.b", b, 1},    {"old.b", b, 1},   {"new.b", b, 5},
                                {"Same.b", a, 1}};
  auto plan = CompareFileStates(downloaded, shipped, server);
  // The second value says whether a downloaded copy has to go. same.b is served by the shipped
  // copy, so its download is redundant and removed. old.b and shipgone.b exist only in the shipped
  // tree, where nothing is removed, so theirs is false.
  std::map<std::string, std::pair<CheckStatus, bool>> want{
      {"same.b", {CheckStatus::StorageInReadOnly, true}},  {"stale.b", {CheckStatus::NeedUpdate, true}},
      {"lenmismatch.b", {CheckStatus::NeedUpdate, true}},  {"gone.b", {CheckStatus::Disuse, true}},
      {"current.b", {CheckStatus::StorageInReadWrite, false}}, {"old.b", {CheckStatus::NeedUpdate, false}},
      {"shipgone.b", {CheckStatus::Disuse, false}},        {"new.b", {CheckStatus::NeedUpdate, false}},
      {"Same.b", {CheckStatus::NeedUpdate, false}},  // names are case exact
  };
  // The three lists name nine different files. With the count equal, a name outside the table
  // would make the at() below throw.
  ASSERT_EQ(plan.infos.size(), want.size());
  EXPECT_EQ(plan.infos.front().ResourceName(), "same.b");  // downloaded names first
  for (const auto& info : plan.infos) {
    auto [status, remove] = want.at(info.ResourceName());
    EXPECT_EQ(info.Status(), status) << info.ResourceName() << " " << ToString(info.Status());
    EXPECT_EQ(info.NeedRemove(), remove) << info.ResourceName();
  }
  // To download: stale.b, lenmismatch.b, old.b, new.b and Same.b. To remove: same.b, stale.b,
  // lenmismatch.b and gone.b, so a file can be in both lists.
  EXPECT_EQ(plan.download.size(), 5u);
  EXPECT_EQ(plan.remove.size(), 4u);
}

TEST(FileList, ReadsLinesAndRefusesUnsafeOrMalformedOnes) {
  const std::string md5(32, 'c');
  // A line with fewer than three fields and an empty line are skipped without an error. The
  // carriage return, the blanks around 7 and the fourth field do not matter.
  auto ok = ParseFileList("a/b.bundle|" + md5 + "|12\r\nshort|x\nc.bundle|" + md5 + "| 7 |extra\n\n");
  ASSERT_TRUE(ok.ok()) << ok.error;
  ASSERT_EQ(ok.entries.size(), 2u);
  EXPECT_EQ(ok.entries[0], (FileEntry{"a/b.bundle", md5, 12}));
  EXPECT_EQ(ok.entries[1].length, 7);
  // A line with all three fields but a bad value fails the parse instead of being skipped. The
  // values cover paths that leave the folder or have empty parts, lengths that are fractional,
  // negative or beyond 32 bits, and sums in upper case or too short.
  for (std::string bad : {"../x|" + md5 + "|1", "/abs|" + md5 + "|1", "a\\b|" + md5 + "|1", "a//b|" + md5 + "|1",
                          "a|" + md5 + "|1.5", "a|" + md5 + "|-1", "a|" + md5 + "|99999999999",
                          "a|" + std::string(32, 'C') + "|1", std::string("a|abc|1")}) {
    EXPECT_FALSE(ParseFileList(bad).ok()) << bad;
  }
}

TEST(UpdateStateFile, RoundTripsAndRefusesWrongTypes) {
  LocalVersionInfo r{"2.0.0", true, "2.0.0", EnumUpdateState::FirstInstallation};
  // The exact text fixes the key order and the state stored as a number, here 2 for
  // FirstInstallation.
  EXPECT_EQ(FormatUpdateState(r),
            R"({"initResourceVersion":"2.0.0","initSmallPackage":true,"curResourceVersion":"2.0.0","curUpdateState":2})");
  EXPECT_EQ(ParseUpdateState(FormatUpdateState(r)), r);
  // Missing keys take their defaults, so an empty object is a valid record, while the empty text
  // below is not.
  EXPECT_EQ(ParseUpdateState("{}"), LocalVersionInfo{});
  for (const char* bad : {"", "[]", R"({"curUpdateState":3})", R"({"curUpdateState":"1"})",
                          R"({"initSmallPackage":1})", R"({"initResourceVersion":2})", R"({"curUpdateState":1)"}) {
    EXPECT_FALSE(ParseUpdateState(bad)) << bad;
  }
}

TEST(UpdateStateFile, ADamagedFileReadsAsANewRecordAndTheShownVersionFallsBack) {
  engine::testing::World world;
  std::string dir = ::testing::TempDir() + "/bm-state";
  // The text breaks off after the colon, like a file cut short in writing.
  ASSERT_TRUE(engine::Files::WriteAtomic(dir + "/versionInfoConfig.json", "{\"curUpdateState\":"));
  UpdateStateManager::Open(dir);
  EXPECT_EQ(UpdateStateManager::Instance(), LocalVersionInfo{});
  EXPECT_EQ(UpdateStateManager::ShowResourceVersion("", "2.0.0", "17"), "v2.0.0 b17");
  UpdateStateManager::InitVersionState("2.0.0", true);
  // Dropping the held record makes the next Open read the file, which shows that InitVersionState
  // stored its record over the damaged text.
  UpdateStateManager::Forget();
  UpdateStateManager::Open(dir);
  EXPECT_EQ(UpdateStateManager::UpdateState(), EnumUpdateState::FirstInstallation);
  EXPECT_EQ(UpdateStateManager::ShowResourceVersion("2.0.3", "2.0.0", ""), "v2.0.3 b");
}

// The unit changes exactly at 1024, and two decimals are kept even for whole bytes: 1536 / 1024
// gives 1.50KB.
TEST(SizeAndProgress, Texts) {
  EXPECT_EQ(SizeText(1023), "1023.00Byte");
  EXPECT_EQ(SizeText(1024), "1.00KB");
  EXPECT_EQ(SizeText(1536), "1.50KB");
  EXPECT_EQ(SizeText(1048576), "1.00MB");
  EXPECT_EQ(SizeText(100), "100.00Byte");
  EXPECT_EQ(SizeText(5LL * 1073741824), "5.00GB");  // beyond 32 bits

  engine::testing::World world;
  auto* gm = GameManager::Instance();
  gm->SetDownloadSize(1048576);
  // 524288 of 1048576 bytes is one half, hence 50.0%, and the tip shows both sizes, each in its
  // own unit.
  gm->UpdateDownloadProgress(524288);
  auto& screen = LoadingScreen::Current();
  EXPECT_EQ(screen.percentText(), "50.0%");
  EXPECT_EQ(screen.tipText(), "[ffffffff]Loading, please wait...512.00KB/1.00MB[-]");
  EXPECT_FLOAT_EQ(screen.butterflyX(), 0);
  EXPECT_FALSE(screen.inputEnabled());
  // Progress 1 ends the showing: bar and tip are hidden, so the text passed here is not seen,
  // while the background stays and input is enabled again.
  gm->SetProgress("ignored", 1);
  EXPECT_FALSE(screen.barShown());
  EXPECT_FALSE(screen.tipShown());
  EXPECT_TRUE(screen.backgroundShown());
  EXPECT_TRUE(screen.inputEnabled());
}

TEST(LoadingScreenModel, TheFinishActionRunsOncePerShowing) {
  LoadingScreen screen;
  int finished = 0;
  // Show hands back the setter that drives the bar. One half must not run the action, and reaching
  // 1 a second time must not run it again.
  auto set = screen.Show(true, [&] { ++finished; }, "tip");
  set(0.5f);
  set(1);
  set(1);
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace app
