/*
 * Opens a ZIP archive held in memory and hands out its entries as assets. Open indexes the names
 * once; after that a load goes from Resolve to ReadBytes to MakeAsset, and the result is kept in
 * loaded_ for the next request. The asynchronous forms run the same synchronous code inside steps
 * given to StepOnLaterFrames. A non-null zip_ is what marks the bundle as loaded, and it reads
 * straight from bytes_, so the archive has to be closed before those bytes go.
 */
#include "engine/assets/bundle.h"

#include <zip.h>

#include <algorithm>
#include <cctype>

#include "engine/core/files.h"

namespace engine::assets {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view BundleFileName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

Result<std::string> ReadWholeFile(const std::string& path) {
  std::string why;
  std::optional<std::string> bytes = Files::ReadFile(path, &why);
  if (!bytes) return Error{"bundle \"" + path + "\": " + why};
  return std::move(*bytes);
}

std::string ZipErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

}  // namespace

Bundle::~Bundle() {
  if (zip_) zip_discard(zip_);
}

std::string Bundle::Origin() const { return "bundle \"" + name_ + "\""; }

Result<BundlePtr> Bundle::LoadFromFile(const std::string& path) {
  Result<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return Error{bytes.error()};
  return Open(std::move(*bytes), path);
}

Result<BundlePtr> Bundle::LoadFromMemory(std::string bytes, std::string name) {
  return Open(std::move(bytes), std::move(name));
}

Result<BundlePtr> Bundle::Open(std::string bytes, std::string name) {
  BundlePtr b(new Bundle());
  b->name_ = std::move(name);
  // The bytes reach their final place before libzip sees them: the source made below neither
  // copies nor frees the buffer, so its address must hold until zip_ is closed.
  b->bytes_ = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(b->bytes_.data(), b->bytes_.size(), 0, &error);
  if (!source) return Error{b->Origin() + ": " + ZipErrorText(&error)};
  b->zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!b->zip_) {
    // libzip takes over the source only when the open succeeds. The error returns further down
    // free nothing, as the destructor of b discards zip_.
    zip_source_free(source);
    return Error{b->Origin() + ": not a bundle (" + ZipErrorText(&error) + ")"};
  }
  zip_error_fini(&error);
  zip_int64_t count = zip_get_num_entries(b->zip_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry = zip_get_name(b->zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!entry) return Error{b->Origin() + ": entry " + std::to_string(i) + " has no readable name"};
    std::string n = entry;
    // Skipping folders makes positions in names_ and in the archive differ: with entries "ui/" and
    // "ui/a.png", names_[0] is "ui/a.png" and indices_[0] is 1.
    if (n.empty() || n.back() == '/') continue;  // folders
    if (std::find(b->names_.begin(), b->names_.end(), n) != b->names_.end())
      return Error{b->Origin() + ": the asset \"" + n + "\" is stored twice"};
    b->names_.push_back(std::move(n));
    b->indices_.push_back(static_cast<unsigned long long>(i));
  }
  return b;
}

std::shared_ptr<BundleRequest> Bundle::LoadFromFileAsync(const std::string& path) {
  auto request = std::make_shared<BundleRequest>();
  auto bytes = std::make_shared<std::optional<std::string>>();
  // Runs twice on success: the first step fills bytes and returns false to be called again, the
  // second opens them and returns true. The captured pointers keep the request and the bytes alive
  // in between.
  StepOnLaterFrames([request, bytes, path] {
    if (!*bytes) {
      Result<std::string> read = ReadWholeFile(path);
      if (!read) {
        request->Finish(read.error());
        return true;
      }
      *bytes = std::move(*read);
      request->SetProgress(0.5f);
      return false;
    }
    Result<BundlePtr> b = Open(std::move(**bytes), path);
    if (b) request->bundle_ = std::move(*b);
    request->Finish(b ? std::string() : b.error());
    return true;
  });
  return request;
}

std::shared_ptr<BundleRequest> Bundle::LoadFromMemoryAsync(std::string bytes, std::string name) {
  auto request = std::make_shared<BundleRequest>();
  // Held by pointer because a lambda that is not mutable cannot move from a string it captured by
  // value.
  auto held = std::make_shared<std::string>(std::move(bytes));
  StepOnLaterFrames([request, held, name = std::move(name)] {
    Result<BundlePtr> b = Open(std::move(*held), name);
    if (b) request->bundle_ = std::move(*b);
    request->Finish(b ? std::string() : b.error());
    return true;
  });
  return request;
}

// Whole passes, so that a better match late in the list beats a weaker one early on: for
// "SHOP.prefab" among "ui/Shop.prefab" and "shop.prefab", the second pass returns 1 before the
// third could return 0.
int Bundle::Resolve(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (EqualNoCase(names_[i], name)) return static_cast<int>(i);
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (EqualNoCase(BundleFileName(names_[i]), name)) return static_cast<int>(i);
  return -1;
}

// names_ survives Unload, so Resolve alone would still find the asset.
bool Bundle::Contains(std::string_view name) const { return loaded() && Resolve(name) >= 0; }

