// The guild facade, one per town: the town player's guild id and the guild models it joined,
// joining and leaving (events, in-guild windows closed), the bubble poll's guild flags, the
// guild check sent at most once between two initialisations, and the opening of the guild
// window.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/core/request.h"
#include "src/core/values.h"
#include "src/guild/coc_model.h"

struct GameInitAck;

// What the facade needs of the rest of the game (windows, visits, the chat cache, events);
// InstallGuild fills it, tests replace parts.
struct COCHelperHooks {
  std::function<bool(const std::string& window)> isOpen;
  std::function<void(const std::string& window)> closeWindow;
  std::function<void(const std::string& window, const Values& args)> openWindow;
  std::function<void()> clearChat;          // the chat board's store (MsgBoardProxy)
  std::function<void()> leftGuildTasks;     // guild tasks dropped, tracker redrawn
  std::function<bool()> sessionAvailable;   // the own town is on screen and logged in
  std::function<void(int userId)> enterVisit;
  static COCHelperHooks& Get();
};

class COCHelper : public Proxy<COCHelper>, public IProxy {
 public:
  using InfoCallback = std::function<void(COCInfo*)>;
  static constexpr const char* kCheckPrefix = "coc_check:";

  COCHelper();
  bool IsFunctionOpen() const { return m_IsFunctionOpen; }
  static COCIDMode idMode() { return COCIDMode::ID; }

  void NewOrClear() override {}
  void Init(const GameInitAck& ack) override;
  // The guild id of a profile entry "40": its text trimmed of quotes as a decimal; -1 without
  // one or when it does not parse.
  static int ParseProfileCocId(const std::string* info);

  int myCOCId() const { return m_MyCOCId; }
  COCInfo* myCOCInfo() const { return GetCOCInfo(m_MyCOCId); }
  COCInfo* GetCOCInfo(int cocId) const;
  COCMemberInfo* myMemberInfo() const;
  COCMemberInfoPtr myMemberInfoPtr() const;
  COCMemberRight myCOCMemberRight() const;
  // Whether the visit bar offers a guild invitation: a real, guildless, non-robot visited player
  // whose level opens the guild invitation, invited by a chairman or vice chairman.
  static bool CanInviteVisited(int visitedUserId, int visitedCocId, bool visitedIsRobot, bool featureOpen,
                               COCMemberRight ownRight);
  // The town player's user id (the own user id for the own town).
  int townUserId() const;
  void setTownUserId(int id) { m_TownUserId = id; }

  // Stores a model in the cache: a known id is filled in place.
  void UpdateCOCInfo(const COCInfoPtr& cocInfo);
  void UpdateMyCOCInfo(const COCInfoPtr& cocInfo);
  void JoinCOC(const COCInfoPtr& cocInfo);
  void LeaveCOC();
  // From the cache or through "coc.memberList" (see the table in the tests).
  // The fetch shows the wait indicator unless needLoading is false (the big-order board's quiet
  // look at the town's guild).
  void GetMyCOCInfo(InfoCallback callback, bool force, bool checkMemberCount, bool autoRequest,
                    ServiceFail failed = {}, std::optional<bool> needLoading = std::nullopt);
  // Whether GetMyCOCInfo with these settings fetches.
  bool WouldFetch(bool force, bool checkMemberCount, bool autoRequest) const;
  static void OpenCOCUI(std::function<void(bool)> callback = {});
  void CheckAndSendCOCCheck();
  static void COCBubbleHandle(const std::map<std::string, int>* data);
  static void NewGift();
  static void NewInvite();
  static void RaiseIfHeard(const std::string& event);

  const std::vector<std::string>& inCOCWindowNames() const { return m_ListInCOCWindowName; }

  // The cycle model and the own guild model: from the cache (one kept object, refilled in place)
  // unless forced or empty, else through "coc.bigOrder".
  using BigOrderCallback = std::function<void(COCBigOrderInfo*, COCInfo*)>;
  void GetBigOrderInfo(BigOrderCallback callback, bool forceRequest, ServiceFail failed = {}, bool needLoading = false);
  COCBigOrderInfo* cachedBigOrderInfo() const { return m_BigOrderInfo.get(); }

 private:
  std::string CheckKey() const;
  bool m_IsFunctionOpen = true;
  std::map<int, COCInfoPtr> m_DicCOCInfo;
  int m_MyCOCId = -1;
  int m_PrevCocId = -1;
  int m_TownUserId = 0;
  std::vector<std::string> m_ListInCOCWindowName;
  COCBigOrderInfoPtr m_BigOrderInfo;
  // Member-list fetches in flight share one request: the callbacks that wait on it.
  std::vector<std::pair<InfoCallback, ServiceFail>> m_Waiting;
  bool m_Fetching = false;
};
