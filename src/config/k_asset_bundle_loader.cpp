/*
 * Builds bundles from bytes held in memory, passing them down a chain of shared loaders.
 * KAssetBundleLoader waits for its dependencies, copies the bytes out of a HotBytesLoader,
 * releases that loader and gives the copy to a KAssetBundleParser, which it polls until the bundle
 * is there. The manifest, the event lists and the parser settings are static, and one reset hook,
 * registered by the first call of State(), restores them. HotBytesLoader and KAssetBundleLoader
 * put off the clean-up of a disposal that comes in the middle of a load until they have finished.
 */
#include "src/config/k_asset_bundle_loader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "src/config/file_manager.h"
#include "src/config/k_resource_module.h"

namespace KavelEngine {
namespace {

using engine::assets::BundlePtr;

constexpr std::string_view kFileProtocol = "file://";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Only "1" means Sync; a missing or different argument falls back to Async. ModeArgs writes the
// matching text, since LoaderMode::Sync has the value 1.
LoaderMode ModeOf(const std::vector<std::string>& args) {
  return (!args.empty() && args[0] == "1") ? LoaderMode::Sync : LoaderMode::Async;
}

std::vector<std::string> ModeArgs(LoaderMode mode) { return {std::to_string(static_cast<int>(mode))}; }

// Whether `path` names a file inside `root` once both are made canonical.
bool Inside(const std::string& root, const std::string& path) {
  if (root.empty()) return false;
  std::error_code ec;
  // weakly_canonical resolves links and ".." in the part of the path that exists and accepts a
  // tail that does not, so a missing file can still be placed inside or outside the root.
  auto r = std::filesystem::weakly_canonical(root, ec);
  if (ec) return false;
  auto p = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  auto rel = p.lexically_relative(r);
  // With root /data/app, the path /data/app/a.ab gives "a.ab" and passes, while /data/app2/a.ab
  // gives "../app2/a.ab" and is refused. A plain text prefix test would have accepted the second
  // one. An empty result means that no relative form exists, as between two drives on Windows.
  return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

// A local address is read only inside the two resource roots: an address handed to the fetch
// loader must not reach any other file of the device.
std::optional<std::string> ReadLocal(const std::string& path, std::string* error) {
  if (!Inside(Kavel::Util::DataPath(), path) && !Inside(engine::Files::InstallFolder(), path)) {
    *error = "not inside the data folder or the install tree: " + path;
    return std::nullopt;
  }
  return engine::Files::ReadFile(path, error);
}

struct InMemoryState {
  bool hasPreload = false;
  // Kept for as long as the state lives, whereas the file loader unloads its manifest bundle right
  // after reading it.
  BundlePtr mainAssetBundle;
  std::shared_ptr<engine::assets::Manifest> manifest;
  std::vector<std::function<void(const std::string&)>> newLoaderEvent;
  std::vector<std::function<void(KAssetBundleLoader&)>> errorEvent;
  std::vector<std::function<void(const std::string&)>> wwwFinish;
};

InMemoryState& State() {
  static InMemoryState state;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // The parser settings are static members outside InMemoryState, so replacing the state does
    // not touch them. They are set back one by one to their initial values: Sync, no filter, and a
    // priority counter of 1.
    engine::AddResetHook([] {
      state = InMemoryState{};
      KAssetBundleParser::Mode = CAssetBundleParserMode::Sync;
      KAssetBundleParser::BundleBytesFilter = nullptr;
      KAssetBundleParser::_autoPriority = 1;
    });
  }
  return state;
}

}  // namespace

// ---- KWWWLoader ----

std::vector<std::function<void(const std::string&)>>& KWWWLoader::WWWFinishCallback() { return State().wwwFinish; }

std::shared_ptr<KWWWLoader> KWWWLoader::Load(const std::string& url, LoaderDelgate callback) {
  return AutoNew<KWWWLoader>(url, std::move(callback));
}

float KWWWLoader::LoadSpeed() const {
  if (!IsCompleted()) return 0;
  float seconds = FinishLoadTime - BeginLoadTime;
  // Equal begin and finish times would divide by zero, so they give 0. As an example, 2048 bytes
  // in half a second give 4096.
  return seconds > 0 ? static_cast<float>(Size()) / seconds : 0;
}

std::string KWWWLoader::SizeDesc(std::size_t bytes) {
  // bytes / 1024 always ends within ten decimals; print it exactly, without trailing zeros.
  std::string out = std::to_string(bytes / 1024);
  // Long division, one decimal digit per pass. For 1792 bytes the whole part is 1 and the rest
  // 768: 7680 / 1024 gives 7 and leaves 512, then 5120 / 1024 gives 5 and leaves 0, so the text is
  // "1.75K". It ends because each multiplication by 10 adds a factor of 2, and 1024 is the tenth
  // power of 2.
  std::size_t rest = bytes % 1024;
  if (rest) {
    out += '.';
    while (rest) {
      rest *= 10;
      out += static_cast<char>('0' + rest / 1024);
      rest %= 1024;
    }
  }
  return out + "K";
}

void KWWWLoader::Init(const std::string& url, const std::vector<std::string>& args) {
  KAbstractResourceLoader::Init(url, args);
  // shared_from_this() needs a shared pointer that already owns the loader, so this cannot move
  // into a constructor.
  KResourceModule::Instance()->StartRoutine(Run(std::static_pointer_cast<KWWWLoader>(shared_from_this())));
}

engine::Routine KWWWLoader::Run(std::shared_ptr<KWWWLoader> self) {
  KResourceModule::LogRequest("WWW", self->Url);
  self->BeginLoadTime = engine::Time::time();
  std::string error;
  std::shared_ptr<std::string> bytes;
  if (self->Url.starts_with(kFileProtocol)) {
    // A local read completes on the next frame, as a fetch would.
    co_await engine::NextFrame();
    auto text = ReadLocal(self->Url.substr(kFileProtocol.size()), &error);
    if (text) bytes = std::make_shared<std::string>(std::move(*text));
  } else {
    self->Www = engine::net::Fetch::Get(self->Url);
    engine::net::Fetch* www = self->Www.get();
    auto done = [www] { return www->isDone(); };
    while (!done()) {
      self->progress_ = www->progress();
      co_await engine::NextFrame();
    }
    error = www->error();
    if (error.empty()) bytes = std::make_shared<std::string>(www->text());
  }
  self->progress_ = 1;
  // A loader already marked for disposal finishes with null even if its bytes arrived, and the
  // finish listeners are not told. Only a real error is logged.
  if (self->IsReadyDisposed || !error.empty()) {
    if (!error.empty()) engine::Log::Warning("fetch of " + self->Url + " failed: " + error);
    self->OnFinish(nullptr);
    co_return;
  }
  // The loop runs over a copy of the list, so a listener may add or remove entries without
  // invalidating the iteration.
  for (auto& cb : std::vector(WWWFinishCallback())) cb(self->Url);
  // Has to come before OnFinish, which moves `bytes` away.
  self->SetDesc(SizeDesc(bytes->size()));
  self->OnFinish(std::move(bytes));
}

void KWWWLoader::OnFinish(std::shared_ptr<void> result) {
  // Stamped before the base class completes the loader, so LoadSpeed() has both times as soon as
  // IsCompleted() is true. Failed loads pass through here as well.
  FinishLoadTime = engine::Time::time();
  KResourceModule::LogLoadTime("WWW", Url, BeginLoadTime);
  KAbstractResourceLoader::OnFinish(std::move(result));
}

void KWWWLoader::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  if (Www) Www->Dispose();
  Www.reset();
}

