/*
 * Runs the founding of a guild from the typed name to the payment. A tap on the create button puts
 * the name through CheckCOCName and then the price through EntityManager's check, and a refusal at
 * either step ends the tap before anything is sent. While a request runs the button is locked
 * through m_CanClickCreate, and the callback that unlocks it travels with every outcome of the
 * request. Answers can arrive after the tab is gone, so the callbacks test the m_Alive token
 * before they touch the component.
 */
#include "src/guild/coc_create_ui.h"

#include "engine/ui/input.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/messenger.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/guild/coc_net_helper.h"
#include "src/guild/coc_no_coc_ui.h"
#include "src/guild/coc_view_util.h"
#include "src/social/sensitive_expression.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/window/panel_clicks.h"

using namespace Bellmeadow::Config;

namespace {
const Bm_gameConfig* Settings() {
  return ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_gameConfig>() : nullptr;
}
// Without a settings row the price is 0, both on the label and in the cost check.
int CreateGold() {
  const Bm_gameConfig* row = Settings();
  return row ? row->cocCreateGold : 0;
}
std::string TrimSpaces(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}
std::string TrimWhite(const std::string& s) {
  static constexpr const char* kWhite = " \t\r\n\v\f";
  const auto b = s.find_first_not_of(kWhite);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(kWhite) - b + 1);
}
void Message(const std::string& key) {
  if (GlobalBubble::I) GlobalBubble::I->ShowDialog(COCView::Text(key));
}
}  // namespace

std::string COCCreateUI::EscapeDataString(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are read unsigned: a negative char would make c >> 4 index before kHex. A space (20)
  // becomes %20, and the two bytes C3 A9 become %C3%A9.
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The order decides which refusal the player sees. Spaces alone count as empty; a lone tab
// survives TrimSpaces, is emptied by TrimWhite and gets the nameSensitive key. Line breaks at the
// ends are trimmed before the search for them, so just inner ones refuse a name.
std::string COCCreateUI::CheckCOCName(const std::string& text, int cocNameBit) {
  if (TrimSpaces(text).empty()) return "coc_hint_cannotEmpty";
  const std::string name = TrimWhite(text);
  if (name.empty()) return "coc_hint_nameSensitive";
  if (SensitiveExpression::Instance().IsSensitive(name, true)) return "coc_hint_nameSensitive";
  if (name == "0" || name.find_first_of("\r\n\t") != std::string::npos) return "coc_hint_nameSensitive";
  // -1 means no limit; other negatives count as 0 and refuse whatever name gets this far. With a
  // limit of 12, four characters of three bytes each pass and a fifth is too long.
  if (cocNameBit != -1 && name.size() > static_cast<std::size_t>(std::max(cocNameBit, 0))) return "common_txt_nametoolong";
  return "";
}

void COCCreateUI::Awake() {
  OnClick(this, object().Find(kBtnCreate), [](COCCreateUI* v) { v->__OnBtnCreateClicked(); });
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCCreateUI> self(this);
  // A reset of the network status also unlocks the button, so it does not depend on the request's
  // own callbacks alone.
  m_Listeners.Add("datastatus:resetnetworkstatus", CallbackDelegate([self, alive](const std::string&, const Values&) {
    if (COCCreateUI* v = alive.expired() ? nullptr : self.get()) v->__SetButtonsClickable(true);
  }));
}

void COCCreateUI::OnDestroy() { m_Alive.reset(); }

void COCCreateUI::Show(bool hasShown) {
  object().SetActive(true);
  COCView::SetText(&object(), "LbName", COCView::Text("coc_txt_name"));
  GameObjectExtends::RefreshItemIconUI(object().Find("Cost"), CommonItemID::Token, CreateGold());
  // Coming back to the tab keeps the typed name, while the price and the texts are set anew at
  // each Show.
  if (!hasShown)
    if (engine::Object* in = object().Find(kInput))
      if (auto* input = in->GetComponent<engine::ui::Input>()) input->SetValue("", false);
  COCView::SetText(&object(), std::string(kBtnCreate) + "/Label", COCView::Text("coc_button_establish"));
  COCView::SetText(&object(), "LbExplain", COCView::Text("coc_txt_explain"));
}

void COCCreateUI::__SetButtonsClickable(bool clickable) {
  m_CanClickCreate = clickable;
  if (engine::Object* root = object().Find(kCreateRoot)) GameObjectExtends::SetButtonClickable(root, clickable, true);
}

void COCCreateUI::__OnBtnCreateClicked() {
  engine::Object* in = object().Find(kInput);
  auto* input = in ? in->GetComponent<engine::ui::Input>() : nullptr;
  if (!m_CanClickCreate || !input) return;
  const Bm_gameConfig* row = Settings();
  if (const std::string refusal = CheckCOCName(input->value(), row ? row->cocNameBit : -1); !refusal.empty()) {
    Message(refusal);
    return;
  }
  // Trimmed as in CheckCOCName, so the name sent is the one checked. The byte limit applies before
  // escaping, which can triple the length.
  const std::string name = TrimWhite(input->value());
  // Copied into the answer's callback, so the amount taken is the amount checked here, even if the
  // settings change in between.
  const EntityData cost = EntityManager::GenerateEntity(CreateGold(), EntityBehaviourType::Consume,
                                                        EntityBehaviourModuleType::Token, CommonItemID::Token);
  if (!EntityManager::Instance().Check(cost, EntityParam())) {
    if (auto& open = DataHooks::Get().openRecharge) open(CommonItemID::Token);
    return;
  }
  // Locked after the checks, so their early returns leave the button usable.
  __SetButtonsClickable(false);
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCCreateUI> self(this);
  auto clickable = [self, alive] {
    if (COCCreateUI* v = alive.expired() ? nullptr : self.get()) v->__SetButtonsClickable(true);
  };
  // The coins fly from the create button (where the player touched when it has none).
  EntityParam param;
  engine::Vec3 from{};
  if (engine::Object* root = object().Find(kCreateRoot)) from = root->transform().position();
  else if (const auto& at = DataHooks::Get().pointerPosition) from = {at().x, at().y, 0};
  param.SpecifyPos(from.x, from.y, from.z);
  COCNetHelper::Instance().SendCreate(
      EscapeDataString(name),
      [cost, param, clickable](COCNetStatus s, int, int lastQuitTime) mutable {
        if (s == COCNetStatus::Success) {
          EntityManager::Instance().Do(cost, param);
          COCNoCOCUI::JoinCOCSuccess(clickable);
          return;
        }
        COCNetHelper::ShowNetStatusInfo(s, [s, clickable] {
          // AlreadyInCOC leads into the guild as Success does, but without the Do that takes the
          // coins.
          if (s == COCNetStatus::AlreadyInCOC) COCNoCOCUI::JoinCOCSuccess(clickable);
          else clickable();
        }, lastQuitTime);
      },
      [clickable](FailResponse&) { clickable(); });
}
