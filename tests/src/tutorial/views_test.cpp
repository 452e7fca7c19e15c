// The guidance views, the highlight tip and the staged scenes.
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/root.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/player_input.h"
#include "src/tutorial/guidance.h"
#include "src/tutorial/guidance_tip.h"
#include "tests/src/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

// The row's narration of two texts shown and started, with its mask's four pieces when asked.
NarrateGuidance* StartNarration(BeginnerGuidance& g, GuideRow* row, bool withMask) {
  row->narrates.resize(2);
  g.ShowGuide(row);
  engine::Object* o = engine::Object::Create("NarrateGuidance");
  engine::Object::Create("Tip", o)->AddComponent<engine::ui::Label>();
  if (withMask)
    for (const char* n : {"Up", "Down", "Left", "Right"})
      engine::Object::Create(n, o)->AddComponent<engine::ui::EventListener>();
  auto* n = o->AddComponent<NarrateGuidance>();
  n->Bind();
  n->Detonate(row);
  return n;
}

TEST_F(TutorialTest, NarrationFramesItsOpening) {
  engine::Object* o = engine::Object::Create("NarrateGuidance");
  for (const char* n : {"Up", "Down", "Left", "Right"}) engine::Object::Create(n, o);
  engine::Object::Create("Rect", o)->AddComponent<engine::ui::Sprite>();
  engine::Object::Create("Tip", o)->AddComponent<engine::ui::Label>();
  auto* n = o->AddComponent<NarrateGuidance>();
  n->Bind();
  GuideRow::narrate_ e;
  e.left = -100, e.up = 50, e.right = 100, e.down = -50, e.textPosX = 5, e.textPosY = 6;
  n->Place(e);
  engine::ui::Sprite* rect = n->Rect.get();
  EXPECT_EQ(rect->width(), 212);
  EXPECT_EQ(rect->height(), 112);
  EXPECT_EQ(rect->transform().localPosition().x, 0);
  EXPECT_EQ(n->Up.get()->localPosition().x, -100);
  EXPECT_EQ(n->Down.get()->localPosition().y, -50);
  EXPECT_EQ(n->Tip.get()->transform().localPosition().x, 5);
}

TEST_F(TutorialTest, NarrationEndsItsStepAfterTheLastText) {
  BeginnerGuidance& g = Enter(1);
  StartNarration(g, Mutable(g, 4, 3), false);
  world_.Advance(0.5);
  EXPECT_FALSE(g.isSpecifiedGuideFinished(4, 3));
  world_.Advance(3);
  EXPECT_TRUE(g.isSpecifiedGuideFinished(4, 3));
}

// A tap on the narration's mask and the window's closing before the last text each end the step
// once, as its last text would; the narration's own wait then ends nothing more.
TEST_F(TutorialTest, ANarrationEndsOnceByATapOnItsMaskOrItsWindowsClosing) {
  for (const bool byTap : {true, false}) {
    SCOPED_TRACE(byTap ? "tap" : "close");
    BeginnerGuidance& g = Enter(1);
    NarrateGuidance* n = StartNarration(g, Mutable(g, 4, 3), true);
    engine::Object* o = &n->object();
    world_.Advance(0.2);
    ASSERT_FALSE(g.isSpecifiedGuideFinished(4, 3));
    if (byTap) engine::ui::EventListener::Get(o->Find("Down"))->onClick(o->Find("Down"));
    else n->OnClose();
    EXPECT_TRUE(g.isSpecifiedGuideFinished(4, 3));
    const std::size_t sent = g.sent().size();
    n->OnClose();
    world_.Advance(4);
    EXPECT_EQ(g.sent().size(), sent);
    engine::DestroyImmediate(o);
    engine::DestroyImmediate(&g.object());
  }
}

TEST_F(TutorialTest, DialogueTapWhileTypingShowsTheWholeText) {
  BeginnerGuidance& g = Enter(1);
  GuideRow* row = Mutable(g, 4, 3);
  row->chatDialogue = "a text long enough to take a while to type out on the page";
  g.ShowGuide(row);
  engine::Object* o = engine::Object::Create("DialogGuidance");
  engine::Object::Create("Msg", o)->AddComponent<engine::ui::Label>();
  engine::Object::Create("Page", o);
  auto* d = o->AddComponent<DialogGuidance>();
  d->Bind();
  d->Detonate(row);
  world_.StepFrames(2);
  ASSERT_TRUE(d->isTyping);
  d->handleNextPage(nullptr);
  EXPECT_FALSE(d->isTyping);
  EXPECT_EQ(d->Msg.get()->text(), d->display);
  EXPECT_FALSE(g.isSpecifiedGuideFinished(4, 3));
  d->handleNextPage(nullptr);
  EXPECT_TRUE(g.isSpecifiedGuideFinished(4, 3));
}

