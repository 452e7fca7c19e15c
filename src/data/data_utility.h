// Server answers and SDK texts into typed records, and entity maps into entity lists.
// CopyDataStructure throws DataConversionError naming the member at fault; nothing is half-filled.
#pragma once

#include <any>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "src/config/rows/Bm_building_upgradeConfig.h"
#include "src/data/entity.h"
#include "src/data/vo.h"

class DataConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataUtility {
 public:
  using Json = engine::json::Json;

  // `source` is JSON text (std::string) or a parsed Json tree; anything else gives nullopt.
  template <class T>
  static std::optional<T> CopyDataStructure(const std::any& source) {
    const Json* tree = std::any_cast<Json>(&source);
    T value{};
    engine::json::Result result;
    if (const std::string* text = std::any_cast<std::string>(&source)) {
      auto r = engine::json::ParseJson(*text);
      if (!r) throw DataConversionError("not JSON at byte " + std::to_string(r.position) + ": " + r.error);
      // The parsed tree is this call's own: raw members are moved out of it.
      if constexpr (std::is_same_v<T, GameInitAck>)
        result = MapGameInitAckTaking(std::move(r.value), value);
      else
        result = engine::json::FromJsonTaking(std::move(r.value), value);
    } else if (tree) {
      if constexpr (std::is_same_v<T, GameInitAck>)
        result = MapGameInitAck(*tree, value);
      else
        result = engine::json::FromJson(*tree, value);
    } else {
      return std::nullopt;
    }
    if (!result) throw DataConversionError(result.error);
    return value;
  }
  static std::optional<GameInitAck> GameInitAckCopyDataStructure(const std::any& source) {
    return CopyDataStructure<GameInitAck>(source);
  }

  template <class V>
  static std::vector<EntityData> ConvertToEntityList(const std::map<std::string, V>* dicEntity) {
    std::vector<EntityData> list;
    if (!dicEntity) return list;
    for (const auto& [id, value] : *dicEntity) list.emplace_back(id, static_cast<int>(value));
    return list;
  }
  // A JSON object text of entity id to amount, in member order; "" gives an empty list.
  static std::vector<EntityData> ConvertToEntityList(const std::string& dicEntity);
  static std::vector<EntityData> ConvertToEntityList(const Bellmeadow::Config::Bm_building_upgradeConfig* upgradeConfigDef);
};
