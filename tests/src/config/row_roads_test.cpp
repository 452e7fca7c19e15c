// Every shipped table (content/tables) through the registry's roads, which walk the row shapes:
// the asset written from the JSON rows, read back by the one-pass reader and bound from the
// generic tree to the same rows, printed and written again to the same bytes. For row classes
// of every column form (texts, numbers, flags, their lists, lists of records, a record), the
// template roads (FromJson, WriteList, Bind, ToJson) give the same bytes, rows and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/nrbf/binding.h"
#include "engine/nrbf/encoding.h"
#include "engine/nrbf/reader.h"
#include "src/config/row_registry.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_game_guideConfig.h"
#include "src/config/rows/Bm_order_boardConfig.h"
#include "src/config/rows/Module_item_defConfig.h"

namespace Bellmeadow::Config {
namespace {

using engine::json::Json;
namespace fs = std::filesystem;

struct Table {
  std::string name;  // the row class
  Json rows;
};

const std::vector<Table>& ShippedTables() {
  static const std::vector<Table> tables = [] {
    std::vector<Table> out;
    for (const auto& entry : fs::directory_iterator(fs::path(BM_SOURCE_DIR) / "content/tables")) {
      if (entry.path().extension() != ".json") continue;
      std::optional<std::string> text = engine::Files::ReadFile(entry.path().string());
      if (!text) continue;
      out.push_back({entry.path().stem().string(), engine::json::ParseJson(*text).value});
    }
    std::sort(out.begin(), out.end(), [](const Table& a, const Table& b) { return a.name < b.name; });
    return out;
  }();
  return tables;
}

TEST(RowRoads, EveryShippedTableReadsBindsAndWritesBackAlike) {
  ASSERT_GT(ShippedTables().size(), 50u);
  for (const Table& t : ShippedTables()) {
    SCOPED_TRACE(t.name);
    const RowClass* cls = FindRowClass(t.name);
    ASSERT_NE(cls, nullptr);
    std::string error;
    std::optional<std::string> bytes = cls->fromJson(t.rows, &error);
    ASSERT_TRUE(bytes) << error;
    std::unique_ptr<ConfigTable> direct = cls->read(*bytes);
    ASSERT_NE(direct, nullptr);
    std::optional<engine::nrbf::Value> tree = engine::nrbf::Read(*bytes);
    ASSERT_TRUE(tree);
    std::unique_ptr<ConfigTable> bound = cls->bind(*tree, &error);
    ASSERT_NE(bound, nullptr) << error;
    ASSERT_EQ(bound->size(), t.rows.size());
    Json printed = bound->ToJson();
    EXPECT_EQ(direct->ToJson(), printed);
    std::optional<std::string> again = cls->fromJson(printed, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(*again == *bytes) << "the printed rows write other bytes";
  }
}

// The registry's roads for T against the template roads, on the shipped table of T.
template <class T>
void ExpectTemplateRoadsAgree() {
  const std::string name(engine::reflect::TypeName<T>());
  SCOPED_TRACE(name);
  const RowClass* cls = FindRowClass(name);
  ASSERT_NE(cls, nullptr);
  const Table* table = nullptr;
  for (const Table& t : ShippedTables())
    if (t.name == name) table = &t;
  ASSERT_NE(table, nullptr);

  std::vector<T> rows;
  ASSERT_TRUE(engine::json::FromJson(table->rows, rows));
  std::string bytes = engine::nrbf::WriteList(rows, {FullNameOf<T>()});
  std::string error;
  std::optional<std::string> shaped = cls->fromJson(table->rows, &error);
  ASSERT_TRUE(shaped) << error;
  EXPECT_TRUE(*shaped == bytes) << "fromJson writes other bytes than FromJson and WriteList";

  std::optional<engine::nrbf::Value> tree = engine::nrbf::Read(bytes);
  ASSERT_TRUE(tree);
  std::vector<T> bound;
  ASSERT_TRUE(engine::nrbf::Bind(*tree, bound, &error)) << error;
  EXPECT_TRUE(bound == rows);
  std::unique_ptr<ConfigTable> table2 = cls->bind(*tree, &error);
  ASSERT_NE(table2, nullptr) << error;
  EXPECT_EQ(table2->ToJson(), engine::json::ToJson(rows));

  // A refusal deep in the tree: a record member of the last row given as text.
  if (!rows.empty()) {
    const engine::nrbf::Object* last = tree->object();
    ASSERT_NE(last, nullptr);
    engine::nrbf::Value items = last->values[0];
    engine::nrbf::Value& row = items.arrayPtr()->items[rows.size() - 1];
    for (engine::nrbf::Value& member : row.objectPtr()->values) {
      if (member.kind() == engine::nrbf::Value::Kind::String) continue;
      engine::nrbf::Value saved = member;
      member = engine::nrbf::Value::String("x");
      std::string templateError, shapeError;
      std::vector<T> scratch;
      EXPECT_FALSE(engine::nrbf::Bind(*tree, scratch, &templateError));
      EXPECT_EQ(cls->bind(*tree, &shapeError), nullptr);
      EXPECT_EQ(shapeError, templateError);
      member = saved;
    }
  }
  // A JSON refusal in every column of the first row.
  if (!table->rows.empty()) {
    for (const auto& [column, value] : table->rows[0].items()) {
      Json changed = table->rows;
      changed[0][column] = value.is_string() ? Json::array() : Json("x");
      std::vector<T> scratch;
      engine::json::Result expected = engine::json::FromJson(changed, scratch);
      std::string shapeError;
      std::optional<std::string> written = cls->fromJson(changed, &shapeError);
      EXPECT_EQ(written.has_value(), expected.ok()) << column;
      if (!expected.ok()) {
        EXPECT_EQ(shapeError, expected.error) << column;
      }
    }
  }
}

TEST(RowRoads, TheShapedRoadsGiveWhatTheTemplateRoadsGive) {
  ExpectTemplateRoadsAgree<Bm_gameConfig>();
  ExpectTemplateRoadsAgree<Bm_buildingConfig>();
  ExpectTemplateRoadsAgree<Bm_game_guideConfig>();
  ExpectTemplateRoadsAgree<Bm_order_boardConfig>();
  ExpectTemplateRoadsAgree<Module_item_defConfig>();
}

}  // namespace
}  // namespace Bellmeadow::Config
