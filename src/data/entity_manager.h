// The one place rewards and costs are checked against the own town's data and applied to it.
// A list is checked in full (depot capacity, item stock, funds and level, amounts of equal
// entities merged) before anything changes, then applied whole; a failed check applies nothing
// and never calls the success callback.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "src/core/singleton.h"
#include "src/data/entity.h"

class EntityBehaviour {
 public:
  virtual ~EntityBehaviour() = default;
  virtual int DoCheckBehaviourCondition(const EntityData&, const EntityParam&) { return 0; }
  virtual int DoBehaviour(const EntityData&, EntityParam&) { return 0; }
};

class EntityManager : public SingletonProvider<EntityManager> {
 public:
  static constexpr float MultiEntityAnimRange = 70.0f;
  EntityManager();

  bool Check(const EntityData& data, const EntityParam& param);
  bool Checks(const std::vector<EntityData>& datas, const EntityParam& param);
  void Do(const EntityData& ed, EntityParam& param);
  void Do(const std::vector<EntityData>& listData, EntityParam& param);
  int ChangeDiamond(int num, EntityParam& param);
  int ChangeToken(int num, EntityParam& param);
  int ChangeExp(int exp, EntityParam& param);
  static EntityData GenerateEntity(int count, EntityBehaviourType b, EntityBehaviourModuleType m, int itemDefId);
  void RegisterEntityBehaviour(EntityBehaviourType type, std::shared_ptr<EntityBehaviour> behaviour);
  void UnregisterEntityBehaviour(EntityBehaviourType type);

  // The code of the full check of a list (0 when everything can be applied).
  int CheckCode(const std::vector<const EntityData*>& datas, const EntityParam& param);

 private:
  bool doImp(const std::vector<const EntityData*>& list, EntityParam& param, bool scatter);
  int doBehaviour(const EntityData& data, EntityParam& param);
  void handleFailRet(int ret);
  void AfterConfirm(const std::vector<EntityData>& list, EntityParam param, bool single);

  std::map<EntityBehaviourType, std::shared_ptr<EntityBehaviour>> m_DicBehaviour;
};

// The reduce check of the own profile's currencies.
int CheckReduceGameCurrency(int currencyDefId, int count);
