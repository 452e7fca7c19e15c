// build, dump, table: the shipped tree from content/, and NRBF assets back as JSON.
//
// content/ holds
//   tables/<RowClass>.json      the rows of one table, an array of objects (every column)
//   texts/<index>.json          the texts of one language, an object text id -> text
//   settings/<Name>.txt         the tab-separated settings files (Connection, Parameter, ...)
//   AppConfigs                  the app configuration (INI)
//   manifest.json               the bundle manifest
// and build writes under OUT
//   BundleResources/bundlesettinginfo/configuration/data.ab   tables and languages
//   BundleResources/bundlesettinginfo/gameconfig/<name>.txt.ab one settings file each
//   BundleResources/BundleResources                            the manifest
//   Resources/AppConfigs.txt
//   BundleLua/lua                                               the scripts, as <name>.bytes
//   BundleResources/views/<name>.prefab.ab                      one window template each
//   Resources/<templates...>, Resources/samples/<samples...>          built-in resources
//   GameServer/server/*.json, GameServer/tables/*.json          the game server's content, as authored
//   GameServer/settings/TypeDefine.txt                          the settings its rules share
//   GameServer/texts/1.json                                     the English texts its mails use
//   version.txt                                                 the file list of the tree
// and, for each --art DIR (art drawn elsewhere, such as the placeholder art of the build), the
// files of one stem in one folder as one bundle: DIR/atlas/Common.{json,png} ->
// BundleResources/atlas/common.ab holding "atlas/Common.json" and "atlas/Common.png". Goods
// pictures (folders goodssprite_<group>/) are one bundle each, named by the whole file name as
// the game asks for it: DIR/goodssprite_sprite/daisyfs.png ->
// BundleResources/goodssprite_sprite/daisyfs.png.ab.
// The manifest lists every views and art bundle (added with no dependencies when content/ leaves it out).
#include <algorithm>
#include <filesystem>

#include "engine/assets/bundle.h"
#include "engine/assets/bundle_writer.h"
#include "engine/assets/manifest.h"
#include "engine/assets/template.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/nrbf/encoding.h"
#include "engine/nrbf/reader.h"
#include "server/content/publish.h"
#include "src/config/nrbf_json.h"
#include "src/config/row_registry.h"
#include "tools/bellmeadow-bundle/tool.h"

