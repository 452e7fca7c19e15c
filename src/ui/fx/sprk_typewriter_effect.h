// Reveals the text of a world text mesh character by character (real time): charsPerSecond,
// extra pauses after a sentence end and a line break, markup symbols shown whole with the
// character after them, and an optional fade-in per character. With keepFullDimensions the rest
// of the text is kept in the mesh invisibly ("[00]"), so the text takes its full room from the
// start. Disabling the effect shows the whole text and runs the finish callbacks once.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/world/text_mesh.h"

class SprkTypewriterEffect : public engine::Component {
 public:
  struct FadeEntry {
    int index = 0;
    std::string text;
    float alpha = 0;
  };

  int charsPerSecond = 20;  // at least 1 is used
  float fadeInTime = 0;     // 0: no fade
  float delayOnPeriod = 0;
  float delayOnNewLine = 0;
  engine::Ref<engine::ui::ScrollView> scrollView;
  bool keepFullDimensions = false;
  engine::ui::Callbacks<> onFinished;
  // The effect whose finish callbacks are running.
  static SprkTypewriterEffect* current;

  bool isActive() const { return mActive; }
  void ResetToBeginning();
  // Shows the whole text now and runs the finish callbacks (only while typing).
  void Finish();

  void OnEnable() override;
  void OnDisable() override { Finish(); }
  void LateUpdate() override;
  std::string_view TypeName() const override { return "SprkTypewriterEffect"; }

  // Length of the markup symbol at `at` ([rrggbb], [rrggbbaa], [aa], [-], style tags), or 0.
  static int SymbolLength(const std::string& text, std::size_t at);
  // The toolkit's two-hex-digit alpha code of a 0..1 alpha.
  static std::string AlphaCode(float alpha);

 private:
  void Step();
  void ShowUpToOffset();
  void SetText(std::string t);

  engine::Ref<engine::world::TextMesh> mLabel;
  engine::Ref<engine::ui::Label> mUiLabel;  // a window's label, when the object has no text mesh
  std::string mFullText;
  int mCurrentOffset = 0;
  double mNextChar = 0;
  bool mReset = true;
  bool mActive = false;
  std::vector<FadeEntry> mFade;
};
