// The collections model: the collection check with its sub-type mapping, payload reading, the
// red dot, fragments and their conversion, handbook progress, and the new-flower list.
#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "src/config/settings_table.h"

#include "src/config/app_data.h"
#include "src/config/rows/Bm_item_collection_suitConfig.h"
#include "src/data/data_hooks.h"
#include "src/data/user_data_manager.h"
#include "src/data/vo.h"
#include "src/shop/collections/collections_setup.h"
#include "src/shop/collections/collector_proxy.h"
#include "tests/src/data/data_fixture.h"

namespace collector_proxy_test {
namespace {

using namespace Bellmeadow::Config;

Module_item_defConfig Piece(int id, const std::string& request, int count, int coins = 0) {
  Module_item_defConfig d = data_test::Def(id, id / 10000);
  d.isCollection = true;
  d.collectionRequests = {{request, count}};
  d.changeToCollectionCoin = coins;
  return d;
}
Module_item_defConfig Flower(int id, std::vector<std::int32_t> submits, int unlockLv = 1) {
  Module_item_defConfig d = Piece(id, "720140" + std::to_string(id).substr(2), 1);
  d.isHandbook = true;
  d.handbookSubmits = std::move(submits);
  d.unlockLv = unlockLv;
  return d;
}

class CollectorTest : public data_test::DataTest {
 protected:
  std::vector<Module_item_defConfig> MoreDefs() const override {
    return {
        Piece(26010005, "720126990001", 2),       // a tree piece completed by two items
        Piece(26020007, "721226020099", 5, 10),   // completed by five fragments
        Piece(42990001, "7201429900", 3),         // a request id too short to name anything
        Piece(26010009, "721226010088", 4, 5),
        Flower(40030001, {3, 10}),
        Flower(40030002, {2}, 9),
    };
  }
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_item_collection_suitConfig>{
        {16900009, {26010009}, {}, "tag_b", "suit_b", "", 5, 2},
        {16900003, {26010005, 26020007}, {}, "tag_a", "suit_a", "", 1, 2},
        {16900011, {40030001, 40030002}, {}, "tag_h", "suit_h", "", 1, 1},
    });
  }
  void SetUp() override {
    DataTest::SetUp();
    engine::Files::SetInstallFolder(roots_.install());
    engine::Files::SetDataFolder(roots_.data());
    engine::assets::BundleWriter w;
    w.Add("TypeDefine.txt",
          "TypeName\tValue\nstring\tstring\nUSER_INFO_TYPE_COLLECTED_SERIES\t13\nUSER_INFO_TYPE_COLLECTION_TOKEN\t14\n");
    auto path = engine::Files::JoinUnder(roots_.install(), "BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab");
    ASSERT_TRUE(path && w.WriteTo(*path));
    AppSettings::GameConfigTypeDefines::GetInstance().ReloadAll();
    AppData::USER_ID = 7;
    UserDataManager::Instance().Init(Payload(data_test::OwnPayload(7, 3)));
  }
  CollectorProxy& Model() { return CollectorProxy::Instance(); }
  void Load(const std::string& members) {
    Model().NewOrClear();
    Model().Init(Payload(R"({"profile":{"userId":7,"level":3},)" + members + "}"));
  }
};

TEST_F(CollectorTest, IsCollectedAndIDMap) {
  Load(R"("collectionInfoList":{"26010005":{"collectionId":26010005,"progress":{"a":2},"isDone":2},)"
       R"("26020007":{"collectionId":26020007,"progress":{"b":1},"isDone":0}})");
  struct Case {
    int item;
    bool collected;
  } cases[] = {
      {40010001, true},   // no collection item
      {26010005, true},   // done (isDone 2)
      {26020007, false},  // record not done
      {26010009, false},  // no record
      {40040005, true},   // 4004 judged by 26010005
      {40050007, false},  // 4005 judged by 26020007
      {40040001, true},   // 26010001 is no collection item
  };
  for (const Case& c : cases) EXPECT_EQ(Model().IsCollected(c.item), c.collected) << c.item;
  InstallCollections();
  EXPECT_FALSE(DataHooks::Get().isCollected(26020007));
  EXPECT_TRUE(DataHooks::Get().isCollected(26010005));
}

TEST_F(CollectorTest, PayloadKeepsTheFirstProgressEntryUnderTheOwnRequest) {
  Load(R"("collectionInfoList":{"26010005":{"collectionId":26010005,"progress":{"x":1,"y":5},"isDone":0}},)"
       R"("debrisList":{"26020099":{"userId":7,"debrisId":"26020099","count":4}},)"
       R"("profileInfoList":{"13":{"infoType":13,"info":"[16900003]"},"14":{"infoType":14,"info":"\"120\""}})");
  const Vo::Collections* rec = Model().collectionsDic.Find(26010005);
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->progress.size(), 1u);
  EXPECT_EQ(rec->progress[0].first, "720126990001");
  EXPECT_EQ(Model().GetCollectorProgressCount(26010005), 1);
  EXPECT_EQ(Model().GetDebrisCount("000026020099"), 4);
  EXPECT_EQ(Model().collectedCoin(), 120);
  EXPECT_EQ(Model().collectDoneSuitIDList, std::vector<int>{16900003});
  // Another account: "[]" and no records leave nothing of the first one.
  Load(R"("profileInfoList":{"13":{"infoType":13,"info":"[]"},"14":{"infoType":14,"info":"7"}})");
  EXPECT_TRUE(Model().collectDoneSuitIDList.empty());
  EXPECT_EQ(Model().GetCollectorProgressCount(26010005), 0);
  EXPECT_EQ(Model().GetDebrisCount(26020099), 0);
  EXPECT_EQ(Model().collectedCoin(), 7);
}

