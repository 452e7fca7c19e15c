// Rows of every table survive the table asset form, one table-driven test over the classes of
// tools/rowgen/rows.tsv: random rows by each column's type, written by the writer, read back by
// the one-pass reader and by the generic tree; and, where mono is installed, read and written
// again by the runtime's BinaryFormatter (bench/mono), whose bytes both readers take back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "bench/mono/mono_loader.h"
#include "engine/core/files.h"
#include "engine/core/temp_dir.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/views.h"
#include "src/config/row_registry.h"

namespace {

using engine::json::Json;
using Bellmeadow::Config::FindRowClass;
using Bellmeadow::Config::RowClass;

struct Column {
  std::string name;
  std::string type;  // int, real, flag, text, "int list", ..., "list REC", "record REC"
};

struct RowSpec {
  std::string name;
  std::vector<Column> columns;
  std::map<std::string, std::vector<Column>> records;
};

const std::vector<RowSpec>& Specs() {
  static const std::vector<RowSpec> specs = [] {
    std::vector<RowSpec> out;
    std::ifstream in(std::string(BM_SOURCE_DIR) + "/tools/rowgen/rows.tsv");
    std::string line;
    auto specOf = [&](const std::string& name) -> RowSpec& {
      for (RowSpec& s : out)
        if (s.name == name) return s;
      out.push_back({name, {}, {}});
      return out.back();
    };
    while (std::getline(in, line)) {
      std::vector<std::string> parts;
      std::stringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '\t');) parts.push_back(cell);
      if (parts.size() == 4 && parts[0] == "col") specOf(parts[1]).columns.push_back({parts[2], parts[3]});
      if (parts.size() == 5 && parts[0] == "rec") specOf(parts[1]).records[parts[2]].push_back({parts[3], parts[4]});
    }
    return out;
  }();
  return specs;
}

class RandomRows {
 public:
  explicit RandomRows(std::uint32_t seed) : rng_(seed) {}

  Json Rows(const RowSpec& spec, std::size_t n) {
    Json rows = Json::array();
    for (std::size_t i = 0; i < n; ++i) rows.push_back(Object(spec, spec.columns));
    return rows;
  }

 private:
  Json Object(const RowSpec& spec, const std::vector<Column>& columns) {
    Json o = Json::object();
    for (const Column& c : columns) o[c.name] = Cell(spec, c.type);
    return o;
  }

  Json Cell(const RowSpec& spec, const std::string& type) {
    if (type == "int") return static_cast<std::int32_t>(rng_());
    if (type == "real") return std::uniform_real_distribution<double>(-1e9, 1e9)(rng_);
    if (type == "flag") return (rng_() & 1) != 0;
    if (type == "text") {
      static const char* kPieces[] = {"", "a", "Zz", "\\n", "é", "漢字", " ", "721818000002", "\t", "🌷"};
      std::string s;
      for (unsigned n = rng_() % 4; n > 0; --n) s += kPieces[rng_() % 10];
      if (rng_() % 8 == 0) s += std::string(200, 'x');  // a two-byte length prefix
      return s;
    }
    Json list = Json::array();
    if (type.ends_with(" list")) {
      for (unsigned n = rng_() % 4; n > 0; --n) list.push_back(Cell(spec, type.substr(0, type.size() - 5)));
      return list;
    }
    const std::string record = type.substr(type.find(' ') + 1);
    if (type.starts_with("record ")) return Object(spec, spec.records.at(record));
    for (unsigned n = rng_() % 4; n > 0; --n) list.push_back(Object(spec, spec.records.at(record)));
    return list;
  }

  std::mt19937 rng_;
};

const RowClass& ClassOf(const RowSpec& spec) {
  const RowClass* cls = FindRowClass("Bellmeadow.Config." + spec.name);
  EXPECT_NE(cls, nullptr) << spec.name << " of rows.tsv is not registered";
  static const RowClass none{};
  return cls ? *cls : none;
}

