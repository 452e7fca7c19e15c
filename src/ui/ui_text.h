// Texts by id in the chosen language (the configuration's language table), with the two
// characters backslash-n turned into line breaks; the id itself when there is no text.
#pragma once

#include <functional>
#include <string>

class UIText {
 public:
  static std::string GetTextByConfigId(const std::string& id);
  // Where texts come from (tests, tools); unset reads the configuration's language table.
  static void SetSource(std::function<std::string(const std::string&)> source);
};
