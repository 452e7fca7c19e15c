// Jump links: the go buttons of missions and item tips lead through a row of the link table
// to a placed map thing (the camera glides there and pulses or taps it), to a window, or to
// the build shop at an item. One instance for the whole run; it also carries the item id the
// next opened window is asked to locate.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "src/core/singleton.h"

namespace engine {
class Transform;
}
struct ThingOnMap;
class ThingCtrller;

class JumpCenter : public SingletonProvider<JumpCenter> {
 public:
  // The growth and unlock states of map things whose controllers live in the farming and shop
  // rooms. InstallJumpCenter asks the map's ripe answer (MapThingKinds::Ripe, which the farming
  // room fills) for trees and crops; without hooks no tree or crop is ripe, a thing is
  // unlocked when its cells are and its shop row's level is reached, a tap runs the
  // controller's own click and a pulse scales the thing from 1.2 to 1 over 0.6 s.
  struct Hooks {
    std::function<bool(const ThingOnMap&)> treeMature;  // TreeCtrller.status == Mature
    std::function<bool(const ThingOnMap&)> cropRipe;    // FlowerCtrller.status == Maturity
    std::function<bool(const ThingOnMap&, int level)> unlocked;  // ThingCtrller.getUnLockInfo
    std::function<void(ThingCtrller&)> forceClick;
    std::function<void(ThingCtrller&)> playScale;
  };
  static Hooks& hooks();

  bool onlyFocusAndScale = false;
  bool scaleThingFactoryIcon = false;
  int itemID() const { return itemID_; }
  void itemID(int v) { itemID_ = v; }

  void GoGoGo(int jumpID, int itemID);
  // The ripe things of an item id; for a seed without a ripe crop a suitable field.
  static std::vector<ThingOnMap*> FindMaturityThing(int assignId);
  void JumpToThingByThings(const std::vector<ThingOnMap*>& thingItems);
  void ThingGoGoGo(int defID);
  void Go(ThingOnMap& thingItem, ThingCtrller& tc);
  static engine::Vec3 GetCenterWorldPosition(const ThingOnMap& thingItem);
  static engine::Vec3 GetCenterWorldPosition(const engine::Transform* t);
  // The field sub type a seed needs (its crop row's type); 0 without a row.
  static int GetSubType(int thingId);

 private:
  void ArriveType5(engine::Object* target, int firstId);
  int itemID_ = 0;
};

// Installs the item id behind the window bridge and the item tips' jump part.
void InstallJumpCenter();