// ---- HotBytesLoader ----

std::shared_ptr<HotBytesLoader> HotBytesLoader::Load(const std::string& path, LoaderMode mode) {
  return AutoNew<HotBytesLoader>(path, {}, false, ModeArgs(mode));
}

void HotBytesLoader::Init(const std::string& url, const std::vector<std::string>& args) {
  KAbstractResourceLoader::Init(url, args);
  _loaderMode = ModeOf(args);
  std::weak_ptr<KAbstractResourceLoader> weak = shared_from_this();
  DisposeEvent.push_back([weak] {
    auto self = std::static_pointer_cast<HotBytesLoader>(weak.lock());
    // Only noted here; Run tests the flag once the fetch has ended and then performs the disposal
    // step.
    if (self && !self->IsCompleted()) self->disposedWhileLoading_ = true;
  });
  KResourceModule::Instance()->StartRoutine(Run(std::static_pointer_cast<HotBytesLoader>(shared_from_this())));
}

engine::Routine HotBytesLoader::Run(std::shared_ptr<HotBytesLoader> self) {
  std::optional<std::string> full = KResourceModule::GetResourceFullPath(self->Url);
  if (!full) {
    self->OnFinish(nullptr);
    co_return;
  }
  self->_fullUrl = *full;
  // This branch has no co_await, so the read is done in the routine's first step. PreloadManifest
  // depends on that, as it takes Bytes() straight after Load.
  if (self->_loaderMode == LoaderMode::Sync) {
    std::string error;
    auto text = engine::Files::ReadFile(self->_fullUrl, &error);
    if (!text) engine::Log::Warning("bundle bytes of " + self->Url + ": " + error);
    self->OnFinish(text ? std::make_shared<std::string>(std::move(*text)) : nullptr);
    co_return;
  }
  auto address = Kavel::FileManager::WWWPath(std::string(KResourceModule::BundlesPathRelative) + self->Url);
  if (!address) {
    self->OnFinish(nullptr);
    co_return;
  }
  self->_fullUrl = *address;
  self->_wwwLoader = KWWWLoader::Load(self->_fullUrl);
  while (!self->_wwwLoader->IsCompleted()) {
    self->progress_ = self->_wwwLoader->Progress();
    co_await engine::NextFrame();
  }
  // The bytes are copied into a string of this loader's own, which stays valid after DoDispose has
  // released the fetch loader.
  self->OnFinish(self->_wwwLoader->IsSuccess() ? std::make_shared<std::string>(*self->_wwwLoader->Bytes()) : nullptr);
  if (self->disposedWhileLoading_) self->DoDispose();
}

