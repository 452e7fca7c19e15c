#include "src/config/table_file.h"

#include <gtest/gtest.h>

namespace {

using namespace KavelEngine::Table;

std::string ErrorOf(std::string_view text) {
  try {
    TableFile t(text);
  } catch (const TableFileError& e) {
    return e.what();
  }
  return "";
}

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

TEST(TableFile, EmptyTextHeadersOnlyAndRepeatedHeader) {
  TableFile empty("");
  EXPECT_EQ(empty.GetRowCount(), 0);
  TableFile headersOnly("a\tb\nint\tint");
  EXPECT_EQ(headersOnly.GetColumnCount(), 2);
  EXPECT_EQ(headersOnly.GetRowCount(), 0);
  TableFile repeated("k\tx\tx\ns\ts\ts\nkey\tearly\tlate\n");
  EXPECT_EQ(repeated.GetRow(1)->Get("x"), "late");
}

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
  EXPECT_EQ(t.FindByPrimaryKey("zz", false), nullptr);
  EXPECT_THROW(t.GetByPrimaryKey("zz"), TableFileError);
  EXPECT_THROW(TableFile("a\nb\tc\n"), std::invalid_argument);  // more type cells than headers
}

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

TEST(TableFile, DisposeEmptiesRowsButKeepsColumnCount) {
  TableFile t("a\tb\ns\ts\n1\t2\n");
  t.Dispose();
  EXPECT_EQ(t.GetRowCount(), 0);
  EXPECT_EQ(t.GetColumnCount(), 2);
  EXPECT_FALSE(t.HasColumn("a"));
}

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
  EXPECT_EQ(TableRowParser::Get_string_array("", ""), (std::vector<std::string>{""}));
  EXPECT_EQ(TableRowParser::Get_string_array("a,,b", ""), (std::vector<std::string>{"a", "", "b"}));
  auto d = TableRowParser::Get_Dictionary_string_int("a:1,b:2", "");
  EXPECT_EQ(d, (std::map<std::string, std::int32_t>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(TableRowParser::Get_Dictionary_string_int("a:1,a:3", "").at("a"), 3);
  EXPECT_THROW(TableRowParser::Get_Dictionary_string_int("a", ""), std::out_of_range);
  EXPECT_EQ(TableRowParser::Get_byte("255", ""), 255);
  EXPECT_THROW(TableRowParser::Get_byte("256", ""), std::out_of_range);
  EXPECT_DOUBLE_EQ(TableRowParser::Get_double("2.5", ""), 2.5);
}

}  // namespace
