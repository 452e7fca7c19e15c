// The two events the client runs itself, each with an NPC on the town map while it lasts: the
// seven-day sign-in gift (event rows of type 1, "ActivitySignPanel") and the level gift pack
// (type 2, "ActivityLevelGiftPackPanel"). It decides from the server's switches and the
// player's records whether each runs and until when, places and removes their NPCs, keeps
// their bubbles and the main screen's offer countdown up to date with one-second timers, and
// queues the event windows on the level-up that starts an event.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/json.h"
#include "src/config/rows/Bm_game_eventConfig.h"
#include "src/core/singleton.h"
#include "src/core/timer_manager.h"
#include "src/events/activity_records.h"

class ActivityNPC;

enum class GEType : int { Sign = 1, LevelGiftPack = 2 };

class ActivityManager : public SingletonProvider<ActivityManager> {
 public:
  using EventRow = Bellmeadow::Config::Bm_game_eventConfig;
  static constexpr int SignDayCount = 7;
  static constexpr std::int64_t kSignSeconds = 604800;

  void Init();
  void Dispose();
  void Clear();
  // The answer of "activity.getActivityLibInfo": the switch map by activity id text.
  void OnGetGMDataSuccess(const engine::json::Json& answer);
  void OnGetSignData(const engine::json::Json& answer);
  void OnUserLevelUp();
  void OpenActivityPanel(GEType type);
  bool HasSignActivity();
  bool HasLevelGiftPackActivity();
  const std::optional<ActivitySignVo>& GetSignData() const { return signData; }
  bool IsSigned(int day) const;
  bool CanSignin() const;
  void FinishSignOneDay(int day);
  bool SignHasBubble() const;
  bool LevelGiftHasBubble() const { return true; }
  void BuyLevelGiftPackSuccess();
  ActivityNPC* GetNPC(GEType type) const;
  ActivityNPC* CreateNPC(const EventRow& row, std::int64_t expTime);
  void DeleteNPC(GEType type);
  static std::string GetNPCResourceId(GEType type);
  // Whole days from the midnight of `from` to the midnight of `to` on the server's clock zone.
  static std::int64_t DaysBetween(std::int64_t from, std::int64_t to);

  std::optional<EventRow> signConfig, lgpConfig;
  std::optional<std::map<std::string, ActivityVoGM>> gmData;
  std::optional<ActivitySignVo> signData;
  std::int64_t signActivatedTime = 0, signExpTime = 0, lgpExpTime = 0;
  std::shared_ptr<Timer> signTimer, lgpTimer;

 private:
  void RequestSignData();
  void RequestLevelGiftPackData();
  bool SwitchedOn(int indexId) const;
  void onSignTimer();
  void onlgpTimer();
  void StartSignTimer();
  void StartLgpTimer();
  std::map<GEType, engine::Ref<ActivityNPC>> _npcs;
};
