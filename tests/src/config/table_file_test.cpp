/*
 * Checks the tab-separated table format from both sides: TableFile parses a header line, a type
 * line and data rows, and TabFileWriter produces text that it reads back. Rows are found by number
 * or by primary key, which is the first cell unless the row type supplies its own. Parse errors
 * are thrown as TableFileError, or handed to a callback when the config has one, and parsing then
 * goes on. TableRowParser turns cells into typed values, and row types that ask for automatic
 * parsing get their fields filled from the columns of the same names.
 */
#include "src/config/table_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/temp_dir.h"
#include "src/config/tab_file_writer.h"

namespace {

using namespace KavelEngine::Table;

// An empty result means that the text parsed. Only TableFileError is caught, so an exception of
// another type escapes and fails the test.
std::string ErrorOf(std::string_view text) {
  try {
    TableFile t(text);
  } catch (const TableFileError& e) {
    return e.what();
  }
  return "";
}

// A line break at the end of the text adds no row, so all three texts have two rows. Row numbers
// start at 1 and cell indexes at 0: GetRow(1) is "first", while Get(1) is the second cell.
TEST(TableFile, ParsesHeaderTypeAndRowsWithEveryLineEnding) {
  for (std::string_view text : {"Id\tValue\nstring\tint,0\nfirst\t1\nsecond\tsome text\n",
                                "Id\tValue\r\nstring\tint,0\r\nfirst\t1\r\nsecond\tsome text",
                                "Id\tValue\rstring\tint,0\rfirst\t1\rsecond\tsome text\r"}) {
    TableFile t(text);
    EXPECT_EQ(t.GetColumnCount(), 2);
    ASSERT_EQ(t.GetRowCount(), 2);
    const TableRow* first = t.GetRow(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Get("Value"), "1");
    EXPECT_EQ(t.GetByPrimaryKey("second")->Get(1), "some text");
    EXPECT_FALSE(t.HasPrimaryKey("third"));
  }
}

// The type line may have fewer cells than the header, as here with two under three. An empty cell
// between tabs is kept as "", but cells missing at the end of a row are not filled in: "short" has
// one value, and reading index 1 throws.
TEST(TableFile, CellsAndShortRows) {
  TableFile t("a\tb\tc\nint\tint\n1\t\t3\nshort\n");
  EXPECT_EQ(t.GetRow(1)->Values, (std::vector<std::string>{"1", "", "3"}));
  const TableRow* shortRow = t.GetRow(2);
  EXPECT_EQ(shortRow->Values.size(), 1u);
  try {
    shortRow->Get(1);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Overflow index `1`");
  }
  EXPECT_THROW(shortRow->Get("nope"), std::out_of_range);
}

// Entirely empty text is a valid table without rows, although a header without a type line is an
// error. When a header is repeated, looking it up by name gives the later column.
TEST(TableFile, EmptyTextHeadersOnlyAndRepeatedHeader) {
  TableFile empty("");
  EXPECT_EQ(empty.GetRowCount(), 0);
  TableFile headersOnly("a\tb\nint\tint");
  EXPECT_EQ(headersOnly.GetColumnCount(), 2);
  EXPECT_EQ(headersOnly.GetRowCount(), 0);
  TableFile repeated("k\tx\tx\ns\ts\ts\nkey\tearly\tlate\n");
  EXPECT_EQ(repeated.GetRow(1)->Get("x"), "late");
}

// The message is the error type, " - " and the arguments, so an error without a useful argument
// ends right after the dash.
TEST(TableFile, ErrorsCarryTheirTypeAndArguments) {
  EXPECT_EQ(ErrorOf("only a header"), "MetaLineNull - ");
  EXPECT_EQ(ErrorOf("k\tv\ns\ts\nfirst\t1\nfirst\t2\n"), "DuplicatedKey - first");
  // Every line is a row: two empty lines repeat the empty key.
  EXPECT_EQ(ErrorOf("k\tv\ns\ts\n\n\n"), "DuplicatedKey - ");
  TableFile t("k\ns\na\n");
  try {
    t.GetRow(7);
    ADD_FAILURE();
  } catch (const TableFileError& e) {
    EXPECT_STREQ(e.what(), "NotFoundRow - 7");
  }
  // With false as second argument a missing key gives null; GetByPrimaryKey throws for the same
  // key.
  EXPECT_EQ(t.FindByPrimaryKey("zz", false), nullptr);
  EXPECT_THROW(t.GetByPrimaryKey("zz"), TableFileError);
  EXPECT_THROW(TableFile("a\nb\tc\n"), std::invalid_argument);  // more type cells than headers
}

// With a callback set, the duplicate is reported instead of thrown. Row number 2 then answers with
// the earlier x row, so its second cell is "1" and the "2" is dropped.
TEST(TableFile, HandlerLetsParseGoOnWithTheEarlierRow) {
  std::vector<std::string> seen;
  TableFileConfig config;
  config.Content = "k\tv\ns\ts\nx\t1\nx\t2\n";
  config.OnExceptionEvent = [&](TableFileExceptionType type, const std::vector<std::string>& args) {
    seen.push_back(std::string(ExceptionTypeName(type)) + ":" + args.at(0));
  };
  TableFile t(config);
  EXPECT_EQ(seen, (std::vector<std::string>{"DuplicatedKey:x"}));
  EXPECT_EQ(t.GetRow(2)->Get(1), "1");
}

TEST(TableFile, SkippingBlankLinesKeepsRowsNumberedAndErrorsOnTheRightLine) {
  TableFileConfig config;
  config.Content = "k\tv\ns\ts\n\na\t1\n \t\nb\t2\n\nb\t3\n";
  config.SkipBlankLines = true;
  try {
    TableFile t(config);
    ADD_FAILURE();
  } catch (const TableFileError& e) {
    EXPECT_EQ(e.line(), 8);
  }
  config.Content = "k\tv\ns\ts\n\na\t1\n\nb\t2\n";
  TableFile ok(config);
  EXPECT_EQ(ok.GetRowCount(), 2);
  EXPECT_EQ(ok.GetRow(2)->Get(0), "b");
}

// The column count outlives the headers, so after Dispose it no longer tells whether a column can
// be looked up.
TEST(TableFile, DisposeEmptiesRowsButKeepsColumnCount) {
  TableFile t("a\tb\ns\ts\n1\t2\n");
  t.Dispose();
  EXPECT_EQ(t.GetRowCount(), 0);
  EXPECT_EQ(t.GetColumnCount(), 2);
  EXPECT_FALSE(t.HasColumn("a"));
}

// The second argument is the default and is used when the cell is empty; when both are empty the
// result is false, zero or an empty list. Text that is no number throws invalid_argument, and a
// number too large for the type throws out_of_range.
TEST(TableRowParser, CellReaders) {
  EXPECT_TRUE(TableRowParser::Get_Boolean(" true ", ""));
  EXPECT_TRUE(TableRowParser::Get_Boolean("1", ""));
  EXPECT_FALSE(TableRowParser::Get_Boolean("0", ""));
  EXPECT_FALSE(TableRowParser::Get_Boolean("", ""));
  EXPECT_TRUE(TableRowParser::Get_Boolean("", "True"));
  EXPECT_THROW(TableRowParser::Get_Boolean("yes", ""), std::invalid_argument);
  EXPECT_EQ(TableRowParser::Get_int(" -12 ", ""), -12);
  EXPECT_EQ(TableRowParser::Get_int("", "7"), 7);
  EXPECT_EQ(TableRowParser::Get_int("", ""), 0);
  EXPECT_THROW(TableRowParser::Get_int("2147483648", ""), std::out_of_range);
  EXPECT_THROW(TableRowParser::Get_int("x", ""), std::invalid_argument);
  EXPECT_TRUE(TableRowParser::Get_int_array("", "").empty());
  EXPECT_EQ(TableRowParser::Get_int_array("1,2", ""), (std::vector<std::int32_t>{1, 2}));
  EXPECT_THROW(TableRowParser::Get_int_array("1,,2", ""), std::invalid_argument);
  // Unlike the int array, an empty string array cell gives one empty string, and empty parts
  // between commas are kept.
  EXPECT_EQ(TableRowParser::Get_string_array("", ""), (std::vector<std::string>{""}));
  EXPECT_EQ(TableRowParser::Get_string_array("a,,b", ""), (std::vector<std::string>{"a", "", "b"}));
  auto d = TableRowParser::Get_Dictionary_string_int("a:1,b:2", "");
  EXPECT_EQ(d, (std::map<std::string, std::int32_t>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(TableRowParser::Get_Dictionary_string_int("a:1,a:3", "").at("a"), 3);
  // An entry without a colon has no value part, which counts as out of range and not as a bad
  // number.
  EXPECT_THROW(TableRowParser::Get_Dictionary_string_int("a", ""), std::out_of_range);
  EXPECT_EQ(TableRowParser::Get_byte("255", ""), 255);
  EXPECT_THROW(TableRowParser::Get_byte("256", ""), std::out_of_range);
  EXPECT_DOUBLE_EQ(TableRowParser::Get_double("2.5", ""), 2.5);
}

// Empty entries are skipped, parts after the second colon are ignored and a repeated key takes the
// last value. So 1 is first 0.5 and then 2, and "2:1.25:x" gives 1.25. Keys are converted with the
// same range checks as values: 300 does not fit a uint8 key.
TEST(TableRowParser, GenericDictionaryConvertsKeysAndValues) {
  auto ints = TableRowParser::GetDictionary<std::int32_t, float>(",1:0.5,,2:1.25:x,1:2", "");
  EXPECT_EQ(ints, (std::map<std::int32_t, float>{{1, 2.0f}, {2, 1.25f}}));
  auto flags = TableRowParser::GetDictionary<std::string, bool>("", "on:True,off:false");
  EXPECT_EQ(flags, (std::map<std::string, bool>{{"off", false}, {"on", true}}));
  EXPECT_TRUE((TableRowParser::GetDictionary<std::string, std::string>("", "")).empty());
  EXPECT_THROW((TableRowParser::GetDictionary<std::string, std::int32_t>("a:1,b", "")), std::out_of_range);
  EXPECT_THROW((TableRowParser::GetDictionary<std::uint8_t, std::int32_t>("300:1", "")), std::out_of_range);
  EXPECT_THROW((TableRowParser::GetDictionary<std::string, std::int32_t>("a:one", "")), std::invalid_argument);
}

// Strings come back with their spaces, while numbers and truth values are trimmed first, and truth
// values are accepted in any letter case.
TEST(TableRowParser, ConvertStringFollowsTheResultType) {
  EXPECT_EQ(TableRowParser::ConvertString<std::string>(" a b "), " a b ");
  EXPECT_EQ(TableRowParser::ConvertString<std::int32_t>(" -7 "), -7);
  EXPECT_EQ(TableRowParser::ConvertString<std::int64_t>("9000000000"), 9000000000LL);
  EXPECT_EQ(TableRowParser::ConvertString<std::uint16_t>("65535"), 65535);
  EXPECT_DOUBLE_EQ(TableRowParser::ConvertString<double>(" 2.5 "), 2.5);
  EXPECT_TRUE(TableRowParser::ConvertString<bool>("TRUE"));
  EXPECT_FALSE(TableRowParser::ConvertString<bool>(" false "));
  // Unlike the cell readers, an empty text is no number and "1" is no truth value.
  EXPECT_THROW(TableRowParser::ConvertString<std::int32_t>(""), std::invalid_argument);
  EXPECT_THROW(TableRowParser::ConvertString<float>(""), std::invalid_argument);
  EXPECT_THROW(TableRowParser::ConvertString<bool>("1"), std::invalid_argument);
  EXPECT_THROW(TableRowParser::ConvertString<std::uint16_t>("-1"), std::out_of_range);
  EXPECT_THROW(TableRowParser::ConvertString<std::int32_t>("2147483648"), std::out_of_range);
  EXPECT_THROW(TableRowParser::ConvertString<double>("2.5x"), std::invalid_argument);
}

// A row type filled by automatic parsing from the columns of its field names.
struct AutoRow : TableRow {
  using TableRow::TableRow;
  // Turns on the filling of the fields listed in BM_FIELDS; each listed name must be a header of
  // the table, or the parse reports NotFoundHeader.
  bool IsAutoParse() const override { return true; }
  std::string Id;
  std::int32_t Count = 0;
  bool Enabled = false;
};
BM_FIELDS(AutoRow, Id, Count, Enabled)

struct FloatRow : TableRow {
  using TableRow::TableRow;
  bool IsAutoParse() const override { return true; }
  std::string Id;
  // Automatic parsing has no cell reader for float and reports it as Get_Single, even though
  // ConvertString can produce a float.
  float Scale = 0;
};
BM_FIELDS(FloatRow, Id, Scale)

// A row type with its own Parse and key.
struct KeyedRow : TableRow {
  using TableRow::TableRow;
  // The key is empty until Parse has run, so Parse must come before PrimaryKey is asked. A row
  // with a single cell keeps an empty key.
  void Parse(const std::vector<std::string>& cells) override { key = cells.size() > 1 ? cells[1] : ""; }
  std::string PrimaryKey() const override { return key; }
  std::string key;
};

// In a type cell the part after the type is the default: "int,5" gives 5. For "bool,,True" the
// empty part is dropped first, which makes True the default instead of an empty text.
TEST(TableFileOfRows, AutomaticParsingFillsFieldsWithColumnDefaults) {
  TableFile<AutoRow> t("Id\tCount\tEnabled\nstring\tint,5\tbool,,True\na\t3\t0\nb\t\t\n");
  const AutoRow* a = t.GetByPrimaryKey("a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Id, "a");
  EXPECT_EQ(a->Count, 3);
  EXPECT_FALSE(a->Enabled);
  const AutoRow* b = t.GetRow(2);
  EXPECT_EQ(b->Count, 5) << "empty cell takes the type line's default";
  EXPECT_TRUE(b->Enabled) << "empty parts of the type cell are dropped";
}

TEST(TableFileOfRows, AutomaticParsingReportsMissingColumnsAndReaders) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"Id\tCount\ns\ti\nx\t1\n", "NotFoundHeader - AutoRow|Enabled"},
      {"Id\tScale\ns\tf\nx\t1.5\n", "NotFoundGetMethod - Get_Single"},
  };
  for (const Case& c : cases) {
    std::string error;
    try {
      // The row type is fixed at compile time, so the case's header decides here which table is
      // built.
      if (c.text.find("Scale") != std::string::npos) TableFile<FloatRow> t(c.text);
      else TableFile<AutoRow> t(c.text);
    } catch (const TableFileError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.text;
  }
  std::vector<std::string> reported;
  TableFileConfig config;
  config.Content = "Id\tScale\ns\tf\nx\t1.5\n";
  config.OnExceptionEvent = [&](TableFileExceptionType, const std::vector<std::string>& args) { reported.push_back(args.at(0)); };
  TableFile<FloatRow> handled(config);
  // The callback is called once for the single data row; a field without a reader does not stop
  // the parse.
  EXPECT_EQ(reported, (std::vector<std::string>{"Get_Single"}));
  EXPECT_EQ(handled.GetRow(1)->Id, "x") << "the other fields are still set";
}

// The first cells "1" and "2" are no keys here, because the row type's own key replaces them.
TEST(TableFileOfRows, RowTypesKeyByTheirOwnPrimaryKey) {
  TableFile<KeyedRow> t("a\tb\ns\ts\n1\tone\n2\ttwo\n");
  ASSERT_TRUE(t.HasPrimaryKey("two"));
  EXPECT_EQ(t.GetByPrimaryKey("two")->RowNumber, 2);
  EXPECT_FALSE(t.HasPrimaryKey("1"));
}

// Columns without a given type are written as string. The second row never gets a Value, so it is
// written as an empty cell between two tabs and keeps its place when read back.
TEST(TabFileWriter, WritesWhatTheReaderReadsBack) {
  TabFileWriter w;
  EXPECT_EQ(w.NewColumn("Id"), 0);
  w.NewColumn("Value", "int,0");
  int r1 = w.NewRow();
  w.SetValue(r1, 0, "first");
  w.SetValue(r1, "Value", "1");
  int r2 = w.NewRow();
  w.SetValue(r2, "Id", "second");
  w.NewColumn("Note");  // rows written before get an empty cell
  w.SetValue(r2, 2, "a note");
  EXPECT_EQ(w.ToString(), "Id\tValue\tNote\nstring\tint,0\tstring\nfirst\t1\t\nsecond\t\ta note\n");

  TableFile back(w.ToString());
  EXPECT_EQ(back.GetRow(2)->Values, (std::vector<std::string>{"second", "", "a note"}));
  EXPECT_EQ(back.Headers()->at("Value").HeaderMeta, "int,0");
  // A writer built from a parsed table takes over the whole type cells, so "int,0" keeps its
  // default and the text comes out the same.
  TabFileWriter again(back);
  EXPECT_EQ(again.ToString(), w.ToString());

  engine::testing::TempDir tmp("bm-tab-writer");
  auto path = tmp / "table.txt";
  ASSERT_TRUE(w.Save(path));
  EXPECT_EQ(TableFile<>::LoadFromFile(path).GetByPrimaryKey("first")->Get("Value"), "1");
  std::filesystem::remove(path);
}

// Tab, line feed and carriage return separate cells and lines, so a cell or header containing one
// would be read back as several. The refusal comes before anything is stored: the cell stays empty
// and no column is added.
TEST(TabFileWriter, RefusesCellsTheFormatCannotHoldAndUnknownPlaces) {
  TabFileWriter w;
  w.NewColumn("Id");
  int r = w.NewRow();
  for (std::string_view bad : {"a\tb", "a\nb", "a\rb"}) {
    EXPECT_THROW(w.SetValue(r, 0, bad), std::invalid_argument) << bad;
    EXPECT_THROW(w.NewColumn(bad), std::invalid_argument) << bad;
  }
  EXPECT_EQ(w.GetValue(r, 0), "");
  EXPECT_EQ(w.GetColumnCount(), 1);
  EXPECT_THROW(w.SetValue(2, 0, "x"), std::out_of_range);
  EXPECT_THROW(w.SetValue(r, 1, "x"), std::out_of_range);
  EXPECT_THROW(w.SetValue(r, "Nope", "x"), std::out_of_range);
}

}  // namespace
