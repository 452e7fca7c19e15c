/*
 * Parses JSON templates, instantiates them in a test world and checks the resulting objects, or
 * the error text when something is wrong. Label and Button supply reflected fields of many kinds,
 * references and a setter, and they write their Awake and OnEnable calls to a shared log, so tests
 * can check order as well as values. Shape errors are expected from Template::Parse, while unknown
 * types, fields, references and nested templates are expected to fail later, in Instantiate.
 * Failed builds are checked by counting objects before and after.
 */
#include "engine/assets/instantiate.h"

#include <map>

#include <gtest/gtest.h>

#include "asset_fixtures.h"
#include "engine/testing/world.h"

namespace engine::assets {
namespace {

// Components have no route to the fixture, so they log through this pointer. It is null outside
// the Templates fixture, which is why each use tests it first.
std::vector<std::string>* g_log = nullptr;

enum class Align { Left, Center, Right };

struct Label : Component {
  std::string text;
  int fontSize = 20;
  float alpha = 1;
  double weight = 0;
  bool bold = false;
  Align align = Align::Left;
  Vec2 pivot;
  Vec3 offset;
  Color color;
  std::vector<std::string> lines;
  Ref<Object> target;
  Ref<Label> buddy;
  // Captured inside Awake, so it shows whether the reference was already resolved at that moment;
  // checking target afterwards could not tell.
  std::string targetNameAtAwake;

  void Awake() override {
    targetNameAtAwake = target ? target->name() : "";
    if (g_log) g_log->push_back("Awake " + object().name());
  }
  void OnEnable() override {
    if (g_log) g_log->push_back("OnEnable " + object().name());
  }
};
BM_FIELDS(Label, text, fontSize, alpha, weight, bold, align, pivot, offset, color, lines, target, buddy)

struct Button : Component {
  Ref<Label> caption;
  std::vector<Ref<Object>> targets;
  std::string spriteName;
  // The prefix proves that the setter ran: "btn_ok" must come out as "sprite:btn_ok", which a
  // plain store into the member would not give.
  void SetSpriteName(const std::string& s) { spriteName = "sprite:" + s; }
  void Awake() override {
    if (g_log) g_log->push_back("Awake " + object().name());
  }
};
// spriteName is not reflected; templates reach it through the "sprite" field that the fixture
// registers.
BM_FIELDS(Button, caption, targets)

class Templates : public ::testing::Test {
 protected:
  Templates() {
    g_log = &log;
    registry.Register<Label>("Label");
    registry.Register<Button>("Button").Field("sprite", &Button::SetSpriteName);
    registry.RegisterEnum<Align>({{"Left", Align::Left}, {"Center", Align::Center}, {"Right", Align::Right}});
  }
  // Members are destroyed in reverse order, so log goes before world. Clearing the pointer first
  // keeps a component that runs during the world's teardown from writing to a destroyed vector.
  ~Templates() override { g_log = nullptr; }

  // A parse failure is recorded without stopping the test and yields null, so callers that
  // dereference the result directly must pass valid JSON. The default path also matters: it
  // appears in expected error texts, and the self-nesting test names it as its own child.
  TemplatePtr Parse(const std::string& json, const std::string& path = "views/Test.prefab") {
    Result<TemplatePtr> t = Template::Parse(json, path);
    EXPECT_TRUE(t.ok()) << t.error();
    return t.ok() ? *t : nullptr;
  }

