/*
 * Lets a typewriter effect reveal the text of a mesh frame by frame and checks what is shown, when
 * it changes and how often the end is reported. Make() builds the talking object, and Run() steps
 * the world and records the changes. The remaining tests read the mesh directly after a few
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "engine/world/text_mesh.h"
#include "src/ui/fx/sprk_typewriter_effect.h"

namespace {

using engine::Object;

class TypewriterTest : public ::testing::Test {
 public:
  // The text is set before the effect is added. A second call points mesh at the new object, while
  // both effects count into the same finished.
  SprkTypewriterEffect* Make(const std::string& text) {
    Object* o = Object::Create("Talk");
    mesh = o->AddComponent<engine::world::TextMesh>();
    mesh->SetText(text);
    auto* t = o->AddComponent<SprkTypewriterEffect>();
    t->onFinished.Add([this] { ++finished; });
    return t;
  }
  // The shown text each time it changes, with the time of the change.
  std::vector<std::pair<std::string, double>> Run(int frames) {
    // The first frame is recorded whatever it shows; after that a frame adds an entry only if the
    // text differs from the last one.
    std::vector<std::pair<std::string, double>> seen;
    for (int i = 0; i < frames; ++i) {
      world.StepFrames(1);
      if (seen.empty() || seen.back().first != mesh->text())
        seen.emplace_back(mesh->text(), engine::Time::realtimeSinceStartupAsDouble());
    }
    return seen;
  }
  engine::testing::World world{100};
  engine::world::TextMesh* mesh = nullptr;
  int finished = 0;
};

TEST_F(TypewriterTest, OneCharacterAtItsPaceWithAPauseAfterASentence) {
  auto* t = Make("ab. cd");
  t->delayOnPeriod = 0.5f;
  auto seen = Run(120);
  const std::vector<std::string> texts{"a", "ab", "ab.", "ab. ", "ab. c", "ab. cd"};
  // Gap 2 lies between "ab." and "ab. ": the usual 0.05 s plus the 0.5 s pause after the period.
  // The space takes a turn of its own.
  const std::vector<double> gaps{0.05, 0.05, 0.55, 0.05, 0.05};
  ASSERT_EQ(seen.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(seen[i].first, texts[i]);
  for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(seen[i + 1].second - seen[i].second, gaps[i], 0.011) << i;
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(t->isActive());
}

TEST_F(TypewriterTest, MarkupShowsWithTheCharacterAfterIt) {
  Make("[ff0000]hi[-]!");
  auto seen = Run(30);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, "[ff0000]h");
  EXPECT_EQ(seen[1].first, "[ff0000]hi");
  EXPECT_EQ(seen[2].first, "[ff0000]hi[-]!");
  // The length includes the brackets, so eight digits give 10; 0 means that no code starts there.
  EXPECT_EQ(SprkTypewriterEffect::SymbolLength("[12345678]", 0), 10);
  EXPECT_EQ(SprkTypewriterEffect::SymbolLength("[zz]", 0), 0);
  EXPECT_EQ(SprkTypewriterEffect::SymbolLength("[b]", 0), 3);
}

TEST_F(TypewriterTest, KeepingFullDimensionsHidesTheRestAndFadesUseAlphaCodes) {
  auto* t = Make("abc");
  t->keepFullDimensions = true;
  world.StepFrames(1);
  EXPECT_EQ(mesh->text(), "a[00]bc");

  auto* f = Make("xy");
  f->fadeInTime = 0.1f;
  world.StepFrames(3);
  EXPECT_EQ(mesh->text().substr(0, 1), "[") << mesh->text();
  EXPECT_EQ(SprkTypewriterEffect::AlphaCode(1), "ff");
  // 0.5 * 255 = 127.5 is cut to 127, which is 7f.
  EXPECT_EQ(SprkTypewriterEffect::AlphaCode(0.5f), "7f");
}

TEST_F(TypewriterTest, DisablingShowsEverythingOnceAndEnablingStartsOver) {
  auto* t = Make("hello there");
  world.StepFrames(12);
  ASSERT_NE(mesh->text(), "hello there");
  t->SetEnabled(false);
  EXPECT_EQ(mesh->text(), "hello there");
  EXPECT_EQ(finished, 1);
  // The effect is already off, so the end is not reported a second time.
  t->SetEnabled(false);
  EXPECT_EQ(finished, 1);

  // Enabled again long after: the characters due since then all come at once.
  world.Advance(2);
  t->SetEnabled(true);
  world.StepFrames(1);
  EXPECT_EQ(mesh->text(), "hello there");
  EXPECT_EQ(finished, 2);

  t->ResetToBeginning();
  EXPECT_EQ(mesh->text(), "h") << "a reset times the first character anew";
}

}  // namespace
