// Shared helpers of the bundle tool's tests: run the tool in-process and read what it wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/bellmeadow-bundle/tool.h"

namespace bundle_tool::tool_testing {

struct Outcome {
  int status;
  std::string out, err;
};

inline Outcome RunTool(const Args& args) {
  std::ostringstream out, err;
  int status = Run(args, out, err);
  return {status, out.str(), err.str()};
}

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace bundle_tool::tool_testing
