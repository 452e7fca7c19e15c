// JSON tables (content/tables/*.json) as the content tools turn them into NRBF table assets. The
// first line names the row class ("Bm_gameConfig"; a name that is none picks one by its first
// byte); the rest is the JSON text. Rows that convert must bind back
// from the written asset: the reader refusing what the writer wrote is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/json.h"
#include "engine/nrbf/reader.h"
#include "src/config/row_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& classes = Bellmeadow::Config::RowClasses();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t eol = input.find('\n');
  if (eol == std::string_view::npos) return 0;
  const Bellmeadow::Config::RowClass* found = Bellmeadow::Config::FindRowClass(input.substr(0, eol));
  const Bellmeadow::Config::RowClass& row = found ? *found : classes[data[0] % classes.size()];
  std::string_view text = input.substr(eol + 1);
  engine::json::ParseResult parsed = engine::json::ParseJson(text);
  if (!parsed) return 0;
  std::string error;
  auto bytes = row.fromJson(parsed.value, &error);
  if (!bytes) return 0;
  engine::nrbf::ReadError readError;
  auto tree = engine::nrbf::Read(*bytes, &readError);
  if (!tree) {
    std::fprintf(stderr, "%s: the written table does not read back: %s\n", row.fullName.c_str(), readError.Text().c_str());
    std::abort();
  }
  if (!row.bind(*tree, &error)) {
    std::fprintf(stderr, "%s: the written table does not bind: %s\n", row.fullName.c_str(), error.c_str());
    std::abort();
  }
  return 0;
}
