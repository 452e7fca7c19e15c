// A world-space text mesh. The headless font is monospaced: every character advances half
// the character size and a line is one character size high, so measured bounds are exact
// and stable across machines.
#pragma once

#include <string>
#include <vector>

#include "engine/world/renderer.h"

namespace engine::world {

class TextMesh : public Renderer {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t);
  float characterSize() const { return characterSize_; }
  void SetCharacterSize(float size);
  int maxChars() const { return maxChars_; }  // 0: no limit; more characters are cut off
  void SetMaxChars(int n);
  float wordWrapWidth() const { return wordWrapWidth_; }  // world units; 0: no wrapping
  void SetWordWrapWidth(float width);
  Color color = Color::White();

  // The text as shown: cut to maxChars, wrapped at spaces to the wrap width.
  std::vector<std::string> Lines() const;
  std::string FormattedText() const;
  // Local size in world units (object scale not applied).
  Vec2 MeasuredSize() const;
  // Centred on the object.
  Bounds bounds() const override;

  std::string_view TypeName() const override { return "TextMesh"; }
  std::string Describe() const override { return "text \"" + FormattedText() + "\""; }

 private:
  std::string text_;
  float characterSize_ = 1;
  int maxChars_ = 0;
  float wordWrapWidth_ = 0;
};

}  // namespace engine::world
