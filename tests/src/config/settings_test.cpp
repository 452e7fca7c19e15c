/*
 * Checks how settings are loaded from bundles and answered to callers. A test writes tab-separated
 * text into a bundle under a temporary install or data root, and the first use of a setting set
 * then loads it, so the files must be written before a set or accessor is touched. Later reloads
 * merge into the rows already held, and a static count per set records the loads that succeeded.
 * The last two tests need no files: they check how single cells become a guide step or a grid.
 */
#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "src/config/config_fixture.h"
#include "src/config/rizora_ziz.h"
#include "src/config/setting_keys.h"
#include "src/config/settings_info.h"
#include "src/config/settings_table.h"

namespace {

using namespace AppSettings;

// Packs the text as the single asset of a bundle. The asset keeps the name as given while the
// bundle's file name is lower-cased, so TypeDefine.txt goes into typedefine.txt.ab. ASSERT_TRUE
// returns only from this helper: after a failed write the calling test runs on, with the failure
// recorded.
void WriteSettings(const std::string& root, const std::string& file, const std::string& text) {
  engine::assets::BundleWriter w;
  w.Add(file, text);
  std::string lower = file;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto path = engine::Files::JoinUnder(root, "BundleResources/bundlesettinginfo/gameconfig/" + lower + ".ab");
  ASSERT_TRUE(w.WriteTo(*path));
}

// The sets keep their rows and reload counts in static state, so the exact counts expected below
// hold only because each test starts from a reset world.
class SettingsTest : public ::testing::Test {
 protected:
  engine::testing::World world;  // runs the reset hooks: every set starts unloaded
  config_test::TempRoots roots;
};

// A missing or unreadable value does not throw here: numbers come back as INT32_MIN, strings
// empty, flags false and arrays as null. A caller must therefore compare a number with INT32_MIN
// before using it.
TEST_F(SettingsTest, AccessorsAnswerFixedValuesForMissingOrBadValues) {
  WriteSettings(roots.install(), "TypeDefine.txt",
                "TypeName\tValue\nstring\tstring\nTwelve\t12\nSeven\t 7 \nLetter\tx\nEmpty\t\nPrefix\ttip_{0}\n");
  WriteSettings(roots.install(), "Parameter.txt",
                "Id\tValue\nstring\tstring\nOn\t1\nOff\t0\nWord\ttrue\nList\t[a,b]\n");
  WriteSettings(roots.install(), "Connection.txt", "Id\tValue\nstring\tstring\nWEB_HOST\thttp://127.0.0.1:1\nBlank\t\n");
  EXPECT_EQ(RizoraZiz::ConstValue("Twelve"), 12);
  EXPECT_EQ(RizoraZiz::ConstValue("Seven"), 7);
  for (const char* key : {"Letter", "Empty", "Absent", ""}) EXPECT_EQ(RizoraZiz::ConstValue(key), INT32_MIN) << key;
  EXPECT_EQ(RizoraZiz::ConstString("Prefix"), "tip_{0}");
  EXPECT_EQ(RizoraZiz::ConstString("Absent"), "");
  EXPECT_TRUE(RizoraZiz::ParameterizeBool("On"));
  // The word "true" is no true flag for this accessor, although TableRowParser::Get_Boolean
  // accepts it; of these cells only "1" is.
  for (const char* key : {"Off", "Word", "Absent", ""}) EXPECT_FALSE(RizoraZiz::ParameterizeBool(key)) << key;
  EXPECT_EQ(RizoraZiz::ParameterizeInt("Word"), INT32_MIN);
  EXPECT_EQ(RizoraZiz::ParameterizeString("Absent"), "");
  // The brackets are dropped and the rest is split at the comma.
  EXPECT_EQ(*RizoraZiz::ParameterizeStringArray("List"), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(RizoraZiz::ParameterizeStringArray("Absent"));
  EXPECT_EQ(RizoraZiz::ConnectionString(SettingKeys::Connection::WEB_HOST), "http://127.0.0.1:1");
  EXPECT_EQ(RizoraZiz::ConnectionString("Blank"), "");
  EXPECT_EQ(RizoraZiz::ConnectionString("Absent"), "");
}

TEST_F(SettingsTest, ReloadMergesIntoHeldRowsAndDownloadedCopyWins) {
  WriteSettings(roots.install(), "TypeDefine.txt", "TypeName\tValue\nstring\tstring\nA\t1\nB\t2\n");
  auto& set = GameConfigTypeDefines::GetInstance();
  // GetInstance has already loaded the file, so the count is 1 before any explicit reload.
  EXPECT_EQ(GameConfigTypeDefines::ReloadCount, 1);
  const GameConfigTypeDefine* a = GameConfigTypeDefines::Get("A");
  ASSERT_TRUE(a);

  // A downloaded copy is read instead of the shipped one, at every load.
  WriteSettings(roots.data(), "TypeDefine.txt", "TypeName\tValue\nstring\tstring\nA\t5\nC\t3\n");
  set.ReloadAll();
  EXPECT_EQ(GameConfigTypeDefines::ReloadCount, 2);
  EXPECT_EQ(GameConfigTypeDefines::Get("A"), a);  // updated in place
  EXPECT_EQ(a->Value, "5");
  EXPECT_EQ(GameConfigTypeDefines::Get("B")->Value, "2");  // missing from the newer file: kept
  // A and B come from the first load and C from the second; a reload adds and updates rows but
  // removes none.
  EXPECT_EQ(set.Count(), 3);
  std::vector<std::string> keys;
  for (auto* row : GameConfigTypeDefines::GetAll()) keys.push_back(row->TypeName);
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "C"}));
}

