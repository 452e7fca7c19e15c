/*
 * Covers what makes up the map: colliders and ray queries, sprites from collections, renderer
 * visibility, text, clickable items and clip animation. Most tests share a fixture with a camera
 * in front of the z 0 plane and turn world points into screen points for input. Visibility gets
 * the closest check: a table of single changes and a long random run both compare the flags,
 * updated as frames are stepped, with a fresh test of bounds against the view. Those tests also
 * follow the callbacks, which must alternate and come in renderer order. The last tests fix the
 * order of the lists of enabled renderers and colliders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/input_gate.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "engine/world/clickable_item.h"
#include "engine/world/clip_animation.h"
#include "engine/world/map_camera.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/physics2d.h"
#include "engine/world/sprite.h"
#include "engine/world/text_mesh.h"
#include "engine/world/world_event.h"

namespace engine::world {
namespace {

// An orthographic half-height of 1 over 640 pixels gives 2 / 640 = 1/320 units a pixel. The house
// is thus 0.4 by 0.3 units and the well 0.1 square. Trimming leaves the house 112 by 90 pixels,
// starting 8 pixels from the left.
constexpr const char* kBuildings = R"({"name": "buildings", "orthoSize": 1, "targetHeight": 640,
  "material": "buildings_mat",
  "sprites": [{"name": "house", "width": 128, "height": 96, "pivot": [0.5, 0], "trimmed": [8, 0, 112, 90]},
              {"name": "tree.png", "width": 64, "height": 64},
              {"name": "well", "width": 32, "height": 32}]})";

class WorldItemsTest : public ::testing::Test {
 public:
  // The camera stands at z -10 and looks toward larger z, so objects with smaller z are nearer to
  // it. Size 5 means half the view's height: y runs from -5 to 5, and at 16:9 x runs to 8.89
  // either way.
  WorldItemsTest() {
    Object* o = Object::Create("MapCamera");
    o->transform().SetPosition({0, 0, -10});
    cam = o->AddComponent<MapCamera>();
    cam->orthographicSize = 5;
  }
  Vec2 Screen(Vec3 w) const { return cam->WorldToScreenPoint(w).xy(); }
  testing::World world;
  MapCamera* cam;
};

// ---- colliders ----

TEST(PointInPolygonTest, ConcaveShape) {
  // An L shape whose notch lies above and to the right of (1, 1). Points (2, 2) and (3, 3) are
  // within its bounding box but in the notch, so a plain box test would wrongly accept them.
  const std::vector<Vec2> l = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
  struct Case { Vec2 p; bool inside; };
  for (const Case& c : {Case{{0.5f, 0.5f}, true}, Case{{3, 0.5f}, true}, Case{{0.5f, 3}, true},
                        Case{{3, 3}, false}, Case{{-1, 0.5f}, false}, Case{{2, 2}, false}, Case{{5, 0.5f}, false}})
    EXPECT_EQ(PointInPolygon(c.p, l), c.inside) << c.p.x << "," << c.p.y;
  // A polygon without points contains nothing, and the function must cope with the empty list.
  EXPECT_FALSE(PointInPolygon({0, 0}, std::vector<Vec2>{}));
}

TEST_F(WorldItemsTest, RayCastsReturnOverlappingHitsNearestFirst) {
  auto box = [](const char* name, float z) {
    Object* o = Object::Create(name);
    o->transform().SetPosition({0, 0, z});
    o->AddComponent<BoxCollider2D>()->size = {2, 2};
    return o;
  };
  Object* back = box("back", 1);
  Object* front = box("front", -1);
  Object* mid = box("mid", 0);
  Object* tie = box("tie", 0);  // same depth as mid: enabled later, comes later
  // At z -2 this box would be the nearest of all, so its absence from the hits shows that inactive
  // objects are left out.
  Object* off = box("off", -2);
  off->SetActive(false);

  Ray ray = cam->ScreenPointToRay(Screen({0.5f, 0.5f, 0}));
  auto hits = Physics2D::GetRayIntersectionAll(ray);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.collider->object().name());
  EXPECT_EQ(names, (std::vector<std::string>{"front", "mid", "tie", "back"}));
  EXPECT_NEAR(hits[0].point.x, 0.5f, 1e-4);
  // The ray starts on the near plane and not at the camera itself. The front box at z -1 is 9
  // units from the camera, less the near clip distance.
  EXPECT_NEAR(hits[0].distance, 10 - 1 - cam->nearClipPlane, 1e-4);

  // The last argument limits the number of hits. The four possible ones are cut to two.
  EXPECT_EQ(Physics2D::GetRayIntersectionAll(ray, 1e9f, 2).size(), 2u);
  // Disabling the collider alone is enough to leave the query: front, tie and back remain while
  // the object stays active.
  mid->GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_EQ(Physics2D::GetRayIntersectionAll(ray).size(), 3u);
  EXPECT_TRUE(Physics2D::GetRayIntersectionAll(cam->ScreenPointToRay(Screen({3, 0, 0}))).empty());
  // A point query has no depth, so the three enabled boxes all count wherever they lie in z. The
  // point (0.9, -0.9) is just inside their edges at 1.
  EXPECT_EQ(Physics2D::OverlapPointAll({0.9f, -0.9f}).size(), 3u);
  (void)back, (void)front, (void)tie;
}

// A ray along the plane through a row of overlapping shapes on the x axis.
TEST_F(WorldItemsTest, PlaneRayCastHitsInPhysicsOrder) {
  auto box = [](const char* name, Vec2 at, Vec2 size) {
    Object* o = Object::Create(name);
    o->transform().SetPosition({at.x, at.y, 0});
    o->AddComponent<BoxCollider2D>()->size = size;
    return o;
  };
  box("near", {2, 0}, {2, 2});     // spans x 1..3
  box("wide", {4, 0}, {4, 4});     // spans x 2..6
  box("twin", {4, 0}, {4, 4});     // same entry as "wide", enabled later
  Object* tri = Object::Create("tri");
  tri->transform().SetPosition({8, 0, 0});
  auto* poly = tri->AddComponent<PolygonCollider2D>();
  // The offset shifts the polygon by 1 in local space: its flat side moves from x -1 to 0, world x
  // 8, and its tip from 1 to 2, world x 10.
  poly->offset = {1, 0};
  poly->SetPoints({{-1, -1}, {1, 0}, {-1, 1}});  // entry edge at local x 0, world x 8
  // This box and the next lie across x 2 to 3 on the ray's path, so either would show up in the
  // results if the disabled or inactive state were ignored.
  box("off", {2.5f, 0}, {1, 1})->GetComponent<BoxCollider2D>()->SetEnabled(false);
  box("asleep", {2.5f, 0}, {1, 1})->SetActive(false);
  box("above", {2, 5}, {1, 1});

  struct Case {
    const char* what;
    Vec2 origin, direction;
    float distance;
    int maxHits;
    std::vector<std::string> names;
    std::vector<float> distances;
  };
  // Distances follow from the spans above. From x 2.5 the ray starts inside three boxes, which
  // give 0, and the triangle is 8 - 2.5 = 5.5 away. Backwards from x 11 the tip is 1 away, the
  // wide boxes 5 and the near one 8. Going up at x 2 touches the wide boxes' left edge at y -2, a
  // distance of 1. A hit limit of 0 means no limit.
  const Case cases[] = {
      {"all, nearest first", {0, 0}, {1, 0}, 1e9f, 0, {"near", "wide", "twin", "tri"}, {1, 2, 2, 8}},
      {"direction length ignored", {0, 0}, {5, 0}, 1e9f, 0, {"near", "wide", "twin", "tri"}, {1, 2, 2, 8}},
      {"N limit keeps the nearest", {0, 0}, {1, 0}, 1e9f, 2, {"near", "wide"}, {1, 2}},
      {"distance limit", {0, 0}, {1, 0}, 1.5f, 0, {"near"}, {1}},
      {"origin inside hits at 0", {2.5f, 0}, {1, 0}, 1e9f, 0, {"near", "wide", "twin", "tri"}, {0, 0, 0, 5.5f}},
      {"backwards, into the polygon's tip", {11, 0}, {-1, 0}, 1e9f, 0, {"tri", "wide", "twin", "near"}, {1, 5, 5, 8}},
      {"upwards", {2, -3}, {0, 1}, 1e9f, 0, {"wide", "twin", "near", "above"}, {1, 1, 2, 7.5f}},
      {"miss", {0, 3}, {1, 0}, 1e9f, 0, {}, {}},
      {"zero direction", {0, 0}, {0, 0}, 1e9f, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hits = Physics2D::Raycast(c.origin, c.direction, c.distance, c.maxHits);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.collider->object().name());
    EXPECT_EQ(names, c.names);
    const std::vector<float>& want = c.distances;
    // Sizes must match before the loop indexes both lists, so a mismatch ends the test here.
    ASSERT_EQ(hits.size(), want.size());
    for (size_t i = 0; i < hits.size(); ++i) {
      EXPECT_NEAR(hits[i].distance, want[i], 1e-4);
      // Distances are in world units whatever the direction's length, so the expected point uses
      // the normalized direction. The zero direction yields no hits, so this division is not
      // reached for it.
      const Vec2 p = c.origin + c.direction / c.direction.Length() * want[i];
      EXPECT_NEAR(hits[i].point.x, p.x, 1e-4);
      EXPECT_NEAR(hits[i].point.y, p.y, 1e-4);
    }
  }
}

TEST_F(WorldItemsTest, ColliderShapesFollowTheirTransform) {
  Object* o = Object::Create("Thing");
  o->transform().SetPosition({10, 0, 0});
  o->transform().SetLocalScale({2, 1, 1});
  o->transform().SetLocalEulerAngles({0, 0, 90});
  auto* box = o->AddComponent<BoxCollider2D>();
  box->size = {2, 1};
  // Centre 1 and size 2 make the box span local x 0 to 2; the scale turns that into 0 to 4 before
  // the rotation.
  box->SetCenter({1, 0});
  // Local x (scaled by 2) now points up: the box spans y 0..4 and x 9.5..10.5.
  EXPECT_TRUE(box->OverlapPoint({10, 3.9f}));
  EXPECT_FALSE(box->OverlapPoint({10, -0.1f}));
  EXPECT_FALSE(box->OverlapPoint({10.6f, 2}));
  Bounds b = box->bounds();
  EXPECT_NEAR(b.min().y, 0, 1e-4);
  EXPECT_NEAR(b.max().y, 4, 1e-4);

  auto* poly = Object::Create("Template")->AddComponent<PolygonCollider2D>();
  // The inner path cuts a hole out of the outer one. At (1.5, 0) a point is inside the first path
  // only and counts; at (0, 0) it is inside both and does not.
  poly->SetPath(0, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
  poly->SetPath(1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});  // a hole
  auto* copy = Object::Create("Copy")->AddComponent<PolygonCollider2D>();
  copy->CopyPathsFrom(*poly);
  EXPECT_EQ(copy->pathCount(), 2);
  EXPECT_TRUE(copy->OverlapPoint({1.5f, 0}));
  EXPECT_FALSE(copy->OverlapPoint({0, 0}));
  // Asking for a path past the last one gives an empty list and no error.
  EXPECT_TRUE(copy->GetPath(5).empty());
}

// ---- sprites ----

TEST_F(WorldItemsTest, SpriteSelectionBoundsAndPlaceHolder) {
  auto buildings = ParseSpriteCollection(kBuildings, "sprites/buildings.json");
  Object* o = Object::Create("House");
  o->transform().SetPosition({1, 2, -3});
  auto* s = o->AddComponent<Sprite>();
  s->SetCollection(buildings);
  EXPECT_TRUE(s->SetSprite("house"));
  // An unknown name returns false and leaves the current picture in place.
  EXPECT_FALSE(s->SetSprite("castle"));
  EXPECT_EQ(s->CurrentSprite(), "house");
  EXPECT_TRUE(s->SetSprite(2));
  EXPECT_EQ(s->CurrentSprite(), "well");
  s->SetSprite("house");
  // 1/320 units a pixel; pivot at the bottom centre.
  Bounds u = s->GetUntrimmedBounds();
  // The width is 128 / 320 = 0.4 with the pivot in the middle, so the left edge is at -0.2. The
  // pivot sits at the bottom, so the top is the whole height, 96 / 320 = 0.3.
  EXPECT_FLOAT_EQ(u.min().x, -0.2f);
  EXPECT_FLOAT_EQ(u.max().y, 0.3f);
  Bounds t = s->GetTrimmedBounds();
  // The trimmed area starts 8 pixels in, which is 56 pixels left of the pivot at 64: 56 / 320 =
  // 0.175.
  EXPECT_FLOAT_EQ(t.min().x, -0.175f);
  EXPECT_FLOAT_EQ(t.size().y, 90.f / 320);
  EXPECT_EQ(s->GetUntrimmedPixelsDimensions(), Vec2(128, 96));
  EXPECT_NEAR(s->GetPixelsDimensions().x, 112, 1e-3);
  s->SetFlipX(true);
  EXPECT_FLOAT_EQ(s->GetTrimmedBounds().max().x, 0.175f);  // trimmed from the other side
  Bounds w = s->bounds();
  // World bounds add the object's position to the local ones: x 1 minus 0.175, with z taken over
  // as it is.
  EXPECT_NEAR(w.min().x, 1 - 0.175f, 1e-5);
  EXPECT_NEAR(w.center.z, -3, 1e-5);
  EXPECT_FLOAT_EQ(s->depth(), -3);
  auto outline = s->OutlineVertices();
  EXPECT_NEAR(outline[2].y, 2 + 90.f / 320, 1e-5);
  s->SetDimensions({256, 64});  // sliced
  EXPECT_EQ(s->GetPixelsDimensions(), Vec2(256, 64));

  s->MakePixelPerfect();  // 108 screen px a unit vs 320 sprite px a unit
  // A scale of 320 / 108, about 2.96, makes one sprite pixel cover one screen pixel. The 108 is
  // 1080 pixels over the 10 units that a camera of size 5 shows.
  EXPECT_NEAR(o->transform().localScale().x, 320.f / 108, 1e-4);
  // Choosing the placeholder counts as not found and also deactivates the object, so its owner has
  // to activate it again to show a real picture.
  EXPECT_FALSE(s->SetSprite(Sprite::kPlaceHolder));
  EXPECT_FALSE(o->activeSelf());
}

TEST(SpriteCollectionTest, PackedIdsRunAcrossCollectionsAndMalformedNamesTheAsset) {
  testing::World world;
  SpriteCollections::Add(ParseSpriteCollection(kBuildings, "a"));
  SpriteCollections::Add(ParseSpriteCollection(
      R"({"name":"plants","material":"plants_mat","sprites":[{"name":"rose"},{"name":"well"}]})", "b"));
  // Adding collections does not mark them as loaded; that is a separate step for whoever finishes
  // loading.
  EXPECT_FALSE(SpriteCollections::IsLoaded());
  SpriteCollections::SetLoaded(true);
  struct Case { const char* name; int id; const char* material; };
  // Ids continue from one collection to the next: the buildings take 0 to 2, so the rose is 3.
  // Both collections have a well, and the one added first wins with id 2. Packed names drop the
  // extension, so "tree" finds tree.png while the full name finds nothing, which is id -1 and an
  // empty material.
  for (const Case& c : {Case{"house", 0, "buildings_mat"}, Case{"tree", 1, "buildings_mat"}, Case{"tree.png", -1, ""},
                        Case{"rose", 3, "plants_mat"}, Case{"well", 2, "buildings_mat"}, Case{"nope", -1, ""}}) {
    PackedSprite p = SpriteCollections::FindPacked(c.name);
    EXPECT_EQ(p.index, c.id) << c.name;
    EXPECT_EQ(p.material, c.material) << c.name;
  }
  EXPECT_EQ(SpriteCollections::Find("plants")->sprites.size(), 2u);

  // Among these are a sprite without a name, a pivot with one number, an orthographic size of 0,
  // which would make a pixel zero units large, and a width beyond the range of a float.
  for (const char* bad : {"{", R"({"sprites":{}})", R"({"sprites":[{"width":3}]})", R"({"name":5,"sprites":[]})",
                          R"({"sprites":[{"name":"a","pivot":[1]}]})", R"({"orthoSize":0,"sprites":[]})",
                          R"({"sprites":[{"name":"a","width":1e300}]})"}) {
    try {
      ParseSpriteCollection(bad, "sprites/bad.json");
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("sprites/bad.json"), std::string::npos) << e.what();
    }
  }
}

TEST_F(WorldItemsTest, MixedSpriteGreyOutlineAndNotFound) {
  SpriteCollections::Add(ParseSpriteCollection(kBuildings, "a"));
  Object* o = Object::Create("Flower");
  auto* r = o->AddComponent<SpriteRenderer>();
  auto* m = o->AddComponent<MixedSprite>();
  // The default colour's alpha must survive the colour changes below, which is why it differs from
  // 1.
  m->defaultColor.a = 0.5f;
  m->SetSprite("tree");
  EXPECT_EQ(m->CurrentSprite(), "tree.png");
  EXPECT_EQ(m->SpriteIndex(), 1);
  EXPECT_EQ(r->material, "buildings_mat");
  m->SetGray(true);
  m->ShowOutline(false);  // the latest call sets the whole colour
  // ShowOutline(false) comes after SetGray(true) and puts back the default colour, dropping the
  // grey. Grey itself is expressed as red 0 with the other channels kept, as the next check shows.
  EXPECT_EQ(r->color, (Color{1, 1, 1, 0.5f}));
  m->SetGray(true);
  EXPECT_EQ(r->color, (Color{0, 1, 1, 0.5f}));
  m->SetFlipX(true);
  EXPECT_TRUE(m->FlipX());
  m->SetSprite("missing");
  // Unlike Sprite, a failed look-up here clears the picture: the index becomes -1 and the name
  // empty.
  EXPECT_EQ(m->SpriteIndex(), -1);
  EXPECT_EQ(m->CurrentSprite(), "");
  m->SetSprite("PlaceHolder");
  EXPECT_FALSE(o->activeSelf());
}

// A sprite found once and shown again (the packed SetSprite) sets what a look-up by name sets:
// the index, the renderer's sprite and both its materials, restoring a material set by hand (of
// another length or the same) and switching collections.
TEST_F(WorldItemsTest, MixedSpriteShowsAKeptPackedSpriteAsByName) {
  SpriteCollections::Add(ParseSpriteCollection(kBuildings, "a"));
  SpriteCollections::Add(ParseSpriteCollection(
      R"({"name":"plants","material":"plants_mat","sprites":[{"name":"rose"}]})", "b"));
  Object* o = Object::Create("Crop");
  auto* r = o->AddComponent<SpriteRenderer>();
  auto* m = o->AddComponent<MixedSprite>();
  m->SetSprite("tree");
  struct Case { const char* name; const char* handMaterial; int index; const char* material; };
  // The rows run on one renderer, each starting from the state the last one left. "drag_mat" is
  // shorter than the collection's material name and "grey_material" has the same length, so a
  // shortcut comparing lengths would be caught. The two rose rows keep the same picture and change
  // only the material by hand.
  for (const Case& c : {Case{"well", nullptr, 2, "buildings_mat"}, Case{"house", "drag_mat", 0, "buildings_mat"},
                        Case{"well", "grey_material", 2, "buildings_mat"}, Case{"rose", nullptr, 3, "plants_mat"},
                        Case{"rose", "sketch_mat", 3, "plants_mat"},
                        Case{"tree", nullptr, 1, "buildings_mat"}}) {
    if (c.handMaterial) r->material = c.handMaterial;
    const PackedSprite kept = SpriteCollections::FindPacked(c.name);
    m->SetSprite(kept);
    EXPECT_EQ(m->SpriteIndex(), c.index) << c.name;
    EXPECT_EQ(r->sprite().sprite, kept.sprite) << c.name;
    EXPECT_EQ(r->sprite().collection, kept.collection) << c.name;
    EXPECT_EQ(r->sprite().index, c.index) << c.name;
    EXPECT_EQ(r->material, c.material) << c.name;
    EXPECT_EQ(r->sprite().material, c.material) << c.name;
  }
}

// ---- renderers ----

TEST_F(WorldItemsTest, VisibilityCallbacksAndChildBounds) {
  auto buildings = ParseSpriteCollection(kBuildings, "a");
  Object* root = Object::Create("Thing");
  auto* s = Object::Create("Body", root)->AddComponent<Sprite>();
  s->SetCollection(buildings);
  s->SetSprite("well");  // 0.1 x 0.1 around the centre
  auto* label = Object::Create("Label", root)->AddComponent<TextMesh>();
  // At the default size a character is 0.5 wide, so two of them span 1 unit, centred on x 1: 0.5
  // to 1.5.
  label->SetText("ab");
  label->transform().SetPosition({1, 0, 0});
  std::vector<std::string> seen;
  s->onBecameVisible.push_back([&] { seen.push_back("visible"); });
  s->onBecameInvisible.push_back([&] { seen.push_back("invisible"); });
  world.StepFrames(1);
  EXPECT_TRUE(s->isVisible());
  // The camera moves 100 units away, so the sprite leaves the view without having changed itself.
  cam->transform().SetPosition({100, 0, -10});
  world.StepFrames(1);
  EXPECT_FALSE(s->isVisible());
  EXPECT_EQ(seen, (std::vector<std::string>{"visible", "invisible"}));

  Bounds all;
  ASSERT_TRUE(Renderer::BoundsOfChildren(*root, all));
  // The combined bounds run from the well's left edge at -0.05 to the label's right edge at 1.5.
  // Once the label is disabled it no longer counts, and the right edge falls back to the well's
  // 0.05.
  EXPECT_NEAR(all.min().x, -0.05f, 1e-5);
  EXPECT_NEAR(all.max().x, 1.5f, 1e-5);
  label->SetEnabled(false);
  ASSERT_TRUE(Renderer::BoundsOfChildren(*root, all));
  EXPECT_NEAR(all.max().x, 0.05f, 1e-5);
}

// The camera keeps each renderer's bounds between frames; after any change that can move a
// renderer's bounds, or add or remove it, the visibility must equal a fresh test against the
// view, with each change announced once. The view at size 5 spans x in +-8.89, y in +-5; the
// fixture's renderers sit just inside or just outside its edges, so small changes flip them.
struct VisibilityScene;
// One row of the visibility table. The listed renderers must flip; others may flip too, since the
// test compares all of them with a fresh result anyway.
struct VisibilityCase {
  const char* name;
  std::function<void(VisibilityScene&)> change;
  std::vector<std::string> flips;  // renderers this change must flip
  int frames = 1;                  // frames run after the change before comparing
};

// A sprite collection with one picture pivoted at its left edge, so a flip moves its bounds.
constexpr const char* kLean = R"({"name": "lean", "orthoSize": 1, "targetHeight": 640,
  "sprites": [{"name": "lean", "width": 64, "height": 32, "pivot": [0, 0.5]}]})";

// Holds the renderers under test by name together with what their callbacks announced. The
// references turn null when a renderer is destroyed, so rows may destroy objects. The callbacks
// keep a pointer to the scene, so a scene must stay where it was built.
struct VisibilityScene {
  testing::World* world = nullptr;
  MapCamera* cam = nullptr;
  CollectionPtr buildings;
  Object* parent = nullptr;
  std::map<std::string, Ref<Renderer>> renderers;
  std::map<std::string, std::vector<bool>> announced;

  // The world outlives the scene: its renderers must not report to it afterwards.
  ~VisibilityScene() {
    for (auto& [name, r] : renderers)
      if (r) r->onBecameVisible.clear(), r->onBecameInvisible.clear();
  }
  template <class R>
  R* Add(const std::string& name, Vec3 at, Object* under = nullptr) {
    Object* o = Object::Create(name, under);
    o->transform().SetPosition(at);
    R* r = o->AddComponent<R>();
    Track(name, r);
    return r;
  }
  // Callbacks are attached before the first frame, so the first announcement is caught as well.
  // True stands for visible and false for invisible, in the order heard.
  void Track(const std::string& name, Renderer* r) {
    renderers[name] = r;
    r->onBecameVisible.push_back([this, name] { announced[name].push_back(true); });
    r->onBecameInvisible.push_back([this, name] { announced[name].push_back(false); });
  }
  Sprite* AddSprite(const std::string& name, Vec3 at, const char* picture, Object* under = nullptr) {
    auto* s = Add<Sprite>(name, at, under);
    s->SetCollection(buildings);
    s->SetSprite(picture);
    return s;
  }
  // The cast is unchecked: the name must belong to a Sprite, and an unknown name makes at() throw.
  // The same goes for text() and its type.
  Sprite* sprite(const std::string& name) { return static_cast<Sprite*>(renderers.at(name).get()); }
  TextMesh* text(const std::string& name) { return static_cast<TextMesh*>(renderers.at(name).get()); }
  Object& object(const std::string& name) { return renderers.at(name)->object(); }
};

class VisibilityCache : public WorldItemsTest, public ::testing::WithParamInterface<VisibilityCase> {};

// Builds the scene, runs a frame to fill in the kept state, applies the row's change and steps
// again. Each flag is then compared with a test worked out from the current bounds, so stale
// bounds show as a difference.
TEST_P(VisibilityCache, EqualsAFreshTestAfterEachKindOfChange) {
  SpriteCollections::Add(ParseSpriteCollection(kBuildings, "a"));
  SpriteCollections::Add(ParseSpriteCollection(kLean, "lean"));
  VisibilityScene sc;
  sc.world = &world;
  sc.cam = cam;
  sc.buildings = ParseSpriteCollection(kBuildings, "b");
  // "well" is 0.1 wide, "house" trimmed 0.35, "lean" 0.2 to the right of its object.
  sc.AddSprite("edge", {8.85f, 0, 0}, "well");
  // The view ends at x 8.89. The well reaches 0.05 either side of its centre, so "edge" begins at
  // 8.80, inside, and "outside" at 8.95, just beyond.
  sc.AddSprite("outside", {9.0f, 0, 0}, "well");
  sc.parent = Object::Create("Parent");
  sc.parent->transform().SetPosition({0, 5, 0});
  // At y 5 the child spans 4.95 to 5.05 across the top of the view. Moving its parent up by 0.1
  // lifts it to 5.05 and out.
  sc.AddSprite("child", {0, 5, 0}, "well", sc.parent);
  sc.AddSprite("grandchild", {0.5f, 5, 0}, "well", &sc.object("child"));
  // At x -9 the well ends at -8.95, out of view. The trimmed house reaches 0.175 to the right, to
  // -8.825, so changing the picture brings it in.
  auto* packed = sc.Add<SpriteRenderer>("packed", {-9.0f, 0, 0});
  sc.object("packed").AddComponent<MixedSprite>()->SetSprite("well");
  (void)packed;
  // The lean picture extends 0.2 to the right of its pivot, here from -9.05 to -8.85, so it is
  // visible until a flip turns it to the left. The next one is the mirror case: it starts beyond
  // the right edge and a flip brings it in.
  sc.Add<SpriteRenderer>("packedlean", {-9.05f, 1, 0});
  sc.object("packedlean").AddComponent<MixedSprite>()->SetSprite("lean");
  sc.Add<Sprite>("leaner", {9.0f, 1, 0})->SetSprite(ParseSpriteCollection(kLean, "c"), "lean");
  // One character is 0.5 wide, so the text starts at 9.15 and is hidden. Eight characters are 4
  // wide and start at 7.4; at size 4 the single one is 2 wide and starts at 8.4.
  sc.Add<TextMesh>("text", {9.4f, -2, 0})->SetText("a");
  auto* cut = sc.Add<TextMesh>("cut", {9.4f, -3, 0});
  cut->SetText("abcdefgh");
  // Eight characters cut to one are as narrow as "a" and just as hidden. The row that sets the
  // limit to 0 lifts it and brings the text into view.
  cut->SetMaxChars(1);
  // One line centred at y 5.8 spans 5.3 to 6.3, above the view. Two lines span 4.8 to 6.8 and
  // cross its top edge at 5.
  sc.Add<TextMesh>("wrapped", {0, 5.8f, 0})->SetText("ab cd");  // one line 1 high; wrapped, two
  sc.AddSprite("off", {0, 0, 0}, "well")->SetEnabled(false);
  sc.AddSprite("asleep", {0, -1, 0}, "well")->object().SetActive(false);
  world.StepFrames(1);
  std::map<std::string, bool> before;
  for (auto& [name, r] : sc.renderers) before[name] = r && r->isVisible();
  ASSERT_TRUE(before["edge"]);
  ASSERT_FALSE(before["outside"]);

  GetParam().change(sc);
  world.StepFrames(GetParam().frames);

  const Bounds view = cam->viewBounds();
  std::vector<std::string> flipped;
  for (auto& [name, r] : sc.renderers) {
    // A destroyed renderer counts as not visible, and the null check must come first. Disabled and
    // inactive ones count as not visible even when their bounds are in view.
    const bool fresh = r && r->isActiveAndEnabled() && view.Intersects2D(r->bounds());
    EXPECT_EQ(r && r->isVisible(), fresh) << name;
    const std::vector<bool>& said = sc.announced[name];
    // Two equal announcements in a row would mean that a change was reported twice, so neighbours
    // must differ.
    for (size_t i = 1; i < said.size(); ++i) EXPECT_NE(said[i], said[i - 1]) << name << " announced twice";
    // The last announcement must agree with the present state. A renderer that was never announced
    // must be invisible, and one destroyed while visible must have announced that it went.
    EXPECT_EQ(!said.empty() && said.back(), fresh) << name << " not announced";
    if (before[name] != fresh) flipped.push_back(name);
  }
  for (const std::string& name : GetParam().flips)
    EXPECT_NE(std::find(flipped.begin(), flipped.end(), name), flipped.end()) << name << " did not flip";
}

// The basic rows work as follows. Moving the camera by 0.2 puts the right edge at 9.09, past 8.95,
// so "outside" enters. Size 4 shrinks the view to 7.11 by 4, dropping "edge" and "child". Scaling
// "outside" by 3 makes it reach 0.15 to the left, to 8.85.
INSTANTIATE_TEST_SUITE_P(
    Table, VisibilityCache,
    ::testing::Values(
        VisibilityCase{"CameraMoves", [](VisibilityScene& s) { s.cam->transform().SetPosition({0.2f, 0, -10}); },
                       {"outside"}},
        VisibilityCase{"CameraZooms", [](VisibilityScene& s) { s.cam->orthographicSize = 4; }, {"edge", "child"}},
        VisibilityCase{"RendererMoves", [](VisibilityScene& s) { s.object("edge").transform().SetPosition({20, 0, 0}); },
                       {"edge"}},
        VisibilityCase{"RendererScales",
                       [](VisibilityScene& s) { s.object("outside").transform().SetLocalScale({3, 3, 1}); },
                       {"outside"}},
        VisibilityCase{"ParentMoves", [](VisibilityScene& s) { s.parent->transform().SetPosition({0, 5.1f, 0}); },
                       {"child", "grandchild"}},
        VisibilityCase{"ParentReparented",
                       [](VisibilityScene& s) {
                         Object* far = Object::Create("Far");
                         far->transform().SetPosition({0, 50, 0});
                         // With false the local position is kept instead of the world one. The
                         // child was at its parent's own position, local 0, so it jumps to y 50
                         // although its own numbers do not change.
                         s.object("child").transform().SetParent(&far->transform(), false);
                       },
                       {"child"}},
        VisibilityCase{"SpriteChangesPicture", [](VisibilityScene& s) { s.sprite("outside")->SetSprite("house"); },
                       {"outside"}},
        VisibilityCase{"SpriteChangesCollection",
                       [](VisibilityScene& s) {
                         // The picture's name stays the same and only the collection behind it
                         // changes, so noticing a new name is not enough.
                         s.sprite("outside")->SetSprite(
                             ParseSpriteCollection(R"({"name":"big","sprites":[{"name":"well","width":200}]})", "c"),
                             "well");
                       },
                       {"outside"}},
        VisibilityCase{"SpriteGetsCollection",
                       [](VisibilityScene& s) {
                         // The new collection also has its well at index 2, so the current choice
                         // stays valid while its size changes.
                         s.sprite("outside")->SetCollection(ParseSpriteCollection(
                             R"({"name":"big","sprites":[{"name":"a"},{"name":"b"},{"name":"well","width":200}]})", "d"));
                       },
                       {"outside"}},
        VisibilityCase{"SpriteFlips", [](VisibilityScene& s) { s.sprite("leaner")->SetFlipX(true); }, {"leaner"}},
        VisibilityCase{"SlicedSizeChanges", [](VisibilityScene& s) { s.sprite("outside")->SetDimensions({100, 100}); },
                       {"outside"}},
        VisibilityCase{"PackedSpriteChanges",
                       [](VisibilityScene& s) { s.object("packed").GetComponent<MixedSprite>()->SetSprite("house"); },
                       {"packed"}},
        VisibilityCase{"PackedSpriteFlips",
                       [](VisibilityScene& s) { s.object("packedlean").GetComponent<MixedSprite>()->SetFlipX(true); },
                       {"packedlean"}},
        VisibilityCase{"TextChanges", [](VisibilityScene& s) {
                         static_cast<TextMesh*>(s.renderers.at("text").get())->SetText("abcdefgh");
                       },
                       {"text"}},
        VisibilityCase{"TextSizeChanges", [](VisibilityScene& s) { s.text("text")->SetCharacterSize(4); }, {"text"}},
        VisibilityCase{"TextCutChanges", [](VisibilityScene& s) { s.text("cut")->SetMaxChars(0); }, {"cut"}},
        VisibilityCase{"TextWrapChanges", [](VisibilityScene& s) { s.text("wrapped")->SetWordWrapWidth(1); },
                       {"wrapped"}},
        VisibilityCase{"ScreenNarrows",
                       [](VisibilityScene& s) {
                         // With the width cut to 1000 pixels and the height kept at 1080, half the
                         // view is 5 * 1000 / 1080 = 4.63 wide, and x 8.80 falls outside.
                         s.cam->pixelWidthOverride = 1000;
                         s.cam->pixelHeightOverride = s.cam->pixelHeight();
                       },
                       {"edge"}},
        // The new parent's later move reaches the renderer under it.
        VisibilityCase{"NewParentMovesLater",
                       [](VisibilityScene& s) {
                         Object* holder = Object::Create("Holder");
                         s.object("edge").transform().SetParent(&holder->transform());
                         // This frame lets the camera's pass take in the new parent before it
                         // moves. Without it, the reparenting alone could account for the refresh.
                         s.world->StepFrames(1);
                         holder->transform().SetPosition({20, 0, 0});
                       },
                       {"edge"}},
        VisibilityCase{"MovedWhileDisabled",
                       [](VisibilityScene& s) {
                         s.renderers.at("edge")->SetEnabled(false);
                         // Frames run while the renderer is disabled, both before and after the
                         // move, so the move falls in a time when it is not tested. Enabling it
                         // must not bring back the bounds kept from before.
                         s.world->StepFrames(1);
                         s.object("edge").transform().SetPosition({20, 0, 0});
                         s.world->StepFrames(1);
                         s.renderers.at("edge")->SetEnabled(true);
                       },
                       {"edge"}},
        VisibilityCase{"MovedWhileInactive",
                       [](VisibilityScene& s) {
                         // The same idea through the object tree: the renderers themselves stay
                         // enabled, and it is their parent that is switched off, moved and
                         // switched on.
                         s.parent->SetActive(false);
                         s.world->StepFrames(1);
                         s.parent->transform().SetPosition({0, 50, 0});
                         s.world->StepFrames(1);
                         s.parent->SetActive(true);
                       },
                       {"child", "grandchild"}},
        VisibilityCase{"RendererDisabled", [](VisibilityScene& s) { s.renderers.at("edge")->SetEnabled(false); },
                       {"edge"}},
        VisibilityCase{"RendererEnabled", [](VisibilityScene& s) { s.renderers.at("off")->SetEnabled(true); },
                       {"off"}},
        VisibilityCase{"RendererCreated", [](VisibilityScene& s) { s.AddSprite("new", {0, 0, 0}, "well"); }, {}},
        VisibilityCase{"RendererDestroyed", [](VisibilityScene& s) { Destroy(&s.object("edge")); }, {"edge"}},
        VisibilityCase{"ObjectDeactivated", [](VisibilityScene& s) { s.parent->SetActive(false); }, {"child"}},
        VisibilityCase{"ObjectActivated", [](VisibilityScene& s) { s.object("asleep").SetActive(true); },
                       {"asleep"}},
        // A callback during the pass moves a renderer tested later in the same pass.
        VisibilityCase{"CallbackMovesAnother",
                       [](VisibilityScene& s) {
                         // Shifting the camera left by 0.2 puts the right edge at 8.69, so "edge"
                         // goes out and its callback moves the parent. The child is tested after
                         // it and must already be judged by the new position.
                         s.renderers.at("edge")->onBecameInvisible.push_back(
                             [&s] { s.parent->transform().SetPosition({0, 50, 0}); });
                         s.cam->transform().SetPosition({-0.2f, 0, -10});
                       },
                       {"edge", "child"}},
        // The same with the camera still: only the changed renderers are tested, and the one
        // the callback moves is later in the order, so it flips in the same pass.
        VisibilityCase{"CallbackMovesALaterOne",
                       [](VisibilityScene& s) {
                         s.renderers.at("edge")->onBecameInvisible.push_back(
                             [&s] { s.parent->transform().SetPosition({0, 50, 0}); });
                         s.object("edge").transform().SetPosition({20, 0, 0});
                       },
                       {"edge", "child", "grandchild"}},
        // One earlier in the order is tested again at the next frame.
        VisibilityCase{"CallbackMovesAnEarlierOne",
                       [](VisibilityScene& s) {
                         // The child's callback moves "edge", which was enabled earlier and so has
                         // had its turn in this pass. That is why this row runs two frames.
                         s.renderers.at("child")->onBecameInvisible.push_back(
                             [&s] { s.object("edge").transform().SetPosition({20, 0, 0}); });
                         s.parent->transform().SetPosition({0, 5.1f, 0});
                       },
                       {"edge", "child"},
                       2},
        // A renderer waiting to be tested is destroyed by an earlier one's callback.
        VisibilityCase{"CallbackDestroysAWaitingOne",
                       [](VisibilityScene& s) {
                         s.renderers.at("edge")->onBecameInvisible.push_back(
                             [&s] { DestroyImmediate(&s.object("child")); });
                         // A move of 0.01 leaves the child in view from 4.96, but makes it due for
                         // a test. The callback of "edge" then destroys it before its turn, so the
                         // pass must not touch it afterwards.
                         s.parent->transform().SetPosition({0, 5.01f, 0});
                         s.object("edge").transform().SetPosition({20, 0, 0});
                       },
                       {"edge", "child"}},
        VisibilityCase{"CallbackEnablesAnother",
                       [](VisibilityScene& s) {
                         // Enabling a renderer from a callback adds to the list while the pass is
                         // running. Two frames give the newcomer its turn.
                         s.renderers.at("edge")->onBecameInvisible.push_back(
                             [&s] { s.renderers.at("off")->SetEnabled(true); });
                         s.object("edge").transform().SetPosition({20, 0, 0});
                       },
                       {"edge", "off"},
                       2}),
    [](const auto& info) { return std::string(info.param.name); });

// Random changes of every kind the pass must notice, a few each frame, on renderers of all
// three kinds in a small tree: after each frame every renderer's visibility equals a fresh
// test against the view, and the frame's callbacks came in the order of Renderer::all().
TEST_F(WorldItemsTest, RandomChangesKeepVisibilityEqualToAFreshTest) {
  SpriteCollections::Add(ParseSpriteCollection(kBuildings, "a"));
  SpriteCollections::Add(ParseSpriteCollection(kLean, "lean"));
  // Both collections hold the same three names in the same order, but the second has other sizes.
  // Switching between them changes the bounds while name and index stay valid.
  const CollectionPtr collections[] = {
      ParseSpriteCollection(kBuildings, "b"),
      ParseSpriteCollection(R"({"name":"big","sprites":[{"name":"house","width":900},{"name":"tree.png"},
                               {"name":"well","width":200,"height":300}]})", "d")};
  const char* pictures[] = {"house", "tree.png", "well"};
  const char* packedPictures[] = {"house", "well", "lean"};
  const char* texts[] = {"", "a", "ab cd ef gh ij kl mn", "abcdefghijklmnopqrstuvwx", "x\ny"};

  for (unsigned seed : {1u, 2u, 3u}) {
    // The generator's output for a given seed is fixed by the C++ standard, and plain remainders
    // are used instead of library distributions, whose results may differ between implementations.
    // A failure message with seed and frame can thus be reproduced. The argument of pick must not
    // be 0.
    std::mt19937 rng(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto coin = [&] { return rng() % 2 == 0; };
    // Gives x from -12 to 12 and y from -8 to 8 in steps of 0.1. The view spans 8.89 and 5 at size
    // 5, so positions fall on both sides of its edges.
    auto anywhere = [&] {
      return Vec3(static_cast<float>(pick(241)) / 10 - 12, static_cast<float>(pick(161)) / 10 - 8, 0);
    };
    std::vector<Ref<Object>> objects;
    std::vector<Ref<Renderer>> renderers;
    // Shared with the callbacks, which the world may still raise after a failed check.
    auto heard = std::make_shared<std::vector<const Renderer*>>();
    // Adds one of the three renderer kinds with a random picture or text and attaches callbacks
    // that note the pointer in the shared list. The callbacks hold that list by shared pointer, so
    // it outlives this loop if a failed ASSERT leaves the test early.
    auto addRenderer = [&](Object* o) {
      Renderer* r = nullptr;
      switch (pick(3)) {
        case 0: {
          auto* s = o->AddComponent<Sprite>();
          s->SetCollection(collections[pick(2)]);
          s->SetSprite(pictures[pick(3)]);
          r = s;
          break;
        }
        case 1: {
          auto* sr = o->AddComponent<SpriteRenderer>();
          o->AddComponent<MixedSprite>()->SetSprite(packedPictures[pick(3)]);
          r = sr;
          break;
        }
        default: {
          auto* t = o->AddComponent<TextMesh>();
          t->SetText(texts[pick(5)]);
          r = t;
        }
      }
      r->onBecameVisible.push_back([heard, r] { heard->push_back(r); });
      r->onBecameInvisible.push_back([heard, r] { heard->push_back(r); });
      renderers.emplace_back(r);
    };
    auto addObject = [&] {
      // The empty check must come first, since picking from zero objects would divide by zero. A
      // chosen parent may have been destroyed already; its reference then gives null and the new
      // object becomes a root.
      Object* under = objects.empty() || pick(4) == 0 ? nullptr : objects[pick(objects.size())].get();
      Object* o = Object::Create("o" + std::to_string(objects.size()), under);
      o->transform().SetPosition(anywhere());
      objects.emplace_back(o);
      // One object in three gets no renderer, so the tree has plain parents whose moves matter
      // only through their children.
      if (pick(3) != 0) addRenderer(o);
    };
    for (int i = 0; i < 40; ++i) addObject();
    // Returns null when the pick has been destroyed or is about to be, so callers must check. The
    // lists are never shortened, and such picks become more common as the run goes on.
    auto anyObject = [&]() -> Object* {
      Object* o = objects[pick(objects.size())].get();
      return o && !o->destroying() ? o : nullptr;
    };
    auto anyRenderer = [&]() -> Renderer* { return renderers[pick(renderers.size())].get(); };

    for (int frame = 0; frame < 1000; ++frame) {
      const int changes = 1 + static_cast<int>(pick(4));
      for (int c = 0; c < changes; ++c) {
        Object* o = anyObject();
        Renderer* r = anyRenderer();
        // Four of the sixteen values go to the renderer's own settings, since these have the most
        // variants; the others cover transforms, enabling, the tree and the camera.
        switch (pick(16)) {
          case 0: if (o) o->transform().SetPosition(anywhere()); break;
          case 1: if (o) o->transform().Translate({static_cast<float>(pick(5)) * 0.1f - 0.2f, 0.1f, 0}); break;
          case 2: if (o) o->transform().SetLocalScale({0.5f + static_cast<float>(pick(4)), 1, 1}); break;
          case 3: if (o) o->transform().SetLocalEulerAngles({0, 0, static_cast<float>(pick(4)) * 30}); break;
          case 4:
          case 5:
          case 6:
          case 7:
            // A dynamic_cast of a null pointer gives null, so a destroyed renderer falls through
            // all three branches and nothing happens.
            if (auto* s = dynamic_cast<Sprite*>(r)) {
              switch (pick(5)) {
                case 0: s->SetSprite(pictures[pick(3)]); break;
                case 1: s->SetCollection(collections[pick(2)]); break;
                case 2: s->SetFlipX(!s->flipX()); break;
                case 3: s->SetFlipY(!s->flipY()); break;
                default: s->SetDimensions(coin() ? Vec2{} : Vec2{static_cast<float>(pick(800)), 300});
              }
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
              switch (pick(3)) {
                // The component is there to be found because addRenderer puts a MixedSprite beside
                // each SpriteRenderer.
                case 0: sr->GetComponent<MixedSprite>()->SetSprite(packedPictures[pick(3)]); break;
                case 1: sr->SetFlipX(!sr->flipX()); break;
                default: sr->SetFlipY(!sr->flipY());
              }
            } else if (auto* t = dynamic_cast<TextMesh*>(r)) {
              switch (pick(4)) {
                case 0: t->SetText(texts[pick(5)]); break;
                case 1: t->SetCharacterSize(static_cast<float>(1 + pick(4))); break;
                // Gives 0, 4, 8 or 12 characters, where 0 means no limit. In the same way a wrap
                // width of 0 turns wrapping off.
                case 2: t->SetMaxChars(static_cast<int>(pick(4) * 4)); break;
                default: t->SetWordWrapWidth(static_cast<float>(pick(3) * 2));
              }
            }
            break;
          case 8: if (r) r->SetEnabled(!r->enabled()); break;
          case 9: if (o) o->SetActive(!o->activeSelf()); break;
          case 10:
            // A new parent from within the object's own subtree would close a loop in the tree, so
            // such a pick is skipped. A null pick makes the object a root, and the coin decides
            // whether its world position is kept.
            if (Object* to = anyObject(); o && (!to || !to->transform().IsChildOf(&o->transform())))
              o->transform().SetParent(to ? &to->transform() : nullptr, coin());
            break;
          case 11: if (o) o->transform().SetAsFirstSibling(); break;
          // Destruction is held down to one pick in 64, a sixteenth times a quarter, while new
          // objects come at one in 16, so the tree does not run empty.
          case 12: if (o && pick(4) == 0) DestroyImmediate(o); break;
          case 13: addObject(); break;
          case 14:
            if (pick(4) == 0) cam->transform().SetPosition({static_cast<float>(pick(5)) - 2, 0, -10});
            break;
          default:
            if (pick(4) == 0) cam->orthographicSize = 4 + static_cast<float>(pick(3));
        }
      }
      // Disabling or destroying may raise callbacks at once, outside the pass. Clearing the list
      // here leaves only those of the coming frame for the order check.
      heard->clear();
      world.StepFrames(1);

      const Bounds view = cam->viewBounds();
      for (const Ref<Renderer>& ref : renderers) {
        Renderer* r = ref.get();
        if (!r) continue;
        const bool fresh = r->isActiveAndEnabled() && view.Intersects2D(r->bounds());
        // A fatal check, because one wrong flag usually carries over into the following frames and
        // would flood the output.
        ASSERT_EQ(r->isVisible(), fresh) << "seed " << seed << " frame " << frame << " " << r->object().transform().Path();
      }
      const std::vector<Renderer*>& all = Renderer::all();
      std::size_t last = 0;
      for (std::size_t i = 0; i < heard->size(); ++i) {
        // Pointers in the list are compared and not followed, so this works whatever became of the
        // renderer. One that is missing from the list gives at equal to the size and fails the
        // next check.
        const std::size_t at =
            static_cast<std::size_t>(std::find(all.begin(), all.end(), (*heard)[i]) - all.begin());
        ASSERT_LT(at, all.size()) << "seed " << seed << " frame " << frame;
        if (i > 0) {
          // Strictly greater also rules out the same renderer being heard twice in one frame.
          ASSERT_GT(at, last) << "seed " << seed << " frame " << frame << ": callbacks out of order";
        }
        last = at;
      }
    }
    // Callbacks come off first so that tearing down the tree does not report anything. Destroying
    // a root takes its children with it, and their references then read as null, which the loop
    // skips. Each seed thus starts without objects from the one before.
    for (const Ref<Renderer>& ref : renderers)
      if (Renderer* r = ref.get()) r->onBecameVisible.clear(), r->onBecameInvisible.clear();
    for (const Ref<Object>& o : objects)
      if (o && !o->parent()) DestroyImmediate(o.get());
  }
}

TEST(TextMeshTest, WrapCutAndMeasure) {
  testing::World world;
  auto* t = Object::Create("Tip")->AddComponent<TextMesh>();
  t->SetCharacterSize(2);  // 1 unit a character, 2 a line
  t->SetText("hello big world");
  // Fifteen characters on one line make 15 by 2. Wrapping at 9 fits "hello big", exactly nine
  // characters, and moves "world" to a second line, so the size becomes 9 by 4.
  EXPECT_EQ(t->MeasuredSize(), Vec2(15, 2));
  t->SetWordWrapWidth(9);
  EXPECT_EQ(t->FormattedText(), "hello big\nworld");
  EXPECT_EQ(t->MeasuredSize(), Vec2(9, 4));
  t->SetMaxChars(7);
  // The limit applies to the wrapped text and cuts inside a word: seven characters, space
  // included, leave "hello b" and no second line.
  EXPECT_EQ(t->FormattedText(), "hello b");
  t->SetMaxChars(0);
  t->SetWordWrapWidth(0);
  t->SetText("\xC3\xA9t\xC3\xA9\nx");  // two-byte letters count once
  // Three letters in five bytes must measure 3 wide, so the width counts characters and not bytes.
  // The line break adds the second line, 4 high.
  EXPECT_EQ(t->MeasuredSize(), Vec2(3, 4));
}

// ---- clickable items ----

TEST_F(WorldItemsTest, TapPressDragAndHoverEvents) {
  Object* o = Object::Create("Shop");
  o->AddComponent<BoxCollider2D>()->size = {2, 2};
  auto* item = o->AddComponent<ClickableItem>();
  std::vector<std::string> log;
  // Adding under the same key replaces the earlier handler, so three rounds leave one click in the
  // log.
  for (int i = 0; i < 3; ++i) item->OnClick.Add("once", [&] { log.push_back("click"); });
  item->OnDown.Add([&] { log.push_back(ClickableItem::pressed() == item ? "down(pressed)" : "down"); });
  item->OnRelease.Add([&] { log.push_back("release"); });
  item->OnUp.Add([&] { log.push_back("up"); });
  item->OnMove.Add([&] { log.push_back("move"); });
  item->OnHoverOver.Add([&] { log.push_back("over"); });
  item->OnHoverOut.Add([&] { log.push_back("out"); });

  Vec2 on = Screen({0, 0, 0}), off = Screen({4, 0, 0});
  WorldInput::Press(on);
  WorldInput::Release(on);
  // Pressing counts as arriving, so "over" comes first. The item is already set as pressed when
  // OnDown runs. On lifting over the same item, release and up come before the click, and the
  // pressed item is cleared by the end.
  EXPECT_EQ(log, (std::vector<std::string>{"over", "down(pressed)", "release", "up", "click"}));
  EXPECT_EQ(ClickableItem::pressed(), nullptr);

  log.clear();
  WorldInput::Press(on);
  WorldInput::Move(off);
  WorldInput::Release(off);  // lifted elsewhere: released, not clicked
  // No "over" this time, because the pointer is still on the item from the first tap. Moving off
  // gives "out" before "move", and lifting there gives neither up nor click.
  EXPECT_EQ(log, (std::vector<std::string>{"down(pressed)", "out", "move", "release"}));

  log.clear();
  WorldInput::Hover(on);
  WorldInput::Hover(on);
  WorldInput::Hover(off);
  // Staying on the item does not raise "over" again; only the change counts.
  EXPECT_EQ(log, (std::vector<std::string>{"over", "out"}));

  log.clear();
  // The gate is a static flag shared by the whole process, so it has to be set back below or later
  // tests would get no world input. While it is closed not even hover events come through.
  InputGate::worldUi = false;
  WorldInput::Press(on);
  WorldInput::Release(on);
  EXPECT_TRUE(log.empty());
  InputGate::worldUi = true;
  item->OnClick.Remove("once");
  WorldInput::Press(on);
  WorldInput::Release(on);
  // Removing the key takes away the click handler alone; the other events still run in their usual
  // order.
  EXPECT_EQ(log, (std::vector<std::string>{"over", "down(pressed)", "release", "up"}));
}

TEST_F(WorldItemsTest, AThrowingTapHandlerIsLoggedWithThePathAndTheOthersStillRun) {
  LogCapture capture;
  Object* town = Object::Create("Town");
  Object* o = Object::Create("Shop", town);
  o->AddComponent<BoxCollider2D>()->size = {2, 2};
  auto* item = o->AddComponent<ClickableItem>();
  std::vector<std::string> log;
  item->OnClick.Add([] { throw std::runtime_error("no stock"); });
  item->OnClick.Add("sound", [&] { log.push_back("click"); });
  item->OnUp.Add([&] { log.push_back("up"); });
  Vec2 on = Screen({0, 0, 0});
  // Two taps show that a handler that throws stays attached and does not stop those after it:
  // "click" is logged both times. The exception must not leave the input call either.
  for (int tap = 0; tap < 2; ++tap) {
    EXPECT_NO_THROW(WorldInput::Press(on));
    EXPECT_NO_THROW(WorldInput::Release(on));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"up", "click", "up", "click"}));
  // The message carries the object's full path from the root and the exception's text. A handler
  // added with a key is named by it instead when the event has no source object.
  EXPECT_TRUE(capture.Contains("world event handler on Town/Shop failed: no stock", LogLevel::Error));
  // Without a source object the handler's failure is still logged.
  WorldEvent bare;
  bare.Add("refresh", [] { throw std::logic_error("stale"); });
  EXPECT_NO_THROW(bare.Raise());
  EXPECT_TRUE(capture.Contains("world event handler \"refresh\" failed: stale", LogLevel::Error));
}

TEST_F(WorldItemsTest, FrontItemTakesTheTapAndChildColliderCounts) {
  Object* back = Object::Create("Back");
  back->AddComponent<BoxCollider2D>()->size = {4, 4};
  back->AddComponent<ClickableItem>();
  Object* front = Object::Create("Front");
  front->transform().SetPosition({0, 0, -1});
  // The item sits on the parent and its only collider on a child, so the hit has to be traced up
  // the tree to find it.
  auto* frontItem = front->AddComponent<ClickableItem>();
  Object::Create("Hit", front)->AddComponent<BoxCollider2D>()->size = {1, 1};
  EXPECT_EQ(WorldInput::ItemAt(Screen({0, 0, 0})), frontItem);
  // At x 1.5 the point is outside the front collider, which reaches 0.5, but inside the back one,
  // which reaches 2.
  EXPECT_EQ(WorldInput::ItemAt(Screen({1.5f, 0, 0})), back->GetComponent<ClickableItem>());
  frontItem->SetEnabled(false);
  // The front collider is still there and still hit first, but its item is disabled, so the search
  // goes on to the one behind.
  EXPECT_EQ(WorldInput::ItemAt(Screen({0, 0, 0})), back->GetComponent<ClickableItem>());
}

// ---- clip animation ----

TEST(ClipAnimationTest, PlaysCurvesByNameAndFinishes) {
  testing::World world;
  Object* o = Object::Create("Window");
  auto* anim = o->AddComponent<ClipAnimation>();
  AnimationClip entrance{"Entrance", 1, false, {}};
  // A curve named after a transform property drives that property. The name "alpha" has no such
  // target here, and its value is read back through Value().
  entrance.curves["localScale.x"] = Curve::Linear(0, 0, 1, 1);
  entrance.curves["alpha"] = Curve::Linear(0, 0, 1, 0.5f);
  anim->AddClip(entrance);
  std::vector<std::string> finished;
  anim->onFinished.push_back([&](const std::string& n) { finished.push_back(n); });
  EXPECT_FALSE(anim->Play("Exit"));
  // Play without a name starts the clip that was added. An unknown name returns false and starts
  // nothing.
  ASSERT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("Entrance"));
  anim->speed = 2;
  world.StepFrames(6);  // 0.2 s at double speed
  // Six frames of 1/30 s at double speed put the clip at 0.4 s. The scale curve gives 0.4 there,
  // and the alpha curve, rising to 0.5, gives 0.4 * 0.5 = 0.2.
  EXPECT_NEAR(o->transform().localScale().x, 0.4f, 1e-4);
  EXPECT_NEAR(anim->Value("alpha"), 0.2f, 1e-4);
  world.Advance(0.5);
  // Another 0.5 s adds 1 s of clip time, past the end at 1 s. The clip stops, its last values stay
  // applied, and the finish callback runs once. The length reported below is the clip's own and
  // ignores the speed.
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 1);
  EXPECT_EQ(finished, std::vector<std::string>{"Entrance"});
  EXPECT_FLOAT_EQ(anim->ClipLength("Entrance"), 1);
}

// Renderers leave all() when disabled or destroyed, in any number and order, and the rest keep
// their enable order; one enabled again comes last.
TEST_F(WorldItemsTest, AllKeepsEnableOrderAcrossDisablesAndDestroys) {
  // Renderers that were already listed before this test are skipped by starting at this index, so
  // the names cover only those made here.
  const std::size_t base = Renderer::all().size();
  std::vector<SpriteRenderer*> made;
  for (int i = 0; i < 8; ++i) made.push_back(Object::Create("r" + std::to_string(i))->AddComponent<SpriteRenderer>());
  world.StepFrames(1);
  made[1]->SetEnabled(false);
  made[4]->SetEnabled(false);
  DestroyImmediate(&made[6]->object());
  made[1]->SetEnabled(true);
  auto names = [base] {
    std::string out;
    const std::vector<Renderer*>& all = Renderer::all();
    for (std::size_t i = base; i < all.size(); ++i) out += all[i]->object().name() + " ";
    return out;
  };
  // Taking out 1, 4 and 6 leaves 0, 2, 3, 5 and 7 in their old order. Renderer 1 was enabled again
  // and therefore stands last, not in its former place.
  EXPECT_EQ(names(), "r0 r2 r3 r5 r7 r1 ");
  made[0]->SetEnabled(false);
  made[7]->SetEnabled(false);
  Destroy(&made[3]->object());
  // Destroy takes effect with the frame, unlike DestroyImmediate above, so a step is needed before
  // r3 has left the list.
  world.StepFrames(1);
  EXPECT_EQ(names(), "r2 r5 r1 ");
}

// Colliders switched off or destroyed by the hundred, in any order, leave the queries and the
// list of colliders; the rest keep their enable order, and one enabled again comes last.
TEST_F(WorldItemsTest, CollidersKeepEnableOrderAcrossManyDisablesAndDestroys) {
  std::vector<BoxCollider2D*> made;
  for (int i = 0; i < 300; ++i) {
    auto* c = Object::Create("c" + std::to_string(i))->AddComponent<BoxCollider2D>();
    c->size = {2, 2};
    made.push_back(c);
  }
  auto names = [](const std::vector<Collider2D*>& list) {
    std::string out;
    for (const Collider2D* c : list) out += c->object().name() + " ";
    return out;
  };
  auto expect = [&](const std::vector<int>& order) {
    std::string out;
    for (int i : order) out += "c" + std::to_string(i) + " ";
    return out;
  };
  // All but a few, from the back, the front and the middle; one of them again.
  for (int i = 299; i >= 150; --i)
    if (i != 200) made[static_cast<std::size_t>(i)]->SetEnabled(false);
  for (int i = 0; i < 148; ++i) DestroyImmediate(&made[static_cast<std::size_t>(i)]->object());
  made[250]->SetEnabled(true);
  // All boxes lie on the origin, so the point query returns each enabled one in list order. The
  // second check reads the list itself, which must agree with the query.
  EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0})), expect({148, 149, 200, 250}));
  EXPECT_EQ(names(Physics2D::colliders()), expect({148, 149, 200, 250}));
  // One more disable after the large batch checks that the list is still kept up properly once it
  // has been compacted.
  made[149]->SetEnabled(false);
  EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0})), expect({148, 200, 250}));
  // With all boxes at the same depth the ray meets all three that are left, and the limit of 0
  // leaves the hits uncut.
  EXPECT_EQ(Physics2D::GetRayIntersectionAll({{0, 0, -10}, {0, 0, 1}}, 100, 0).size(), 3u);
  EXPECT_EQ(names(Physics2D::colliders()), expect({148, 200, 250}));
}

}  // namespace
}  // namespace engine::world
