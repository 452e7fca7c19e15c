// The Create tab of "COCNoCOCUI": a guild name checked on the client (not empty, no banned word,
// no line break or tab, not "0", within cocNameBit bytes), the coin cost checked, then
// "coc.create"; the coins are taken only on the server's Success, and the player moves into the
// new guild's window.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "src/guild/coc_view_util.h"

class COCCreateUI : public engine::Component {
 public:
  static constexpr const char* kInput = "Input";
  static constexpr const char* kCreateRoot = "CreateRoot";
  static constexpr const char* kBtnCreate = "CreateRoot/BtnCreate";

  // "" when the name may be sent, else the text key of the refusal.
  static std::string CheckCOCName(const std::string& text, int cocNameBit);

  // The name as URI data: every UTF-8 byte but letters, digits and - _ . ~ as %XX.
  static std::string EscapeDataString(const std::string& text);

  void Awake() override;
  void OnDestroy() override;
  void Show(bool hasShown);
  void Hide() { object().SetActive(false); }
  void __OnBtnCreateClicked();
  void __SetButtonsClickable(bool clickable);
  bool canClickCreate() const { return m_CanClickCreate; }
  std::string_view TypeName() const override { return "COCCreateUI"; }

 private:
  bool m_CanClickCreate = true;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
  COCListeners m_Listeners;
};
