// Truncated and corrupted streams fail cleanly: an error with an offset inside the input, never
// a crash, a hang or a huge allocation (the suite runs under ASan and UBSan).
#include <gtest/gtest.h>

#include <random>

#include "engine/nrbf/binding.h"
#include "engine/nrbf/encoding.h"
#include "engine/nrbf/fixtures.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/rows.h"
#include "engine/nrbf/views.h"
#include "engine/nrbf/writer.h"

namespace engine::nrbf {
namespace {

using nrbf_test::Cell;
using nrbf_test::Row;
using nrbf_test::RowMaker;

// The generator seed is fixed, so both tests get the same streams on repeated calls. Five of the
// fixtures and two written collections would miss nothing here by order, but the corruption test
// picks samples by index modulo the list size.
std::vector<std::string> Samples() {
  RowMaker maker(99);
  std::vector<Row> rows(3);
  for (Row& r : rows) r = maker.MakeRow();
  // A random row may come out with no cells, so row 0 gets two by hand. That way the list stream
  // always holds an array of records to cut and corrupt.
  rows[0].cells = {{"a", 1}, {"b", 2}};
  std::vector<std::pair<std::string, Cell>> named = {{"x", {"c", 3}}, {"y", {"d", 4}}};
  return {
      WriteList(rows, {"Bellmeadow.Config.Bm_testConfig"}),
      WriteDictionary(named, {"Game.Cell"}),
      nrbf_test::ListFixture().str(),
      nrbf_test::DictionaryFixture("bye").str(),
      nrbf_test::PrimitivesFixture().str(),
      nrbf_test::ReferencesFixture().str(),
      nrbf_test::ArraysFixture().str(),
      nrbf_test::CharsFixture().str(),
  };
}

// Whatever reads must also bind (or refuse) and write again without trouble.
void Exercise(const Value& tree) {
  // The results of the three conversions are ignored, because a corrupted tree may have any shape
  // and refusing it is a valid outcome. What counts is that the calls return.
  std::vector<Row> rows;
  (void)Bind(tree, rows);
  (void)AsList(tree);
  (void)AsDictionary(tree);
  std::string error;
  // Writing has no such freedom: a tree that Read accepted must also be writable.
  EXPECT_TRUE(Write(tree, &error)) << error;
}

TEST(NrbfRobustness, EveryTruncationFails) {
  for (const std::string& sample : Samples()) {
    // n stops one short of the full size, so even a stream that lacks just its last byte must be
    // refused. n = 0 covers empty input.
    for (std::size_t n = 0; n < sample.size(); ++n) {
      ReadError error;
      std::string_view prefix(sample.data(), n);
      ASSERT_FALSE(Read(prefix, &error)) << "prefix " << n;
      // The offset may equal n, which is where a reader that runs out of input stands.
      ASSERT_LE(error.offset, n) << error.Text();
      ASSERT_FALSE(error.message.empty());
    }
  }
}

TEST(NrbfRobustness, RandomCorruptionFailsCleanly) {
  // The generator is used directly with %, so the edit choices don't depend on a library's
  // distribution code.
  std::mt19937 rng(4242);
  int failures = 0;
  std::vector<std::string> samples = Samples();
  for (int iteration = 0; iteration < 6000; ++iteration) {
    std::string bytes = samples[iteration % samples.size()];
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      std::size_t at = rng() % bytes.size();
      switch (rng() % 4) {
        case 0: bytes[at] = static_cast<char>(rng()); break;                  // any byte
        case 1: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8))); break;  // one bit
        case 2: bytes[at] = static_cast<char>(0xFF); break;                    // large counts
        // erase stops at the end of the string, so removing 3 bytes at the last position removes
        // one.
        case 3: bytes.erase(at, 1 + rng() % 3); break;                         // lost bytes
      }
      if (bytes.empty()) bytes = "\x00";
    }
    ReadError error;
    std::optional<Value> tree = Read(bytes, &error);
    // Success is allowed, since an edit may only change a stored number or even write back the
    // same byte. Such trees go on to Exercise.
    if (!tree) {
      ++failures;
      ASSERT_LE(error.offset, bytes.size()) << error.Text();
      continue;
    }
    Exercise(*tree);
  }
  // More than a quarter of the 6000 runs must be refused, or the loop would hardly have tested the
  // failure paths.
  EXPECT_GT(failures, 1500) << "most corruptions are detected";
}

}  // namespace
}  // namespace engine::nrbf
