#include "engine/assets/bundle_writer.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace engine::assets {

namespace fs = std::filesystem;

namespace {

// 1980-01-01 00:00, the earliest time a ZIP entry can carry.
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

std::string TakeError(zip_error_t* e) {
  std::string s = zip_error_strerror(e);
  zip_error_fini(e);
  return s;
}

}  // namespace

Result<std::string> BundleWriter::Finish() const {
  std::set<std::string_view> seen;
  for (auto& [name, bytes] : entries_) {
    if (name.empty() || name.back() == '/') return Error{"bundle entry \"" + name + "\": not a file name"};
    if (!seen.insert(name).second) return Error{"bundle entry \"" + name + "\": added twice"};
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!archive) return Error{"cannot create a bundle: " + TakeError(&error)};
  zip_t* za = zip_open_from_source(archive, ZIP_TRUNCATE, &error);
  if (!za) {
    zip_source_free(archive);
    return Error{"cannot create a bundle: " + TakeError(&error)};
  }
  zip_error_fini(&error);
  zip_source_keep(archive);
  auto fail = [&](const std::string& what) -> Result<std::string> {
    std::string why = zip_strerror(za);
    zip_discard(za);
    zip_source_free(archive);
    return Error{what + ": " + why};
  };
  for (auto& [name, bytes] : entries_) {
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    if (!src) return fail("bundle entry \"" + name + "\"");
    zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(src);
      return fail("bundle entry \"" + name + "\"");
    }
    if (zip_file_set_dostime(za, static_cast<zip_uint64_t>(index), kDosTime, kDosDate, 0) != 0)
      return fail("bundle entry \"" + name + "\"");
  }
  if (zip_close(za) != 0) return fail("cannot write the bundle");

  std::string out;
  if (zip_source_open(archive) != 0) {
    zip_source_free(archive);
    return Error{"cannot read back the bundle"};
  }
  char buffer[16384];
  zip_int64_t n;
  while ((n = zip_source_read(archive, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  zip_source_close(archive);
  zip_source_free(archive);
  if (n < 0) return Error{"cannot read back the bundle"};
  return out;
}

Status BundleWriter::WriteTo(const std::string& path) const {
  Result<std::string> bytes = Finish();
  if (!bytes) return Error{path + ": " + bytes.error()};
  std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return Error{path + ": cannot create " + temp};
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return Error{path + ": cannot write"};
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    return Error{path + ": cannot write (" + ec.message() + ")"};
  }
  return {};
}

Result<BundleWriter> CollectFolder(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(dir, ec)) && !fs::is_directory(dir, ec))
    return Error{dir + ": not a folder"};
  std::vector<std::string> names;
  fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
  if (ec) return Error{dir + ": cannot list (" + ec.message() + ")"};
  for (; it != end; it.increment(ec)) {
    if (ec) return Error{dir + ": cannot list (" + ec.message() + ")"};
    fs::file_status st = it->symlink_status(ec);
    if (ec) return Error{it->path().string() + ": " + ec.message()};
    if (!fs::is_regular_file(st)) continue;
    names.push_back(fs::relative(it->path(), dir, ec).generic_string());
    if (ec) return Error{it->path().string() + ": " + ec.message()};
  }
  std::sort(names.begin(), names.end());
  BundleWriter writer;
  for (auto& name : names) {
    std::ifstream in(fs::path(dir) / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in || in.bad()) return Error{(fs::path(dir) / name).string() + ": cannot read"};
    writer.Add(name, bytes.str());
  }
  return writer;
}

Status PackFolder(const std::string& dir, const std::string& out) {
  Result<BundleWriter> w = CollectFolder(dir);
  if (!w) return Error{w.error()};
  return w->WriteTo(out);
}

}  // namespace engine::assets
