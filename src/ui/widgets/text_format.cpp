/*
 * Turns numbers, ids and table rows into the texts and integers the windows need. Parsing goes
 * through ParseInt, whose empty result each caller maps to its own fallback: -1, a skipped entry
 * or no text. Mission texts take the longest path: the brace count decides whether the row's
 * content must be decoded into an item or story name before formatting. The functions keep no
 * state of their own and read names and texts from the configuration and widget data.
 */
#include "src/ui/widgets/text_format.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_storyConfig.h"
#include "src/config/rows/Bm_task_conditionConfig.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/widget_data.h"

namespace Utility {
namespace {

// Returns an optional so that a failed parse stays distinct from a real 0.
std::optional<int> ParseInt(std::string_view text) {
  std::int32_t v = 0;
  if (!engine::TryParseInt(text, v)) return std::nullopt;
  return v;
}

// The two parts of "a_b"; none unless there are exactly two.
std::optional<std::pair<std::string_view, std::string_view>> SplitQueueId(std::string_view id) {
  // Searching again after the first underscore rejects "7_3_1", while "7_3" gives "7" and "3".
  // Empty parts pass: "_3" gives "" and "3". The parts are views into id and must not outlive its
  // text.
  std::size_t first = id.find('_');
  if (first == std::string_view::npos || id.find('_', first + 1) != std::string_view::npos) return std::nullopt;
  return std::pair{id.substr(0, first), id.substr(first + 1)};
}

// Floor division for a positive divisor.
int FloorDiv(long long a, long long b) {
  // C++ division rounds toward zero, so -1 / 10 gives 0 with a remainder and is lowered to -1; -10
  // / 10 is exact and stays -1.
  long long q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return static_cast<int>(q);
}

// A broken text in the tables is logged and shown as it is instead of ending the client.
template <class... A>
std::string FormatText(const std::string& text, const A&... args) {
  try {
    return engine::Format(text, args...);
  } catch (const engine::FormatError& e) {
    engine::Log::Error("GetFormatConditionText: " + std::string(e.what()));
    return text;
  }
}

constexpr int kStoryAction = 26;
constexpr int kNoNameAction = 16;
// An id with this value means that the row's first entry in values is the real id.
constexpr int kIdFromValues = 99999999;

}  // namespace

// Integer division cuts instead of rounding: 123456 gives "12W" and 99999 gives "99K". Negative
// values are printed plainly.
std::string GetNumberString(int value) {
  if (value >= 100000) return std::to_string(value / 10000) + "W";
  if (value >= 10000) return std::to_string(value / 1000) + "K";
  return std::to_string(value);
}

std::string ToAlphabet(int value) {
  std::string out;
  while (value > 0) {
    // There is no zero letter, so one is taken off before each digit. For 28: 27 % 26 = 1 gives
    // "B", 27 / 26 = 1 remains, which becomes 0 and gives "A", so the result is "AB".
    --value;
    out.insert(out.begin(), static_cast<char>('A' + value % 26));
    value /= 26;
  }
  return out;
}

int ToFlowerMakeDecoId(std::string_view queueId) {
  auto parts = SplitQueueId(queueId);
  return parts ? ParseInt(parts->first).value_or(-1) : -1;
}

int ToFlowerMakeIndex(std::string_view queueId) {
  auto parts = SplitQueueId(queueId);
  return parts ? ParseInt(parts->second).value_or(-1) : -1;
}

// Entries that are no integer are dropped, so positions in the result may not match those in list.
std::vector<int> StringList2IntList(const std::vector<std::string>& list) {
  std::vector<int> out;
  for (const std::string& s : list)
    if (auto v = ParseInt(s)) out.push_back(*v);
  return out;
}

int ProfileInfoValue(const std::string& info) {
  std::string_view v = info;
  while (!v.empty() && v.front() == '"') v.remove_prefix(1);
  while (!v.empty() && v.back() == '"') v.remove_suffix(1);
  if (v.empty()) return 0;
  return ParseInt(v).value_or(-1);
}

// With startTime 100 and interval 50, lastTime 149 lies in period 0 and currentTime 150 in period
// 1, so the result is true. Widening to long long before subtracting keeps the difference from
// overflowing.
bool IsReset(int startTime, int interval, int currentTime, int lastTime) {
  if (interval <= 0) return false;
  return FloorDiv(static_cast<long long>(lastTime) - startTime, interval) <
         FloorDiv(static_cast<long long>(currentTime) - startTime, interval);
}

std::optional<std::string> ClipStringStartAndEnd(std::string_view s) {
  if (s.size() < 3) return std::nullopt;
  return std::string(s.substr(1, s.size() - 2));
}

std::string GetCurrentNotEnoughText(int itemType) {
  switch (itemType) {
    case 10000001: return UIText::GetTextByConfigId("common_hint_txt3");  // Gem
    case 11000001: return UIText::GetTextByConfigId("common_hint_txt2");  // Token
    case 18000001: return UIText::GetTextByConfigId("guild_point_not");   // CocMoney
    case 18000002: return UIText::GetTextByConfigId("common_hint_txt4");  // CollectionCoin
    default: return {};
  }
}

bool IsTextContainsParam(std::string_view s) { return s.find('{') != std::string_view::npos; }

// Counts opening braces, not distinct parameters: "{0}/{0}" counts as 2.
int GetStringParamNum(std::string_view s) { return static_cast<int>(std::count(s.begin(), s.end(), '{')); }

std::optional<std::string> GetConditionText(std::string_view itemId, int num) {
  const std::optional<int> id = itemId.empty() ? std::optional<int>(0) : ParseInt(itemId);
  // An id that fails to parse is an empty optional, which also differs from 0 and so ends here.
  if (id != 0) return std::nullopt;
  return "Grow " + std::to_string(num) + " " + WidgetData::Get().ItemName(0);
}

// The row's content is an entity id: an action code, two digits, an eight-digit item or story id.
std::string GetFormatConditionText(const std::string& inputString,
                                   const Bellmeadow::Config::Bm_task_conditionConfig* conditionCfg) {
  using namespace Bellmeadow::Config;
  if (!conditionCfg || !IsTextContainsParam(inputString)) return inputString;
  // With a single parameter only the count is needed, so the content is not read and may be
  // malformed.
  if (GetStringParamNum(inputString) == 1) return FormatText(inputString, conditionCfg->count);

  const std::string& content = conditionCfg->content;
  if (content.size() < 10) return {};
  // The content is cut from its end: "260012345678" gives action 26, skips "00" and leaves
  // 12345678 as the id.
  const std::optional<int> action = ParseInt(std::string_view(content).substr(0, content.size() - 10));
  if (!action) return {};
  int id = -1;
  if (content.size() >= 11) id = ParseInt(std::string_view(content).substr(content.size() - 8)).value_or(-1);
  if (id == kIdFromValues && !conditionCfg->values.empty()) id = conditionCfg->values.front();

  std::string name;
  if (*action == kStoryAction) {
    ConfigManager* config = ConfigManager::Instance();
    const Bm_storyConfig* story =
        config ? config->Find<Bm_storyConfig>([id](const Bm_storyConfig& s) { return s.storyId == id; }) : nullptr;
    // An unknown story leaves the name empty, as does kNoNameAction; the text is still formatted
    // with the count.
    if (story) name = UIText::GetTextByConfigId(story->title);
  } else if (*action != kNoNameAction) {
    name = WidgetData::Get().ItemName(id);
  }
  return FormatText(inputString, conditionCfg->count, name);
}

}  // namespace Utility
