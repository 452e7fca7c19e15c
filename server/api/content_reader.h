// Readers of the game content's JSON documents that name the member at fault: `where` is the
// document's name and the path so far ("new_player.json.items[2]"). Each throws ContentError.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "server/api/game_content.h"

namespace server::content {

using wire::Json;

Json ReadJson(const std::string& path);

const Json& Member(const Json& object, const char* name, const std::string& where);
// An integer within 32 bits and at least `low` (0 unless told).
std::int64_t Int(const Json& object, const char* name, const std::string& where,
                 std::int64_t low = 0);
// The same, or `fallback` when the member is absent.
std::int64_t IntOr(const Json& object, const char* name, const std::string& where, std::int64_t fallback);
double Real(const Json& object, const char* name, const std::string& where);
bool Flag(const Json& object, const char* name, const std::string& where);
std::string Text(const Json& object, const char* name, const std::string& where);
const Json& List(const Json& object, const char* name, const std::string& where);
std::vector<int> IntList(const Json& object, const char* name, const std::string& where);
// "<where>[<index>]"
std::string At(const std::string& where, std::size_t index);

// The rows of table `name` ("<name>.json"): none when the table is absent; throws when it is no list.
const Json& Rows(const MapContent::Tables& tables, const std::string& name);
// Whether the entity id of a cost slot names nothing ("" or "-1").
bool EmptySlot(const std::string& entityId);
// The cost of the slot whose entity id is member `id` and whose amount (at least `low`) is
// member `count`; nothing for an empty slot; throws when the id names no coins, diamonds or item.
std::optional<Cost> CostSlot(const Json& row, const char* id, const char* count, const std::string& where,
                             std::int64_t low = 0);

}  // namespace server::content