// The rows of a table asset by both readers, each as JSON; an empty string when they agree
// with `rows`, else what went wrong.
std::string CheckBothReaders(const RowClass& cls, const std::string& bytes, const Json& rows) {
  std::unique_ptr<Bellmeadow::Config::ConfigTable> direct = cls.read(bytes);
  if (!direct) return "the one-pass reader declined";
  if (direct->ToJson() != rows) return "the one-pass reader read other rows";
  engine::nrbf::ReadError readError;
  std::optional<engine::nrbf::Value> tree = engine::nrbf::Read(bytes, &readError);
  if (!tree) return "the generic reader refused: " + readError.Text();
  std::string error;
  std::unique_ptr<Bellmeadow::Config::ConfigTable> generic = cls.bind(*tree, &error);
  if (!generic) return "the generic rows did not bind: " + error;
  if (generic->ToJson() != rows) return "the generic road read other rows";
  return "";
}

TEST(RowTables, EveryTableRoundTripsThroughBothReaders) {
  ASSERT_GT(Specs().size(), 100u) << "rows.tsv not found or empty";
  EXPECT_EQ(Specs().size(), Bellmeadow::Config::RowClasses().size()) << "rows.tsv and the registry differ";
  RandomRows random(0x5eed);
  for (const RowSpec& spec : Specs()) {
    const RowClass& cls = ClassOf(spec);
    if (!cls.read) continue;
    for (std::size_t n : {0u, 1u, 5u}) {
      Json rows = random.Rows(spec, n);
      std::string error;
      std::optional<std::string> bytes = cls.fromJson(rows, &error);
      ASSERT_TRUE(bytes) << spec.name << ": " << error;
      EXPECT_EQ(CheckBothReaders(cls, *bytes, rows), "") << spec.name << " with " << n << " rows";
      if (n != 1) continue;
      // The asset's row class has the columns of rows.tsv, by name and in order.
      auto tree = engine::nrbf::Read(*bytes);
      ASSERT_TRUE(tree);
      auto items = engine::nrbf::AsList(*tree);
      ASSERT_TRUE(items && items->size() == 1) << spec.name;
      const engine::nrbf::Object* row = (*items)[0].object();
      ASSERT_NE(row, nullptr) << spec.name;
      std::vector<std::string> names;
      for (const Column& c : spec.columns) names.push_back(c.name);
      EXPECT_EQ(row->info->memberNames, names) << spec.name;
      EXPECT_EQ(row->className(), cls.fullName);
    }
  }
}

// The runtime's formatter reads what the writer wrote and writes it again in its own layout,
// which both readers take back to the same rows.
TEST(RowTables, TheRuntimesFormatterReadsAndWritesEveryTable) {
  engine::testing::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  bm_mono::Loader loader = bm_mono::Compile(std::string(BM_SOURCE_DIR) + "/bench/mono", dir.path());
  if (!loader) GTEST_SKIP() << loader.error;
  namespace fs = std::filesystem;
  fs::create_directories(dir / "ours");
  fs::create_directories(dir / "runtime");
  RandomRows random(0xc0de);
  std::map<std::string, Json> written;
  long total = 0;
  for (const RowSpec& spec : Specs()) {
    const RowClass& cls = ClassOf(spec);
    if (!cls.fromJson) continue;
    Json rows = random.Rows(spec, 3);
    total += 3;
    std::ofstream(dir / ("ours/" + cls.fullName + ".bytes"), std::ios::binary) << *cls.fromJson(rows, nullptr);
    written[cls.fullName] = std::move(rows);
  }
  std::optional<long> read = bm_mono::RoundTrip(loader, dir / "ours", dir / "runtime");
  ASSERT_TRUE(read) << "mono could not read the writer's tables";
  EXPECT_EQ(*read, total);
  for (const auto& [name, rows] : written) {
    std::optional<std::string> bytes = engine::Files::ReadFile(dir / ("runtime/" + name + ".bytes"));
    ASSERT_TRUE(bytes) << name;
    EXPECT_EQ(CheckBothReaders(*FindRowClass(name), *bytes, rows), "") << name << " as the runtime wrote it";
  }
}

}  // namespace