// A line of only a space and a tab counts as blank too, so just the two parameters remain as rows.
TEST_F(SettingsTest, BlankLinesAreSkippedAndBadFilesFailNamingFileAndLine) {
  WriteSettings(roots.install(), "Parameter.txt", "Id\tValue\nstring\tstring\n\nGmEnable\t1\n\n \t\nChannel\tweb\n");
  auto& params = GameConfigParameters::GetInstance();
  EXPECT_EQ(params.Count(), 2);
  EXPECT_TRUE(RizoraZiz::ParameterizeBool("GmEnable"));

  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"Id\tValue\n", "MetaLineNull"},
      {"Id\tValue\nstring\tstring\nX\t1\nX\t2\n", "line 4: DuplicatedKey - X"},
      {"Id\tValue\nstring\tstring\nOnlyKey\n", "data row 1: Overflow index `1`"},
  };
  for (const Case& c : cases) {
    WriteSettings(roots.install(), "Parameter.txt", c.text);
    try {
      params.ReloadAll();
      ADD_FAILURE() << c.text;
    } catch (const std::exception& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("GameConfig/Parameter.txt"), std::string::npos) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
  EXPECT_EQ(GameConfigParameters::ReloadCount, 1);  // failed loads do not count
  // None of the three failing texts contains GmEnable, so this answer comes from the rows of the
  // first load, which a failed reload leaves in place.
  EXPECT_TRUE(RizoraZiz::ParameterizeBool("GmEnable"));
}

// No bundle is written here. The single-key accessor turns the failed load into its fixed value,
// while the explicit reload lets the exception out to its caller.
TEST_F(SettingsTest, MissingBundleFailsExplicitLoadButNotAReaderOfOneKey) {
  engine::LogCapture log;
  EXPECT_EQ(RizoraZiz::ConstValue("IsZip"), INT32_MIN);
  EXPECT_THROW(GameConfigConnections::GetInstance().ReloadAll(), std::runtime_error);
}

TEST_F(SettingsTest, DeviceProfilesReadSixColumnsInOrder) {
  WriteSettings(roots.install(), "DeviceProfiles.txt",
                "DeviceName\tGPU\tGL\tCPU\tModel\tRenderQuality\ns\ts\ts\ts\ts\ts\nAny\t.*\t.*\t.*\t.*\tHigh\n");
  auto rows = GameConfigDeviceProfiless::GetAll();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->DeviceName, "Any");
  EXPECT_EQ(rows[0]->RenderQuality, "High");
}