TEST_F(TutorialTest, DialogueNamesAndPortraits) {
  EXPECT_EQ(DialogGuidance::PortraitTexture("odette"), "FlowerLittleShopCharacters/odette.png");
  EXPECT_EQ(DialogGuidance::PortraitTexture("../x"), "");
  EXPECT_EQ(DialogGuidance::ToNpcName("Zed"), "");
  EXPECT_EQ(DialogGuidance::ToNpcName("DARRO"), UIText::GetTextByConfigId("variety_npcName"));
}

TEST_F(TutorialTest, ADemonstrationClosedFromOutsideEndsItsStepOnce) {
  BeginnerGuidance& g = Enter(1);
  g.ShowGuide(g.FindStep(8, 1));
  engine::Object* o = engine::Object::Create("AnimationGuidance");
  engine::Object::Create("SkipBtn", o);
  auto* a = o->AddComponent<AnimationGuidance>();
  a->Bind();
  a->Detonate(g.FindStep(8, 1), nullptr, false);
  a->OnClose();
  EXPECT_TRUE(g.isSpecifiedGuideFinished(8, 1));
  // The next step waits for the window's closing to end. The main screen was closed: it is
  // opened, and its opening goes on, not the view.
  world_.StepFrames(2);
  EXPECT_EQ(Shown(g), "8_1");
  EXPECT_EQ(g.progress(), (GuideProgress{8, 1}));
  const std::size_t sent = g.sent().size();
  a->handleNextPage();
  EXPECT_EQ(g.sent().size(), sent);
  EXPECT_FALSE(a->isPlay);
}

TEST_F(TutorialTest, TipFrameTakesTapsBesideTheHoleOnly) {
  GuidanceTip::Mesh m = GuidanceTip::createMesh({10, 20}, 10240, 10240, 200, 80);
  ASSERT_EQ(m.vertices.size(), 16u);
  ASSERT_EQ(m.indices.size(), 96u);
  engine::Object* o = engine::Object::Create("Tip");
  auto* c = o->AddComponent<engine::ui::MeshCollider>();
  c->SetMesh(m.vertices, m.indices);
  struct Case {
    float x, y;
    bool hit;
  } cases[] = {{10, 20, false}, {109, 59, false}, {-89, -19, false}, {111, 20, true}, {10, 61, true}, {-5000, 3000, true}};
  for (const Case& k : cases) EXPECT_EQ(c->ContainsLocalPoint(k.x, k.y), k.hit) << k.x << " " << k.y;
}

TEST_F(TutorialTest, TipCutsOutItsWidgetAndGivesTheListBack) {
  BeginnerGuidance& g = Enter(1);
  engine::Object* ui = engine::Object::Create("UI Root");
  ui->AddComponent<engine::ui::Root>();
  ui->AddComponent<engine::ui::Panel>();
  engine::Object* item = engine::Object::Create("Item", engine::Object::Create("List", ui));
  auto* box = item->AddComponent<engine::ui::BoxCollider>();
  box->size = {200, 80, 0};
  auto* drag = item->AddComponent<engine::ui::DragScrollView>();
  drag->SetEnabled(false);  // it was off before: it stays off
  engine::Object* tipObject = engine::Object::Create("GuidanceTip", ui);
  tipObject->AddComponent<engine::ui::Panel>();
  auto* tip = tipObject->AddComponent<GuidanceTip>();
  tip->Bind();
  GuideRow* row = Mutable(g, 4, 3);
  row->fretwork = "List/Item";
  tip->Set(row, nullptr);
  engine::ui::MeshCollider* c = tip->collider();
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->ContainsWorldPoint(item->transform().TransformPoint({90, 30, 0})));
  EXPECT_TRUE(c->ContainsWorldPoint(item->transform().TransformPoint({150, 0, 0})));
  world_.StepFrames(2);
  EXPECT_TRUE(tip->lastPanel.get());
  EXPECT_EQ(tipObject->GetComponent<engine::ui::Panel>()->depth(), 2);  // one panel besides the tip: the root's
  tipObject->SetActive(false);
  EXPECT_FALSE(drag->enabled());
  drag->SetEnabled(true);
  tipObject->SetActive(true);
  tip->Set(row, nullptr);
  EXPECT_FALSE(drag->enabled());
  tipObject->SetActive(false);
  EXPECT_TRUE(drag->enabled());
}

