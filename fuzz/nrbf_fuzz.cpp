// The NRBF reader on arbitrary bytes; whatever reads is viewed as a list and a dictionary, bound
// to a row struct with every field type, written again and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/nrbf/binding.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/views.h"
#include "engine/nrbf/writer.h"

namespace {

struct FuzzCell {
  std::string key;
  std::int32_t count = 0;
};
BM_FIELDS(FuzzCell, key, count)

struct FuzzRow {
  std::int32_t id = 0;
  std::int64_t stamp = 0;
  double real = 0;
  float single = 0;
  bool flag = false;
  std::string name;
  std::vector<std::int32_t> ints;
  std::vector<std::string> texts;
  std::vector<FuzzCell> cells;
  FuzzCell one;
};
BM_FIELDS(FuzzRow, id, stamp, real, single, flag, name, ints, texts, cells, one)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine::nrbf;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadError error;
  std::optional<Value> tree = Read(bytes, &error);
  if (!tree) {
    if (error.offset > size) std::abort();
    return 0;
  }
  (void)AsList(*tree);
  (void)AsDictionary(*tree);
  std::vector<FuzzRow> rows;
  (void)Bind(*tree, rows);
  FuzzRow row;
  (void)Bind(*tree, row);
  // A tree the reader accepts is always writable, and what is written reads again.
  std::optional<std::string> again = Write(*tree);
  if (!again || !Read(*again)) std::abort();
  return 0;
}
