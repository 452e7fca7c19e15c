// Sprite atlases as data: an atlas name maps sprite names to their source sizes and borders.
// Pixels are never loaded; only sizes matter to layout.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ui/geometry.h"

namespace engine::ui {

struct SpriteData {
  std::string name;
  int width = 0, height = 0;                       // trimmed size
  int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  // sliced borders
  int paddingLeft = 0, paddingBottom = 0, paddingRight = 0, paddingTop = 0;  // trimmed margins
  int sourceWidth() const { return width + paddingLeft + paddingRight; }
  int sourceHeight() const { return height + paddingBottom + paddingTop; }
  bool hasBorder() const { return borderLeft || borderBottom || borderRight || borderTop; }
};

class Atlas {
 public:
  explicit Atlas(std::string name = {}) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  void Add(SpriteData sprite);
  const SpriteData* GetSprite(const std::string& spriteName) const;
  // Sprite names in name order.
  std::vector<std::string> GetListOfSprites() const;

  // The process-wide set of atlases, by name (reset between tests).
  static Atlas& Register(Atlas atlas);
  static Atlas* Find(const std::string& name);
  static std::vector<std::string> Names();
  static void Clear();

 private:
  std::string name_;
  std::map<std::string, SpriteData> sprites_;
};

}  // namespace engine::ui
