#include "src/config/x_memory_parser.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Record {
  std::int32_t id;
  float weight;
};

std::vector<std::uint8_t> Bytes(const std::vector<Record>& records, std::size_t extra) {
  std::vector<std::uint8_t> bytes(records.size() * sizeof(Record) + extra, 0xEE);
  if (!records.empty()) std::memcpy(bytes.data(), records.data(), records.size() * sizeof(Record));
  return bytes;
}

TEST(XMemoryParser, ReadsWholeRecordsAndRefusesIndexesOutsideThem) {
  const std::vector<Record> records{{7, 0.5f}, {-3, 2.0f}, {12, 1.25f}};
  // A trailing part record is not counted; the view keeps its copy of the bytes alive.
  auto bytes = Bytes(records, sizeof(Record) - 1);
  KavelEngine::XMemoryParser<Record> owned(bytes);
  bytes.assign(bytes.size(), 0);
  ASSERT_EQ(owned.MaxCount, 3);
  EXPECT_EQ(owned[1].id, -3);
  EXPECT_FLOAT_EQ(owned[2].weight, 1.25f);
  for (int bad : {-1, 3, 4}) EXPECT_THROW(owned[bad], std::out_of_range) << bad;

  // From a raw address, unaligned for the record type.
  auto shifted = Bytes(records, 1);
  shifted.insert(shifted.begin(), 0x00);
  KavelEngine::XMemoryParser<Record> view(shifted.data() + 1, shifted.size() - 1);
  ASSERT_EQ(view.MaxCount, 3);
  EXPECT_EQ(view[0].id, 7);
  EXPECT_EQ(view[2].id, 12);

  KavelEngine::XMemoryParser<Record> empty(nullptr, 64);
  EXPECT_EQ(empty.MaxCount, 0);
  EXPECT_THROW(empty[0], std::out_of_range);
}

}  // namespace