// A tip round a widget the window does not show puts up no mask (it would cover the way out);
// a flipped tip has its bubble and arrow on its label's side, and back again unflipped.
TEST_F(TutorialTest, TipSkipsAHiddenWidgetAndFlipsItsBubble) {
  BeginnerGuidance& g = Enter(1);
  engine::Object* ui = engine::Object::Create("UI Root");
  ui->AddComponent<engine::ui::Root>();
  ui->AddComponent<engine::ui::Panel>();
  engine::Object* item = engine::Object::Create("Item", engine::Object::Create("List", ui));
  item->AddComponent<engine::ui::BoxCollider>()->size = {200, 80, 0};
  item->SetActive(false);
  engine::Object* tipObject = engine::Object::Create("GuidanceTip", ui);
  tipObject->AddComponent<engine::ui::Panel>();
  engine::Object* root = engine::Object::Create("Root", tipObject);
  engine::Object* bg = engine::Object::Create("Bg", root);
  bg->transform().SetLocalPosition({-195, 0, 0});
  engine::Object* arrow = engine::Object::Create("Arrow", root);
  arrow->transform().SetLocalPosition({-34, 0, 0});
  arrow->AddComponent<engine::ui::Sprite>();
  auto* tip = tipObject->AddComponent<GuidanceTip>();
  tip->Bind();
  GuideRow* row = Mutable(g, 4, 3);
  row->fretwork = "List/Item";
  row->tipUiGuide = "guide_3_4_tip";
  tip->Set(row, nullptr);
  EXPECT_FALSE(tip->collider());
  item->SetActive(true);
  row->isTipUiFlip = true;
  tip->Set(row, nullptr);
  EXPECT_TRUE(tip->collider());
  EXPECT_EQ(bg->transform().localPosition().x, 195);
  EXPECT_EQ(arrow->transform().localPosition().x, 34);
  row->isTipUiFlip = false;
  tip->Set(row, nullptr);
  EXPECT_EQ(bg->transform().localPosition().x, -195);
  EXPECT_EQ(arrow->transform().localPosition().x, -34);
}

