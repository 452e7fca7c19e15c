/*
 * Turns item, NPC and club ids into resource names and display texts by looking them up in the
 * config tables or asking a hook, and defines the depth constants of the town's layers. Most
 * lookups have a fallback for an unknown id, either the id as text or an empty string. Item
 * lookups share DefOf, which goes through the automatic ItemProxy.
 */
#include "src/data/item_ids.h"

#include "engine/core/format.h"
#include "engine/text/pattern.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/config/rows/Bm_building_flowershelfConfig.h"
#include "src/config/rows/Bm_game_npcConfig.h"
#include "src/config/rows/Bm_game_player_iconConfig.h"
#include "src/data/data_hooks.h"
#include "src/data/item_proxy.h"

using namespace Bellmeadow::Config;

namespace {
// Adds 0.1 step by step on purpose: in float, base + steps * 0.1f can round to a slightly
// different value than the chain of additions.
float Step(float base, int steps) {
  float z = base;
  for (int i = 0; i < steps; ++i) z += 0.1f;
  return z;
}
const ConfigManager* Tables() { return ConfigManager::Instance(); }
// The definition stays owned by its ItemInfo; the result is null for an unknown item or one
// without a definition.
const Module_item_defConfig* DefOf(int itemDefId) {
  ItemInfo* info = ItemProxy::Automatic().GetItemInfo(itemDefId);
  return info ? info->itemDef.get() : nullptr;
}
// Writes one to three bytes, which is enough because four hex digits reach at most 0xFFFF. For
// example 0x4E2D becomes E4 B8 AD.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

// Must stay above the constants below: they are computed from it, and initialisation within a
// source file follows the order of definition.
const float CommonItemID::LandCtrllerMaxZ = CommonItemID::LandCtrllerMinZ + CommonItemID::LandCtrllerRangeZ;
const float CommonItemID::TrainStationCtrllerZ = Step(LandCtrllerMaxZ, 1);
const float CommonItemID::LeftRailZ = Step(LandCtrllerMaxZ, 2);
const float CommonItemID::NormalTrainCtrllerZ = Step(LandCtrllerMaxZ, 3);
const float CommonItemID::TrafficLightCtrllerZ = Step(LandCtrllerMaxZ, 4);
const float CommonItemID::LuxuryTrainCtrllerZ = Step(LandCtrllerMaxZ, 5);
const float CommonItemID::RightRailZ = Step(LandCtrllerMaxZ, 6);
const float CommonItemID::RestStationCtrllerZ = Step(LandCtrllerMaxZ, 7);
const float CommonItemID::FlowerLittleShopCtrllerZ = Step(LandCtrllerMaxZ, 8);
const float CommonItemID::TradingSystemBuildingCtrllerZ = Step(LandCtrllerMaxZ, 9);
const float CommonItemID::COCGiftBuildingCtrllerZ = Step(LandCtrllerMaxZ, 10);
const float CommonItemID::COCBigOrderBuildingCtrllerZ = Step(LandCtrllerMaxZ, 11);
const float CommonItemID::COCBuildingCtrllerZ = Step(LandCtrllerMaxZ, 12);
const float CommonItemID::StoryCtrllerZ = Step(LandCtrllerMaxZ, 13);
const float CommonItemID::PartyCtrllerZ = Step(LandCtrllerMaxZ, 14);
const std::vector<std::pair<int, int>> CommonItemID::DoorsPosition{{45, 69}, {45, 70}};
const std::vector<std::pair<int, int>> CommonItemID::InnerDoorsPosition{{44, 69}, {44, 70}};

// Main type 21 is not included. The answer also decides how GainEntityBehaviour reports a gained
// item.
bool ID::CheckIsDecorate(int id) {
  int main = ItemMainType(id);
  return main == 20 || main == 22 || main == 23;
}

// An unknown item falls back to its id as text, so callers still get a usable name.
std::string ID::ResouceId(int itemDefId) {
  const Module_item_defConfig* def = DefOf(itemDefId);
  return def ? def->resourceId : std::to_string(itemDefId);
}

// State -1 means no suffix. A resource id of 20001 gives "a20001", and with state 2 "a20001_2".
std::string ID::AnimName(int itemDefId, int state) {
  std::string name = "a" + ResouceId(itemDefId);
  if (state != -1) name += "_" + std::to_string(state);
  return name;
}

std::string ID::ItemName(int itemDefId) {
  const Module_item_defConfig* def = DefOf(itemDefId);
  return def ? ConfigManagerExt::GetTextByConfigId(def->name) : "";
}

std::string ID::ItemDescription(int itemDefId) {
  const Module_item_defConfig* def = DefOf(itemDefId);
  if (!def) return "";
  std::string text = ConfigManagerExt::GetTextByConfigId(def->description);
  // Only flower stands have a number to fill in: their text is a format string that takes the
  // count from the shelf table. Without a shelf row the raw text is returned.
  if (def->type != CommonItemID::FlowerStand_SubType) return text;
  const auto* shelf =
      Tables()->Find<Bm_building_flowershelfConfig>([&](const auto& r) { return r.itemDefId == itemDefId; });
  return shelf ? engine::Format(text, shelf->count) : text;
}

std::string ID::NPCResourceId(int npcDefId) {
  const auto* row = Tables()->Find<Bm_game_npcConfig>([&](const auto& r) { return r.npcId == npcDefId; });
  return row ? row->resouce : std::to_string(npcDefId);
}

std::string ID::ToHeadIcon(int headIconId) {
  const auto* row = Tables()->Find<Bm_game_player_iconConfig>([&](const auto& r) { return r.index == headIconId; });
  return row ? row->iconID : "";
}

// A limit of 1 excludes nobody, so it has its own text instead of a number.
std::string ID::ToCOCJoinLevelLimitString(int limit) {
  if (limit == 1) return ConfigManagerExt::GetTextByConfigId("COC_Join_Limit_EveryBody");
  return engine::Format(ConfigManagerExt::GetTextByConfigId("coc_join_level_limit2"), limit);
}

std::string ID::ToCOCJoinTypeString(int joinType) {
  // The leading null keeps the index equal to the join type and is not read, as the range test
  // starts at 1. Other values go into the text key as numbers, so 7 looks up "coc_join_type_7".
  static constexpr const char* kNames[] = {nullptr, "everyone", "request", "invite"};
  std::string name = joinType >= 1 && joinType <= 3 ? kNames[joinType] : std::to_string(joinType);
  return ConfigManagerExt::GetTextByConfigId("coc_join_type_" + name);
}

std::string ID::ToCOCMemberRightString(int right) {
  // Unlike the join types, 0 is a valid value here and maps to "none".
  static constexpr const char* kNames[] = {"none", "chairman", "vicechairman", "member"};
  std::string name = right >= 0 && right <= 3 ? kNames[right] : std::to_string(right);
  return ConfigManagerExt::GetTextByConfigId("coc_member_right_" + name);
}

std::string ID::ToCOCLogoResource(int cocLogo) {
  auto& hook = DataHooks::Get().cocLogoResource;
  return hook ? hook(cocLogo) : "";
}

std::string ID::ToCOCCountryResource(int cocCountry) {
  auto& hook = DataHooks::Get().cocCountryResource;
  return hook ? hook(cocCountry) : "";
}

std::string ID::ParseUnicodeZhString(std::string_view str) {
  static const engine::Pattern escape(R"((\\u[0-9|a-z|A-Z]{4}))");
  std::string input(str), out;
  auto append = [&](const std::string& piece) {
    if (piece.empty()) return;
    if (piece.size() < 2 || piece[0] != '\\' || piece[1] != 'u') {
      out += piece;
      return;
    }
    std::string digits = piece.substr(2);
    // The pattern also accepts letters beyond F and the bar character, so a match need not be
    // hexadecimal. Such a piece is dropped, which keeps it away from stoul.
    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return;
    AppendUtf8(out, static_cast<unsigned>(std::stoul(digits, nullptr, 16)));
  };
  std::size_t last = 0;
  for (const engine::Pattern::Match& m : escape.FindAll(input)) {
    append(input.substr(last, m.position - last));
    append(m.Text());
    last = m.position + m.length;
  }
  // The tail after the last match, or the whole input when nothing matched.
  append(input.substr(last));
  return out;
}
