// bellmeadow-bundle: packs content into bundles and dumps bundles. One table of subcommands;
// a new subcommand is one more row.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace bundle_tool {

using Args = std::vector<std::string>;

struct Command {
  std::string_view name;
  std::string_view usage;  // the arguments, e.g. "DIR OUT"
  std::string_view help;
  std::size_t argc;        // how many arguments it takes (at least, with options)
  int (*run)(const Args& args, std::ostream& out, std::ostream& err);
  bool options = false;    // options follow the arguments; the command reads them
};

const std::vector<Command>& Commands();

// args excludes the program name. Returns the exit status: 0 done, 1 failed, 2 bad usage.
int Run(const Args& args, std::ostream& out, std::ostream& err);

// The subcommands.
int Pack(const Args& args, std::ostream& out, std::ostream& err);
int List(const Args& args, std::ostream& out, std::ostream& err);
int Cat(const Args& args, std::ostream& out, std::ostream& err);
int Build(const Args& args, std::ostream& out, std::ostream& err);
int Dump(const Args& args, std::ostream& out, std::ostream& err);
int Table(const Args& args, std::ostream& out, std::ostream& err);
int Publish(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace bundle_tool
