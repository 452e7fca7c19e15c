// Fillers of item cells, ranking rows and player headers. They never create the widgets they
// fill (except the debris mask): each looks its named child up under the root and skips it when
// the template lacks it. Every filler does nothing for a missing root.
//
// Item cell children: "item_name" (label), "item_icon" (sprite), "item_count" (label),
// "reach_mark" (any object), "debris_mask" (sprite, made when missing).
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/ui/widgets/coc_info.h"

namespace GameObjectExtends {

// Name, icon, count (see RefreshItemCount) and debris mask of one item.
void RefreshItemIconUI(engine::Object* goItem, int itemDefId, int count = -1, int maxCount = -1,
                       const std::string& countFormat = "", bool makePixelPerfect = false,
                       bool forceShowCount = false);
void RefreshItemName(engine::Object* goItem, const std::string& itemName, const std::string& strItemName = "item_name");
// Sets the atlas when one is named, then the sprite name; the sprite, or none.
engine::ui::Sprite* RefreshItemSprite(engine::Object* goItem, const std::string& itemSprite,
                                      const std::string& itemSpriteName = "item_sprite", bool makePixelPerfect = false,
                                      const std::string& atlas = "");
// Without a maximum (-1) the count shows as it is. With one it shows "[red]count[-][white]/max[-]"
// while below the maximum (both white once reached) and hides once reached unless forced; the
// reach mark shows exactly when a maximum is given and reached. countFormat wraps the text.
engine::ui::Label* RefreshItemCount(engine::Object* goItem, int count, int maxCount = -1,
                                    const std::string& countFormat = "", const std::string& itemCountName = "item_count",
                                    const std::string& reachMarkName = "reach_mark", bool forceShowCount = false);
// Shown next to the icon only for items of main type 12, with the "ipart_coin_1" sprite.
void RefreshItemDebrisMask(engine::Object* goItemSprite, int itemDefId, const std::string& debrisName = "debris_mask",
                           int depth = 0);
// The item tooltip (shown on press) bound to the descendant named bindTargetName, when found.
inline constexpr const char* kTipTarget = "tip_target";
void BindItemInfoTip(engine::Object* goItem, int itemDefId, engine::Vec3 offset,
                     const std::string& bindTargetName = kTipTarget);
void UnbindItemInfoTip(engine::Object* goItem, const std::string& bindTargetName = kTipTarget);
// "label" takes the text; "button" and "sprite_underline" take the label's width; the button's
// click handler is replaced.
void RefreshUnderlineButton(engine::Object* go, const std::string& text, std::function<void(engine::Object*)> onClick);

}  // namespace GameObjectExtends

namespace Utility {

// Medal and background of ranks 1-3; the rank label when rank > 3 or !autoHideRank.
void RefreshRankingUI(engine::Object* go, int rank, bool autoHideRank = true, const std::string& showRank = "");
void RefreshUserHeadUI(engine::Object* go, int headIconId, int level, const std::string& nickname,
                       const std::string& townName, const std::string& levelFormat = "{0}");
// The guild card: "sprite_coc_logo", "lb_coc_level" (the level, into levelFormat when one is
// given), "lb_coc_name", "sprite_coc_country", "lb_coc_join_type", "lb_coc_join_level_limit" and
// "lb_coc_tag" (the id as the display mode shows it). Nothing without a record.
void RefreshCOCInfoUI(engine::Object* go, const COCCard* cocInfo, const std::string& levelFormat = "");

}  // namespace Utility