  engine::testing::World world;
  ComponentRegistry registry;
  std::vector<std::string> log;
};

TEST_F(Templates, BuildsTheTreeWithTransformsFlagsAndFields) {
  // Vectors are written both as arrays and as objects with named members, and some leave parts
  // out: "offset" has no z, and Footer's position has two numbers. The checks below expect 0 for
  // the omitted z in both.
  TemplatePtr t = Parse(R"({
    "name": "Shop", "tag": "Window", "layer": 5,
    "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": {"x": 2, "y": 2, "z": 1},
    "components": [{"type": "Label", "text": "Hello", "fontSize": 32, "alpha": 0.5, "weight": 2.25,
                    "bold": true, "align": "Center", "pivot": [0.5, 1], "offset": {"x": 4, "y": 5},
                    "color": [1, 0, 0], "lines": ["a", "b"], "target": "@Body/Icon"}],
    "children": [
      {"name": "Body", "children": [{"name": "Icon", "active": false}]},
      {"name": "Footer", "position": [0, -10]}
    ]})");
  Object* parent = Object::Create("UI Root");
  Result<Object*> r = Instantiate(*t, parent, registry);
  ASSERT_TRUE(r.ok()) << r.error();
  Object* shop = *r;
  EXPECT_EQ(shop->parent(), parent);
  EXPECT_EQ(shop->name(), "Shop");
  EXPECT_EQ(shop->tag(), "Window");
  EXPECT_EQ(shop->layer(), 5);
  EXPECT_EQ(shop->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(shop->transform().localEulerAngles().z, 90, 1e-3);
  EXPECT_EQ(shop->transform().localScale(), Vec3(2, 2, 1));
  ASSERT_EQ(shop->transform().childCount(), 2);
  EXPECT_EQ(shop->Find("Footer")->transform().localPosition(), Vec3(0, -10, 0));
  Object* icon = shop->Find("Body/Icon");
  ASSERT_TRUE(icon);
  EXPECT_FALSE(icon->activeSelf());

  auto* label = shop->GetComponent<Label>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "Hello");
  EXPECT_EQ(label->fontSize, 32);
  EXPECT_FLOAT_EQ(label->alpha, 0.5f);
  EXPECT_DOUBLE_EQ(label->weight, 2.25);
  EXPECT_TRUE(label->bold);
  EXPECT_EQ(label->align, Align::Center);
  EXPECT_EQ(label->pivot, Vec2(0.5f, 1));
  EXPECT_EQ(label->offset, Vec3(4, 5, 0));
  // The template gives three numbers, so the alpha of 1 comes from the default.
  EXPECT_EQ(label->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(label->lines, (std::vector<std::string>{"a", "b"}));
  // "@Body/Icon" is a path from the template's root, without the root's own name. It must also
  // find an object that is inactive.
  EXPECT_EQ(label->target.get(), icon);
}

TEST_F(Templates, FieldsAreSetBeforeAwakeAndOnlyActiveObjectsWake) {
  // The label refers forward to an object defined after it; Awake already sees it.
  TemplatePtr t = Parse(R"({
    "name": "Root",
    "components": [{"type": "Label", "target": "@Later"}],
    "children": [
      {"name": "Hidden", "active": false, "components": [{"type": "Label"}]},
      {"name": "Later", "components": [{"type": "Button"}]}
    ]})");
  Result<Object*> r = Instantiate(*t, nullptr, registry);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ((*r)->GetComponent<Label>()->targetNameAtAwake, "Later");
  // The order shows that waking goes object by object: Root gets both Awake and OnEnable before
  // Later wakes. Later has no OnEnable entry because Button doesn't override it, and Hidden is
  // absent because it is inactive.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake Root", "OnEnable Root", "Awake Later"}));
  EXPECT_EQ((*r)->parent(), nullptr);
  // A null parent places the new object at the top level of the active scene.
  EXPECT_EQ(world.app().activeScene().Find("Root"), *r);
}

TEST_F(Templates, ReferencesPickComponentsByFieldTypeOrByName) {
  TemplatePtr t = Parse(R"({
    "name": "Root",
    "components": [{"type": "Button", "caption": "@Caption", "targets": ["@", "@Caption", null],
                    "sprite": "btn_ok"}],
    "children": [{"name": "Caption",
                  "components": [{"type": "Button"}, {"type": "Label", "buddy": "@Caption#Label"}]}]
  })");
  Result<Object*> r = Instantiate(*t, nullptr, registry);
  ASSERT_TRUE(r.ok()) << r.error();
  auto* button = (*r)->GetComponent<Button>();
  Object* caption = (*r)->Find("Caption");
  // The Caption object carries a Button first and a Label second. A plain "@Caption" must
  // therefore choose by the field's type, Ref<Label>, and not take the first component.
  EXPECT_EQ(button->caption.get(), caption->GetComponent<Label>());
  ASSERT_EQ(button->targets.size(), 3u);
  // A bare "@" means the template's root itself. In a list of object references, the same
  // "@Caption" that gave a Label above gives the object.
  EXPECT_EQ(button->targets[0].get(), *r);
  EXPECT_EQ(button->targets[1].get(), caption);
  EXPECT_EQ(button->targets[2], nullptr);
  EXPECT_EQ(button->spriteName, "sprite:btn_ok");
  // The "#Label" suffix names the component type explicitly, and the reference may point back at
  // the component that holds it.
  EXPECT_EQ(caption->GetComponent<Label>()->buddy.get(), caption->GetComponent<Label>());
}

