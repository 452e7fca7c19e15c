// The production event handler: every "BuildingWorkmenEvent::" action (open, start, speed up,
// buy a slot, completion, countdown, harvest) does its shared steps here and hands the
// kind-specific ones to the kind's action object: BuildingHandler for workshops (the four
// "building.*" requests) and FlowerTableHandler for the workbench (the four "flower.*" ones).
// Spending actions run only with the own town shown; a visitor may look.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "src/core/base_cs_event_handler.h"
#include "src/production/workmen_proxy.h"

class BuildingWorkmenHandler : public BaseCSEventHandler {
 public:
  BuildingWorkmenHandler();
  ~BuildingWorkmenHandler() override;
  void handler(const std::string& eventType, const Values& param) override;
  void AddSlotProductSucess(BuildingProduce* info, bool consumeAnyWay);
  void AddSlotProductSucessImp(BuildingProduce* info);
  void AddSlotProductFail();

  // The toast of a start refused for the ceiling (its text id).
  static constexpr const char* kCeilingText = "machine_goods_ceiling";
  BuildingWorkmenInfo* openWorkmenInfo = nullptr;
  BuildingInfo* openBuildingInfo = nullptr;

 private:
  void DropStale();
  void OpenPanel(const Values& param);
  void AddProduceToSlot(const Values& param);
  void UnlockSlot(const Values& param);
  void SkipProduceTime(const Values& param);
  void CompleteOneProduct(const Values& param);
  void FlushSlotTimer(const Values& param);
  void HarvestProduct(const Values& param);
};

// The kinds' shared rule: finished plus working reach three per open slot.
bool ProductionCeilingReached(BuildingWorkmenInfo* w);
// The (item id, missing count) pairs of the materials short in stock, in material order.
std::vector<std::pair<int, int>> MissingMaterials(const std::vector<EntityData>& needMaterial);
// Offers the (item id, missing count) pairs for diamonds in the buildings' buy window
// ("BuyMaterialPanel"); `ok` resumes the caller after a successful purchase, `fail` runs when
// it fails. A list the window refuses (a locked item) runs neither.
void BuyMissingMaterials(const std::vector<std::pair<int, int>>& pairs, std::function<void()> ok, std::function<void()> fail);
// A live slot or produce of the own or visited proxy (pointers from events and countdowns).
bool IsLiveSlot(const BuildingWorkmenSlotInfo* s);
BuildingWorkmenSlotProduceInfo* FindLiveProduce(BuildingWorkmenInfo* w, const BuildingWorkmenSlotProduceInfo* p);
// The handler made at start-up (null before).
BuildingWorkmenHandler* ProductionHandler();

class BuildingHandler : public IWorkmenEventHander {
 public:
  void OpenWorkmenPanel(BuildingWorkmenInfo* workmenInfo) override;
  void CloseWorkmenPanel() override;
  void UpdateSlots(BuildingWorkmenInfo* workmenInfo, BuildingWorkmenSlotInfo* sinfo) override;
  void AddSlotProduct(BuildingWorkmenInfo* openWorkmenInfo, BuildingProduce* info, BuildingInfo* openBuildingInfo,
                      BuildingWorkmenSlotInfo* sinfo) override;
  void SkipProductTime(BuildingInfo* openBuildingInfo, BuildingWorkmenSlotInfo* sinfo) override;
  void UnlockSlot(BuildingInfo* openBuildingInfo, BuildingWorkmenSlotInfo* sinfo) override;
  void HarvestProduct(BuildingInfo* openBuildingInfo, BuildingWorkmenSlotProduceInfo* pdata) override;
  void SelectProduct(BuildingProduce*) override {}
  static void AddSlotProductCallback(AddProductToSlotAck ack);
};

class FlowerTableHandler : public IWorkmenEventHander {
 public:
  void OpenWorkmenPanel(BuildingWorkmenInfo* workmenInfo) override;
  void CloseWorkmenPanel() override;
  void UpdateSlots(BuildingWorkmenInfo* workmenInfo, BuildingWorkmenSlotInfo* sinfo) override;
  void AddSlotProduct(BuildingWorkmenInfo* openWorkmenInfo, BuildingProduce* info, BuildingInfo* openBuildingInfo,
                      BuildingWorkmenSlotInfo* sinfo) override;
  void SkipProductTime(BuildingInfo* openBuildingInfo, BuildingWorkmenSlotInfo* sinfo) override;
  void UnlockSlot(BuildingInfo* openBuildingInfo, BuildingWorkmenSlotInfo* sinfo) override;
  void HarvestProduct(BuildingInfo* openBuildingInfo, BuildingWorkmenSlotProduceInfo* pdata) override;
  void SelectProduct(BuildingProduce* info) override;
  static void AddSlotProductCallback(AddFlowerMakeAck ack);
};

// The answers read from their JSON; a mistyped member throws AckConversionError.
AddProductToSlotAck ReadAddProductToSlotAck(const engine::json::Json& message);
AddFlowerMakeAck ReadAddFlowerMakeAck(const engine::json::Json& message);