void HotBytesLoader::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  if (_wwwLoader) {
    // The member is emptied before Release runs, so the one reference taken in Run cannot be given
    // back twice.
    auto loader = std::move(_wwwLoader);
    _wwwLoader.reset();
    loader->Release(IsBeenReleaseNow);
  }
}

// ---- KAssetBundleParser ----

std::string KAssetBundleParser::DefaultParseAb(const std::string&, std::string bytes) { return bytes; }

std::shared_ptr<KAssetBundleParser> KAssetBundleParser::Create(
    std::string relativePath, std::string bytes, std::function<void(const engine::assets::BundlePtr&)> callback) {
  State();  // registers the reset of the static settings
  // The private constructor rules out std::make_shared. The parser must be owned by a shared
  // pointer before Start, whose Async branch calls shared_from_this().
  std::shared_ptr<KAssetBundleParser> parser(new KAssetBundleParser());
  // Callback and path are set before Start, because in Sync mode the build ends and the callback
  // runs inside Start, before the caller has the parser.
  parser->Callback = std::move(callback);
  parser->RelativePath = std::move(relativePath);
  parser->Start(std::move(bytes));
  return parser;
}

void KAssetBundleParser::Start(std::string bytes) {
  // Calling an empty std::function would throw. The default is stored in the static member, so
  // later parsers find it already set.
  if (!BundleBytesFilter) BundleBytesFilter = &KAssetBundleParser::DefaultParseAb;
  bytes = BundleBytesFilter(RelativePath, std::move(bytes));
  switch (Mode) {
    case CAssetBundleParserMode::Sync: {
      auto bundle = engine::assets::Bundle::LoadFromMemory(std::move(bytes), RelativePath);
      if (!bundle) engine::Log::Warning(bundle.error());
      OnFinish(bundle ? *bundle : nullptr);
      return;
    }
    case CAssetBundleParserMode::Async:
      CreateRequest = engine::assets::Bundle::LoadFromMemoryAsync(std::move(bytes), RelativePath);
      Priority = _autoPriority++;
      KResourceModule::Instance()->StartRoutine(Wait(shared_from_this()));
      return;
  }
  // Reached only when Mode holds a number outside both enumerators, for instance after a cast,
  // since each case above returns.
  throw std::invalid_argument("Error CAssetBundleParserMode: " + std::to_string(static_cast<int>(Mode)));
}