namespace bundle_tool {

namespace {

namespace fs = std::filesystem;
using engine::Files;
using engine::json::Json;

constexpr std::string_view kConfigBundle = "BundleResources/bundlesettinginfo/configuration/data.ab";
constexpr std::string_view kSettingsFolder = "BundleResources/bundlesettinginfo/gameconfig/";
constexpr std::string_view kManifestBundle = "BundleResources/BundleResources";
constexpr std::string_view kBundleSuffix = ".ab";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The files of one content folder with the given extension, by name, in ordinal order.
std::vector<fs::path> FilesOf(const fs::path& dir, std::string_view ext) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

bool ReadJson(const fs::path& file, Json& out, std::string& error) {
  auto text = Files::ReadFile(file.string(), &error);
  if (!text) return false;
  auto parsed = engine::json::ParseJson(*text);
  if (!parsed.ok()) {
    error = file.string() + ": byte " + std::to_string(parsed.position) + ": " + parsed.error;
    return false;
  }
  out = std::move(parsed.value);
  return true;
}

bool Write(const std::string& out, std::string_view relative, const std::string& bytes, std::string& error) {
  auto path = Files::JoinUnder(out, relative, &error);
  return path && Files::WriteAtomic(*path, bytes, &error);
}

bool BuildConfiguration(const fs::path& content, const std::string& out, std::size_t& assets, std::string& error) {
  engine::assets::BundleWriter writer;
  for (const fs::path& file : FilesOf(content / "tables", ".json")) {
    std::string cls = file.stem().string();
    const Bellmeadow::Config::RowClass* row = Bellmeadow::Config::FindRowClass(cls);
    if (!row) {
      error = file.string() + ": no row class " + cls;
      return false;
    }
    Json rows;
    if (!ReadJson(file, rows, error)) return false;
    auto bytes = row->fromJson(rows, &error);
    if (!bytes) {
      error = file.string() + ": " + error;
      return false;
    }
    writer.Add(row->fullName + ".bytes", std::move(*bytes));
  }
  for (const fs::path& file : FilesOf(content / "texts", ".json")) {
    std::string index = file.stem().string();
    if (index.empty() || !std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      error = file.string() + ": a language file is named by its decimal index";
      return false;
    }
    Json texts;
    if (!ReadJson(file, texts, error)) return false;
    if (!texts.is_object()) {
      error = file.string() + ": the texts must be an object of text id to text";
      return false;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (auto& [id, text] : texts.items()) {
      if (!text.is_string()) {
        error = file.string() + ": text \"" + id + "\" is not a string";
        return false;
      }
      entries.emplace_back(id, text.get<std::string>());
    }
    writer.Add(index + ".bytes", engine::nrbf::WriteDictionary(entries));
  }
  assets += writer.size();
  auto bytes = writer.Finish();
  if (!bytes) {
    error = bytes.error();
    return false;
  }
  return Write(out, kConfigBundle, *bytes, error);
}

bool BuildSettings(const fs::path& content, const std::string& out, std::size_t& assets, std::string& error) {
  for (const fs::path& file : FilesOf(content / "settings", ".txt")) {
    auto text = Files::ReadFile(file.string(), &error);
    if (!text) return false;
    engine::assets::BundleWriter writer;
    writer.Add(file.filename().string(), *text);
    auto bytes = writer.Finish();
    if (!bytes) {
      error = bytes.error();
      return false;
    }
    if (!Write(out, std::string(kSettingsFolder) + Lower(file.filename().string()) + ".ab", *bytes, error)) return false;
    ++assets;
  }
  return true;
}

// The window templates under templates/views/, each checked and packed alone into the bundle
// the game loads it from: "views/Foo.prefab" -> BundleResources/views/foo.prefab.ab holding the
// asset "views/Foo.prefab". Returns the bundle names for the manifest.
bool BuildViews(const fs::path& content, const std::string& out, std::vector<std::string>& bundles,
                std::size_t& assets, std::string& error) {
  fs::path root = content / "templates" / "views";
  if (!Files::Exists(root.string())) return true;
  for (const std::string& rel : Files::ListFiles(root.string(), &error)) {
    if (fs::path(rel).extension() != ".prefab") continue;
    auto text = Files::ReadFile((root / rel).string(), &error);
    if (!text) return false;
    std::string asset = "views/" + rel;
    if (auto parsed = engine::assets::Template::Parse(*text, asset); !parsed) {
      error = (root / rel).string() + ": " + parsed.error();
      return false;
    }
    engine::assets::BundleWriter writer;
    writer.Add(asset, *text);
    auto bytes = writer.Finish();
    if (!bytes) {
      error = bytes.error();
      return false;
    }
    std::string bundle = Lower(asset) + std::string(kBundleSuffix);
    if (!Write(out, "BundleResources/" + bundle, *bytes, error)) return false;
    bundles.push_back(bundle);
    ++assets;
  }
  return error.empty();
}

// The art under `root`: each group of files sharing a folder and a stem packed into one bundle,
// the files named by their paths under root. Returns the bundle names for the manifest; a
// bundle name built twice (from two folders) is an error.
bool BuildArt(const fs::path& root, const std::string& out, std::vector<std::string>& bundles, std::size_t& assets,
              std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = "--art " + root.string() + " is not a folder";
    return false;
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;  // bundle -> files, in file order
  for (const std::string& rel : Files::ListFiles(root.string(), &error)) {
    fs::path p(rel);
    const bool goods = rel.starts_with("goodssprite_") && rel.find('/') != std::string::npos;
    std::string bundle =
        Lower((goods ? p : p.parent_path() / p.stem()).generic_string()) + std::string(kBundleSuffix);
    auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == bundle; });
    if (it == groups.end()) it = groups.insert(groups.end(), {bundle, {}});
    it->second.push_back(rel);
  }
  if (!error.empty()) return false;
  for (auto& [bundle, files] : groups) {
    if (std::find(bundles.begin(), bundles.end(), bundle) != bundles.end()) {
      error = (root / files.front()).string() + ": the bundle " + bundle + " is built twice";
      return false;
    }
    engine::assets::BundleWriter writer;
    for (const std::string& rel : files) {
      auto bytes = Files::ReadFile((root / rel).string(), &error);
      if (!bytes) return false;
      writer.Add(rel, std::move(*bytes));
      ++assets;
    }
    auto bytes = writer.Finish();
    if (!bytes) {
      error = bytes.error();
      return false;
    }
    if (!Write(out, "BundleResources/" + bundle, *bytes, error)) return false;
    bundles.push_back(bundle);
  }
  return true;
}

// content/manifest.json with every built bundle it does not list added, without dependencies.
bool BuildManifest(const fs::path& content, const std::string& out, const std::vector<std::string>& built,
                   std::size_t& assets, std::string& error) {
  fs::path manifest = content / "manifest.json";
  Json doc = Json::object();
  if (Files::Exists(manifest.string())) {
    auto text = Files::ReadFile(manifest.string(), &error);
    if (!text) return false;
    if (auto parsed = engine::assets::Manifest::Parse(*text, manifest.string()); !parsed) {
      error = parsed.error();
      return false;
    }
    if (!ReadJson(manifest, doc, error)) return false;
  } else if (built.empty()) {
    return true;
  }
  for (const std::string& bundle : built)
    if (!doc.contains(bundle)) doc[bundle] = Json::array();
  engine::assets::BundleWriter writer;
  writer.Add(std::string(engine::assets::Manifest::kAssetName), doc.dump(2) + "\n");
  auto bytes = writer.Finish();
  if (!bytes) {
    error = bytes.error();
    return false;
  }
  if (!Write(out, kManifestBundle, *bytes, error)) return false;
  ++assets;
  return true;
}

bool BuildAppConfigs(const fs::path& content, const std::string& out, std::size_t& assets, std::string& error) {
  fs::path appConfigs = content / "AppConfigs";
  if (Files::Exists(appConfigs.string())) {
    auto text = Files::ReadFile(appConfigs.string(), &error);
    if (!text || !Write(out, "Resources/AppConfigs.txt", *text, error)) return false;
    ++assets;
  }
  return true;
}

// Scripts: every file under scripts/ as "<name>.bytes" in the script bundle.
bool BuildScripts(const fs::path& content, const std::string& out, std::size_t& assets, std::string& error) {
  fs::path root = content / "scripts";
  if (!Files::Exists(root.string())) return true;
  engine::assets::BundleWriter writer;
  for (const std::string& rel : Files::ListFiles(root.string(), &error)) {
    auto text = Files::ReadFile((root / rel).string(), &error);
    if (!text) return false;
    writer.Add(rel + ".bytes", *text);
    ++assets;
  }
  if (!error.empty()) return false;
  auto bytes = writer.Finish();
  if (!bytes) {
    error = bytes.error();
    return false;
  }
  return Write(out, "BundleLua/lua", *bytes, error);
}

// Built-in resources: the templates (by their path under templates/) and the samples (under
// samples/) go to Resources/ as they are.
bool BuildResources(const fs::path& content, const std::string& out, std::size_t& assets, std::string& error) {
  for (auto [from, to] : {std::pair<const char*, const char*>{"templates", "Resources/"}, {"samples", "Resources/samples/"}}) {
    fs::path root = content / from;
    if (!Files::Exists(root.string())) continue;
    for (const std::string& rel : Files::ListFiles(root.string(), &error)) {
      auto text = Files::ReadFile((root / rel).string(), &error);
      if (!text || !Write(out, to + rel, *text, error)) return false;
      ++assets;
    }
    if (!error.empty()) return false;
  }
  return true;
}

// The game server's content (the starting town, the tables it prices with) as authored, so the
// program's embedded server reads it from the shipped tree.
bool BuildGameServer(const fs::path& content, const std::string& out, std::size_t& assets, std::string& error) {
  for (const char* folder : {"server", "tables"}) {
    for (const fs::path& file : FilesOf(content / folder, ".json")) {
      auto text = Files::ReadFile(file.string(), &error);
      if (!text || !Write(out, std::string("GameServer/") + folder + "/" + file.filename().string(), *text, error)) return false;
      ++assets;
    }
  }
  // The English texts: the server's own mails name things as the client shows them.
  const fs::path english = content / "texts" / "1.json";
  if (fs::exists(english)) {
    auto text = Files::ReadFile(english.string(), &error);
    if (!text || !Write(out, "GameServer/texts/1.json", *text, error)) return false;
    ++assets;
  }
  // The type-define settings the server's rules share with the client (likes, the filter).
  const fs::path defines = content / "settings" / "TypeDefine.txt";
  if (fs::exists(defines)) {
    auto text = Files::ReadFile(defines.string(), &error);
    if (!text || !Write(out, "GameServer/settings/TypeDefine.txt", *text, error)) return false;
    ++assets;
  }
  return true;
}

// The asset of a bundle that holds a table or a language: by its name or its name + ".bytes".
engine::assets::Result<std::string> AssetBytes(const std::string& bundlePath, const std::string& asset) {
  auto b = engine::assets::Bundle::LoadFromFile(bundlePath);
  if (!b) return engine::assets::Error{b.error()};
  if ((*b)->Contains(asset + ".bytes")) return (*b)->ReadBytes(asset + ".bytes");
  return (*b)->ReadBytes(asset);
}

// "version.txt": the shipped file list the update compares against, written with the tree so an
// installed (read-only) tree needs no writing at start.
bool WriteFileList(const std::string& out, std::string& error) {
  std::string list = server::content::FileListOf(out, &error);
  return error.empty() && Write(out, "version.txt", list, error);
}

}  // namespace

