/*
 * Rebuilds a block of sprite copies under this object from one source sprite. The references kept
 * from the last run are what lets the next run remove its own copies and leave other children
 * alone.
 */
#include "src/ui/lists/duplicator.h"

void Duplicator::Construct() {
  for (auto& s : list_)
    if (engine::world::Sprite* sprite = s.get()) engine::DestroyImmediate(&sprite->object());
  list_.clear();
  engine::world::Sprite* source = patten.get();
  // The old copies are already gone here, so without a source the area ends up empty.
  if (!source) return;
  engine::Vec3 a{-halfWidth, halfHeight, 0}, b{halfWidth, halfHeight, 0};
  for (int i = 0; i < X; ++i)
    for (int j = 0; j < Y; ++j) {
      engine::Object* copy = engine::Object::Create(source->object().name(), &object());
      copy->SetLayer(source->object().layer());
      copy->transform().SetLocalScale(source->transform().localScale());
      auto* sprite = copy->AddComponent<engine::world::Sprite>();
      sprite->SetCollection(source->collection());
      sprite->SetSprite(source->spriteId());
      sprite->color = source->color;
      sprite->SetFlipX(source->flipX());
      sprite->SetFlipY(source->flipY());
      sprite->SetGrey(source->grey());
      float fi = static_cast<float>(i), fj = static_cast<float>(j);
      // With the default sizes, i = 2 and j = 1 give x = -40 + 80 = 40 and y = 20 + 40 = 60.
      copy->transform().SetLocalPosition({a.x * fj + b.x * fi, a.y * fj + b.y * fi, 0});
      copy->SetActive(true);
      list_.emplace_back(sprite);
    }
}
