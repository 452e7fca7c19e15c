/*
 * Derives a thing's template name and prefab path from its item kind, using the building record's
 * resource id when no earlier rule applies.
 */
#include "src/map/put_item.h"

#include "src/data/item_proxy.h"

std::string PutItem::resName() const {
  if (isFlowerShop) return mresName.empty() ? "flowershop" : mresName;
  if (!mresName.empty()) return mresName;
  // One template per crop kind and one for every fruit tree.
  if (isCrop) return subtype() == 4001 ? "40010000" : subtype() == 4002 ? "40020000" : "";
  if (type() == static_cast<int>(ThingType::Trees)) return "26010000";
  if (buidlingInfo && buidlingInfo->itemInfo && buidlingInfo->itemInfo->itemDef)
    return buidlingInfo->itemInfo->itemDef->resourceId;
  // mresName is empty by now, so a thing without a complete building record gets an empty name.
  return mresName;
}

// Type 25 with no suffix gives "Thing/BuildingWorkmenThing.prefab"; type 23 needs one of four
// subtypes.
std::string PutItem::GetAssetPath(const std::string& suffix) const {
  std::string name;
  const int t = type(), s = subtype();
  if (t == 22) name = "OutdoorDecrorationThing";
  else if (t == 23 && (s == 2301 || s == 2302 || s == 2303 || s == 2304)) name = "IndoorDecrorationThing";
  else if (t == 25 || t == 27) name = "BuildingWorkmenThing";
  return "Thing/" + name + ".prefab" + suffix;
}