TEST_F(Templates, NestedTemplatesResolveThroughABundleWithOverridesAndTheirOwnReferences) {
  BundlePtr bundle = testing::MakeBundle({
      {"views/Item.prefab", R"({"name": "Item", "position": [5, 5, 0],
          "components": [{"type": "Label", "target": "@Icon", "text": "item"}],
          "children": [{"name": "Icon"}]})"},
      {"views/List.prefab", R"({"name": "List",
          "components": [{"type": "Button", "caption": "@First#Label"}],
          "children": [{"template": "views/Item.prefab", "name": "First", "position": [0, 1, 0]},
                       {"template": "views/Item.prefab"}]})"},
  });
  auto list = bundle->LoadAssetAs<TemplateAsset>("views/List.prefab");
  ASSERT_TRUE(list.ok()) << list.error();
  // The bundle's template source turns a "template" path into a parsed template; the List template
  // can't be built without one because both of its children are nested.
  Result<Object*> r = Instantiate(*(*list)->get(), nullptr, registry, bundle->templates());
  ASSERT_TRUE(r.ok()) << r.error();
  Object* first = (*r)->Find("First");
  Object* second = (*r)->Find("Item");
  ASSERT_TRUE(first && second);
  // The node's own position [0, 1, 0] replaces the nested root's [5, 5, 0]. The second child gives
  // no name or position, so it keeps Item and [5, 5, 0].
  EXPECT_EQ(first->transform().localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(second->transform().localPosition(), Vec3(5, 5, 0));
  // "@Icon" inside the nested template is relative to that instance's own root.
  EXPECT_EQ(first->GetComponent<Label>()->target.get(), first->Find("Icon"));
  EXPECT_EQ(second->GetComponent<Label>()->target.get(), second->Find("Icon"));
  // The outer template refers to the instance by its overriding name, "@First#Label", so the
  // override must be in place when the reference is resolved.
  EXPECT_EQ((*r)->GetComponent<Button>()->caption.get(), first->GetComponent<Label>());
}

