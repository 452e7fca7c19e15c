/*
 * Fills the named children of item cells, ranking rows, player headers and guild cards with values
 * the caller passes in. RefreshItemIconUI chains the item steps: name, icon and count come first,
 * then the debris mask, which needs the icon's object and the count label's depth. Children are
 * found by name through the searches in Utility, and configured names, sprites and texts come from
 * the shared WidgetData. Patterns are formatted under a catch, so a malformed one costs a log line
 * and the decoration but not the rest of the refresh.
 */
#include "src/ui/widgets/item_cells.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "src/core/string_format.h"
#include "src/ui/tips/item_info_tip_helper.h"
#include "src/ui/widgets/object_search.h"
#include "src/ui/widgets/widget_data.h"

namespace {

// Being non-null is not enough: an object whose destruction has begun still has an address, but
// must no longer be filled.
bool CellUsable(engine::Object* go) { return go && !go->destroying(); }

// A pattern from a template or table: a broken one is logged and the text shown bare.
std::string FillPattern(const std::string& pattern, const std::string& text) {
  try {
    return engine::Format(pattern, text);
  } catch (const engine::FormatError& e) {
    engine::Log::Error("count pattern \"" + pattern + "\": " + e.what());
    return text;
  }
}

constexpr int kDebrisMainType = 12;  // ThingType.UserInfoExtended

}  // namespace

