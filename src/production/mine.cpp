/*
 * Holds the mine's drops on the client and exchanges them with the server. A used tool goes out
 * through SendMineBurst, whose answer refills Rewards and then calls the redraw callback kept in
 * the proxy; a town load fills the same list through ParseInto and Init. InitInfoData has to run
 * before an answer arrives, since drops coming without a MineInfo are not stored.
 */
#include "src/production/mine.h"

#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/window/ui_module.h"

using namespace Bellmeadow::Config;

// The tool id is matched against the row's mineId; MineCtrller passes CurConsumeItemId here to
// find the experience paid per collected entry.
const Bm_building_mine_dropConfig* MineDropRow(int toolId) {
  return ConfigManager::Instance()->Find<Bm_building_mine_dropConfig>(
      [toolId](const Bm_building_mine_dropConfig& r) { return r.mineId == toolId; });
}

MineInfo::MineInfo(int buildingId, MineState mState, GameMode mode) : State(mState) {
  BuildngInfo = BuildingProxy::Same(mode).GetBuildingByBuildingDefId(buildingId, nullptr);
  if (const auto* r = ConfigManager::Instance()->Find<Bm_building_mineConfig>(
          [buildingId](const Bm_building_mineConfig& row) { return row.itemDefId == buildingId; }))
    row_ = *r;
}

// A cached row of another definition is dropped before the lookup, so a failed lookup gives null
// and not the former row. The pointer aims into row_ and holds until the definition changes and
// this is called again.
const Bm_building_mineConfig* MineInfo::MineCfg() {
  const int def = BuildngInfo ? BuildngInfo->defId() : (row_ ? row_->itemDefId : 0);
  if (row_ && row_->itemDefId == def) return &*row_;
  row_.reset();
  if (const auto* r = ConfigManager::Instance()->Find<Bm_building_mineConfig>(
          [def](const Bm_building_mineConfig& row) { return row.itemDefId == def; }))
    row_ = *r;
  return row_ ? &*row_ : nullptr;
}

int MineInfo::Layer() const { return BuildngInfo ? BuildngInfo->layer() : 0; }

std::string MineInfo::GridId() const {
  if (!BuildngInfo) return {};
  return BuildngInfo->ground && !BuildngInfo->ground->gridId.empty() ? BuildngInfo->ground->gridId
                                                                      : ServerGridId(BuildngInfo->startGrid);
}

// Counts of a: 2 and b: 1 become three entries a, a, b, each with count 1; a count of zero or less
// adds none. Entries not yet collected are thrown away.
void MineInfo::SetDropItemData(const std::map<std::string, std::int32_t>& ids) {
  Rewards.clear();
  for (const auto& [id, n] : ids)
    for (int i = 0; i < n; ++i) Rewards.emplace_back(EntityData(id, 1));
}

// A collected entry keeps its place, so the indexes of the remaining bubbles stay valid until the
// last one goes. Callers check the index first.
void MineInfo::GainReward(std::size_t itemIndex) {
  if (itemIndex < Rewards.size()) Rewards[itemIndex].reset();
  for (const auto& r : Rewards)
    if (r) return;
  Rewards.clear();
  Messenger::Broadcast(MineEvent::ReceiveMine);
}

void MineProxy::InitInfoData(int buildingId, std::function<void()> cb) {
  InfoData = std::make_unique<MineInfo>(buildingId, MineState::Idle, mode());
  RefreshDropItems = std::move(cb);
}

// The empty callback passed on here drops the one a map controller had set;
// MineCtrller::RefreshState puts its own in again. A requireId of -1 means that no tool is at
// work.
void MineProxy::Init(int v, const std::optional<BrushMineAck>& ack) {
  InitInfoData(v, {});
  if (ack) {
    InfoData->SetDropItemData(ack->drop);
    CurConsumeItemId = ack->requireId;
    isWorking = ack->requireId != -1;
  } else {
    CurConsumeItemId = -1;
    isWorking = false;
  }
}

int MineProxy::AvailableRewordCount() const {
  if (!InfoData) return 0;
  int n = 0;
  for (const auto& r : InfoData->Rewards) n += r ? 1 : 0;
  return n;
}

void MineServerDataHandler::ParseServerInfo(const std::vector<engine::json::Json>& param) {
  ParseInto(MineProxy::Instance(), param.empty() ? engine::json::Json() : param[0], -1);
}

void MineServerDataHandler::ParseInto(MineProxy& into, const engine::json::Json& mineList, int userId) {
  std::optional<BrushMineAck> entry;
  if (mineList.is_object()) {
    // The own town's entry is the own user's; a visited town's is the only one it carries.
    const engine::json::Json* j = nullptr;
    if (userId == -1 && into.mode() == GameMode::Self) {
      auto it = mineList.find(std::to_string(AppData::USER_ID));
      if (it != mineList.end()) j = &*it;
    } else if (userId != -1) {
      auto it = mineList.find(std::to_string(userId));
      if (it != mineList.end()) j = &*it;
    } else if (mineList.size() == 1) {
      j = &mineList.begin().value();
    }
    if (j) {
      BrushMineAck a;
      if (auto r = engine::json::FromJson(*j, a); !r)
        engine::Log::Warning("mine: the mineList entry skipped: " + r.error);
      else if (!a.drop.empty())
        entry = a;
    }
  }
  // Runs without an entry as well, so a missing, unreadable or dropless one replaces the former
  // state with an idle mine.
  into.Init(MineConst::MineBuildingId, entry);
}

void SendMineBurst(const std::string& gridId, int layer, int toolId) {
  auto req = MakeRequest<Request>(
      "mine.burst", Json::array({AppData::USER_ID, gridId, layer, toolId, ServerTime::Instance().ServerSecond()}));
  req->SetImmediate(true).SetNeedLoading(true);
  req->Do(
      [](const std::any& v) {
        const Json* message = std::any_cast<Json>(&v);
        BrushMineAck ack;
        if (message) {
          if (auto r = engine::json::FromJson(*message, ack); !r) engine::Log::Warning("mine.burst answer: " + r.error);
        }
        MineProxy& p = MineProxy::Instance();
        // Stored before the callback runs, because the callback draws the bubbles from Rewards.
        if (p.InfoData) p.InfoData->SetDropItemData(ack.drop);
        if (p.RefreshDropItems) p.RefreshDropItems();
        UIModule::Instance().CallInterface("MinePanel", "RefreshMineCallBack", {ack});
        // The window may never have been loaded: the flag is the model's, cleared here too.
        p.NeedPlayWorkingAnim = false;
      },
      [](int code, const std::string& msg) { engine::Log::Warning("mine.burst refused: " + std::to_string(code) + " " + msg); });
}

// MineCtrller books the goods and experience itself, so the answer's content is ignored and brings
// just the sound.
void SendMineReceive() {
  auto req = MakeRequest<Request>("mine.receive", Json::array({AppData::USER_ID, ServerTime::Instance().ServerSecond()}));
  req->SetImmediate(true);
  req->Do(
      [](const std::any&) {
        if (SoundFX::Exists()) SoundFX::Instance()->PlayUniqueFx(Sound::Sound_CollectMine);
      },
      [](int code, const std::string& msg) { engine::Log::Warning("mine.receive refused: " + std::to_string(code) + " " + msg); });
}
