// The main screen ("GameMainUI"): the always-open HUD over the town map. It holds the player
// info bar, the feature buttons that unlock with the player level and their red hints, the
// build-shop button, the order button's truck-reward shortcut and, while another town is
// visited, the back button. Its root object takes the touches that reach the map.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/data/feature_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/hud/main_groups.h"
#include "src/ui/window/ui_base_panel.h"

class GameMainUI : public UIBasePanel {
 public:
  // The live main screen; other features reach it through this.
  static inline engine::Ref<GameMainUI> self;
  // The 95 printable ASCII characters the character-set label holds while the window is open.
  static const std::string& CharacterSet();
  // Ends editing in the text label's input (when it has one) as a lost focus does.
  static void EndTextEditing();
  // The order button shows from this level on (feature unlocked and level above the type define).
  static bool OrderButtonShown(int level, bool featureUnlocked, std::int32_t offset);

  std::unique_ptr<MainBottomRightUI> BottomRightUI;
  std::unique_ptr<MainTopRightUI> TopRightUI;

  GameMainUI();
  ~GameMainUI() override;
  void Awake() override;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OnCalcDepth(int baseDepth) override;
  void onClose() override;
  void OnEnable() override;
  void OnDisable() override;

  void CheckBtnsVisible();
  void RefreshHint(const Values& = {});
  void RepositionLeftUIGrid();
  void RefreshCocMissionTracker(const Values& = {});
  void DisplayLevelGiftPackInfo(const Values& args);
  bool canTrackRewardRequest() const;
  void set_canTrackRewardRequest(bool v);

  // Button clicks (own town).
  void OnEntrance();
  void OnPlayerIcon();
  void OnOrder();
  void OnTrain();
  void OnMsgBoard();
  void OnCollector();
  void OnHandbook();
  void OnFriends();
  void OnMessage();
  void OnMigration();
  void OnParty();
  void OnLevelGiftPack();
  void OnBack();

  // Finds a child by its name anywhere below the window; nullptr when absent.
  engine::Object* Named(const std::string& name) const;
  std::string_view TypeName() const override { return "GameMainUI"; }

 private:
  void Show(const char* name, bool on);
  void Bind(const char* name, void (GameMainUI::*click)());
  void RepositionGrid(const char* name);
  void OnRefreshBtns(const std::string&, const Values&) { CheckBtnsVisible(); }
  void OnFactoryActive(const std::string&, const Values& args);
  void OnChatBubble(const std::string&, const Values& args);
  void OnGuildChanged(const std::string&, const Values&);
  void OnMapClick(const std::string&, const Values&) {}
  void OnOwnItem(const UserItemChangedData& d);
  void OnShownItem(const UserItemChangedData& d);
  void OnLevel(const UserLevelChangedData& d);
  void LevelStep();
  bool* TrackFlag();

  CallbackDelegate refresh_, factory_, chat_, guild_, mapClick_;
  Delegate<const UserItemChangedData&> ownItem_, shownItem_;
  Delegate<const UserLevelChangedData&> level_;
  bool trackReward_ = true;
};

void InstallGameMainUI();
// Opens the main screen as the session does after each town entry: Cover, no mask, not closed
// by a map click.
void OpenMainScreen();