namespace GameObjectExtends {

void RefreshItemIconUI(engine::Object* goItem, int itemDefId, int count, int maxCount, const std::string& countFormat,
                       bool makePixelPerfect, bool forceShowCount) {
  if (!CellUsable(goItem)) return;
  WidgetData& data = WidgetData::Get();
  RefreshItemName(goItem, data.ItemName(itemDefId));
  engine::ui::Sprite* icon = RefreshItemSprite(goItem, data.ItemIcon(itemDefId), "item_icon", makePixelPerfect);
  engine::ui::Label* countLabel =
      RefreshItemCount(goItem, count, maxCount, countFormat, "item_count", "reach_mark", forceShowCount);
  if (icon) {
    // The mask goes one depth below the count label: a label at depth 7 puts it at 6. A hidden
    // label still counts, as RefreshItemCount returns it either way. Without a label the mask
    // shares the icon's depth, and the max below turns the -1 from a label at depth 0 into 0.
    int depth = countLabel ? countLabel->depth() - 1 : icon->depth();
    // The icon's object is passed, not goItem: the mask is looked up and made under the icon's
    // parent, which makes it a sibling of the icon.
    RefreshItemDebrisMask(&icon->object(), itemDefId, "debris_mask", std::max(depth, 0));
  }
}

void RefreshItemName(engine::Object* goItem, const std::string& itemName, const std::string& strItemName) {
  if (auto* label = Utility::FindComponent<engine::ui::Label>(goItem, strItemName)) label->SetText(itemName);
}

engine::ui::Sprite* RefreshItemSprite(engine::Object* goItem, const std::string& itemSprite,
                                      const std::string& itemSpriteName, bool makePixelPerfect, const std::string& atlas) {
  auto* sprite = Utility::FindComponent<engine::ui::Sprite>(goItem, itemSpriteName);
  if (!sprite) return nullptr;
  // An empty atlas name keeps the atlas the sprite already has. The order matters: atlas, then
  // sprite name, then pixel-perfect sizing, which has to see the sprite just chosen.
  if (!atlas.empty()) sprite->SetAtlas(atlas);
  sprite->SetSpriteName(itemSprite);
  if (makePixelPerfect) sprite->MakePixelPerfect();
  return sprite;
}

// With 3 of 5 the label shows and the mark hides; with 5 of 5 the label hides and the mark shows,
// or both show under forceShowCount. The label is returned even when it was just hidden, so null
// means that the cell is missing or has no such label.
engine::ui::Label* RefreshItemCount(engine::Object* goItem, int count, int maxCount, const std::string& countFormat,
                                    const std::string& itemCountName, const std::string& reachMarkName,
                                    bool forceShowCount) {
  if (!CellUsable(goItem)) return nullptr;
  // Only -1 stands for "no maximum". A maximum of 0 is a real one, already reached by a count of
  // 0.
  const bool hasMax = maxCount != -1;
  const bool reached = !hasMax || count >= maxCount;
  auto* label = Utility::FindComponent<engine::ui::Label>(goItem, itemCountName);
  if (label) {
    const bool shown = !hasMax || forceShowCount || count < maxCount;
    label->object().SetActive(shown);
    if (shown) {
      std::string text = !hasMax ? std::to_string(count)
                                 : StringFormat::FormatFontColorStr(count, maxCount, reached ? "ffffff" : "ff0000", "ffffff");
      // The pattern wraps the finished text, colour codes included: "x{0}" around a plain count of
      // 3 gives "x3".
      if (!countFormat.empty()) text = FillPattern(countFormat, text);
      label->SetText(text);
    }
  }
  // reached is also true when there is no maximum, so hasMax has to be tested again or the mark
  // would show on plain counts.
  if (engine::Object* mark = Utility::FindGameObject(goItem, reachMarkName)) mark->SetActive(hasMax && reached);
  return label;
}

void RefreshItemDebrisMask(engine::Object* goItemSprite, int itemDefId, const std::string& debrisName, int depth) {
  if (!CellUsable(goItemSprite) || !goItemSprite->parent()) return;
  engine::Object* parent = goItemSprite->parent();
  engine::Object* mask = Utility::FindGameObject(parent, debrisName);
  // The mask object is made on the first refresh, even for an item that is no debris. It then
  // stays inactive and without a sprite until a debris item lands in the same cell.
  if (!mask) {
    mask = engine::Object::Create(debrisName, parent);
    mask->SetLayer(parent->layer());
  }
  // Integer division drops the last six digits: 12000345 gives 12 and shows the mask, 11999999
  // gives 11 and hides it.
  const bool debris = itemDefId / 1000000 == kDebrisMainType;
  // Set in both directions, because a reused cell may still show the mask of its previous item.
  mask->SetActive(debris);
  if (!debris) return;
  auto* sprite = mask->GetComponent<engine::ui::Sprite>();
  if (!sprite) sprite = mask->AddComponent<engine::ui::Sprite>();
  sprite->SetAtlas(WidgetData::Get().IconAtlas());
  sprite->SetSpriteName("ipart_coin_1");
  sprite->MakePixelPerfect();
  sprite->SetDepth(depth);
}

void BindItemInfoTip(engine::Object* goItem, int itemDefId, engine::Vec3 offset, const std::string& bindTargetName) {
  // The tip is tied to the child found here, not to the cell, so UnbindItemInfoTip must get the
  // same bindTargetName to reach the same object.
  engine::Object* target = Utility::FindGameObject(goItem, bindTargetName);
  if (!target) return;
  ItemInfoTipHelper::Instance()->BindTarget(target, itemDefId, offset, true);
}

void UnbindItemInfoTip(engine::Object* goItem, const std::string& bindTargetName) {
  engine::Object* target = Utility::FindGameObject(goItem, bindTargetName);
  if (!target) return;
  ItemInfoTipHelper::Instance()->UnbindTarget(target);
}

void RefreshUnderlineButton(engine::Object* go, const std::string& text, std::function<void(engine::Object*)> onClick) {
  if (!CellUsable(go)) return;
  auto* label = Utility::FindComponent<engine::ui::Label>(go, "label");
  if (label) label->SetText(text);
  // Read after SetText, so that button and underline follow the new text and not the previous one.
  // Without a label both get width 0.
  const int width = label ? label->width() : 0;
  if (auto* button = Utility::FindComponent<engine::ui::Widget>(go, "button")) {
    button->SetWidth(width);
    engine::ui::EventListener::Get(&button->object())->onClick.Set(std::move(onClick));
  }
  if (auto* underline = Utility::FindComponent<engine::ui::Sprite>(go, "sprite_underline")) {
    underline->SetWidth(width);
    // The collider copies the underline's size after the new width is set, so the area that takes
    // clicks matches what is drawn. Its z extent is kept.
    if (auto* box = underline->object().GetComponent<engine::ui::BoxCollider>()) {
      engine::Vec2 size = underline->localSize();
      box->size = {size.x, size.y, box->size.z};
    }
  }
}

}  // namespace GameObjectExtends

