// Creates the eighteen feature event handlers once, in their fixed order; the order decides which
// handler runs first when two listen to the same name. The handlers live in their feature rooms,
// which this room cannot see: each room hands its factories in with Provide (see the
// Provide...Handlers function of each feature room), and the module host calls RegistHandlers.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/base_cs_event_handler.h"
#include "src/core/singleton.h"

class CSEventHandlersRegister : public SingletonProvider<CSEventHandlersRegister> {
 public:
  using Factory = std::function<std::unique_ptr<BaseCSEventHandler>()>;

  static constexpr std::array<std::string_view, 18> kHandlerOrder{
      "DepotHandler",     "OrderHandler",      "BuildingWorkmenHandler", "BuyMaterialHandler",
      "TrainOrderHandler", "MapHandler",       "GameEnterEventHandler",  "MailHandler",
      "MsgBoardHandler",  "ConfirmHandler",    "RankBuildingHandler",    "SignInHandler",
      "LikeHandler",      "CocMissionHandler", "AchievementHandler",     "MineHandler",
      "RechargePanelHandler", "GachaHandler"};

  // Installs how a handler of the fixed order is made. An unknown name is a programming error.
  static void Provide(std::string_view handlerName, Factory factory);

  // Creates and keeps the handlers in the fixed order. A handler whose room did not provide its
  // factory is reported as an error and left out; the others are still created.
  void RegistHandlers();
  void UnregisterHandlers();

  const std::vector<std::unique_ptr<BaseCSEventHandler>>& m_ListHandler() const { return handlers_; }

 private:
  std::vector<std::unique_ptr<BaseCSEventHandler>> handlers_;
};