// Holding `self` by value keeps the parser alive until the build ends, even if its creator has
// dropped it, so a bundle that arrives late still reaches OnFinish.
engine::Routine KAssetBundleParser::Wait(std::shared_ptr<KAssetBundleParser> self) {
  while (!self->CreateRequest->isDone()) co_await engine::NextFrame();
  if (!self->CreateRequest->error().empty()) engine::Log::Warning(self->CreateRequest->error());
  self->OnFinish(self->CreateRequest->bundle());
}

void KAssetBundleParser::OnFinish(BundlePtr bundle) {
  // The flag and the bundle are set before the callback, which can therefore read both from the
  // parser.
  IsFinished = true;
  Bundle = std::move(bundle);
  if (IsDisposed) {
    if (Bundle) Bundle->Unload(UnloadAllAssets);
    return;
  }
  if (Callback) Callback(Bundle);
}

void KAssetBundleParser::Dispose(bool unloadAllAssets) {
  // Stored because an Async build may still be running. In that case Bundle is null here, and
  // OnFinish unloads the bundle later with this choice.
  UnloadAllAssets = unloadAllAssets;
  if (Bundle) Bundle->Unload(unloadAllAssets);
  IsDisposed = true;
}

float KAssetBundleParser::Progress() const {
  if (IsFinished) return 1;
  // Sync mode makes no request, so its progress goes from 0 straight to 1.
  return CreateRequest ? CreateRequest->progress() : 0;
}

// ---- KAssetBundleLoader ----

std::vector<std::function<void(const std::string&)>>& KAssetBundleLoader::NewAssetBundleLoaderEvent() {
  return State().newLoaderEvent;
}

std::vector<std::function<void(KAssetBundleLoader&)>>& KAssetBundleLoader::AssetBundlerLoaderErrorEvent() {
  return State().errorEvent;
}

std::shared_ptr<KAssetBundleLoader> KAssetBundleLoader::Load(const std::string& url, CAssetBundleLoaderDelegate callback,
                                                             LoaderMode mode) {
  LoaderDelgate adapted;
  if (callback)
    adapted = [cb = std::move(callback)](bool ok, const std::shared_ptr<void>& result) {
      cb(ok, std::static_pointer_cast<engine::assets::Bundle>(result));
    };
  return AutoNew<KAssetBundleLoader>(url, std::move(adapted), false, ModeArgs(mode));
}

const std::shared_ptr<engine::assets::Manifest>& KAssetBundleLoader::Manifest() { return State().manifest; }

void KAssetBundleLoader::PreloadManifest() {
  InMemoryState& state = State();
  if (state.hasPreload) return;
  // Set before any step that can fail, so a missing manifest costs one attempt until the next
  // reset.
  state.hasPreload = true;
  auto bytesLoader = HotBytesLoader::Load(std::string(engine::assets::Manifest::kBundleName), LoaderMode::Sync);
  // This shared pointer keeps the bytes alive after the loader is released on the next line.
  auto bytes = bytesLoader->Bytes();
  bytesLoader->Release();
  if (!bytes) return;
  auto bundle = engine::assets::Bundle::LoadFromMemory(*bytes, "BundleResources/BundleResources");
  if (!bundle) {
    engine::Log::Warning(bundle.error());
    return;
  }
  state.mainAssetBundle = *bundle;
  state.manifest = KAssetBundleFileLoader::ReadManifest(*state.mainAssetBundle);
}

