/*
 * Tests a book whose leaves are built from JSON templates and turned either at once or by a timed
 * animation. At page p, leaf p - 1 lies turned and leaf p lies unturned on top of it, while the
 * other leaves are hidden. The fixture shows the book and counts completion callbacks, and its
 * Picture string condenses the state of the leaves into one comparison. Tests move the simulated
 * clock to look at a turn while it is under way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/testing/world.h"
#include "engine/ui/panel.h"
#include "src/ui/widgets/easy_flip_paper.h"
#include "src/ui/widgets/player_input.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/widgets/widget_data.h"

namespace {

using EasyFlip::EasyFlipPaper;
using EasyFlip::EasyPaper;

// A template that does not parse throws with the parser's message, so a typo in the JSON ends the
// test instead of leading to a read of a missing result.
engine::assets::TemplatePtr Parse(const std::string& json) {
  auto t = engine::assets::Template::Parse(json, "test");
  if (!t) throw std::runtime_error(t.error());
  return *t;
}

class Sounds : public WidgetData {
 public:
  std::vector<int> played;
  void PlayFx(int sound, float) override { played.push_back(sound); }
};

class BookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WidgetData::Set(&sounds);
    // The leaf template names its components by type string, so the registry is set up before the
    // templates are parsed.
    WidgetComponentRegistry();
    engine::Object* go = engine::Object::Create("Book");
    book = go->AddComponent<EasyFlipPaper>();
    book->m_EasyPaperTemplate = Parse(R"({"name": "Leaf", "components": [{"type": "Panel"}, {"type": "EasyPaper"}]})");
    book->m_FrontPageTemplate = Parse(R"({"name": "Front"})");
    book->m_BackPageTemplate = Parse(R"({"name": "Back"})");
    book->SetDepth(10);
    book->SetCompleteCallback([this] { ++completed; });
    book->Show();
  }
  EasyPaper* Leaf(int i) { return book->GetPaperAtIndex(i); }
  bool Shown(int i) { return Leaf(i)->object().activeSelf(); }
  // Which leaves are shown ('1') and, for shown ones, whether turned ('T') or not ('f').
  std::string Picture() {
    std::string s;
    // The loop relies on GetPaperAtIndex returning null past the last leaf. A leaf in the middle
    // of a turn reads as 'f', since 'T' needs a progress of exactly 1.
    for (int i = 0; Leaf(i); ++i) s += !Shown(i) ? '-' : Leaf(i)->flipProgress() == 1 ? 'T' : 'f';
    return s;
  }

  engine::testing::World world;
  Sounds sounds;
  EasyFlipPaper* book = nullptr;
  int completed = 0;
};

TEST_F(BookTest, FirstLeafCountShowsPageZero) {
  book->SetMaxPape(4);
  EXPECT_EQ(Picture(), "f---");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Leaf(i)->page(), i + 1);
  // The unturned leaf on top sits one above the base depth of 10; a turned leaf sits at the base
  // itself.
  EXPECT_EQ(Leaf(0)->depth(), 11);
  EXPECT_TRUE(Leaf(0)->frontPage()->activeSelf());
  EXPECT_FALSE(Leaf(0)->backPage()->activeSelf());
  EXPECT_EQ(completed, 1);
  book->SetMaxPape(4);  // the same count does nothing
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(book->GetPaper(5), nullptr);
}

TEST_F(BookTest, SettingPagesWithoutAnimation) {
  book->SetMaxPape(4);
  // Page 9 is clamped to the leaf count of 4, and the call still returns true.
  EXPECT_TRUE(book->SetCurrentPage(9, false));
  EXPECT_EQ(book->GetCurrentPage(), 4);
  EXPECT_EQ(Picture(), "---T");
  EXPECT_EQ(Leaf(3)->depth(), 10);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Leaf(i)->flipProgress(), 1) << i;
  book->SetCurrentPage(4, false);
  EXPECT_EQ(Picture(), "---T");
  // One completion from SetMaxPape and one from each SetCurrentPage, including the second, which
  // asked for the page already shown.
  EXPECT_EQ(completed, 3);

  book->SetCurrentPage(1, false);
  EXPECT_EQ(Picture(), "Tf--");
  EXPECT_EQ(Leaf(1)->depth(), 11);
  // Going back resets hidden leaves too: leaf 2 was turned at page 4 and must be unturned again
  // before it can be shown.
  EXPECT_EQ(Leaf(2)->flipProgress(), 0);
}

TEST_F(BookTest, ShrinkingHidesSurplusLeavesAndMovesThePage) {
  book->SetMaxPape(5);
  book->SetCurrentPage(5, false);
  book->SetMaxPape(3);
  EXPECT_EQ(book->GetCurrentPage(), 3);
  // Leaves 3 and 4 still exist and are just hidden, so the picture keeps five characters.
  EXPECT_EQ(Picture(), "--T--");
  book->SetMaxPape(5);  // grown again: the hidden leaves come back, no new copies
  EXPECT_EQ(Picture(), "--Tf-");
  EXPECT_EQ(book->object().children().size(), 5u);
}

TEST_F(BookTest, AnimatedTurnOfThreeLeavesStartsThemHalfASecondApart) {
  book->SetMaxPape(4);
  completed = 0;
  // The test takes the input block under the book's own owner name, because the end of the turn is
  // expected to release exactly that block.
  Utility::DisablePlayerInput(EasyFlipPaper::kInputOwner);
  EXPECT_TRUE(book->SetCurrentPage(3, true));
  // One sound at the start serves the whole turn of three leaves.
  EXPECT_EQ(sounds.played, std::vector<int>{EasyFlipPaper::kTurnPageSound});
  EXPECT_TRUE(book->isFlipping());
  EXPECT_FALSE(book->SetCurrentPage(0, true));  // refused while turning
  // The page number jumps to the target as soon as the turn starts, and the refused call leaves it
  // there.
  EXPECT_EQ(book->GetCurrentPage(), 3);

  world.Advance(0.45);
  EXPECT_GT(Leaf(0)->flipProgress(), 0.4f);
  EXPECT_EQ(Leaf(1)->flipProgress(), 0);
  world.Advance(0.1);  // leaf 1 starts at 0.5 s
  EXPECT_GT(Leaf(1)->flipProgress(), 0);
  EXPECT_EQ(Leaf(2)->flipProgress(), 0);
  world.Advance(0.5);  // leaf 2 at 1.0 s; leaf 0 done
  EXPECT_EQ(Leaf(0)->flipProgress(), 1);
  EXPECT_GT(Leaf(2)->flipProgress(), 0);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(Utility::IsPlayerInputBlocked());
  // The clock stands at 1.95 s. Leaf 2 started at 1.0 s and takes about one second, so the turn is
  // not complete yet.
  world.Advance(0.9);
  EXPECT_EQ(completed, 0);
  world.Advance(0.15);  // about 2 s
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(book->isFlipping());
  EXPECT_FALSE(Utility::IsPlayerInputBlocked());
  EXPECT_EQ(Picture(), "--Tf");
  EXPECT_EQ(Leaf(2)->depth(), 10);
}

TEST_F(BookTest, AnimatedTurnBackAndTheEmptyTurn) {
  book->SetMaxPape(3);
  book->SetCurrentPage(2, false);
  completed = 0;
  book->SetCurrentPage(1, true);
  // A single leaf turns back here, so one second and a small margin are enough.
  world.Advance(1.1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Picture(), "Tf-");
  EXPECT_EQ(Leaf(1)->depth(), 11);

  book->SetCurrentPage(0, false);
  // The jump to page 0 has just reported a completion of its own, so the count starts again.
  completed = 0;
  book->SetCurrentPage(0, true);  // leaf 0 is already unturned: completes at once
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(book->isFlipping());
}

TEST_F(BookTest, HideDuringATurnSkipsTheCompletion) {
  book->SetMaxPape(3);
  completed = 0;
  book->SetCurrentPage(2, true);
  world.Advance(0.3);
  book->Hide();
  // Two leaves would have finished at about 0.5 + 1 = 1.5 s, so a completion that was still
  // pending would show up within this wait.
  world.Advance(3);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(book->object().activeSelf());
  EXPECT_FALSE(book->isFlipping());
}

TEST_F(BookTest, FacesSqueezeThroughTheMiddleOfATurn) {
  book->SetMaxPape(1);
  EasyPaper* leaf = Leaf(0);
  leaf->FlipToFront(true);
  world.Advance(0.25);
  EXPECT_TRUE(leaf->frontPage()->activeSelf());
  EXPECT_NEAR(leaf->frontPage()->transform().localScale().x, 1 - 2 * leaf->flipProgress(), 1e-5);
  world.Advance(0.5);
  EXPECT_FALSE(leaf->frontPage()->activeSelf());
  EXPECT_TRUE(leaf->backPage()->activeSelf());
  EXPECT_NEAR(leaf->backPage()->transform().localScale().x, 2 * leaf->flipProgress() - 1, 1e-5);
}

TEST(BookFailureTest, ALeafTemplateWithoutALeafBuildsNoPages) {
  engine::testing::World world;
  WidgetComponentRegistry();
  auto* book = engine::Object::Create("Book")->AddComponent<EasyFlipPaper>();
  // The template is valid JSON but carries no EasyPaper component, so no leaf can be made and the
  // count stays 0. Setting a page on such an empty book still returns true.
  book->m_EasyPaperTemplate = Parse(R"({"name": "NotALeaf"})");
  book->SetMaxPape(3);
  EXPECT_EQ(book->maxPape(), 0);
  EXPECT_EQ(book->GetPaperAtIndex(0), nullptr);
  EXPECT_TRUE(book->SetCurrentPage(2, true));
}

}  // namespace
