// What the widgets need of the player data, the item tables and the sound player, which this
// room does not link: the program (or src/data) installs one WidgetData at start-up. Until then
// the default answers as an empty install would: no names, no prices, every spend refused.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Object;
}

class WidgetData {
 public:
  virtual ~WidgetData() = default;

  // ID.ItemName, ID.IIcon, ID.ToHeadIcon.
  virtual std::string ItemName(int itemDefId) { (void)itemDefId; return {}; }
  virtual std::string ItemIcon(int itemDefId) { return "i" + std::to_string(itemDefId); }
  virtual std::string HeadIcon(int headIconId) { return "head_" + std::to_string(headIconId); }

  // ID.ToCOCLogoResource, ID.ToCOCCountryResource (sprite names), ID.ToCOCJoinTypeString,
  // ID.ToCOCJoinLevelLimitString (texts) of a guild card.
  virtual std::string CocLogoResource(int cocLogo) { (void)cocLogo; return {}; }
  virtual std::string CocCountryResource(int cocCountryId) { (void)cocCountryId; return {}; }
  virtual std::string CocJoinTypeText(int joinType) { (void)joinType; return {}; }
  virtual std::string CocJoinLevelLimitText(int limit) { (void)limit; return {}; }

  // ItemProxy.QuickBuyNeedMoney: diamonds that buy `count` of the item.
  virtual int QuickBuyNeedMoney(int itemDefId, int count) { (void)itemDefId, (void)count; return 0; }
  // SpendMoneyHandler.SpendMoney / QuickBuyItem: false (nothing taken) when the player has too
  // few diamonds. A quick buy sends one "item.quickBuy" per listed item; `button` (may be null)
  // stays grey until the last of them is answered (the requests leave in order, so the last one
  // is sent as a BtnRequest of the button: GameObjectExtends::SendBtnReqeust).
  virtual bool SpendMoney(int money) { (void)money; return false; }
  virtual bool QuickBuyItem(const std::vector<int>& itemDefIds, const std::vector<int>& itemNums, int exId,
                            engine::Object* button) {
    (void)itemDefIds, (void)itemNums, (void)exId, (void)button;
    return false;
  }

  // FeatureProxy.GetAvailableLevel of the session's proxy; -1 without an unlock row.
  virtual int FeatureAvailableLevel(int featureCategory) { (void)featureCategory; return -1; }

  // SoundFX.PlayFx on the shared source; whether an object carries a click sound of its own
  // (UIPlaySoundX; the toolkit's PlaySound is checked by the caller).
  virtual void PlayFx(int sound, float volume) { (void)sound, (void)volume; }
  virtual bool HasClickSound(const engine::Object& button) { (void)button; return false; }

  // HintManager.IsTabHint: whether a building-shop tab of this weight carries an item hint.
  virtual bool IsTabHint(const std::string& weight) { (void)weight; return false; }

  // The atlas of item icons (UIAnimationHelper.iconAtlas), used for the debris mask.
  virtual std::string IconAtlas() { return {}; }

  // The installed source, or the default one. Not owned; null restores the default.
  static WidgetData& Get();
  static void Set(WidgetData* data);
};
