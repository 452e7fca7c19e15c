// What the item tips need of the player data, which this room does not link: src/data (or the
// program) installs one TipItemData at start-up. Until then the default answers from the item
// tables alone: every defined item has a record, the player owns none, is level 0 and has
// collected everything, and jump links find nothing on the map and go nowhere.
#pragma once

#include <string>

class TipItemData {
 public:
  virtual ~TipItemData() = default;

  // ItemProxy.GetItemInfo of the current mode: whether there is a record for the item.
  virtual bool HasItemRecord(int itemDefId);
  // The record's itemCount; 0 when none is owned.
  virtual long long ItemCount(int itemDefId) { (void)itemDefId; return 0; }
  // UserDataManager of the current mode.
  virtual int PlayerLevel() { return 0; }
  // CollectorProxy.IsCollected: true for items that are not collectibles.
  virtual bool IsCollected(int itemDefId) { (void)itemDefId; return true; }

  // Jump links (JumpCenter, MapCtrller and the analytics of other rooms).
  // FindMaturityThing: whether a mature tree or flower of the id (or a field for it) is present.
  virtual bool HasMatureThing(int thingId) { (void)thingId; return false; }
  // MapCtrller.GetThingsOnMap of the id's main type: whether a placed thing of that id is present.
  virtual bool HasPlacedThing(int thingId) { (void)thingId; return false; }
  // JumpCenter.GoGoGo(linkId, 0) with its onlyFocusAndScale / scaleThingFactoryIcon flags.
  virtual void GoGoGo(int linkId, bool onlyFocusAndScale, bool scaleThingFactoryIcon) {
    (void)linkId, (void)onlyFocusAndScale, (void)scaleThingFactoryIcon;
  }
  // StatisticsSaveLogReq.
  virtual void SaveLog(const std::string& act, const std::string& tid, const std::string& item, const std::string& value) {
    (void)act, (void)tid, (void)item, (void)value;
  }

  // The installed source, or the default one. Not owned; null restores the default.
  static TipItemData& Get();
  static void Set(TipItemData* data);
};
