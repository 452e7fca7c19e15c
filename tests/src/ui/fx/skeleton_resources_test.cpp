/*
 * Tests the cached loaders for skeleton data, sprites and atlases, and the slot changer that
 * builds a skin from what they return. A fake asset loader records each request as file and asset
 * joined by a bar, which shows what was asked for and how often. Refused names and cached keys do
 * not reach it. The skeleton used starts with empty hand and bag slots, so what the new skin holds
 * for them came from the changer. The request counts need caches that start without the keys used.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/testing/world.h"
#include "src/ui/fx/skeleton_resources.h"

namespace {

using engine::Object;

constexpr const char* kShopper = R"({
  "name": "shopper",
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "hand", "bone": "arm", "attachment": ""},
            {"name": "bag", "bone": "arm", "attachment": ""}],
  "skins": {"default": {"body": {"body": {"width": 2, "height": 4}}}},
  "animations": {"walk": {"duration": 1.0}}
})";

class SkeletonResourcesTest : public ::testing::Test {
 public:
  SkeletonResourcesTest() {
    // The request is recorded before the answer is chosen, so a failed load counts as well.
    // failNext spoils one request and resets itself. A request that is neither atlas nor skeleton
    // data gets a 64 by 32 texture, so any picture name resolves.
    SkeletonResources::SetAssetLoader([this](const std::string& file, const std::string& asset) {
      calls.push_back(file + "|" + asset);
      if (failNext) {
        failNext = false;
        return engine::assets::AssetPtr();
      }
      if (file.find("_atlas.asset") != std::string::npos)
        return engine::assets::AssetPtr(std::make_shared<engine::assets::TextAsset>(
            asset, R"({"material": "goods_mat", "regions": {"rose": {"width": 40, "height": 20}}})"));
      if (asset.ends_with("_SkeletonData.asset") || file.starts_with("thing/"))
        return engine::assets::AssetPtr(std::make_shared<engine::assets::DocumentAsset>(
            engine::assets::AssetKind::SkeletonData, asset, engine::assets::Json::parse(kShopper)));
      return engine::assets::AssetPtr(std::make_shared<engine::assets::TextureAsset>("goods/" + asset + ".png", 64, 32));
    });
  }
  // A shopper skeleton with its player and slot changer.
  static std::pair<engine::skeleton::SkeletonAnimation*, SkeletonAnimSlotRegionChanger*> Shopper() {
    Object* o = Object::Create("Shopper");
    auto* skel = o->AddComponent<engine::skeleton::SkeletonAnimation>();
    skel->SetSkeletonData(engine::skeleton::ParseSkeletonData(kShopper, "thing/shopper_SkeletonData.asset"));
    o->AddComponent<engine::skeleton::SkeletonAnimationPlayer>();
    return {skel, o->AddComponent<SkeletonAnimSlotRegionChanger>()};
  }
  engine::testing::World world;
  std::vector<std::string> calls;
  bool failNext = false;
};

TEST_F(SkeletonResourcesTest, DataIsLoadedOncePerExactKeyAndFailuresAreRetried) {
  auto* m = SkeletonAnimDataManager::Instance();
  const auto* a = m->GetData("a25030002", "a25030002");
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->resourceData);
  EXPECT_EQ(a->layerName, "Sprk");
  EXPECT_EQ(m->GetData("a25030002", "a25030002"), a);
  ASSERT_EQ(calls.size(), 1u);
  // The file is the bundle name under thing/ plus the lower-case suffix; the asset is the resource
  // name with _SkeletonData.asset added.
  EXPECT_EQ(calls[0], "thing/a25030002" + SkeletonResources::LowerPath(SkeletonResources::BundleSuffix()) +
                          "|a25030002_SkeletonData.asset");
  m->GetData("A25030002", "A25030002");
  EXPECT_EQ(calls.size(), 2u) << "keys are case-sensitive";
  EXPECT_EQ(calls[1].substr(0, 15), "thing/a25030002") << "paths are lower-cased";

  // A null answer leaves nothing in the cache; otherwise the second call would return the failure
  // again without asking the loader.
  failNext = true;
  EXPECT_EQ(m->GetData("a1", "a1"), nullptr);
  EXPECT_NE(m->GetData("a1", "a1"), nullptr) << "tried again";
  const std::size_t before = m->size();
  // An entry with the same key pair is replaced, so the size stays. Its null data also shows that
  // a stored entry is a hit whatever it holds, as a fresh load would have brought skeleton data.
  SkeletonResourceData<engine::skeleton::SkeletonDataPtr> replacement{"a1", "a1", nullptr, "Sprk"};
  m->AddData(replacement);
  EXPECT_EQ(m->size(), before);
  EXPECT_EQ(m->GetData("a1", "a1")->resourceData, nullptr);
}

TEST_F(SkeletonResourcesTest, NamesThatCouldLeaveTheirFolderAreRefused) {
  auto* m = SkeletonAnimDataManager::Instance();
  // A resource name takes no slash, while a bundle may have single ones inside. Empty path parts
  // and leading, trailing or doubled dots are refused before the loader is called; a single inner
  // dot passes, as daisyfs.png shows below.
  for (const auto& [resource, bundle] : std::vector<std::pair<std::string, std::string>>{
           {"../a1", ""}, {"a1", "../x"}, {"a/1", ""}, {"a1", "/abs"}, {"", ""}, {"a1", "x//y"}, {"..", ""},
           {"a1", "x/.."}, {".png", ""}, {"a1.", ""}, {"a1..png", ""}, {"a1", "x/.y"}})
    EXPECT_EQ(m->GetData(resource, bundle), nullptr) << resource << " in " << bundle;
  EXPECT_TRUE(calls.empty());
  EXPECT_NE(SkeletonAnimSpriteManager::Instance()->GetData("flower", "goodssprite/goodssprite"), nullptr);
  // A file name with its extension, in a bundle named by one, as goods pictures are.
  EXPECT_NE(SkeletonAnimSpriteManager::Instance()->GetData("daisyfs.png", "goodssprite_sprite/daisyfs.png"), nullptr);
  EXPECT_EQ(calls.back(), "goodssprite_sprite/daisyfs.png" + SkeletonResources::LowerPath(SkeletonResources::BundleSuffix()) +
                              "|daisyfs.png");
}

TEST_F(SkeletonResourcesTest, TexturesBecomeSpritesPivotedAtTheLowerLeft) {
  // A sprite request uses the bundle as the whole path and the bare resource name as the asset,
  // without the folder and ending that skeleton data gets.
  const auto* s = SkeletonAnimSpriteManager::Instance()->GetData("rose", "goods");
  ASSERT_TRUE(s && s->resourceData);
  EXPECT_EQ(s->resourceData->name, "rose");
  EXPECT_EQ(s->resourceData->width, 64);
  EXPECT_EQ(s->resourceData->pivot.x, 0);
  EXPECT_EQ(calls.back(), "goods" + SkeletonResources::LowerPath(SkeletonResources::BundleSuffix()) + "|rose");
}

TEST_F(SkeletonResourcesTest, SlotChangerBuildsANewSkinAndReportsFailedEntries) {
  auto [skel, changer] = Shopper();

  SkeletonAnimSlotRegionChangerData hand;
  hand.slotName = "hand", hand.attachmentName = "flower", hand.spriteName = "rose", hand.bundleName = "goods";
  hand.offset = {57.48f, 3.95f};
  // Copied from hand, so both slots ask for the same picture under the same attachment name, and
  // the skin has to keep them apart by slot.
  SkeletonAnimSlotRegionChangerData bag = hand;
  bag.slotName = "bag", bag.offset = {1, 2}, bag.scaleX = 0.5f;
  SkeletonAnimSlotRegionChangerData missing = hand;
  // The skeleton has no such slot. Standing between two good entries, it shows that a failure is
  // handed back and does not stop the entries after it.
  missing.slotName = "nope";

  auto failed = changer->Change(std::vector{hand, missing, bag});
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_TRUE(failed[0].Equals(missing));
  ASSERT_NE(skel->skin(), nullptr);
  EXPECT_EQ(skel->skin()->name(), "new skin");
  const auto* h = skel->skin()->GetAttachment(skel->FindSlotIndex("hand"), "flower");
  const auto* b = skel->skin()->GetAttachment(skel->FindSlotIndex("bag"), "flower");
  ASSERT_TRUE(h && b);
  // The offset {57.48, 3.95} arrives as x = 3.95 and y = 57.48, and the bag's {1, 2} gives x = 2.
  // Callers have to fill offsets in that crossed order.
  EXPECT_FLOAT_EQ(h->x, 3.95f) << "offsets are crossed";
  EXPECT_FLOAT_EQ(h->y, 57.48f);
  EXPECT_FLOAT_EQ(h->scaleX, 1.0f) << "scale 0 keeps the built scale (a picture made from a texture: one pixel a unit)";
  EXPECT_FLOAT_EQ(b->scaleX, 0.5f);
  EXPECT_FLOAT_EQ(b->x, 2) << "one cached image, two slots, their own offsets";
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.ends_with("|rose"); }), 1);

  // Atlas entries show a region of a cached atlas, one attachment per atlas and region.
  SkeletonAnimSlotRegionChangerData fromAtlas = hand;
  fromAtlas.useAtlas = true, fromAtlas.atlasName = "goods", fromAtlas.bundleName = "", fromAtlas.spriteName = "rose";
  SkeletonAnimSlotRegionChangerData noRegion = fromAtlas;
  noRegion.slotName = "bag", noRegion.spriteName = "tulip";
  failed = changer->Change(std::vector{fromAtlas, noRegion});
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_TRUE(failed[0].Equals(noRegion));
  const auto* r = skel->skin()->GetAttachment(skel->FindSlotIndex("hand"), "flower");
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->width, 40);
  EXPECT_FLOAT_EQ(r->height, 20);
  // A region is built at 0.01, not at 1 like the texture picture, so its 40 by 20 pixels come out
  // as 0.4 by 0.2 units.
  EXPECT_FLOAT_EQ(r->scaleX, 0.01f);
  EXPECT_FLOAT_EQ(r->x, 3.95f);
  const auto* atlas = SkeletonAnimAtlasManager::Instance()->GetData("goods");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->resourceData->material, "goods_mat");
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.find("goods_atlas") != std::string::npos; }), 1);
  std::string error;
  // An array at the top, a negative width, a material that is no string and cut-off text each give
  // null.
  for (const char* bad : {"[]", R"({"regions": {"a": {"width": -1, "height": 2}}})", R"({"material": 1, "regions": {}})", "{"})
    EXPECT_EQ(SkeletonAtlas::Parse("x", bad, error), nullptr) << bad;

  // Without a list, the same skin name keeps the skin.
  const engine::skeleton::Skin* skin = changer->currentSkin();
  changer->Change(std::nullopt);
  EXPECT_EQ(changer->currentSkin(), skin);
}

// Attachments carry the material state widgets carry: a loose sprite's its own material of the
// skeleton shader on the sprite's premultiplied texture, an atlas region its page's material.
TEST_F(SkeletonResourcesTest, AttachmentsCarryTheirMaterials) {
  namespace ea = engine::assets;
  auto [skel, changer] = Shopper();
  SkeletonAnimSlotRegionChangerData hand;
  hand.slotName = "hand", hand.attachmentName = "flower", hand.spriteName = "rose", hand.bundleName = "goods";
  SkeletonAnimSlotRegionChangerData bag = hand;
  bag.slotName = "bag", bag.attachmentName = "paper", bag.useAtlas = true, bag.atlasName = "goods", bag.bundleName = "";
  ASSERT_TRUE(changer->Change(std::vector{hand, bag}).empty());
  // Both slots are empty by default, so each is told by name what to show, and that name is found
  // in the skin Change has just built. The order of the two steps matters.
  skel->SetSlotAttachment(skel->FindSlotIndex("hand"), "flower");
  skel->SetSlotAttachment(skel->FindSlotIndex("bag"), "paper");

  const auto* h = skel->GetSlotAttachment(skel->FindSlotIndex("hand"));
  ASSERT_TRUE(h && h->material);
  EXPECT_EQ(h->material->name(), "rose-pma-Skeleton");
  EXPECT_EQ(h->material->shader().name, ea::kSkeletonShader);
  EXPECT_EQ(h->material->GetTexture(ea::kMainTexture)->path, "rose-pma-");
  const auto* b = skel->GetSlotAttachment(skel->FindSlotIndex("bag"));
  ASSERT_TRUE(b && b->material);
  // The region uses the very material object held by the cached atlas, not a copy, so a change to
  // it would reach other users of that atlas.
  EXPECT_EQ(b->material, SkeletonAnimAtlasManager::Instance()->GetData("goods")->resourceData->pageMaterial);
  EXPECT_EQ(b->material->name(), "goods_mat");
  EXPECT_EQ(skel->materials().size(), 2u);
  EXPECT_NE(skel->Describe().find("materials=rose-pma-Skeleton,goods_mat"), std::string::npos) << skel->Describe();

  SkeletonSprite sprite{"tulip", 32, 16, {0, 0}, 50, ""};
  // The two properties fare differently: the colour survives the copy, while the main texture
  // gives way to the sprite's own.
  ea::Material source("src", *ea::BuiltInShader("Diffuse"));
  source.SetColor("_Color", {1, 0, 0, 1});
  source.SetTexture(ea::kMainTexture, {"other"});
  auto a = OssoExtends::ToRegionAttachmentPMACloneOssoEx(&sprite, ea::BuiltInShader(ea::kSkeletonShader), &source);
  EXPECT_FLOAT_EQ(a.scaleX, 1.0f / 50);
  EXPECT_EQ(a.material->GetColor("_Color"), (engine::Color{1, 0, 0, 1})) << "the source's properties are copied";
  EXPECT_EQ(a.material->GetTexture(ea::kMainTexture)->path, "tulip-pma-");
  using Case = std::tuple<const SkeletonSprite*, const ea::Shader*, const char*>;
  // A null sprite or shader throws, with the bare argument name as the message. The source
  // material is left out here, so it is optional.
  for (auto [s, sh, what] : {Case{nullptr, ea::BuiltInShader("Diffuse"), "sprite"}, Case{&sprite, nullptr, "shader"}}) {
    try {
      OssoExtends::ToRegionAttachmentPMACloneOssoEx(s, sh);
      ADD_FAILURE() << what;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), what);
    }
  }
}

}  // namespace
