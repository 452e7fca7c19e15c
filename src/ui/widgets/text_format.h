// Shared text rules of the windows: short forms of large numbers, the "not enough" hint of each
// currency, mission condition texts, spreadsheet letters, id and profile parsing and the periodic
// reset test.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/semantics.h"

namespace Bellmeadow::Config {
struct Bm_task_conditionConfig;
}

namespace Utility {

// 100000 and more: value / 10000 "W"; 10000 to 99999: value / 1000 "K"; else the plain value.
std::string GetNumberString(int value);
// 1 -> "A", 26 -> "Z", 27 -> "AA", 703 -> "AAA"; "" for 0 or less.
std::string ToAlphabet(int value);
// A queue id "deco_index": the first or second part as an integer; -1 unless there are exactly
// two parts and the chosen part is an integer.
int ToFlowerMakeDecoId(std::string_view queueId);
int ToFlowerMakeIndex(std::string_view queueId);
std::vector<int> StringList2IntList(const std::vector<std::string>& list);
// The profile entry's `info` without surrounding double quotes as an integer ("" reads 0);
// -1 when the dictionary or the key is missing or the text is no integer.
int ProfileInfoValue(const std::string& info);
template <class Map>
int GetProfileInfo(const Map* dict, const std::string& key) {
  if (!dict) return -1;
  auto it = dict->find(key);
  if (it == dict->end()) return -1;
  return ProfileInfoValue(it->second.info);
}
// Whether a reset repeating every `interval` seconds from startTime fell between lastTime and
// currentTime. Periods are counted with floor division, so a reset at startTime itself is seen
// when lastTime lies before startTime; false for an interval of 0 or less.
bool IsReset(int startTime, int interval, int currentTime, int lastTime);
// s without its first and last character; none when s is shorter than 3 characters.
std::optional<std::string> ClipStringStartAndEnd(std::string_view s);

// The "not enough" text of a currency item type (Gem, Token, CocMoney, CollectionCoin); "" else.
std::string GetCurrentNotEnoughText(int itemType);
bool IsTextContainsParam(std::string_view s);
int GetStringParamNum(std::string_view s);
// For the id 0 (an empty id reads 0): "Grow {num} {name of item 0}"; none for any other id.
std::optional<std::string> GetConditionText(std::string_view itemId, int num);
// A mission text with {0} = the row's count and, with two parameters, {1} = the named item or
// story of the row's content (see the source for the content layout).
std::string GetFormatConditionText(const std::string& inputString,
                                   const Bellmeadow::Config::Bm_task_conditionConfig* conditionCfg);

}  // namespace Utility