// The arrow points at the target from the bubble: down from the bubble's bottom edge, nearest the
// target, when the step puts the bubble above it; from the label's side when the bubble is level.
TEST_F(TutorialTest, TipArrowPointsAtItsTarget) {
  BeginnerGuidance& g = Enter(1);
  engine::Object* ui = engine::Object::Create("UI Root");
  ui->AddComponent<engine::ui::Root>();
  ui->AddComponent<engine::ui::Panel>();
  engine::Object* button = engine::Object::Create("Button", engine::Object::Create("Window", ui));
  button->transform().SetLocalPosition({260, -230, 0});
  engine::Object* tipObject = engine::Object::Create("GuidanceTip", ui);
  tipObject->AddComponent<engine::ui::Panel>();
  engine::Object* root = engine::Object::Create("Root", tipObject);
  engine::Object* bg = engine::Object::Create("Bg", root);
  bg->transform().SetLocalPosition({-195, 0, 0});
  bg->AddComponent<engine::ui::Sprite>()->SetDimensions(330, 84);
  engine::Object* arrowObject = engine::Object::Create("Arrow", root);
  arrowObject->transform().SetLocalPosition({-34, 0, 0});
  auto* arrow = arrowObject->AddComponent<engine::ui::Sprite>();
  arrow->SetSpriteName("tip_arrow_right");
  arrow->SetDimensions(12, 20);
  auto* tip = tipObject->AddComponent<GuidanceTip>();
  tip->Bind();
  GuideRow* row = Mutable(g, 4, 3);
  row->fretwork.clear();
  row->tipUiGuide = "guide_3_4_tip";
  struct Case {
    std::vector<double> at;
    bool flip;
    const char* sprite;
    int w, h;
    float x, y;
    engine::ui::Sprite::Flip mirror;
  } cases[] = {
      // The bubble spans x -360 to -30 (30 to 360 flipped); the turned arrow is 20 wide.
      {{0, 160, 0}, false, "tip_arrow_down", 20, 12, -40, -47, engine::ui::Sprite::Flip::Nothing},     // nearest end
      {{400, 160, 0}, false, "tip_arrow_down", 20, 12, -350, -47, engine::ui::Sprite::Flip::Nothing},  // nearest end
      {{45, 160, 0}, false, "tip_arrow_down", 20, 12, -45, -47, engine::ui::Sprite::Flip::Nothing},    // under the end
      {{200, 160, 0}, false, "tip_arrow_down", 20, 12, -200, -47, engine::ui::Sprite::Flip::Nothing},  // under the middle
      {{-10, 0, 0}, true, "tip_arrow_right", 12, 20, 34, 0, engine::ui::Sprite::Flip::Horizontally},
      {{0, 90, 0}, true, "tip_arrow_down", 20, 12, 40, -47, engine::ui::Sprite::Flip::Horizontally},
      {{-45, 90, 0}, true, "tip_arrow_down", 20, 12, 45, -47, engine::ui::Sprite::Flip::Horizontally},
      {{0, 0, 0}, false, "tip_arrow_right", 12, 20, -34, 0, engine::ui::Sprite::Flip::Nothing},
  };
  for (const Case& k : cases) {
    row->tipUiPositions = k.at;
    row->isTipUiFlip = k.flip;
    tip->Set(row, &button->transform());
    const engine::Vec3 p = arrowObject->transform().localPosition();
    EXPECT_EQ(arrow->spriteName(), k.sprite) << k.at[0] << " " << k.at[1];
    EXPECT_EQ(arrow->width(), k.w) << k.at[0] << " " << k.at[1];
    EXPECT_EQ(arrow->height(), k.h) << k.at[0] << " " << k.at[1];
    EXPECT_FLOAT_EQ(p.x, k.x) << k.at[0] << " " << k.at[1];
    EXPECT_FLOAT_EQ(p.y, k.y) << k.at[0] << " " << k.at[1];
    EXPECT_EQ(arrow->flip, k.mirror) << k.at[0] << " " << k.at[1];
  }
}

// A tip beside a card in the shop's grid stays on that card when the grid lays out its children
// again: the grid counts the tip as a cell, which would put it one past the last card.
TEST_F(TutorialTest, TipKeepsToItsCardWhenTheGridLaysOutAgain) {
  BeginnerGuidance& g = Enter(1);
  engine::Object* ui = engine::Object::Create("UI Root");
  ui->AddComponent<engine::ui::Root>();
  ui->AddComponent<engine::ui::Panel>();
  engine::Object* gridObject = engine::Object::Create("Grid", ui);
  auto* grid = gridObject->AddComponent<engine::ui::Grid>();
  grid->cellWidth = 180;
  engine::Object::Create("1", gridObject);
  engine::Object* card = engine::Object::Create("2", gridObject);
  engine::Object* tipObject = engine::Object::Create("GuidanceTip", ui);
  engine::Object::Create("Root", tipObject);
  auto* tip = tipObject->AddComponent<GuidanceTip>();
  tip->Bind();
  grid->Reposition();
  GuideRow* row = Mutable(g, 4, 3);
  row->fretwork.clear();
  row->tipUiGuide = "guide_3_4_tip";
  tip->Set(row, &card->transform());
  ASSERT_EQ(tipObject->transform().parent(), &gridObject->transform());
  EXPECT_FLOAT_EQ(tipObject->transform().localPosition().x, 180);
  // The cards sorted the other way round: the card stands first, the tip goes with it.
  grid->sorting = engine::ui::Grid::Sorting::Alphabetic;
  card->SetName("0");
  grid->Reposition();
  EXPECT_FLOAT_EQ(tipObject->transform().localPosition().x, 360);  // the grid's cell after the cards
  world_.StepFrames(1);
  EXPECT_FLOAT_EQ(tipObject->transform().localPosition().x, card->transform().localPosition().x);
  EXPECT_FLOAT_EQ(tipObject->transform().localPosition().x, 0);
}

