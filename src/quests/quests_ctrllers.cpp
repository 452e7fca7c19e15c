#include "src/quests/quests_ctrllers.h"

#include <algorithm>

#include "engine/world/mixed_sprite.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/buildings/building_info.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_focus.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
// The camera moves the least that brings the whole building into view (its footprint's side).
void FrameBuilding(ThingCtrller& thing) {
  engine::world::CameraFocus* focus = Focus::I();
  if (!focus) return;
  const auto* row = thing.Item.buidlingInfo ? thing.Item.buidlingInfo->buildingConfig.get() : nullptr;
  const int size = row && row->areas.size() >= 2 ? std::max(row->areas[0], row->areas[1]) : 1;
  focus->MoveCameraContainsTransform(Focus::MoveMode::Sin, &thing.object().transform(), float(size));
}
}  // namespace

void StoryCtrller::ReDepth(const Grid&) {
  engine::Vec3 p = transform().position();
  p.z = kFixedZ;
  transform().SetPosition(p);
}

std::string StoryCtrller::OnClicked() {
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  UIModule::Instance().GetWindow(WindowName::StoryPanel).SetPanelMode(PanelMode::PopUp, true, true).Open();
  FrameBuilding(*this);
  return "travel centre";
}

void AchievementCtrller::Start() {
  ConstructionCtrller2::Start();
  bubblePulse.Watch(object(), "RewardBubble");
}

void AchievementCtrller::RefreshState() {
  ConstructionCtrller2::RefreshState();
  if (registered_) return;
  // The store of the town the building stands in (a visited town's shows its owner's level).
  registered_ = true;
  AchievementProxy::Automatic().ACtrller = this;
  AchievementProxy::Automatic().RefreshBuilding();
}

std::string AchievementCtrller::OnClicked() {
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  FrameBuilding(*this);
  Messenger::Broadcast(AchievementEvent::OpenAchievementPanel);
  return "achievement hall";
}

void AchievementCtrller::OnDestroy() {
  for (AchievementProxy* p : {&AchievementProxy::Instance(), &AchievementProxy::Neighbor()})
    if (p->ACtrller == this) p->ACtrller = nullptr;
  ConstructionCtrller2::OnDestroy();
}

void AchievementCtrller::SetPicture(const std::string& spriteName) {
  picture = spriteName;
  if (auto* sprite = object().GetComponentInChildren<engine::world::MixedSprite>(true)) sprite->SetSprite(spriteName);
}

void AchievementCtrller::RefreshBubbles() {
  AchievementProxy* store = nullptr;
  for (AchievementProxy* p : {&AchievementProxy::Instance(), &AchievementProxy::Neighbor()})
    if (p->ACtrller == this) store = p;
  bubbleShown = store && store->AnyClaimable();
  if (engine::Object* bubble = object().Find("RewardBubble")) bubble->SetActive(bubbleShown);
}

ThingCtrller::BubbleTap AchievementCtrller::TapBubbleAt(engine::Vec2, engine::Vec2 world) {
  engine::Object* bubble = object().Find("RewardBubble");
  return bubbleShown && bubble && BubbleDrawnAt(*bubble, world) ? BubbleTap::Thing : BubbleTap::None;
}

std::string AchievementCtrller::CellNote() const {
  return ", picture " + (picture.empty() ? std::string("-") : picture) + (bubbleShown ? ", reward bubble" : "");
}

void RegisterQuestsCtrllers() {
  static bool done = false;
  if (done) return;
  done = true;
  MapCtrller::AddCtrllerFactory(
      [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
        if (item.isFlowerShop) return nullptr;
        switch (item.subtype()) {
          case StoryCtrller::kSubType: return o.AddComponent<StoryCtrller>();
          case AchievementCtrller::kSubType: return o.AddComponent<AchievementCtrller>();
          default: return nullptr;
        }
      },
      MapCtrller::FactoryTurn::BySubType);
}
