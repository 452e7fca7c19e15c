/*
 * Pins down how numeric item ids and textual entity ids are taken apart, and what the parsers
 * return for malformed input. Further cases cover the flags of EntityParam, the guild text keys
 * and the rule for using collection pieces. The last two depend on DataHooks callbacks, so they
 * check the result before a callback is set and again afterwards.
 */
#include <gtest/gtest.h>

#include "src/data/data_hooks.h"
#include "src/data/entity.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "tests/src/data/data_fixture.h"

// The main type is id / 1000000, the sub type id / 10000 and the order id % 10000. For 22060005
// that is 22, 2206 and 5. The ten-digit id shows that the main type may be wider than two digits.
TEST(ItemIds, ArithmeticTable) {
  struct Case { int id, main, sub, order; bool decorate; } cases[] = {
      {28950001, 28, 2895, 1, false}, {22060005, 22, 2206, 5, true}, {20020001, 20, 2002, 1, true},
      {23030003, 23, 2303, 3, true},  {21010001, 21, 2101, 1, false}, {24010001, 24, 2401, 1, false},
      {1000000001, 1000, 100000, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ID::ItemMainType(c.id), c.main) << c.id;
    EXPECT_EQ(ID::ItemSubType(c.id), c.sub) << c.id;
    EXPECT_EQ(ID::ItemOrder(c.id), c.order) << c.id;
    EXPECT_EQ(ID::CheckIsDecorate(c.id), c.decorate) << c.id;
  }
}

TEST(ItemIds, UnicodeEscapes) {
  EXPECT_EQ(ID::ParseUnicodeZhString("plain"), "plain");
  // The expected bytes are the UTF-8 form of U+4E2D. The literal is split before the b, which
  // would otherwise be read as another hex digit of the last escape.
  EXPECT_EQ(ID::ParseUnicodeZhString("a\\u4e2db"), "a\xE4\xB8\xAD" "b");
  EXPECT_EQ(ID::ParseUnicodeZhString("a\\b"), "a\\b");
  // An escape with bad hex digits is dropped whole, all six characters, whereas the lone backslash
  // above is kept.
  EXPECT_EQ(ID::ParseUnicodeZhString("x\\u00zzy"), "xy");
}

// EXPECT_FLOAT_EQ tolerates 4 units in the last place. A constant of exactly -13.5 lies about 6
// units from the second value and would fail.
TEST(ItemIds, FixedObjectDepthsStepInSinglePrecision) {
  EXPECT_FLOAT_EQ(CommonItemID::TrainStationCtrllerZ, -14.799999f);
  EXPECT_FLOAT_EQ(CommonItemID::PartyCtrllerZ, -13.499994f);
}

// An entity id is three digits of behaviour, two of module and eight of item, each padded with
// zeros: 072, 10, 10000001. A behaviour of 1000 widens the id to 14 characters and still parses,
// so the fields are found from the end. An item part that is not numeric reads as 0, while an id
// that is too short yields -1, 0 and -1.
TEST(EntityIds, BuildAndParseTable) {
  engine::testing::World world;
  struct Case { std::string id; int behaviour, module, item; } cases[] = {
      {EntityBehaviourUtil::GenerateEntityId(EntityBehaviourType::Gain, EntityBehaviourModuleType::Diamond, 10000001), 72, 10, 10000001},
      {EntityBehaviourUtil::GenerateEntityId(static_cast<EntityBehaviourType>(5), EntityBehaviourModuleType::Item, 7), 5, 1, 7},
      {EntityBehaviourUtil::GenerateEntityId(static_cast<EntityBehaviourType>(1000), EntityBehaviourModuleType::Item, 42010001), 1000, 1, 42010001},
      {"0721000000000", 72, 10, 0},
      {"07210ABCDEFGH", 72, 10, 0},
      {"0721000000", -1, 0, -1},
  };
  EXPECT_EQ(cases[0].id, "0721010000001");
  EXPECT_EQ(cases[1].id, "0050100000007");
  EXPECT_EQ(cases[2].id.size(), 14u);
  for (const auto& c : cases) {
    EXPECT_EQ(EntityBehaviourUtil::BehaviourType(c.id), c.behaviour) << c.id;
    EXPECT_EQ(EntityBehaviourUtil::ModuleType(c.id), c.module) << c.id;
    EXPECT_EQ(EntityBehaviourUtil::ItemDefId(c.id), c.item) << c.id;
  }
  // With an id too short to parse, the count of 3 passed in is not reported either.
  EntityData shortId("0721000000", 3);
  EXPECT_EQ(shortId.itemInfo, nullptr);
  EXPECT_EQ(shortId.currCount(), 0);
}