int Build(const Args& args, std::ostream& out, std::ostream& err) {
  fs::path content = args[0];
  std::string error;
  std::size_t assets = 0;
  std::error_code ec;
  if (!fs::is_directory(content, ec)) {
    err << "bellmeadow-bundle build: " << args[0] << " is not a folder\n";
    return 1;
  }
  std::vector<fs::path> art;
  for (std::size_t i = 2; i < args.size(); i += 2) {
    if (args[i] != "--art" || i + 1 >= args.size()) {
      err << "usage: bellmeadow-bundle build CONTENT OUT [--art DIR]...\n";
      return 2;
    }
    art.emplace_back(args[i + 1]);
  }
  std::vector<std::string> bundles;
  auto buildArt = [&] {
    for (const fs::path& dir : art)
      if (!BuildArt(dir, args[1], bundles, assets, error)) return false;
    return true;
  };
  if (!BuildConfiguration(content, args[1], assets, error) || !BuildSettings(content, args[1], assets, error) ||
      !BuildViews(content, args[1], bundles, assets, error) || !buildArt() ||
      !BuildManifest(content, args[1], bundles, assets, error) ||
      !BuildAppConfigs(content, args[1], assets, error) || !BuildResources(content, args[1], assets, error) ||
      !BuildScripts(content, args[1], assets, error) || !BuildGameServer(content, args[1], assets, error) ||
      !WriteFileList(args[1], error)) {
    err << "bellmeadow-bundle build: " << error << "\n";
    return 1;
  }
  out << args[1] << ": " << assets << " assets\n";
  return 0;
}