TEST_F(Templates, ErrorsLeaveNothingInTheSceneAndNameTemplateAndObject) {
  // Loop and Loop2 nest each other, so neither can be finished. Broken is well-formed JSON whose
  // component type is unknown, so its fault shows up only when it is built as a nested template.
  BundlePtr bundle = testing::MakeBundle({
      {"views/Loop.prefab", R"({"children": [{"template": "views/Loop2.prefab"}]})"},
      {"views/Loop2.prefab", R"({"children": [{"template": "views/Loop.prefab"}]})"},
      {"views/Broken.prefab", R"({"name": "Broken", "children": [{"name": "X", "components": [{"type": "Nope"}]}]})"},
  });
  // Every fragment must occur in the error for its JSON. The integer 3000000000 is chosen to
  // exceed the 32-bit maximum of 2147483647, and the "@" caption fails because the root W has a
  // Button but no Label.
  struct Case {
    const char* json;
    std::vector<std::string> fragments;
  } cases[] = {
      {R"({"name": "W", "children": [{"name": "Panel", "children": [{"name": "Btn", "components": [{"type": "Labell"}]}]}]})",
       {"views/Test.prefab", "W/Panel/Btn", "unknown component type \"Labell\""}},
      {R"({"name": "W", "components": [{"type": "Label", "colour": [1, 1, 1]}]})",
       {"views/Test.prefab", "W", "Label has no field \"colour\""}},
      {R"({"name": "W", "components": [{"type": "Label", "fontSize": "big"}]})",
       {"W", "Label.fontSize", "expected an integer"}},
      {R"({"name": "W", "components": [{"type": "Label", "fontSize": 3000000000}]})",
       {"Label.fontSize", "out of range"}},
      {R"({"name": "W", "components": [{"type": "Label", "offset": [1]}]})", {"Label.offset", "expected [x, y, z]"}},
      {R"({"name": "W", "components": [{"type": "Label", "align": "Middle"}]})",
       {"Label.align", "unknown enum name \"Middle\""}},
      {R"({"name": "W", "components": [{"type": "Label", "lines": ["a", 2]}]})", {"Label.lines", "element 1"}},
      {R"({"name": "W", "children": [{"name": "A", "components": [{"type": "Label", "target": "@A/Missing"}]}]})",
       {"W/A", "Label.target", "missing reference \"@A/Missing\""}},
      {R"({"name": "W", "components": [{"type": "Label", "target": "A"}]})", {"Label.target", "expected a reference"}},
      {R"({"name": "W", "components": [{"type": "Button", "caption": "@"}]})",
       {"Button.caption", "missing reference", "Label"}},
      {R"({"name": "W", "components": [{"type": "Button"}, {"type": "Label", "buddy": "@#Button"}]})",
       {"Label.buddy", "a Button is not a Label"}},
      {R"({"name": "W", "components": [{"type": "Label", "buddy": "@#Nothing"}]})",
       {"Label.buddy", "unknown component type \"Nothing\""}},
      {R"({"name": "W", "children": [{"name": "N", "template": "views/Gone.prefab"}]})",
       {"W/N", "nested template \"views/Gone.prefab\"", "no asset"}},
      {R"({"name": "W", "children": [{"template": "views/Broken.prefab"}]})",
       {"views/Test.prefab: W/Broken: views/Broken.prefab: Broken/X", "unknown component type \"Nope\""}},
      {R"({"name": "W", "children": [{"template": "views/Loop.prefab"}]})",
       {"nested template cycle", "views/Loop.prefab -> views/Loop2.prefab -> views/Loop.prefab"}},
  };
  Object* parent = Object::Create("UI Root");
  // Counted after the parent is created, so the same number must hold after each failed case.
  int before = testing::CountObjects();
  for (auto& c : cases) {
    TemplatePtr t = Parse(c.json);
    // These templates must all parse; their faults are meant to surface in Instantiate. Stopping
    // here also avoids dereferencing null on the next line.
    ASSERT_TRUE(t) << c.json;
    Result<Object*> r = Instantiate(*t, parent, registry, bundle->templates());
    ASSERT_FALSE(r.ok()) << c.json;
    // For a nested failure the message chains both levels, outer path and object first, then inner
    // path and object. The unnamed outer node appears as W/Broken, taking the nested root's name.
    for (auto& f : c.fragments) EXPECT_NE(r.error().find(f), std::string::npos) << c.json << "\n" << r.error();
    EXPECT_EQ(testing::CountObjects(), before) << c.json;
    EXPECT_EQ(parent->transform().childCount(), 0) << c.json;
  }
  // Checked once after the loop, as the log gathers entries from all the cases. Several of them
  // contain valid components before or beside the faulty part, so an early wake would show.
  EXPECT_TRUE(log.empty()) << "nothing may wake from a failed instantiation";
}

