#include "src/map/scene_data_util.h"

#include "src/buildings/building_info.h"

std::string SceneDataUtil::DecorId2GridId(int decorId) {
  BuildingProxy& proxy = BuildingProxy::Automatic();
  auto it = proxy.buildingList.find(std::to_string(decorId));
  // No record, or an empty one: the placed buildings are not looked at.
  if (it == proxy.buildingList.end() || !it->second) return "";
  BuildingInfo* info = proxy.GetBuildingInfoByDecorId(decorId);
  return info && info->ground ? info->ground->gridId : "";
}