int Dump(const Args& args, std::ostream& out, std::ostream& err) {
  auto bytes = AssetBytes(args[0], args[1]);
  if (!bytes) {
    err << "bellmeadow-bundle dump: " << bytes.error() << "\n";
    return 1;
  }
  engine::nrbf::ReadError readError;
  auto tree = engine::nrbf::Read(*bytes, &readError);
  if (!tree) {
    err << "bellmeadow-bundle dump: " << args[0] << ", asset \"" << args[1] << "\": " << readError.Text() << "\n";
    return 1;
  }
  std::string error;
  auto json = Bellmeadow::Config::TreeToJson(*tree, &error);
  if (!json) {
    err << "bellmeadow-bundle dump: " << args[0] << ", asset \"" << args[1] << "\": " << error << "\n";
    return 1;
  }
  out << json->dump(2) << "\n";
  return 0;
}

int Table(const Args& args, std::ostream& out, std::ostream& err) {
  const Bellmeadow::Config::RowClass* cls = Bellmeadow::Config::FindRowClass(args[1]);
  if (!cls) {
    err << "bellmeadow-bundle table: no row class " << args[1] << "; the classes are:\n";
    for (const auto& row : Bellmeadow::Config::RowClasses()) {
      std::string_view name = row.fullName;
      err << "  " << name.substr(name.rfind('.') + 1) << "\n";
    }
    return 1;
  }
  auto bytes = AssetBytes(args[0], cls->fullName);
  if (!bytes) {
    err << "bellmeadow-bundle table: " << bytes.error() << "\n";
    return 1;
  }
  engine::nrbf::ReadError readError;
  auto tree = engine::nrbf::Read(*bytes, &readError);
  if (!tree) {
    err << "bellmeadow-bundle table: " << args[0] << ", asset \"" << cls->fullName << "\": " << readError.Text() << "\n";
    return 1;
  }
  std::string error;
  auto table = cls->bind(*tree, &error);
  if (!table) {
    err << "bellmeadow-bundle table: " << cls->fullName << ": " << error << "\n";
    return 1;
  }
  out << table->ToJson().dump(2) << "\n";
  return 0;
}

}  // namespace bundle_tool
