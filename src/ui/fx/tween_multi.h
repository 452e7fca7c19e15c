// Tweens over everything drawable under an object: TweenMultiAlpha fades UI widgets and panels,
// else world sprite renderers, else sprite-toolkit sprites, else the materials of the world
// renderers and skeletons under it (only the first kind present takes the alpha);
// TweenMultiColor tints widgets, sprite renderers, sprites and skeletons under the object and
// under extra target objects, else those materials, else the lights there (a light is on
// exactly while the colour's red + green + blue exceeds 0.01). Targets are collected once (own
// components first, then the descendants depth first, inactive ones included) and again only
// after a target was removed. A renderer's material is its own copy (MaterialInstance); a
// skeleton's are its attachments' materials, shared with what else shows them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/panel.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "engine/world/mixed_sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/world/light.h"
#include "engine/world/sprite.h"

class TweenMultiAlpha : public engine::ui::Tween {
 public:
  float from = 1, to = 1;

  float value() const { return m_CurrValue; }
  void SetValue(float v);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  // Note the order: the target alpha comes before the start alpha.
  static TweenMultiAlpha* Begin(engine::Object* object, float duration, float alpha, float fromAlpha);
  std::string_view TypeName() const override { return "TweenMultiAlpha"; }

 protected:
  void OnUpdate(float f, bool) override;

 private:
  void Cache();
  float m_CurrValue = 0;
  bool mCached = false;
  std::vector<engine::Ref<engine::ui::Widget>> mRect;
  std::vector<engine::Ref<engine::ui::Panel>> mPanels;  // rect components of the second sort
  std::vector<engine::Ref<engine::world::SpriteRenderer>> mSr;
  std::vector<engine::Ref<engine::world::Sprite>> m_SprkSpr;
  std::vector<std::shared_ptr<engine::assets::Material>> mMat;
};

class TweenMultiColor : public engine::ui::Tween {
 public:
  engine::Color from = engine::Color::White(), to = engine::Color::White();

  engine::Color value() const { return m_CurrValue; }
  void SetValue(engine::Color c);
  void AddTarget(engine::Object* target);
  void RemoveTarget(engine::Object* target);
  void RemoveAllTargets();
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  void SetCurrentValueToStart() { SetValue(from); }
  void SetCurrentValueToEnd() { SetValue(to); }
  // Starts from the current value.
  static TweenMultiColor* Begin(engine::Object* object, float duration, engine::Color color);
  std::string_view TypeName() const override { return "TweenMultiColor"; }

 protected:
  void OnUpdate(float f, bool) override;

 private:
  void Cache();
  // The widgets, renderers, skeletons and lights under o; CacheFrom adds o's materials too.
  void CollectParts(engine::Object& o);
  void CacheFrom(engine::Object& o);
  engine::Color m_CurrValue = engine::Color::White();
  bool mCached = false;
  std::vector<engine::Ref<engine::ui::Widget>> mWidget;
  std::vector<engine::Ref<engine::world::SpriteRenderer>> mSr;
  std::vector<engine::Ref<engine::world::Sprite>> m_SprkSpr;
  std::vector<engine::Ref<engine::skeleton::SkeletonAnimation>> m_OssoSkeletonAnim;
  std::vector<std::shared_ptr<engine::assets::Material>> mMat;
  std::vector<engine::Ref<engine::world::Light>> mLight;
  std::vector<engine::Ref<engine::Object>> m_ListExTarget;
};