TEST_F(TutorialTest, StagedScenesEndOnce) {
  BeginnerGuidance& g = Enter(1);
  g.ShowGuide(g.FindStep(8, 1));
  // Without a flower-shop building the shopper scene ends at once.
  g.followFakeNPCUntilPurchased(g.FindStep(8, 1), 0);
  EXPECT_EQ(g.scenesEnded(), 1);
  EXPECT_TRUE(g.isSpecifiedGuideFinished(8, 1));
  // The partner's walk ends after 5 s; the 10 s fallback then does nothing.
  std::function<void()> walked;
  TutorialScenes::Get().partnerEnter = [&walked](std::vector<Grid>, std::function<void()> done) {
    walked = std::move(done);
    return true;
  };
  g.ShowGuide(g.FindStep(4, 2));
  g.PlayFlowerLittleShopHireNPC();
  world_.Advance(5);
  ASSERT_TRUE(walked);
  walked();
  EXPECT_EQ(g.scenesEnded(), 2);
  EXPECT_TRUE(g.isSpecifiedGuideFinished(4, 3));  // the step after the shown one, so one is skipped
  EXPECT_EQ(Shown(g), "4_4");
  world_.Advance(6);
  EXPECT_EQ(g.scenesEnded(), 2);
  EXPECT_EQ(g.scenesRunning(), 0);

  // The session ends while the partner walks in (a return to login): the player's input comes
  // back at once, and neither his walk's end nor the fallback goes on in the next session.
  walked = nullptr;
  g.ShowGuide(g.FindStep(1, 2));
  g.PlayFlowerLittleShopHireNPC();
  ASSERT_TRUE(Utility::IsPlayerInputBlockedBy("tutorial"));
  g.Dispose(false);
  EXPECT_FALSE(Utility::IsPlayerInputBlockedBy("tutorial"));
  EXPECT_EQ(g.scenesRunning(), 0);
  ASSERT_TRUE(walked);
  walked();
  world_.Advance(11);
  EXPECT_EQ(g.scenesEnded(), 2);
  EXPECT_FALSE(g.isSpecifiedGuideFinished(1, 3));
  TutorialScenes::Get().partnerEnter = nullptr;
}

// The truck records its step before the drive, the train after its entrance (quitting during the
// drive leaves the truck step done and the train step open); the train type is the row's one
// position value, else the normal train's; each scene ends once, by its own end or its fallback.
TEST_F(TutorialTest, TheTruckAndTrainScenesRecordTheirStepsAroundTheDrive) {
  struct Case {
    bool truck;
    std::vector<std::int32_t> positions;
    int type;
    float fallback;
  } cases[] = {{true, {}, 0, 13}, {false, {}, 16020002, 4}, {false, {16020001}, 16020001, 4}};
  engine::Object* vehicle = engine::Object::Create("vehicle");
  for (const Case& c : cases) {
    BeginnerGuidance& g = Enter(1);
    GuideRow* row = Mutable(g, 8, 1);
    row->rolePositionValues = c.positions;
    std::function<void()> arrived;
    int asked = 0;
    TutorialScenes& s = TutorialScenes::Get();
    s.truck = [vehicle] { return vehicle; };
    s.playTruckEntrance = [&arrived, vehicle](std::function<void()> done) {
      arrived = std::move(done);
      return vehicle;
    };
    s.train = [&asked, vehicle](int type) { return asked = type, vehicle; };
    s.playTrainEntrance = [&arrived](int, std::function<void()> done) { arrived = std::move(done); };
    const int ended = g.scenesEnded();
    g.ShowGuide(row);
    if (c.truck) g.playCarEntranceAnimation(row);
    else g.playTrainEntranceAnimation(row);
    ASSERT_TRUE(arrived) << c.type;
    EXPECT_EQ(g.isSpecifiedGuideFinished(8, 1), c.truck) << c.type;
    EXPECT_EQ(asked, c.type);
    world_.Advance(1);
    arrived();
    EXPECT_TRUE(g.isSpecifiedGuideFinished(8, 1)) << c.type;
    EXPECT_EQ(Shown(g), "8_2") << c.type;
    world_.Advance(c.fallback);
    EXPECT_EQ(g.scenesEnded(), ended + 1) << c.type;
    EXPECT_EQ(g.scenesRunning(), 0) << c.type;
    s.truck = nullptr;
    s.playTruckEntrance = nullptr;
    s.train = nullptr;
    s.playTrainEntrance = nullptr;
    engine::DestroyImmediate(&g.object());
  }
}

}  // namespace
}  // namespace tutorial_test
