/*
 * Tells the component registry how three skeleton components are read from asset JSON and, for two
 * of them, how one instance is copied to another. Skeleton data is given by name and looked up in
 * SkeletonDataAssets, so it must be loaded before a component that names it is read; an unknown
 * name is an error.
 */
#include "engine/skeleton/register.h"

#include "engine/skeleton/skeleton_animation_container.h"
#include "engine/skeleton/skeleton_animation_player.h"

namespace engine::skeleton {

void RegisterComponents(assets::ComponentRegistry& registry) {
  registry.Register<SkeletonAnimation>("SkeletonAnimation")
      .RawField("skeletonDataAsset",
                [](SkeletonAnimation& s, const assets::Json& j, const assets::FieldContext&) -> assets::Status {
                  if (!j.is_string()) return assets::Error{"skeletonDataAsset must be the name of skeleton data"};
                  SkeletonDataPtr d = SkeletonDataAssets::Find(j.get<std::string>());
                  if (!d) return assets::Error{"no skeleton data named '" + j.get<std::string>() + "' is loaded"};
                  s.SetSkeletonData(std::move(d));
                  return {};
                })
      .Field<std::string>("initialSkinName",
                          [](SkeletonAnimation& s, std::string name) {
                            // An empty name, a skin that the data lacks, or a name that arrives
                            // before any data is set is passed over without an error, and the skin
                            // stays as it was.
                            if (!name.empty() && s.skeletonData() && s.skeletonData()->FindSkin(name)) s.SetSkin(name);
                          })
      .Field<std::string>("AnimationName", [](SkeletonAnimation& s, std::string n) { s.SetAnimationName(n); })
      .Field<bool>("flipX", [](SkeletonAnimation& s, bool f) { s.SetFlipX(f); })
      .Member("timeScale", &SkeletonAnimation::timeScale)
      .Member("sortingOrder", &SkeletonAnimation::sortingOrder)
      // The data, skin, slots and looping animation shown, the tint, mirroring and visibility;
      // the tracks' other entries and their handlers stay the source's.
      .Copy([](const SkeletonAnimation& from, SkeletonAnimation& to, const assets::CopyContext&) {
        // The data goes first, because the skin, slots and animation set after it belong to that
        // data.
        to.SetSkeletonData(from.skeletonData());
        // Hands over the skin itself, not its name, so no lookup is needed; a source without a
        // skin leaves the target's as it is after the data was set.
        if (from.sharedSkin()) to.SetSkin(from.sharedSkin());
        // Slots are matched by index, which works because both sides now use the same skeleton
        // data.
        for (int i = 0; i < from.slotCount(); ++i) to.SetSlotAttachment(i, from.SlotAttachmentName(i));
        if (!from.AnimationName().empty()) to.SetAnimationName(from.AnimationName());
        to.color = from.color;
        to.SetFlipX(from.flipX());
        to.SetVisible(from.visible());
      });
  registry.Register<SkeletonAnimationPlayer>("SkeletonAnimationPlayer");
  registry.Register<SkeletonAnimationContainer>("SkeletonAnimationContainer")
      .RawField("Assets",
                [](SkeletonAnimationContainer& c, const assets::Json& j, const assets::FieldContext&) -> assets::Status {
                  if (!j.is_array()) return assets::Error{"Assets must be a list of skeleton data names"};
                  // Names are gathered in a local list and assigned only once all are found, so a
                  // bad third name leaves Assets unchanged. Order and duplicates are kept, and an
                  // empty array empties the list.
                  std::vector<SkeletonDataPtr> found;
                  for (const auto& n : j) {
                    if (!n.is_string()) return assets::Error{"Assets must be a list of skeleton data names"};
                    SkeletonDataPtr d = SkeletonDataAssets::Find(n.get<std::string>());
                    if (!d) return assets::Error{"no skeleton data named '" + n.get<std::string>() + "' is loaded"};
                    found.push_back(std::move(d));
                  }
                  c.Assets = std::move(found);
                  return {};
                })
      .Copy([](const SkeletonAnimationContainer& from, SkeletonAnimationContainer& to, const assets::CopyContext&) {
        // Copies the list of pointers, not the skeleton data: both containers then refer to the
        // same data objects, while later changes to one list don't affect the other.
        to.Assets = from.Assets;
      });
}

}  // namespace engine::skeleton
