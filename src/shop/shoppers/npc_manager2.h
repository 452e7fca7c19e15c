// The shoppers of the own town: when one comes (real time since start-up), the queue of units the
// stands sold and which free shopper fetches each (one a frame, oldest first), the cap on talking
// shoppers, the shoppers' templates and run data, and the pool of shoppers that left.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/ref.h"
#include "src/core/grid.h"
#include "src/core/singleton.h"

struct FlowerReadyBuyData;
class FlowerShopCtrller;
class NPCCtrller2;
class NPCBase;

enum class NPCConfigType : int { FlowerNPC = 1, HireNPC = 2 };

struct NPCBuyInfo {
  int fsDefId = -1;
  Grid fsGrid;
  int flowerDefId = -1, packageDefId = -1, flowerCount = 0, priceDefId = -1, price = 0;
  bool ignoreClearByFlowerStand = false;
  std::function<void()> buyCallback;
};
using NPCBuyInfoPtr = std::shared_ptr<NPCBuyInfo>;

// One spawn's run data.
struct NPCConfigData {
  int index = 0, defId = -1;
  engine::Ref<FlowerShopCtrller> flowerShopCtrller;
  std::vector<Grid> shopDoors, bellmeadowEntrance;
  // The cell a forced shopper starts on (hasStartGrid), and the table's entrance cell.
  bool hasStartGrid = false;
  std::pair<int, int> startGrid{0, 0};
  bool isInvokeBuyCallback = true, forceCheckFastWalk = false;
  std::pair<float, float> lifeTime{0, 0}, idleStayTime{0, 0};
  std::vector<std::string> talkingTxt;
  std::string npcName;
};

class NPCManager2 : public SingleInstance<NPCManager2> {
 public:
  static constexpr float NPCSpeedUpCreateTime = 1.5f;
  static constexpr int TalkingMaxCount = 2;
  bool canAutoCreateNPC = true;
  // The shoppers' templates by resource name; by default "Thing/<name>.prefab" from the assets.
  std::function<engine::assets::TemplatePtr(const std::string& resource)> templateLookup;

  void Init();
  void Clear();
  // Loads the template of every shopper row, in table order and one after the other (a load may
  // complete on a later frame), then calls done once. A row whose template does not load is
  // loaded again when a shopper of it is first needed.
  void LoadAllNPCPrefabAsync(std::function<void()> done);
  void StorePrefab(int npcId, engine::assets::TemplatePtr t) { m_DicNPCPrefab[npcId] = std::move(t); }
  bool HasPrefab(int npcId) const {
    auto it = m_DicNPCPrefab.find(npcId);
    return it != m_DicNPCPrefab.end() && it->second;
  }
  bool inited() const { return m_IsInited; }
  void Update() override;
  void OnDestroy() override;

  void OnSellFlower(const FlowerReadyBuyData& data);
  // The frame's hand-out: the oldest waiting sale to the first free shopper.
  void HandOutSale() { HandleBuyGoods(nullptr); }
  // Drops the queued and assigned sales of the stand with that item at that cell.
  void ClearBuyInfo(int flowerStandDefId, const Grid& fsGrid);
  void GiveBackBuyGoods(NPCCtrller2* npc);
  NPCCtrller2* ForceNPCQuickBuy(const FlowerReadyBuyData& data, std::optional<Grid> startGrid, bool needCallback,
                                bool forceFastWalk, bool canClick);
  NPCCtrller2* RunNPC(int npcId, std::optional<Grid> startGrid, bool invokeBuyCallback, bool forceFastWalk, bool canClick);

  bool IsGridAvaliable(const Grid& g) const { return IsAreaGridAvaliable(g, g); }
  bool IsAreaGridAvaliable(const Grid& s, const Grid& e) const;
  bool NPCStartTalking(NPCBase* npc);
  void NPCStopTalking(NPCBase* npc);
  bool GetIdleNPCAt() const;
  std::optional<NPCConfigData> GetNPCConfigData(int npcId, bool withFlowerShop, NPCConfigType type);
  // The NPC's template, loaded when first asked for; none when it has none.
  engine::assets::TemplatePtr GetNPCPrefab(int npcId);

  const std::deque<NPCBuyInfoPtr>& queue() const { return m_ListBuyInfo; }
  std::vector<NPCCtrller2*> InTown() const;
  int totalCount() const { return m_TotalNPCCount; }
  float nextCreateTime() const { return m_NPCNextCreateTime; }
  std::mt19937& random() { return rng_; }
  void SetIndex(int i) { m_Index = i; }
  std::string Describe() const override;
  std::string_view TypeName() const override { return "NPCManager2"; }

 private:
  bool CheckNPCCreate() const;
  bool CheckSpeedUpCreateTime();
  void UpdateNextCreateTime();
  void HandleBuyGoods(NPCCtrller2* given);
  NPCCtrller2* GetValidNPC(int npcId);
  void RecycleNPC(NPCCtrller2* npc);
  void AddBuyInfo(NPCBuyInfoPtr info);
  NPCCtrller2* CreateNPC(int npcId, std::optional<Grid> startGrid, bool invoke, bool force, bool click);

  bool m_IsInited = false, speedUp_ = false, subscribed_ = false;
  int m_Index = 0, m_TotalNPCCount = 0;
  int m_NPCMinCreateTime = 0, m_NPCMaxCreateTime = 0, m_NPCMinCount = 0, m_NPCMaxCount = 0;
  float m_NPCNextCreateTime = 0;
  std::deque<NPCBuyInfoPtr> m_ListBuyInfo;
  std::vector<engine::Ref<NPCBase>> m_ListTalkingNPC;  // a shopper may go while it talks
  std::vector<engine::Ref<NPCCtrller2>> m_ListNPCInTown;
  std::map<int, std::vector<engine::Ref<NPCCtrller2>>> parked_;
  std::map<int, std::vector<int>> m_DicNPCConfig;  // npc ids by type, table order
  std::map<int, engine::assets::TemplatePtr> m_DicNPCPrefab;
  std::mt19937 rng_{20260101};
};
