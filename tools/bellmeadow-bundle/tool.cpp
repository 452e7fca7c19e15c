/*
 * Picks a subcommand by the first argument and runs it with the remaining ones. One static table
 * supplies the name, argument count and function for dispatch as well as the usage text, so a row
 * added there shows up in both. The count is checked before the call, which lets a command index
 * its required arguments directly.
 */
#include "tools/bellmeadow-bundle/tool.h"

namespace bundle_tool {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"pack", "DIR OUT", "pack every file below DIR into the bundle OUT, named by relative path, in sorted order", 2, &Pack},
      {"list", "BUNDLE", "print the asset names of BUNDLE in stored order", 1, &List},
      {"cat", "BUNDLE ASSET", "write the bytes of ASSET in BUNDLE to standard output", 2, &Cat},
      {"build", "CONTENT OUT [--art DIR]...",
       "write the shipped tree (configuration, settings and manifest bundles, AppConfigs) of CONTENT under OUT; "
       "the files of one stem in one folder under each DIR become one art bundle",
       2, &Build, true},
      {"dump", "BUNDLE ASSET", "print the NRBF asset ASSET of BUNDLE as JSON", 2, &Dump},
      {"table", "BUNDLE CLASS", "print the rows of the table of row class CLASS in BUNDLE as JSON", 2, &Table},
      {"publish", "CONTENT ROOT --version M.m.r [--channel NAME] [--server URL]... [--art DIR]...",
       "build CONTENT and lay it out under the content root ROOT as resource version M.m.r, with the version file "
       "and the file list; the version file's entry for the channel (default: the one AppConfigs names) lists each "
       "--server as a game server's request address; --art as for build",
       4, &Publish, true},
  };
  return commands;
}

namespace {

void Usage(std::ostream& err) {
  err << "usage: bellmeadow-bundle COMMAND ARGS...\n";
  for (auto& c : Commands()) err << "  " << c.name << " " << c.usage << "\n      " << c.help << "\n";
}

}  // namespace

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    // Help that was asked for goes to out with status 0; a missing command is a usage error on
    // err.
    Usage(args.empty() ? err : out);
    return args.empty() ? 2 : 0;
  }
  for (auto& c : Commands()) {
    if (c.name != args[0]) continue;
    Args rest(args.begin() + 1, args.end());
    // Must precede the count check: list takes one argument, so --help would otherwise pass as its
    // BUNDLE.
    if (rest.size() == 1 && (rest[0] == "--help" || rest[0] == "-h")) {
      out << "usage: bellmeadow-bundle " << c.name << " " << c.usage << "\n  " << c.help << "\n";
      return 0;
    }
    // With options the count is a minimum, else it must match exactly: publish has 4, so "CONTENT
    // ROOT --version 1.0.0" passes and "CONTENT ROOT" alone returns 2.
    if (c.options ? rest.size() < c.argc : rest.size() != c.argc) {
      err << "usage: bellmeadow-bundle " << c.name << " " << c.usage << "\n";
      return 2;
    }
    return c.run(rest, out, err);
  }
  err << "bellmeadow-bundle: unknown command \"" << args[0] << "\"\n";
  Usage(err);
  return 2;
}

}  // namespace bundle_tool
