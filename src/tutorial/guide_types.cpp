/*
 * Parses the tutorial's text and JSON data into small value types. FromJson is lenient and returns
 * what it can read, while GuideEventData::Parse throws on an entry with a wrong first character.
 * Parse cuts an entry at '@' and each piece at '#', using SplitAt, and GuideParamText turns an
 * event's parameters into text.
 */
#include "src/tutorial/guide_types.h"

#include <cstdint>
#include <stdexcept>


const char* GuideUIEventTypeName(GuideUIEventType t) {
  switch (t) {
    case GuideUIEventType::Open: return "Open";
    case GuideUIEventType::Load: return "Load";
    case GuideUIEventType::Close: return "Close";
  }
  return "";
}

GuideVo GuideVo::FromJson(const engine::json::Json& j) {
  GuideVo vo;
  if (!j.is_object()) return vo;
  const engine::json::Json* guides = &j;
  // Without a "guides" key the object itself is taken as the dictionary. Entries that are not
  // strings are skipped, so a numeric userId beside the footprints does not become one.
  if (auto it = j.find("guides"); it != j.end()) guides = &*it;
  if (auto it = j.find("userId"); it != j.end() && it->is_number_integer()) vo.userId = it->get<int>();
  if (!guides->is_object()) return vo;
  for (auto it = guides->begin(); it != guides->end(); ++it)
    if (it.value().is_string()) vo.guides.emplace_back(it.key(), it.value().get<std::string>());
  return vo;
}

namespace {
std::vector<std::string> SplitAt(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The loop runs one step past the end to push the last piece. Empty pieces are kept, so "a##b"
  // gives "a", "" and "b", and an empty string gives one empty piece; callers can therefore read
  // element 0 without a check.
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}
std::string Trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
}  // namespace

GuideEventData::GuideEventData(std::string eventName, std::vector<std::string> parameters, bool isNext,
                               std::optional<std::string> validateMethodName, std::vector<std::string> validateParameters)
    : eventName_(std::move(eventName)),
      parameters_(std::move(parameters)),
      validateMethodName_(std::move(validateMethodName)),
      validateParameters_(std::move(validateParameters)),
      isNext_(isNext) {}

// For example "$Foo#1#2@Check#3" gives the event Foo with parameters 1 and 2, isNext true, and the
// validator Check with parameter 3.
GuideEventData GuideEventData::Parse(const std::string& eventData) {
  const std::string text = Trimmed(eventData);
  if (text.empty() || (text[0] != '$' && text[0] != '!' && text[0] != '*'))
    throw std::invalid_argument("Not Guide Event Format, " + eventData);
  std::vector<std::string> pieces = SplitAt(text, '@');
  std::vector<std::string> first = SplitAt(pieces[0], '#');
  std::string name = first[0];
  bool isNext = true;
  std::optional<std::string> action;
  bool malformed = false;
  if (!name.empty() && name[0] == '$') {
    name.erase(0, 1);
  } else if (!name.empty() && name[0] == '!') {
    name.erase(0, 1);
    isNext = false;
  }
  // Tested after '$' or '!' is removed, so "!*Act.Evt" is read as an action too. The first dot
  // divides it: "*Act.Evt" gives action Act and event Evt, and "*A.b.c" gives event "b.c". Without
  // a dot the whole text becomes the action and the event name stays empty. An action clears
  // isNext even after '$'.
  if (!name.empty() && name[0] == '*') {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
      malformed = true;
      action = name.substr(1);
      name.clear();
    } else {
      action = name.substr(1, dot - 1);
      name = name.substr(dot + 1);
    }
    isNext = false;
  }
  std::optional<std::string> validator;
  std::vector<std::string> validatorParams;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    std::vector<std::string> part = SplitAt(pieces[i], '#');
    // Each further '@' piece overwrites the one before, so the last validator wins.
    validator = part[0];
    validatorParams.assign(part.begin() + 1, part.end());
  }
  GuideEventData d(name, std::vector<std::string>(first.begin() + 1, first.end()), isNext, validator, validatorParams);
  d.action_ = action;
  d.malformed_ = malformed;
  return d;
}

std::optional<std::string> GuideParamText(const std::any& a) {
  // The casts below match exact types, so a float or a 64-bit unsigned value ends as nullopt.
  // Booleans become "True" or "False" with a capital, which matters when comparing with row text.
  if (!a.has_value()) return std::nullopt;
  if (const auto* v = std::any_cast<int>(&a)) return std::to_string(*v);
  if (const auto* v = std::any_cast<std::int64_t>(&a)) return std::to_string(*v);
  if (const auto* v = std::any_cast<unsigned>(&a)) return std::to_string(*v);
  if (const auto* v = std::any_cast<bool>(&a)) return std::string(*v ? "True" : "False");
  if (const auto* v = std::any_cast<std::string>(&a)) return *v;
  if (const auto* v = std::any_cast<const char*>(&a)) return *v ? std::optional<std::string>(*v) : std::nullopt;
  return std::nullopt;
}