namespace Utility {

void RefreshRankingUI(engine::Object* go, int rank, bool autoHideRank, const std::string& showRank) {
  if (!go || go->destroying()) return;
  static const char* const kMedals[] = {"rank_list_icon_first", "rank_list_icon_second", "rank_list_icon_third"};
  static const char* const kBackgrounds[] = {"rank_list_bg_first", "rank_list_bg_second", "rank_list_bg_third"};
  // Also guards the table lookups: rank 2 reads index 1, while 0, negative ranks and ranks above 3
  // never index the arrays and get the plain background.
  const bool top = rank >= 1 && rank <= 3;
  if (auto* medal = FindComponent<engine::ui::Sprite>(go, "rank_icon")) {
    medal->object().SetActive(top);
    if (top) medal->SetSpriteName(kMedals[rank - 1]);
  }
  if (auto* bg = FindComponent<engine::ui::Sprite>(go, "rank_background"))
    bg->SetSpriteName(top ? kBackgrounds[rank - 1] : "rank_news_panel_playerInfo");
  if (auto* label = FindComponent<engine::ui::Label>(go, "ranking")) {
    // With autoHideRank, rank 2 shows just its medal and rank 4 its number; an unranked 0 shows no
    // text. showRank replaces the number but does not make a hidden label appear.
    const bool shown = rank > 3 || !autoHideRank;
    label->object().SetActive(shown);
    if (shown) label->SetText(showRank.empty() ? std::to_string(rank) : showRank);
  }
}

void RefreshUserHeadUI(engine::Object* go, int headIconId, int level, const std::string& nickname,
                       const std::string& townName, const std::string& levelFormat) {
  if (!go || go->destroying()) return;
  if (auto* head = FindComponent<engine::ui::Sprite>(go, "user_head_icon")) {
    // Icon ids below 1 fall back to icon 1.
    head->SetSpriteName(WidgetData::Get().HeadIcon(std::max(headIconId, 1)));
    head->MakePixelPerfect();
  }
  if (auto* l = FindComponent<engine::ui::Label>(go, "user_level")) {
    try {
      // The level is passed as a number, where FillPattern would pass text. A malformed pattern
      // leaves the bare level on the label.
      l->SetText(engine::Format(levelFormat, level));
    } catch (const engine::FormatError& e) {
      engine::Log::Error("level pattern \"" + levelFormat + "\": " + e.what());
      l->SetText(std::to_string(level));
    }
  }
  if (auto* l = FindComponent<engine::ui::Label>(go, "user_nickname")) l->SetText(nickname);
  if (auto* l = FindComponent<engine::ui::Label>(go, "user_town_name")) l->SetText(townName);
}

void RefreshCOCInfoUI(engine::Object* go, const COCCard* cocInfo, const std::string& levelFormat) {
  if (!go || go->destroying() || !cocInfo) return;
  WidgetData& data = WidgetData::Get();
  if (auto* s = FindComponent<engine::ui::Sprite>(go, "sprite_coc_logo"))
    s->SetSpriteName(data.CocLogoResource(cocInfo->cocLogo));
  if (auto* l = FindComponent<engine::ui::Label>(go, "lb_coc_level")) {
    // Starts as the plain number, which stays in place both for an empty pattern and for one that
    // throws, since the assignment below happens only when Format returns.
    std::string level = std::to_string(cocInfo->cocLevel);
    if (!levelFormat.empty()) {
      try {
        level = engine::Format(levelFormat, cocInfo->cocLevel);
      } catch (const engine::FormatError& e) {
        engine::Log::Error("guild level pattern \"" + levelFormat + "\": " + e.what());
      }
    }
    l->SetText(level);
  }
  // A guild name is player text: printed as written, never as markup.
  if (auto* l = FindComponent<engine::ui::Label>(go, "lb_coc_name")) l->SetRawText(cocInfo->cocName);
  if (auto* s = FindComponent<engine::ui::Sprite>(go, "sprite_coc_country"))
    s->SetSpriteName(data.CocCountryResource(cocInfo->cocCountryId));
  if (auto* l = FindComponent<engine::ui::Label>(go, "lb_coc_join_type")) l->SetText(data.CocJoinTypeText(cocInfo->cocJoinType));
  if (auto* l = FindComponent<engine::ui::Label>(go, "lb_coc_join_level_limit"))
    l->SetText(data.CocJoinLevelLimitText(cocInfo->cocJoinLevelLimit));
  // The display mode is read on each call, so a card already filled keeps its old form of the id
  // until it is refreshed.
  if (auto* l = FindComponent<engine::ui::Label>(go, "lb_coc_tag"))
    l->SetText(COCIdMode() == COCIDMode::Tag ? COCIdExtension::ToCOCTag(cocInfo->cocId) : std::to_string(cocInfo->cocId));
}

}  // namespace Utility
