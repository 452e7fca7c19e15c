// Every text id the code, the templates and the tables name must exist in the English table, and
// every shipped language must carry every English id (translated or in English): a window that
// shows a raw id is a bug.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_fwd.h"

namespace {

namespace fs = std::filesystem;
using Json = engine::json::Json;

const fs::path kRoot = BM_SOURCE_DIR;

// Calls whose first argument is a text id, and fields assigned one.
constexpr std::string_view kLookups[] = {"GetLanguageTxt", "GetTextByConfigId", "Text", "findText"};
constexpr std::string_view kIdFields[] = {"replaceConfirmTxtKey", "replaceCancelTxtKey", "languageKey", "textId",
                                          "mConfigId"};
// Ids the code builds from a literal prefix and a closed set of endings.
const std::map<std::string, std::vector<std::string>> kComposed = {
    {"Login_error_step", {"1", "2", "3", "4"}},  // ReportBugPanel::kRows rows
    {"Login_error_des", {"1", "2", "3", "4"}},
    {"coc_join_type_", {"everyone", "request", "invite"}},
    {"coc_member_right_", {"none", "chairman", "vicechairman", "member"}},
    {"coc_member_op_", {"confirm", "refuse", "visit", "set_chairman", "set_vicechairman", "set_member", "remove"}},
};

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Found {
  std::set<std::string> ids;
  std::vector<std::string> problems;  // composed ids the table above does not know
};

std::size_t SkipSpaces(std::string_view s, std::size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// Reads a string literal starting at s[i] == '"'; false when it has escapes (not an id).
bool ReadLiteral(std::string_view s, std::size_t& i, std::string& out) {
  std::size_t end = s.find('"', i + 1);
  if (end == std::string_view::npos) return false;
  out = std::string(s.substr(i + 1, end - i - 1));
  i = end + 1;
  return out.find('\\') == std::string::npos;
}

// The text ids named in one source text (`where` goes into problem reports).
void ScanSource(std::string_view s, const std::string& where, Found& found) {
  auto scan = [&](std::string_view name, bool call) {
    for (std::size_t at = s.find(name); at != std::string_view::npos; at = s.find(name, at + 1)) {
      if (at > 0 && IsIdentChar(s[at - 1])) continue;
      std::size_t i = at + name.size();
      if (i < s.size() && IsIdentChar(s[i])) continue;
      i = SkipSpaces(s, i);
      if (i >= s.size() || s[i] != (call ? '(' : '=')) continue;
      if (!call && i + 1 < s.size() && s[i + 1] == '=') continue;  // a comparison
      i = SkipSpaces(s, i + 1);
      if (i >= s.size() || s[i] != '"') continue;
      std::string literal;
      if (!ReadLiteral(s, i, literal) || literal.empty()) continue;
      i = SkipSpaces(s, i);
      if (i >= s.size()) continue;
      if (s[i] == '+') {
        auto it = kComposed.find(literal);
        if (it == kComposed.end()) {
          found.problems.push_back(where + ": text id composed from \"" + literal +
                                   "\": list its endings in kComposed");
          continue;
        }
        for (const auto& ending : it->second) found.ids.insert(literal + ending);
      } else if (s[i] == ')' || s[i] == ',' || s[i] == ';') {
        found.ids.insert(literal);
      }
    }
  };
  for (auto name : kLookups) scan(name, true);
  for (auto name : kIdFields) scan(name, false);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Text-id members of template components, anywhere in the tree.
void ScanTemplate(const Json& node, Found& found) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      bool isIdField = false;
      for (auto f : kIdFields) isIdField |= it.key() == f;
      if (isIdField && it->is_string() && !it->get<std::string>().empty()) found.ids.insert(it->get<std::string>());
      else ScanTemplate(*it, found);
    }
  } else if (node.is_array()) {
    for (const auto& child : node) ScanTemplate(child, found);
  }
}

Found ScanProject() {
  Found found;
  for (const char* room : {"src", "app"})
    for (const auto& e : fs::recursive_directory_iterator(kRoot / room)) {
      auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
        ScanSource(ReadFile(e.path()), fs::relative(e.path(), kRoot).string(), found);
    }
  for (const auto& e : fs::recursive_directory_iterator(kRoot / "content/templates"))
    if (e.is_regular_file()) ScanTemplate(Json::parse(ReadFile(e.path())), found);
  // Table columns that hold text ids: the error dialog's text, item names and descriptions.
  const std::pair<const char*, std::vector<const char*>> kTables[] = {
      {"Bm_errorcodeConfig.json", {"desId"}},
      {"Module_item_defConfig.json", {"name", "description"}},
  };
  for (const auto& [file, columns] : kTables)
    for (const auto& row : Json::parse(ReadFile(kRoot / "content/tables" / file)))
      for (const char* column : columns)
        if (row.contains(column) && row[column].is_string() && !row[column].get<std::string>().empty())
          found.ids.insert(row[column].get<std::string>());
  return found;
}