TEST_F(Templates, SelfNestingTemplateIsACycle) {
  TemplatePtr t = Parse(R"({"name": "A", "children": [{"template": "views/Test.prefab"}]})");
  // The source always hands back the template that is being built, so without cycle detection the
  // nesting would never end. The template's path, set by Parse's default, equals the path it
  // nests.
  TemplateSource source = [&](const std::string&) -> Result<TemplatePtr> { return t; };
  int before = testing::CountObjects();
  Result<Object*> r = Instantiate(*t, nullptr, registry, source);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("cycle"), std::string::npos) << r.error();
  // With no parent to inspect, the object count is what shows that nothing was left behind.
  EXPECT_EQ(testing::CountObjects(), before);
}

TEST_F(Templates, NestedTemplateWithoutASourceIsAnError) {
  TemplatePtr t = Parse(R"({"children": [{"template": "views/Other.prefab"}]})");
  // The source argument is optional, and templates without nested nodes build without it. This one
  // needs it, so the call must return an error.
  Result<Object*> r = Instantiate(*t, nullptr, registry);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("no template source"), std::string::npos) << r.error();
}

TEST_F(Templates, InactiveParentDefersAwake) {
  TemplatePtr t = Parse(R"({"name": "Popup", "components": [{"type": "Label"}]})");
  Object* parent = Object::Create("Hidden");
  parent->SetActive(false);
  Result<Object*> r = Instantiate(*t, parent, registry);
  ASSERT_TRUE(r.ok()) << r.error();
  // Popup itself is active, but its parent is not, so instantiation succeeds while Awake and
  // OnEnable wait.
  EXPECT_TRUE(log.empty());
  parent->SetActive(true);
  // Activating the parent delivers both delayed calls, Awake before OnEnable.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake Popup", "OnEnable Popup"}));
}

TEST_F(Templates, DisabledComponentWakesWithoutEnable) {
  TemplatePtr t = Parse(R"({"name": "P", "components": [{"type": "Label", "enabled": false}]})");
  Result<Object*> r = Instantiate(*t, nullptr, registry);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FALSE((*r)->GetComponent<Label>()->enabled());
  // Disabling a component holds back OnEnable only; Awake depends on the object being active.
  EXPECT_EQ(log, std::vector<std::string>{"Awake P"});
}

// Only table is reflected. The other two members are reachable from a template solely through the
// setters registered in the test.
struct Tinted : Component {
  Color tint;
  int clicks = 0;
  std::map<std::string, int> table;  // reflected for dumps; templates cannot set it
};
BM_FIELDS(Tinted, table)

TEST_F(Templates, CustomSettersTakeConvertedOrRawValues) {
  // Field<Color> converts the JSON value first and passes the setter a finished Color. RawField
  // passes the JSON itself, so its setter must check the type and report a mismatch through the
  // returned Status.
  registry.Register<Tinted>("Tinted")
      .Field<Color>("tint", [](Tinted& t, Color c) { t.tint = c; })
      .RawField("clicks", [](Tinted& t, const Json& j, const FieldContext&) -> Status {
        if (!j.is_string()) return Error{"expected a count as text"};
        t.clicks = static_cast<int>(j.get<std::string>().size());
        return {};
      });
  TemplatePtr ok = Parse(R"({"components": [{"type": "Tinted", "tint": {"r": 0, "a": 0.5}, "clicks": "xxx"}]})");
  Result<Object*> r = Instantiate(*ok, nullptr, registry);
  ASSERT_TRUE(r.ok()) << r.error();
  auto* t = (*r)->GetComponent<Tinted>();
  // The JSON gives only r and a, so g and b keep their default of 1: {"r": 0, "a": 0.5} becomes
  // (0, 1, 1, 0.5).
  EXPECT_EQ(t->tint, (Color{0, 1, 1, 0.5f}));
  // The raw setter stores the length of the text, so "xxx" gives 3.
  EXPECT_EQ(t->clicks, 3);

  // The first case is refused by the raw setter because 3 is not text. The second names a
  // reflected field whose map type can't be set from a template. Both messages must carry the
  // component's name, which the raw setter doesn't add itself.
  for (const char* json : {R"({"components": [{"type": "Tinted", "clicks": 3}]})",
                           R"({"components": [{"type": "Tinted", "table": {}}]})"}) {
    Result<Object*> bad = Instantiate(*Parse(json), nullptr, registry);
    ASSERT_FALSE(bad.ok()) << json;
    EXPECT_NE(bad.error().find("Tinted."), std::string::npos) << bad.error();
  }
}