Result<std::string> Bundle::ReadBytes(std::string_view name) const {
  if (!loaded()) return Error{Origin() + ": unloaded, cannot read \"" + std::string(name) + "\""};
  int at = Resolve(name);
  if (at < 0) return Error{Origin() + ": no asset \"" + std::string(name) + "\""};
  const std::string& stored = names_[static_cast<std::size_t>(at)];
  zip_uint64_t index = indices_[static_cast<std::size_t>(at)];
  std::string where = Origin() + ", asset \"" + stored + "\"";
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip_, index, 0, &st) != 0) return Error{where + ": damaged (" + std::string(zip_strerror(zip_)) + ")"};
  // An early refusal by the stated size; the loop below counts the real bytes against the same
  // limit, 256 * 2^20 = 268435456.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxEntryBytes)
    return Error{where + ": larger than " + std::to_string(kMaxEntryBytes) + " bytes"};
  // Bundles hold stored or deflated entries; other methods expand far more from a few bytes.
  if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
    return Error{where + ": compressed with an unsupported method (" + std::to_string(st.comp_method) + ")"};
  zip_file_t* file = zip_fopen_index(zip_, index, 0);
  if (!file) return Error{where + ": cannot be read (" + std::string(zip_strerror(zip_)) + ")"};
  // Read in pieces: the stored size is not trusted to allocate up front.
  std::string out;
  char buffer[16384];
  // Reading on to 0 matters: libzip compares the checksum only at the end of the data and reports
  // a mismatch as a negative count.
  for (;;) {
    zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) {
      std::string why = zip_error_strerror(zip_file_get_error(file));
      zip_fclose(file);
      return Error{where + ": damaged (" + why + ")"};
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() > kMaxEntryBytes) {
      zip_fclose(file);
      return Error{where + ": larger than " + std::to_string(kMaxEntryBytes) + " bytes"};
    }
  }
  zip_fclose(file);
  return out;
}

Result<AssetPtr> Bundle::LoadAsset(std::string_view name) {
  int at = loaded() ? Resolve(name) : -1;
  // The stored name decides, not the one asked for: "assetbundlemanifest" finds
  // "AssetBundleManifest" and loads as a Manifest, though by its own spelling it would be Text.
  AssetKind kind = KindForName(at >= 0 ? std::string_view(names_[static_cast<std::size_t>(at)]) : name);
  return LoadAsset(name, kind);
}

Result<AssetPtr> Bundle::LoadAsset(std::string_view name, AssetKind kind) {
  if (!loaded()) return Error{Origin() + ": unloaded, cannot load \"" + std::string(name) + "\""};
  int at = Resolve(name);
  if (at < 0) return Error{Origin() + ": no asset \"" + std::string(name) + "\""};
  // Keyed by entry and kind, so different spellings share one object, while one entry loaded as
  // Text and as Template gives two. Failures are not kept, and a later call tries again.
  for (auto& l : loaded_)
    if (l.index == at && l.kind == kind) return l.asset;
  Result<std::string> bytes = ReadBytes(names_[static_cast<std::size_t>(at)]);
  if (!bytes) return Error{bytes.error()};
  Result<AssetPtr> asset = MakeAsset(kind, names_[static_cast<std::size_t>(at)], std::move(*bytes), Origin());
  if (asset) loaded_.push_back({at, kind, *asset});
  return asset;
}

std::shared_ptr<AssetRequest> Bundle::LoadAssetAsync(std::string_view name) {
  int at = loaded() ? Resolve(name) : -1;
  return LoadAssetAsync(name, KindForName(at >= 0 ? std::string_view(names_[static_cast<std::size_t>(at)]) : name));
}

std::shared_ptr<AssetRequest> Bundle::LoadAssetAsync(std::string_view name, AssetKind kind) {
  auto request = std::make_shared<AssetRequest>();
  // self keeps the bundle object alive until the step has run, but not open: after an Unload in
  // between, the request finishes with the "unloaded" error.
  StepOnLaterFrames([request, self = shared_from_this(), name = std::string(name), kind] {
    Result<AssetPtr> a = self->LoadAsset(name, kind);
    if (a) request->asset_ = std::move(*a);
    request->Finish(a ? std::string() : a.error());
    return true;
  });
  return request;
}

// Unload(false) also forgets the assets, so a later Unload(true) no longer reaches them.
void Bundle::Unload(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects)
    for (auto& l : loaded_) l.asset->Unload();
  loaded_.clear();
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  std::string().swap(bytes_);
}

TemplateSource Bundle::templates() {
  // A weak pointer, so that a stored TemplateSource does not keep the bundle alive.
  std::weak_ptr<Bundle> weak = weak_from_this();
  return [weak](const std::string& path) -> Result<TemplatePtr> {
    BundlePtr b = weak.lock();
    if (!b) return Error{"template \"" + path + "\": its bundle is gone"};
    Result<AssetPtr> a = b->LoadAsset(path, AssetKind::Template);
    if (!a) return Error{a.error()};
    return static_cast<TemplateAsset&>(**a).get();
  };
}

}  // namespace engine::assets
