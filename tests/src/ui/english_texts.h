// The shipped English texts (content/texts/1.json) as id-text pairs, for a test's language table.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace uitest {

inline std::vector<std::pair<std::string, std::string>> EnglishTexts() {
  std::ifstream in(std::filesystem::path(BM_SOURCE_DIR) / "content/texts/1.json");
  nlohmann::json j = nlohmann::json::parse(in);
  std::vector<std::pair<std::string, std::string>> out;
  for (auto it = j.begin(); it != j.end(); ++it) out.emplace_back(it.key(), it.value().get<std::string>());
  return out;
}

}  // namespace uitest
