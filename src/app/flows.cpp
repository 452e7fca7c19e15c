/*
 * Carries out the launch steps, from the package check to the loading of tables, managers and
 * windows. The steps hand data on through GameManager: the version check stores the version info,
 * the file comparison turns it into a download list and a remove list, and the download step
 * applies and clears both. The update-state record lives across runs. It says InUpdate from before
 * the first download until the new files are in place, which lets a stopped update be taken up
 * again.
 */
#include "src/app/flows.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

#include "engine/core/device.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/app/funnel.h"
#include "src/app/launch_settings.h"
#include "src/app/update/update_state.h"

namespace app {
namespace {

void EnsureStateOpen() {
  // The first step that needs the record opens it; later calls find it open and do nothing.
  if (!UpdateStateManager::IsOpen()) UpdateStateManager::Open(LaunchSettings::Current().downloadFolder);
}

// Removes every trailing slash, so that callers can add exactly one: "base//" becomes "base".
std::string StripSlash(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// Fetches a list until its text reads; a malformed answer is a failed fetch (retry question).
template <class Read>
engine::Routine FetchUntilValid(GameManager* gm, std::string url, Read read) {
  auto www = WWWHelper::Start(std::move(url), gm, [gm](WebReconnection& r) { gm->OnUpdateFailed(r); });
  for (;;) {
    co_await engine::Until([&www] { return www->IsDone(); });
    // read returns an empty text when it accepts the answer and keeps the result through its
    // captures; otherwise it returns the reason.
    std::string error = read(www->Text());
    if (error.empty()) break;
    engine::Log::Error(www->url() + ": " + error);
    // The loop waits on the same request again, so the bad answer has to be invalidated before the
    // retry question; a request still counted as done would end the wait at once with the same
    // text.
    www->Invalidate();
    gm->OnUpdateFailed(*www);
  }
}

// Holds the launch at a dialog whose only way on is to quit; the calling step never gets past it.
engine::Routine WaitForever() {
  co_await engine::While([] { return true; });
}

}  // namespace

std::string TimeStamp() {
  // The local offset is added to the UTC seconds first and gmtime_r then splits the sum without a
  // further zone shift. With an offset of 3600, 23:30:00 UTC on 31 January 2024 gives
  // 20240201003000.
  std::time_t t = static_cast<std::time_t>(engine::Time::WallUtcSeconds() + engine::Time::LocalOffsetSeconds());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
  return buf;
}

// ---- step 1 ----

bool CheckChangePackage::IsChangePackage() {
  EnsureStateOpen();
  const auto& st = LaunchSettings::Current();
  const auto& rec = UpdateStateManager::Instance();
  // A record without a version, as on a first run, counts as a changed package.
  if (!rec.initResourceVersion || *rec.initResourceVersion != st.apkVersion) return true;
  return rec.initSmallPackage != st.isSmallPackage;
}

void CheckChangePackage::CheckPackage() {
  EnsureStateOpen();
  const auto& settings = LaunchSettings::Current();
  // While the state is InUpdate the staging folder is kept, because StartDownLoadFlow reuses the
  // files in it that still verify.
  if (UpdateStateManager::UpdateState() != EnumUpdateState::InUpdate &&
      engine::Files::Exists(settings.StagingFolder())) {
    // Left by a run stopped after its record was written: nothing in it is used any more.
    std::string error;
    if (!engine::Files::RemoveTree(settings.downloadFolder, kStagingFolderName, &error)) engine::Log::Warning(error);
  }
  if (!IsChangePackage()) return;
  const auto& st = LaunchSettings::Current();
  std::string error;
  if (st.updateMode) {
    // Only the record is replaced here. Files downloaded earlier stay, and CheckFileState compares
    // them with the server's list.
    if (!engine::Files::Remove(UpdateStateManager::Path(), &error)) engine::Log::Warning(error);
    if (!engine::Files::MakeDirs(st.downloadFolder, &error)) engine::Log::Warning(error);
    UpdateStateManager::InitVersionState(st.apkVersion, st.isSmallPackage);
  } else {
    // Without update mode nothing downloaded is kept: the whole folder goes, and the record is
    // opened again afterwards.
    if (!engine::Files::RemoveTree(st.downloadFolder, "", &error)) engine::Log::Warning(error);
    UpdateStateManager::Open(st.downloadFolder);
  }
}

engine::Routine CheckChangePackage::DoFlow() {
  CheckPackage();
  co_return;
}

// ---- step 2 ----

engine::Routine CheckVersionFlow::DoFlow() {
  EnsureStateOpen();
  const auto& st = LaunchSettings::Current();
  if (!quietCheck) gm_->SetProgress(NotiConst::VERSION_CHECK_ID, 0);
  // The time stamp changes the address from one second to the next, so that a cache on the way
  // does not answer with an old file.
  std::string url = StripSlash(st.webUrl) + "/versionInfoConfig.json?v=" + TimeStamp();
  GameManager* gm = gm_;
  auto read = [gm, &st](const std::string& text) -> std::string {
    auto pick = PickChannel(text, st.channel);
    if (!pick.ok()) return pick.error;
    const auto& rec = UpdateStateManager::Instance();
    // Before any update has been recorded, the version the package came with is the local one.
    std::string local = rec.curResourceVersion.value_or(st.apkVersion);
    ServerVersionInfo info(pick.entry, st.appVersion, local, UpdateStateManager::CheckForceUpdate(), st.apkVersion);
    // A version that cannot be read is treated as a failed fetch, so it leads to the retry
    // question and the info is not stored.
    if (info.GetResourceState() == ResourceVersionState::PlatformError)
      return "resource version \"" + info.GetResourceVersion() + "\" or local \"" + local + "\" is not M.m.r";
    if (pick.entry && info.ServerConfig().empty()) return "the channel's server list is empty";
    // pick can be ok without holding an entry. The log switch then stays as it was, and the info
    // is still stored so that CheckFileState can act on its state.
    if (pick.entry) Funnel::SetEnabled(ReadLogSwitch(info.WaylaidLogEnable()));
    gm->SetVersionInfo(std::move(info));
    return {};
  };
  engine::Routine fetch = FetchUntilValid(gm_, url, read);
  co_await fetch;
}

// ---- step 3 ----

engine::Routine CheckFileState::DoFlow() {
  const auto& st = LaunchSettings::Current();
  if (!gm_->VersionInfo()) co_return;
  // Copied because this routine suspends several times below and should not depend on what
  // GameManager holds by then.
  const ServerVersionInfo info = *gm_->VersionInfo();
  switch (info.GetResourceState()) {
    case ResourceVersionState::BigVersion: {
      gm_->SetProgress("", 1);
      GameManager* gm = gm_;
      std::string address = info.GetPackageUpdateUrl();
      gm_->ShowDialog({NotiConst::APK_FORCE_UPDATE_TIP, false, [gm, address] {
                         gm->OpenUrl(address);
                         gm->QuitApp(true);
                       }, {}});
      co_await WaitForever();
      co_return;
    }
    case ResourceVersionState::ChannelError: {
      gm_->SetProgress("", 1);
      GameManager* gm = gm_;
      gm_->ShowDialog({engine::Format(NotiConst::CHANNEL_ERROR, st.channel), false, [gm] { gm->QuitApp(); }, {}});
      co_await WaitForever();
      co_return;
    }
    case ResourceVersionState::SameVersion:
    case ResourceVersionState::PlatformError:
      co_return;
    case ResourceVersionState::SmallVersion:
      break;
  }
  // One stamp serves the list and every file of this run.
  std::string random = TimeStamp();
  // The channel's own resource address wins; the general web address is used when it is empty. A
  // base of "base/", platform folder "pf" and version 1.2.4 give "base/pf/1.2.4/".
  std::string base = info.ResourceUrl().empty() ? st.webUrl : info.ResourceUrl();
  std::string resourceUrl = StripSlash(base) + "/" + st.platformFile + "/" + info.GetResourceVersion() + "/";

  std::vector<FileEntry> downloaded = ScanDownloadFolder(st.downloadFolder, st.bundleSuffix);
  std::vector<FileEntry> shipped;
  // A missing shipped list is passed over silently and a malformed one is logged; both leave the
  // list empty and the step goes on.
  if (auto text = engine::Files::ReadFile(st.shippedFolder + "/version.txt")) {
    auto list = ParseFileList(*text);
    if (list.ok()) shipped = std::move(list.entries);
    else engine::Log::Error("shipped " + list.error + "; every file counts as not shipped");
  }
  std::vector<FileEntry> server;
  auto read = [&server](const std::string& text) -> std::string {
    auto list = ParseFileList(text);
    if (!list.ok()) return list.error;
    // An empty list would mark every downloaded copy disused: a failed fetch, not an answer.
    if (list.entries.empty()) return "the file list is empty";
    server = std::move(list.entries);
    return {};
  };
  std::string listUrl = resourceUrl + "version.txt?v=" + random;
  engine::Routine fetch = FetchUntilValid(gm_, listUrl, read);
  co_await fetch;

  plan_ = CompareFileStates(downloaded, shipped, server);
  for (const auto& e : plan_.download) {
    auto staged = engine::Files::JoinUnder(st.StagingFolder(), e.name);
    if (!staged) continue;  // names were checked when the list was read
    gm_->AddDownLoadUnit({resourceUrl + e.name + "?v=" + random, e.name, e.length, e.md5, *staged});
  }
  // Nothing is deleted yet. CommitStaged removes these copies after the new files have been moved
  // in.
  gm_->RemoveList() = plan_.remove;
}

// ---- step 4 ----

bool StartDownLoadFlow::CommitStaged(GameManager& gm, std::string& error) {
  // The order is what makes a stop survivable: flush file data, move, delete, flush folders, write
  // the record, drop the staging folder. A false return does not undo moves already made; a
  // repeated call recognises those files by their hash and carries on.
  const auto& st = LaunchSettings::Current();
  namespace fs = std::filesystem;
  // Every folder whose entries change, up to the download folder (new subfolders are entries of
  // their parents), is flushed once after the moves.
  std::vector<std::string> folders;
  auto touch = [&](const std::string& path) {
    fs::path root = fs::path(st.downloadFolder).lexically_normal();
    // With "dl" as the download folder, "dl/ui/a" adds "dl/ui" and then "dl". The second stop
    // condition ends the walk at the file system root for a path outside the folder.
    for (fs::path at = fs::path(path).parent_path().lexically_normal(); !at.empty(); at = at.parent_path()) {
      folders.push_back(at.string());
      if (at == root || at == at.parent_path()) break;
    }
  };
  struct Move {
    std::string from, to;
  };
  std::vector<Move> moves;
  std::vector<std::string> staged;
  for (const auto& unit : gm.DownLoadList()) {
    auto target = engine::Files::JoinUnder(st.downloadFolder, unit.fileName, &error);
    if (!target) return false;
    if (!engine::Files::Exists(unit.savePath)) {
      // Moved by an earlier, interrupted commit: the target must then hold the verified file.
      auto md5 = engine::Files::Md5OfFile(*target, &error);
      if (md5 && *md5 == unit.md5) {
        // Nothing moves here, but the earlier run may have stopped before flushing this folder, so
        // it is flushed now.
        touch(*target);
        continue;
      }
      error = "staged file " + unit.savePath + " is missing";
      return false;
    }
    // Moves are only collected in this loop, so a missing staged file is noticed before this call
    // has moved anything.
    moves.push_back({unit.savePath, *target});
    staged.push_back(unit.savePath);
  }
  // The files were written without flushing; their data reach the disk, all at once, before any
  // of them is moved into place.
  if (!engine::Files::SyncFiles(staged, &error)) return false;
  for (const auto& move : moves) {
    if (!engine::Files::MakeDirs(fs::path(move.to).parent_path().string(), &error)) return false;
    std::error_code ec;
    // The rename replaces an older copy in one step, so a stop leaves either the old file or the
    // new one under the name.
    fs::rename(move.from, move.to, ec);
    if (ec) {
      error = "cannot move " + move.from + " to " + move.to + ": " + ec.message();
      return false;
    }
    // A move changes two folders, the one it leaves and the one it enters, and both need the
    // flush.
    touch(move.from);
    touch(move.to);
  }
  std::set<std::string> placed;
  for (const auto& unit : gm.DownLoadList()) placed.insert(unit.fileName);
  for (const auto& name : gm.RemoveList()) {
    // A downloaded copy that was just replaced by its new version is no copy to delete.
    if (placed.count(name)) continue;
    auto target = engine::Files::JoinUnder(st.downloadFolder, name, &error);
    if (!target || !engine::Files::Remove(*target, &error)) return false;
    touch(*target);
  }
  // The moves and removals are durable before the record names the new set.
  if (!engine::Files::SyncFolders(folders, &error)) return false;
  // The new set is complete: only now does the record name the new version.
  LocalVersionInfo record = UpdateStateManager::Instance();
  // State and version are set on a copy and stored by a single call, so neither is recorded
  // without the other.
  record.curUpdateState = EnumUpdateState::UpdateEnd;
  record.curResourceVersion = gm.VersionInfo()->GetResourceVersion();
  UpdateStateManager::SetRecord(record);
  // A failure to clean up does not undo the update: the state is no longer InUpdate, so
  // CheckPackage removes the folder on the next launch.
  std::string ignored;
  engine::Files::RemoveTree(st.downloadFolder, kStagingFolderName, &ignored);
  return true;
}

namespace {
// The retry of a commit that failed on the file system.
struct CommitRetry : WebReconnection {
  bool again = false;
  void Reconnection() override { again = true; }
};
}  // namespace

engine::Routine StartDownLoadFlow::DoFlow() {
  if (!gm_->IsUpdate()) co_return;
  auto& list = gm_->DownLoadList();
  if (!list.empty() || !gm_->RemoveList().empty()) {
    // Set before any file is staged. If the run stops later, this state is what keeps CheckPackage
    // from clearing the staged files.
    UpdateStateManager::SetUpdateState(EnumUpdateState::InUpdate);
    std::int64_t total = 0;
    for (const auto& u : list) total += u.length;
    gm_->SetDownloadSize(total);
    gm_->SetProgress(engine::Format(NotiConst::RESOURCE_UPDATE_ID, 0, SizeText(total)), 0);

    // Off the local network the player is asked first: 1048576 bytes still go ahead without a
    // question, 1048577 do not. The total covers the whole list, including files that are already
    // staged.
    if (engine::Device::internetReachability() != engine::NetworkReachability::ViaLocalAreaNetwork &&
        total >= 1048577) {
      bool agreed = false;
      gm_->DownloadTip(SizeText(total), [&agreed] { agreed = true; });
      // Only agreement ends this wait; until then nothing is requested.
      co_await engine::Until([&agreed] { return agreed; });
    }

    // Files staged by an interrupted run that still verify are not fetched again.
    std::vector<DownLoadFileUnit> fetch;
    std::int64_t staged = 0;
    for (const auto& u : list) {
      auto md5 = engine::Files::Exists(u.savePath) ? engine::Files::Md5OfFile(u.savePath) : std::nullopt;
      auto bytes = md5 ? engine::Files::ReadFile(u.savePath) : std::nullopt;
      // Hash and length must both match, and a file that cannot be read is fetched again. If files
      // of 100, 200 and 300 bytes are listed and the first verifies, staged is 100 and progress
      // starts from there.
      if (md5 && bytes && *md5 == u.md5 && static_cast<std::int64_t>(bytes->size()) == u.length) staged += u.length;
      else fetch.push_back(u);
    }
    if (!fetch.empty()) {
      auto* mgr = DefaultWebRequestManager::Instance();
      GameManager* gm = gm_;
      // The callback writes through this pointer, so the step has to stay alive until the download
      // ends; the wait below sees to that.
      bool* done = &isDownloadSuccess_;
      // The handlers are set before the requests start, so that an early completion is not missed.
      mgr->SetDownloadEvent([done] { *done = true; },
                            [gm, staged](std::int64_t bytes) { gm->UpdateDownloadProgress(staged + bytes); },
                            [gm](WebReconnection& r) { gm->OnUpdateFailed(r); });
      mgr->Requests(std::move(fetch));
      co_await engine::Until([this] { return isDownloadSuccess_; });
    }
    // Lives outside the loop because the retry question holds on to it while the routine is
    // suspended.
    CommitRetry retry;
    for (;;) {
      std::string error;
      if (CommitStaged(*gm_, error)) break;
      engine::Log::Error("update not applied: " + error);
      // Cleared before the question is asked; clearing it afterwards could wipe out an answer that
      // came at once and leave the wait hanging.
      retry.again = false;
      gm_->OnUpdateFailed(retry);
      co_await engine::Until([&retry] { return retry.again; });
    }
  } else {
    // With nothing to fetch or delete, the new version is still recorded, so the next launch
    // compares against it.
    LocalVersionInfo record = UpdateStateManager::Instance();
    record.curUpdateState = EnumUpdateState::UpdateEnd;
    record.curResourceVersion = gm_->VersionInfo()->GetResourceVersion();
    UpdateStateManager::SetRecord(record);
    // An interrupted run may have moved every file already and left its emptied staging folder.
    std::string ignored;
    engine::Files::RemoveTree(LaunchSettings::Current().downloadFolder, kStagingFolderName, &ignored);
  }
  // Comes after the commit, which reads both lists.
  gm_->ClearDownLoadData();
  co_await engine::NextFrame();
  Funnel::Post(2, "download");
}

// ---- step 5 ----

const std::vector<std::string>& InitResourceFlow::PrefabArray() {
  static const std::vector<std::string> names{"LumoHotfixManager",   "TPSpritesManager",      "SFX",
                                              "SkeletonAnimResourceManager", "UIAnimationHelper",
                                              "MapBubbleTipUIManager", "NPCTalkingUIHelper", "EnvironmentAnimation"};
  return names;
}

InitResourceFlow::Loaders& InitResourceFlow::Hooks() {
  // Built on first use and returned by reference, so other loaders can be assigned before the step
  // runs.
  static Loaders hooks = GameLoaders();
  return hooks;
}

void InitResourceFlow::LoadEnd() {
  --loadPrefabCount_;
  // Counts loads that have ended: with 20 in total, the first brings the bar to 0.05 and the last
  // to 1. The casts avoid an integer division.
  float fill = 1.0f - static_cast<float>(loadPrefabCount_) / static_cast<float>(loadPrefabTotalCount_);
  gm_->SetProgress(NotiConst::LOAD_RESOURCE_ID, fill);
}

engine::Routine InitResourceFlow::DoFlow() {
  bool tables = false;
  Hooks().loadTables([&tables] { tables = true; });
  // Manager and window loads start only after the tables have reported done.
  co_await engine::Until([&tables] { return tables; });
  // Both counters are set before any load starts, since a loader may finish within its own call. 8
  // managers and 12 window templates make 20.
  loadPrefabTotalCount_ = loadPrefabCount_ = static_cast<int>(PrefabArray().size()) + Hooks().windowTemplateCount();
  // The result flag is not looked at: a manager that failed to load counts as ended too, or the
  // wait below would never finish.
  for (const auto& name : PrefabArray()) Hooks().loadManager(name, [this](bool) { LoadEnd(); });
  Hooks().loadWindows([this] { LoadEnd(); });
  // Ends only if loadWindows reports once for each template that windowTemplateCount announced.
  co_await engine::While([this] { return loadPrefabCount_ >= 1; });
  gm_->LoadFinishCallback();
  Funnel::Post(3, "activate");
}

}  // namespace app