TEST_F(CollectorTest, RedDotFollowsSeriesLevelOrderAndSkipsHandbooksAndCollected) {
  Load(R"("debrisList":{"26010088":{"debrisId":"26010088","count":4},"26020099":{"debrisId":"26020099","count":5}},)"
       R"("handbookInfoList":{"40030002":{"collectionId":40030002,"progress":{"0":9}}})");
  Model().ProcessingData();
  EXPECT_TRUE(Model().IsShowCollectorRed);
  EXPECT_EQ(Model().collectorRedID, 26020007);  // the level-1 series comes first
  EXPECT_EQ(Model().meetConditionList, (std::vector<std::pair<int, int>>{{16900003, 1}, {16900009, 0}}));
  EXPECT_TRUE(Model().IsContainSuit(16900009));
  EXPECT_FALSE(Model().IsContainSuit(16900011));
  Model().UpdateCollectorProgress(26020007, "721226020099", 5, true);
  Model().ProcessingData();
  EXPECT_EQ(Model().collectorRedID, 26010009);
}

TEST_F(CollectorTest, FragmentsAndTheirConversion) {
  Load(R"("collectionInfoList":{"26020007":{"collectionId":26020007,"progress":{"b":5},"isDone":1},)"
       R"("26010009":{"collectionId":26010009,"progress":{"b":0},"isDone":1},)"
       R"("26010005":{"collectionId":26010005,"progress":{"b":0},"isDone":0}})");
  Model().UpdateDebris("721226020099", 3);
  Model().UpdateDebris("720126990001", 2);  // a not-done item's stock does not convert
  for (const char* id : {"721226020099", "000026020099", "26020099"}) EXPECT_EQ(Model().GetDebrisCount(id), 3) << id;
  EXPECT_EQ(Model().GetDebrisCount(26020099), 3);
  const auto& pending = Model().GetCoversionDebris();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(*pending.Find("721226020099"), 3);
  EXPECT_EQ(Model().GetCoversionDebris().size(), 1u);
  Model().RemoveConversionDebris();
  EXPECT_EQ(Model().GetDebrisCount(26020099), 0);
  EXPECT_NE(Model().debrisDic.Find("26020099"), nullptr);
  EXPECT_EQ(Model().GetCoversionDebris().size(), 0u);
  // A request id shorter than twelve characters names nothing, and the model does not fail on it.
  EXPECT_EQ(CollectorProxy::RequestItem("7201429900"), 0);
  EXPECT_TRUE(CollectorProxy::IsDebrisRequest("7201429900"));
  Model().UpdateDebris("12", 3);
  Model().ProcessingData();
  EXPECT_FALSE(Model().IsCollected(42990001));
}

TEST_F(CollectorTest, HandbookProgressAndFinishedSeriesAtEachLoad) {
  Load(R"("handbookInfoList":{"40030001":{"collectionId":40030001,"progress":{"0":4,"1":5}}})");
  Model().SetCurrentCollectionSuitID(16900011);
  EXPECT_TRUE(Model().IsHandBook(40030001));
  EXPECT_FALSE(Model().IsHandBook(26010005));
  EXPECT_EQ(Model().GetHandBookProgressCount(40030001), 9);
  EXPECT_FALSE(Model().IsHandBookCollected(40030001));
  Model().UpdateHandBookProgress(40030001, "0", 1, false);
  EXPECT_TRUE(Model().IsHandBookCollected(40030001));
  Model().UpdateHandBookProgress(40030001, "0", 1, false);
  EXPECT_FALSE(Model().IsHandBookCollected(40030001));  // above the total is not complete
  Model().UpdateHandBookProgress(40030002, "0", 2, false);
  EXPECT_FALSE(Model().IsHandBookCollected(40030002));  // below the flower's unlock level
  EXPECT_EQ(Model().GetCurrentSuitProgress(), 0);
  // A series whose flowers were all complete is finished again at the next load.
  UserDataManager::Instance().Init(Payload(data_test::OwnPayload(7, 9)));
  Load(R"("handbookInfoList":{"a":{"collectionId":40030001,"progress":{"0":10}},)"
       R"("b":{"collectionId":40030002,"progress":{"0":2}}},)"
       R"("profileInfoList":{"13":{"infoType":13,"info":"[]"}})");
  Model().SetCurrentCollectionSuitID(16900011);
  EXPECT_TRUE(Model().IsDoneCurrentSuit());
  EXPECT_TRUE(Model().IsDoneSuit());
}

TEST_F(CollectorTest, NewFlowerListIsKeptPerUser) {
  HandbookProxy& h = HandbookProxy::Instance();
  h.AddFlowerToNewFlowerList(40010001);
  h.AddFlowerToNewFlowerList(40010001);
  h.RemoveFlowerToNewFlowerList(40020001);
  EXPECT_EQ(h.newFlowerList(), std::vector<int>{40010001});
  EXPECT_TRUE(h.IsNew(40010001));
  AppData::USER_ID = 8;
  EXPECT_FALSE(h.IsShowRed());
  AppData::USER_ID = 7;
  EXPECT_TRUE(h.IsShowRed());
  h.ClearNewFlowerList();
  EXPECT_FALSE(h.IsShowRed());
}

}  // namespace
}  // namespace collector_proxy_test
