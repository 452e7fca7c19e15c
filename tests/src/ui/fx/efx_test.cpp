/*
 * Tests both forms of EFX::Attach, then the effect data on disk. Called with the effect first,
 * Attach returns a record that stays in Datas(); called with the host first, it plays the
 * configured rows of that name and adds no record. The fixture supplies the templates and rows,
 * and deferFrames holds a template back so that a test can act before it arrives. Lifetimes and
 * delays pass only as the test advances the world. The closing tests check effect names and build
 * the shipped templates.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "fx_fixture.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/fx_names.h"

namespace {

using engine::Object;
using Row = EFX::Row;

Row MakeRow(int index, const char* name, int duration, double scale, double delay, std::vector<double> pos = {}) {
  Row r;
  r.efIndex = index;
  r.name = name;
  r.duration = duration;
  r.scale = scale;
  r.randomDelay = delay;
  r.postions = std::move(pos);
  return r;
}

class EFXTest : public fxtest::FxWorld {
 public:
  // The host's layer 7 and scale 2 are there to be noticed: an effect that ignored its host's
  // layer or scale would give different numbers.
  EFXTest() {
    Add("EFX/EF_dengjitisheng.prefab", R"({"name": "LevelUp", "children": [
      {"name": "Sparks", "components": [{"type": "ParticleSystem"}]}]})");
    Add("EFX/FX_ShouHuo.prefab", R"({"name": "Harvest", "position": [9, 9, 9]})");
    // FX_ShouHuo has two rows, with efIndex 1 and 2, to test the choice by index. FX_huafenjiA01
    // has a row but no template.
    EFX::SetRowSource([] {
      return std::vector<Row>{MakeRow(1, "EF_dengjitisheng", 3, 1, 0),
                              MakeRow(1, "FX_ShouHuo", 2, 1, 0.5, {1, 2, 3}),
                              MakeRow(2, "FX_ShouHuo", 0, 2, 0, {}),
                              MakeRow(1, "FX_huafenjiA01", 1, 1, 0)};
    });
    host = Object::Create("House");
    host->SetLayer(7);
    host->transform().SetLocalScale({2, 2, 2});
    efx = EFX::Instance();
  }
  Object* Child(const std::string& name) const {
    engine::Transform* t = host->transform().Find(name);
    return t ? &t->object() : nullptr;
  }
  Object* host = nullptr;
  EFX* efx = nullptr;
};

TEST_F(EFXTest, SingleEffectsGetRecordsAndWorldScale) {
  auto a = efx->Attach(FX::EF_dengjitisheng, &host->transform(), engine::Vec3{0, 1, 0});
  auto b = efx->Attach(FX::EF_dengjitisheng, &host->transform(), engine::Vec3{}, 0, engine::Vec3{0.5f, 0.5f, 0.5f}, true, 0, "Named");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Id, 1);
  EXPECT_EQ(b->Id, 2);
  ASSERT_NE(a->fx, nullptr);
  Object* inst = a->fx.get();
  EXPECT_EQ(inst->transform().parent(), &host->transform());
  // Scale is imposed in world terms: under a host of scale 2, a world scale of 1 needs a local
  // scale of 0.5.
  EXPECT_FLOAT_EQ(inst->transform().lossyScale().x, 1) << "scale (0,0,0) shows it at 1";
  EXPECT_FLOAT_EQ(inst->transform().localPosition().y, 1);
  // The layer has to reach the children too, not just the instance's root.
  EXPECT_EQ(inst->transform().Find("Sparks")->object().layer(), 7);
  EXPECT_FLOAT_EQ(b->fx->transform().lossyScale().x, 0.5f);
  EXPECT_EQ(b->fx->name(), "Named");

  world.Advance(3.1);
  EXPECT_EQ(a->fx, nullptr) << "the default lifetime is 3 s";
  EXPECT_NE(b->fx, nullptr) << "duration 0 stays";
  EXPECT_EQ(efx->Datas().size(), 2u) << "ended records are not pruned";
  // This instance has already ended, and destroying it again leaves its record in place.
  efx->DestoryEFX(a);
  EXPECT_EQ(efx->Datas().size(), 2u);
  // Both records carry this effect, but only the one with a live instance goes; the ended one
  // remains.
  efx->DestoryEFXByFX(FX::EF_dengjitisheng);
  EXPECT_EQ(efx->Datas().size(), 1u);
  EXPECT_EQ(efx->Datas()[0], a);
}

TEST_F(EFXTest, SpeedsAreImposedOnArrivalAndIdsCarryOn) {
  // With the template two frames away, the record comes back before its instance exists, which
  // leaves time to fill in speeds.
  deferFrames = 2;
  auto a = efx->Attach(FX::EF_dengjitisheng, &host->transform());
  a->speeds["Sparks"] = 12;
  // No child has this name, so the entry must be skipped without disturbing the speed set for
  // Sparks.
  a->speeds["Missing"] = 3;
  EXPECT_EQ(a->fx, nullptr);
  world.StepFrames(3);
  ASSERT_NE(a->fx, nullptr);
  EXPECT_FLOAT_EQ(a->fx->transform().Find("Sparks")->object().GetComponent<engine::fx::ParticleSystem>()->startSpeed,
                  12);
  efx->Attach(&host->transform(), FX::FX_ShouHuo);  // configured: no record
  auto c = efx->Attach(FX::EF_dengjitisheng, &host->transform());
  // The configured attach in between used up no id, so this record follows 1 with 2.
  EXPECT_EQ(c->Id, 2);
}

TEST_F(EFXTest, UnknownOrUnconfiguredEffectsDoNothing) {
  // The capture must be in place before the calls whose warnings are looked up below.
  engine::LogCapture log;
  // Three separate reasons to return null and keep no record: an effect without a row, an id
  // outside the known ones, and no host.
  EXPECT_EQ(efx->Attach(FX::EF_gongjushengchan, &host->transform()), nullptr);
  EXPECT_EQ(efx->Attach(static_cast<FX>(29), &host->transform()), nullptr);
  EXPECT_EQ(efx->Attach(FX::EF_dengjitisheng, nullptr), nullptr);
  EXPECT_TRUE(efx->Datas().empty());
  EXPECT_TRUE(log.Contains("unknown effect id 29", engine::LogLevel::Warning));

  // A row whose template is missing keeps its record without an instance.
  auto r = efx->Attach(FX::FX_huafenjiA01, &host->transform());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->fx, nullptr);
  EXPECT_TRUE(log.Contains("EFX/FX_huafenjiA01", engine::LogLevel::Warning));
}

TEST_F(EFXTest, ConfiguredEffectsUseEachRowsDelayDurationPositionAndScale) {
  efx->Attach(&host->transform(), FX::FX_ShouHuo, engine::Vec3{0, 1, 0}, EFX::Grid{3, 5}, {1});
  ASSERT_EQ(host->transform().childCount(), 1) << "only the row with efIndex 1";
  Object* fx = &host->transform().GetChild(0)->object();
  // The Ref turns null when the object is destroyed. The raw pointer would dangle, so the last
  // check goes through the Ref.
  engine::Ref<Object> ref(fx);
  EXPECT_FLOAT_EQ(fx->transform().localScale().x, 2.5f) << "3 x 5 cells scale by 2.5";
  // The row's y of 2 and the caller's offset of 1 add up to 3, and the template's own position of
  // 9 is overridden.
  EXPECT_FLOAT_EQ(fx->transform().localPosition().y, 3);
  EXPECT_FALSE(fx->IsActiveSelf()) << "hidden during its delay";
  world.Advance(0.55);
  EXPECT_TRUE(fx->IsActiveSelf());
  // The clock now stands at 2.05 s. The 2 s lifetime includes the 0.5 s delay, so the effect is
  // visible for about 1.5 s.
  world.Advance(1.5);
  EXPECT_EQ(ref, nullptr) << "destroyed 2 s after the attach";

  efx->Attach(&host->transform(), FX::FX_ShouHuo);
  EXPECT_EQ(host->transform().childCount(), 2) << "every row of the name";
}

TEST_F(EFXTest, HidingTheHostEndsAShownEffectButNotOneInItsDelay) {
  efx->Attach(&host->transform(), FX::FX_ShouHuo, engine::Vec3{}, std::nullopt, {1});  // 0.5 s delay
  engine::Ref<Object> delayed(&host->transform().GetChild(0)->object());
  host->SetActive(false);
  world.StepFrames(1);
  EXPECT_NE(delayed, nullptr);
  // The delay runs out while the host is hidden, so the effect shows as soon as the host does.
  world.Advance(0.6);
  host->SetActive(true);
  EXPECT_TRUE(delayed->IsActiveInHierarchy());
  host->SetActive(false);
  // The effect is gone only after a frame has passed, so the check waits for one.
  world.StepFrames(1);
  EXPECT_EQ(delayed, nullptr);
}

TEST_F(EFXTest, AHostGoneBeforeTheTemplateArrivesLeavesTheEffectWhereItWasAsked) {
  deferFrames = 2;
  host->transform().SetPosition({5, 6, 0});
  auto a = efx->Attach(FX::EF_dengjitisheng, &host->transform(), engine::Vec3{1, 0, 0}, 1);
  // The host goes before the two deferred frames are over, so the effect has to rely on the place
  // noted when it was asked for.
  engine::Destroy(host);
  world.StepFrames(3);
  ASSERT_NE(a->fx, nullptr);
  EXPECT_EQ(a->fx->transform().parent(), nullptr);
  // Host x 5 plus offset 1 gives 6. The host's scale of 2 isn't applied to the offset, which would
  // have given 7.
  EXPECT_FLOAT_EQ(a->fx->transform().position().x, 6);
  world.Advance(1.1);
  EXPECT_EQ(a->fx, nullptr) << "its timers still run";
}

// A name becomes part of a template path such as EFX/FX_ShouHuo.prefab, so an empty name or one
// with a slash, dot or space is refused.
TEST(FxNamesTest, OnlyPlainNamesReachPaths) {
  struct Case {
    const char* name;
    bool ok;
  };
  for (const Case& c : {Case{"FX_ShouHuo", true}, Case{"a1", true}, Case{"", false}, Case{"../x", false},
                        Case{"a/b", false}, Case{"a.b", false}, Case{"a b", false}})
    EXPECT_EQ(FxNames::IsSafe(c.name), c.ok) << c.name;
}

}  // namespace

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/instantiate.h"
#include "src/buildings/depot_ctrller.h"
#include "src/map/map_components.h"
#include "src/shop/shop_setup.h"
#include "src/ui/fx/fx_registry.h"

namespace {

// A file that can't be opened gives an empty string, so the failure shows up in the parsing that
// follows.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShippedEffectsTest, EveryRowNamesAnEffectWithATemplateThatBuilds) {
  engine::testing::World world;
  const std::filesystem::path content = std::filesystem::path(BM_SOURCE_DIR) / "content";
  auto rows = engine::assets::Json::parse(ReadText(content / "tables" / "EffectConfig.json"));
  ASSERT_TRUE(rows.is_array());
  for (const auto& row : rows) {
    const std::string name = row.at("name").get<std::string>();
    bool known = false;
    // Compares the row's name with every id's name, since a row stores the name and not the id.
    for (int i = 0; i < FXIds::kCount; ++i) known = known || FXIds::Name(static_cast<FX>(i)) == name;
    EXPECT_TRUE(known) << name;
    EXPECT_TRUE(std::filesystem::exists(content / "templates" / "efx" / (name + ".prefab"))) << name;
  }
  RegisterMapComponents();  // the map's own things (butterflies, ambient life) use them
  RegisterDepotCtrller();    // the depots carry their controller
  RegisterFlowerShopComponents();  // the shoppers carry theirs
  for (const char* folder : {"efx", "thing", "managers"}) {
    // Every file in these folders is parsed, so each must be a template. A missing folder throws
    // and fails the test.
    for (const auto& file : std::filesystem::directory_iterator(content / "templates" / folder)) {
      auto t = engine::assets::Template::Parse(ReadText(file.path()), file.path().filename().string());
      // Stops at the first file that doesn't parse, because the next line dereferences the result.
      // A failed build is only recorded, so one run lists them all.
      ASSERT_TRUE(t) << t.error();
      auto made = engine::assets::Instantiate(**t, nullptr, FxComponentRegistry());
      EXPECT_TRUE(made) << file.path() << ": " << (made ? "" : made.error());
    }
  }
}

}  // namespace
