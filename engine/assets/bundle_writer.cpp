/*
 * Packs named byte strings into a ZIP archive built in memory. CollectFolder fills a BundleWriter
 * from a directory, Finish checks the names and returns the archive bytes, and WriteTo puts those
 * in a file. libzip reads the entry data only when the archive is closed, so entries_ has to stay
 * unchanged until then.
 */
#include "engine/assets/bundle_writer.h"

#include <zip.h>

#include <set>

#include "engine/core/files.h"

namespace engine::assets {

namespace {

// 1980-01-01 00:00, the earliest time a ZIP entry can carry.
constexpr zip_uint16_t kDosTime = 0;
// Bits 9 and up hold the years since 1980, bits 5 to 8 the month and bits 0 to 4 the day, which
// gives 0 + 32 + 1 = 33.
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
  // Both zip_close and zip_discard drop one reference to the source; this second one keeps the
  // buffer readable afterwards, and each path out of here must free it.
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
      // A source that was added belongs to the archive; one that was refused is still ours to
      // free.
      zip_source_free(src);
      return fail("bundle entry \"" + name + "\"");
    }
    if (zip_file_set_dostime(za, static_cast<zip_uint64_t>(index), kDosTime, kDosDate, 0) != 0)
      return fail("bundle entry \"" + name + "\"");
  }
  // The archive is written here. On failure za remains open, so fail can still discard it.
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
  // A read error ends the loop just like the end of the data, so the partial output is dropped
  // here.
  if (n < 0) return Error{"cannot read back the bundle"};
  return out;
}

Status BundleWriter::WriteTo(const std::string& path) const {
  Result<std::string> bytes = Finish();
  if (!bytes) return Error{path + ": " + bytes.error()};
  std::string why;
  if (!Files::WriteAtomic(path, *bytes, &why)) return Error{path + ": " + why};
  return {};
}

Result<BundleWriter> CollectFolder(const std::string& dir) {
  std::string why;
  std::vector<std::string> names = Files::ListFiles(dir, &why);
  // An empty folder is not an error: only why tells a failed listing from one without files.
  if (!why.empty()) return Error{dir + ": " + why};
  BundleWriter writer;
  for (auto& name : names) {
    std::optional<std::string> bytes = Files::ReadFile(dir + "/" + name, &why);
    if (!bytes) return Error{dir + "/" + name + ": " + why};
    writer.Add(name, std::move(*bytes));
  }
  return writer;
}

Status PackFolder(const std::string& dir, const std::string& out) {
  Result<BundleWriter> w = CollectFolder(dir);
  if (!w) return Error{w.error()};
  return w->WriteTo(out);
}

}  // namespace engine::assets