TEST(TemplateParse, ShapeErrorsNameThePathAndTheObject) {
  // The JSON is held as std::string because the last case is assembled at run time, with 100000
  // nested brackets. That case must come back as an error instead of exhausting the stack. In the
  // first case the root has no name, so the message uses T, taken from the file name T.prefab.
  struct Case {
    std::string json;
    const char* fragment;
  } cases[] = {
      {"[]", "views/T.prefab: T: an object must be a JSON object"},
      {"{\"name\": 3}", "\"name\" must be text"},
      {"{\"active\": 1}", "\"active\" must be true or false"},
      {"{\"layer\": 40}", "\"layer\" must be an integer from 0 to 31"},
      {"{\"position\": [1]}", "\"position\" must be"},
      {"{\"rotation\": [1, 2, \"z\"]}", "\"rotation\" must be"},
      {"{\"components\": [{\"text\": \"x\"}]}", "component 0 has no \"type\""},
      {"{\"components\": [{\"type\": \"L\", \"enabled\": 0}]}", "\"enabled\" must be true or false"},
      {"{\"name\": \"R\", \"children\": [{\"name\": \"C\", \"colour\": 1}]}", "R/C: unknown member \"colour\""},
      {"{\"children\": [{\"template\": \"x.prefab\", \"components\": []}]}", "a nested template node may not have \"components\""},
      {"{\"children\": [{\"template\": 5}]}", "\"template\" must be a template path"},
      {"{\"name\": ", "not valid JSON"},
      {"{\"layer\": 555e5511}", "not valid JSON"},
      {("{\"components\": [{\"type\": \"L\", \"deep\": " + std::string(100000, '[') + std::string(100000, ']') + "}]}"),
       "nested deeper than"},
  };
  for (auto& c : cases) {
    Result<TemplatePtr> t = Template::Parse(c.json, "views/T.prefab");
    ASSERT_FALSE(t.ok()) << c.json;
    EXPECT_NE(t.error().find("views/T.prefab"), std::string::npos) << t.error();
    EXPECT_NE(t.error().find(c.fragment), std::string::npos) << c.json << "\n" << t.error();
  }
}

TEST(TemplateParse, RefusesTreesNestedTooDeep) {
  std::string json;
  // The loop runs kMaxDepth + 2 times, and the innermost "{}" adds one more object, so the tree
  // lies past the limit. Both loops must use the same bound, or the brackets would not match and
  // the JSON would be invalid instead of too deep.
  for (int i = 0; i <= Template::kMaxDepth + 1; ++i) json += "{\"children\": [";
  json += "{}";
  for (int i = 0; i <= Template::kMaxDepth + 1; ++i) json += "]}";
  Result<TemplatePtr> t = Template::Parse(json, "deep.prefab");
  ASSERT_FALSE(t.ok());
  EXPECT_NE(t.error().find("deeper than"), std::string::npos) << t.error().substr(0, 200);
}

TEST(ComponentRegistry, RefusesANameRegisteredTwice) {
  ComponentRegistry registry;
  registry.Register<Label>("Label");
  EXPECT_THROW(registry.Register<Button>("Label"), std::logic_error);
  ASSERT_TRUE(registry.Find("Label"));
  // The refused registration must not disturb the first one: "text" is Label's first reflected
  // field, whereas Button's would be "caption".
  EXPECT_EQ(registry.Find("Label")->fieldNames().front(), "text");
  EXPECT_EQ(registry.Find("Nope"), nullptr);
}

}  // namespace
}  // namespace engine::assets