TEST(TextIds, TheScannerReadsLiteralIdsComposedIdsAndSkipsTheRest) {
  struct Case {
    const char* source;
    std::set<std::string> ids;
    bool problem;
  };
  const Case cases[] = {
      {R"(l->SetText(UIText::GetTextByConfigId("network_title"));)", {"network_title"}, false},
      {R"(Format(LoginFlow::Text( "migration_explain" ), row))", {"migration_explain"}, false},
      {R"(p.replaceCancelTxtKey = "train_help";)", {"train_help"}, false},
      {R"(findText("common_button_ok", "Yes"))", {"common_button_ok"}, false},
      {R"(Text("Login_error_step" + std::to_string(i)))",
       {"Login_error_step1", "Login_error_step2", "Login_error_step3", "Login_error_step4"}, false},
      {R"(Text("unknown_prefix_" + name))", {}, true},
      // Display text and look-alikes are not ids.
      {R"(l->SetText("X" + std::to_string(Value)); SetRawText("done");)", {}, false},
      {R"(if (textId == "a") {} GetLanguageTxt(textId);)", {}, false},
      {R"(GetTextByConfigId("two\nlines");)", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Found found;
    ScanSource(c.source, "case", found);
    EXPECT_EQ(found.ids, c.ids);
    EXPECT_EQ(!found.problems.empty(), c.problem);
  }
}

TEST(TextIds, EveryIdTheGameUsesIsInEveryShippedLanguage) {
  Found found = ScanProject();
  for (const auto& p : found.problems) ADD_FAILURE() << p;
  // The scan reaches the code, the templates' rooms and the tables.
  for (const char* known : {"network_title", "Network_Timeout_Relogin_Tip", "Login_error_des4", "error_20000",
                            "item_721801_name"})
    EXPECT_TRUE(found.ids.count(known)) << known;

  const Json english = Json::parse(ReadFile(kRoot / "content/texts/1.json"));
  for (const auto& id : found.ids) EXPECT_TRUE(english.contains(id)) << "no English text for \"" << id << "\"";

  // Every language the language table offers ships a table with every English id.
  const Json languages = Json::parse(ReadFile(kRoot / "content/tables/Bm_game_languageConfig.json"));
  ASSERT_FALSE(languages.empty());
  for (const auto& row : languages) {
    int index = row["indexId"].get<int>();
    fs::path file = kRoot / "content/texts" / (std::to_string(index) + ".json");
    ASSERT_TRUE(fs::exists(file)) << row["value"] << " ships no text table";
    const Json texts = Json::parse(ReadFile(file));
    for (auto it = english.begin(); it != english.end(); ++it) {
      if (!texts.contains(it.key())) {
        ADD_FAILURE() << file.filename() << " lacks \"" << it.key() << "\"";
        continue;
      }
      EXPECT_FALSE(texts[it.key()].get<std::string>().empty()) << it.key();
    }
  }
}

// A code without a row sends the player back to login with no text, so every code the server
// answers with needs a row whose text ships.
TEST(TextIds, EveryCodeTheServerAnswersHasAnErrorRow) {
  const std::string codes = ReadFile(kRoot / "server/wire/codes.h");
  const std::regex constant(R"(inline constexpr int (\w+) = (-?\d+);)");
  std::set<int> answered;
  for (std::sregex_iterator it(codes.begin(), codes.end(), constant), end; it != end; ++it)
    answered.insert(std::stoi((*it)[2]));
  ASSERT_TRUE(answered.count(10400) && answered.count(10413)) << "the scan of the server's codes found nothing";

  const Json rows = Json::parse(ReadFile(kRoot / "content/tables/Bm_errorcodeConfig.json"));
  const Json english = Json::parse(ReadFile(kRoot / "content/texts/1.json"));
  std::map<int, std::string> textOf;
  for (const auto& row : rows) textOf.emplace(row["errorcodeId"].get<int>(), row["desId"].get<std::string>());
  for (int code : answered) {
    auto it = textOf.find(code);
    if (it == textOf.end()) {
      ADD_FAILURE() << "no error row for the server's code " << code;
      continue;
    }
    EXPECT_TRUE(english.contains(it->second)) << code << " names \"" << it->second << "\"";
  }
}

// Only session and transport codes send the player back to login; every game rule the server
// refuses with is a dialog the player reads and closes.
TEST(TextIds, EveryGameRuleRefusalIsADialog) {
  const std::string codes = ReadFile(kRoot / "server/wire/codes.h");
  const std::regex constant(R"(inline constexpr int (\w+) = (-?\d+);)");
  const std::set<int> login = {10400, 10401, 10402, 10403, 10404, 10413, 10422, 10500, 20010, 20050, 20051};
  const std::set<int> plain = {0, 10407};  // success, and a request its package's failure left out
  const std::set<int> central = {21112};   // taken over by the request pipeline (removal from the guild)
  std::map<int, int> typeOf;
  for (const auto& row : Json::parse(ReadFile(kRoot / "content/tables/Bm_errorcodeConfig.json")))
    typeOf.emplace(row["errorcodeId"].get<int>(), row["typeId"].get<int>());
  int seen = 0;
  for (std::sregex_iterator it(codes.begin(), codes.end(), constant), end; it != end; ++it) {
    const int code = std::stoi((*it)[2]);
    const int want = login.count(code) || central.count(code) ? 3 : plain.count(code) ? 1 : 2;
    EXPECT_EQ(typeOf[code], want) << (*it)[1] << " " << code;
    ++seen;
  }
  EXPECT_GT(seen, 100);
}

}  // namespace