// TypeDefine.txt gets the header Id here instead of TypeName, and the lookup of K still works, so
// the key is taken by position and not by header name.
TEST_F(SettingsTest, SettingsManagerReloadsAllFourSets) {
  for (const char* file : {"Connection.txt", "Parameter.txt", "TypeDefine.txt"})
    WriteSettings(roots.install(), file, "Id\tValue\nstring\tstring\nK\t1\n");
  WriteSettings(roots.install(), "DeviceProfiles.txt", "D\tG\tL\tC\tM\tQ\ns\ts\ts\ts\ts\ts\nAny\t.*\t.*\t.*\t.*\tHigh\n");
  KavelEngine::Modules::SettingsManager::ReloadAll();
  for (int count : {GameConfigConnections::ReloadCount, GameConfigParameters::ReloadCount,
                    GameConfigTypeDefines::ReloadCount, GameConfigDeviceProfiless::ReloadCount})
    EXPECT_EQ(count, 2);  // the first use's load, then the explicit one
  EXPECT_EQ(RizoraZiz::ConstValue("K"), 1);
}

TEST_F(SettingsTest, SettingInfoManagerAnswersCellsByTableRowAndHeader) {
  using KavelEngine::Table::TableFile;
  auto& info = *KavelEngine::Modules::SettingInfoManager::Instance();
  // The row id comes from the last header containing "id" (any case); an empty one falls back to
  // the first cell.
  info.Add("shops", TableFile<>::LoadFromString("Name\tShopId\tPrice\ns\ts\ti\nrose\t7\t10\ntulip\t\t20\n"));
  info.Add("plain", TableFile<>::LoadFromString("Name\tPrice\ns\ti\nrose\t30\n"));
  struct Case {
    const char *table, *row, *header, *expected;
  };
  // In shops the first row is known as 7, so asking for rose fails, while the second has an empty
  // ShopId and is known as tulip. The plain table has no id header at all and uses the first cell.
  // A failed lookup names the part that was not found: table, row or header.
  const Case cases[] = {
      {"shops", "7", "Price", "10"},          {"shops", "7", "Name", "rose"},
      {"shops", "tulip", "Price", "20"},      {"plain", "rose", "Price", "30"},
      {"shops", "rose", "Price", "not find rose"}, {"shops", "7", "Colour", "not find Colour"},
      {"absent", "7", "Price", "not find absent"},
  };
  for (const Case& c : cases) EXPECT_EQ(info.Get(c.table, c.row, c.header), c.expected) << c.table << "/" << c.row;

  WriteSettings(roots.install(), "Parameter.txt", "Id\tValue\nstring\tstring\nChannel\tweb\n");
  // Load registers a settings file under a name of the caller's choice, and Get then answers from
  // it as from a table passed to Add.
  info.Load("parameters", "GameConfig/Parameter.txt");
  EXPECT_EQ(info.Get("parameters", "Channel", "Value"), "web");
}

}  // namespace

// Only the last history entry counts, and it must split at the underscore into exactly two parts;
// any other number of parts gives {0, 0}, as do an empty and a null history.
TEST(RizoraZizCells, GetLastReadsTheLastGroupAndStep) {
  struct Case {
    std::vector<std::string> history;
    GuideProgress expected;
  };
  const Case cases[] = {
      {{"1_2", "3_5"}, {3, 5}}, {{"3_5", "12"}, {0, 0}}, {{"1_2_3"}, {0, 0}}, {{}, {0, 0}}, {{" 4_-1"}, {4, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(RizoraZiz::GetLast(&c.history), c.expected) << c.history.size();
  EXPECT_EQ(RizoraZiz::GetLast(nullptr), GuideProgress{});
  // Two parts that are not both numbers throw instead of falling back to {0, 0}: "a_5" has a
  // letter and "3_" an empty second part.
  for (std::vector<std::string> bad : {std::vector<std::string>{"a_5"}, {"3_"}})
    EXPECT_THROW(RizoraZiz::GetLast(&bad), std::invalid_argument) << bad[0];
}

// A list of any other length, or a null one, gives no grid rather than a partly filled one.
TEST(RizoraZizCells, ToGridTakesExactlyTwoValues) {
  std::vector<std::int32_t> two{12, 34}, three{1, 2, 3}, one{5};
  auto cell = RizoraZiz::ToGrid(&two);
  ASSERT_TRUE(cell);
  EXPECT_EQ(*cell, Grid(12, 34));
  EXPECT_FALSE(cell->cellId);
  EXPECT_FALSE(RizoraZiz::ToGrid(&three));
  EXPECT_FALSE(RizoraZiz::ToGrid(&one));
  EXPECT_FALSE(RizoraZiz::ToGrid(nullptr));
}