TEST(EntityParams, BuilderFlags) {
  engine::testing::World world;
  EntityParam p;
  p.AddAnyWay().WithoutAnim();
  // AddAnyWay also lifts the limit once but leaves consuming alone, and WithoutAnim clears hasAnim
  // without touching hideCount.
  EXPECT_TRUE(p.ConditionParam.addAnyWay);
  EXPECT_TRUE(p.ConditionParam.exceedLimitOnce);
  EXPECT_FALSE(p.ConditionParam.consumeAnyWay);
  EXPECT_FALSE(p.AnimParam.hasAnim);
  EXPECT_FALSE(p.AnimParam.hideCount);
  EXPECT_FALSE(p.OnSucces);
}

class GuildTextsAndCollectionsTest : public data_test::DataTest {};

TEST_F(GuildTextsAndCollectionsTest, GuildTextKeysFromTheirMemberNames) {
  // Without a text table the keys stand for their texts.
  struct Case {
    int value;
    const char* joinType;
    const char* right;
  } cases[] = {
      {0, "coc_join_type_0", "coc_member_right_none"},
      {1, "coc_join_type_everyone", "coc_member_right_chairman"},
      {2, "coc_join_type_request", "coc_member_right_vicechairman"},
      {3, "coc_join_type_invite", "coc_member_right_member"},
      {7, "coc_join_type_7", "coc_member_right_7"},
  };
  // Values without a name, such as 7, fall back to the number itself. Join type 0 does so too,
  // although member right 0 has the name none.
  for (const Case& c : cases) {
    EXPECT_EQ(ID::ToCOCJoinTypeString(c.value), c.joinType) << c.value;
    EXPECT_EQ(ID::ToCOCMemberRightString(c.value), c.right) << c.value;
  }
  EXPECT_EQ(ID::ToCOCLogoResource(3), "");
  DataHooks::Get().cocLogoResource = [](int logo) { return "coc_logo_" + std::to_string(logo); };
  EXPECT_EQ(ID::ToCOCLogoResource(3), "coc_logo_3");
}

TEST_F(GuildTextsAndCollectionsTest, CollectionPiecesAreUsableOnlyOnceRegistered) {
  // Declared before info because the pointer made below keeps nothing alive, so this row has to
  // outlive the ItemInfo.
  Bellmeadow::Config::Module_item_defConfig piece = data_test::Def(42020001, 4202);
  piece.collectionRequests.resize(1);
  piece.collectionRequests[0].count = 1;
  // A row of the test's own, not of a table: held without an owner.
  ItemInfo info(42020001, std::shared_ptr<const Bellmeadow::Config::Module_item_defConfig>(std::shared_ptr<void>(), &piece));
  EntityData ed("0720142020001", 1);
  // The loaded item table has no row for 42020001, so the info is attached by hand.
  ed.itemInfo = &info;
  ASSERT_TRUE(ed.isCollect());
  EXPECT_FALSE(ed.isunLockCollect()) << "no collection room: nothing is registered";
  EXPECT_FALSE(ed.isCanUseCollect());
  DataHooks::Get().isCollected = [](int id) { return id == 42020001; };
  EXPECT_TRUE(ed.isunLockCollect());
  // Once the piece is registered, bOk alone decides whether it can be used.
  EXPECT_EQ(ed.isCanUseCollect(), ed.bOk());
  EntityData plain("0720142010001", 1);
  EXPECT_FALSE(plain.isCanUseCollect());
}
