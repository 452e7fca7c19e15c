// The tab-separated table reader on arbitrary text, with and without blank-line skipping; every
// cell of every row goes through the typed cell readers. Reader errors are exceptions of known
// kinds; anything else (a crash, a hang, another exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "src/config/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace KavelEngine::Table;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (bool skip : {false, true}) {
    try {
      TableFileConfig config;
      config.Content = text;
      config.SkipBlankLines = skip;
      TableFile table(config);
      for (const TableRow* row : table.GetAll()) {
        for (const std::string& cell : row->Values) {
          try {
            (void)TableRowParser::Get_Boolean(cell, "");
          } catch (const std::invalid_argument&) {
          } catch (const std::out_of_range&) {
          }
          try {
            (void)TableRowParser::Get_int_array(cell, "");
          } catch (const std::invalid_argument&) {
          } catch (const std::out_of_range&) {
          }
          try {
            (void)TableRowParser::Get_Dictionary_string_int(cell, "");
          } catch (const std::invalid_argument&) {
          } catch (const std::out_of_range&) {
          }
        }
        (void)table.HasPrimaryKey(row->PrimaryKey());
      }
    } catch (const TableFileError&) {
    } catch (const std::invalid_argument&) {
    }
  }
  return 0;
}
