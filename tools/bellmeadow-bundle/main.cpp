/*
 * Runs the command line, flushing standard output so that a failed write turns into status 1.
 */
#include <iostream>

#include "tools/bellmeadow-bundle/tool.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  bundle_tool::Args args(argv + 1, argv + argc);
  int status = bundle_tool::Run(args, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? status : 1;
}