void KAssetBundleLoader::Init(const std::string& url, const std::vector<std::string>& args) {
  // The manifest has to be in place before Run starts, as Run looks up the dependencies in its
  // first step.
  PreloadManifest();
  KAbstractResourceLoader::Init(url, {});
  _loaderMode = ModeOf(args);
  // Listeners hear of the path before any dependency or byte is requested. The list is copied here
  // too, so they may change it.
  for (auto& cb : std::vector(NewAssetBundleLoaderEvent())) cb(url);
  RelativeResourceUrl = url;
  std::weak_ptr<KAbstractResourceLoader> weak = shared_from_this();
  DisposeEvent.push_back([weak] {
    auto self = std::static_pointer_cast<KAssetBundleLoader>(weak.lock());
    if (self && !self->IsCompleted()) self->disposedWhileLoading_ = true;
  });
  KResourceModule::Instance()->StartRoutine(Run(std::static_pointer_cast<KAssetBundleLoader>(shared_from_this())));
}

engine::Routine KAssetBundleLoader::Run(std::shared_ptr<KAssetBundleLoader> self) {
  std::string path = Lower(self->RelativeResourceUrl);
  // Without a manifest the bundle is loaded alone. The reference into the shared state is used
  // only ahead of the first wait, because a reset during a wait could replace the manifest.
  if (const auto& manifest = State().manifest) {
    std::vector<std::string> deps = manifest->GetAllDependencies(path);
    self->_depLoaders.reserve(deps.size());
    for (const std::string& dep : deps) self->_depLoaders.push_back(Load(dep, {}, self->_loaderMode));
  }
  // Waiting for them in order is enough, since the loop ends only when the last one has completed.
  for (std::size_t i = 0; i < self->_depLoaders.size(); ++i) {
    while (!self->_depLoaders[i]->IsCompleted()) co_await engine::NextFrame();
  }

  auto bytesLoader = HotBytesLoader::Load(path, self->_loaderMode);
  while (!bytesLoader->IsCompleted()) co_await engine::NextFrame();
  if (!bytesLoader->IsSuccess()) {
    bytesLoader->Release();
    // Called before Finish, so listeners see a loader that has not yet completed.
    for (auto& cb : std::vector(AssetBundlerLoaderErrorEvent())) cb(*self);
    self->Finish(nullptr);
    co_return;
  }
  // A copy is needed because the shared loader owns these bytes, while the parser consumes its
  // string and may pass it through a filter.
  std::string bytes = *bytesLoader->Bytes();
  self->progress_ = 0.5f;
  bytesLoader->Release();
  // No callback is passed, as the loop below polls the parser. In Sync mode the build is already
  // over here, so the loop ends on its first pass.
  self->BundleParser = KAssetBundleParser::Create(self->RelativeResourceUrl, std::move(bytes));

  for (;;) {
    if (self->BundleParser->IsFinished) {
      self->progress_ = 1;
      self->Finish(self->BundleParser->Bundle);
      co_return;
    }
    // Tested after IsFinished, so a bundle that is already built is still delivered. Otherwise the
    // loader finishes with null, and once DoDispose has marked the parser disposed, the parser's
    // own routine unloads the late bundle.
    if (self->IsReadyDisposed) {
      self->Finish(nullptr);
      co_return;
    }
    // The reading took the first half, so the build fills the range from 0.5 to 1: a parser at 0.5
    // shows as 0.75.
    self->progress_ = self->BundleParser->Progress() * 0.5f + 0.5f;
    co_await engine::NextFrame();
  }
}

// Each exit of Run comes through here, so a disposal that was put off is carried out on success
// and on failure alike.
void KAssetBundleLoader::Finish(BundlePtr bundle) {
  OnFinish(std::move(bundle));
  if (disposedWhileLoading_) DoDispose();
}

void KAssetBundleLoader::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  // False leaves the objects loaded from the bundle in place, while KAssetBundleFileLoader passes
  // true when it is disposed.
  if (BundleParser) BundleParser->Dispose(false);
  for (auto& dep : _depLoaders) dep->Release();
  // Clearing the list keeps a second call from releasing the same references again.
  _depLoaders.clear();
}

BundlePtr KAssetBundleLoader::Bundle() const { return std::static_pointer_cast<engine::assets::Bundle>(ResultObject); }

}  // namespace KavelEngine
