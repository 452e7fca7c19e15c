// Bubble tips over map things: a tip holds bubbles (an item icon cell "item_icon" and a tap area
// "btn_bubble" each), hangs over its target on the screen and follows it whenever the map camera
// moves, scaled with the camera's zoom. Tips come from a pool by kind, under the UI root, so
// that map objects take one when they need it and give it back.
#pragma once

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

class ItemInfo;
namespace engine::world {
class MixedSprite;
class TouchCamera;
}  // namespace engine::world

enum class MapBubbleTipUIType : int { Normal = 0, Sprite = 1, FlowerStand = 2, FunctionalBuilding = 3, Gacha = 4 };

class MapBubbleTipUI : public engine::Component {
 public:
  using BubbleClick = std::function<void(engine::Object* bubble, ItemInfo* item)>;
  struct ShowParam {
    virtual ~ShowParam() = default;
    bool resetPos = false;
    int count = 0;
    std::vector<ItemInfo*> listItems;
    engine::Vec2 posRange{50, 50};
    engine::Object* mapTarget = nullptr;
    // A map sprite to hang over (its top); it wins over mapTarget.
    engine::world::MixedSprite* target = nullptr;
    engine::Vec3 targetOffset{};
    BubbleClick clickCallback;
  };
  // Widget depths handed out to the tips in turn, restarting at 0 past MaxDepth.
  static inline int ms_CurrentDepth = 0;
  static constexpr int MaxDepth = 100;

  engine::assets::TemplatePtr m_PrefabBubble;  // one bubble; made in code when not set
  MapBubbleTipUIType m_UIType = MapBubbleTipUIType::Normal;
  std::vector<engine::Ref<engine::Object>> m_ListBubble;
  engine::Ref<engine::Object> m_MapTarget;
  engine::Ref<engine::world::MixedSprite> m_Target;
  BubbleClick m_ClickCallback;
  float m_LastScale = 0;  // 0: none applied yet
  // Random placement of new bubbles; a test may seed it.
  static std::mt19937& Random();

  void Show(const ShowParam& param);
  void Hide();
  void UpdatePosition();
  // The tip's scale follows the map UI scale of the camera's zoom.
  void CheckScale();
  // The screen point the tip hangs at: the sprite target's top, else the map target's point.
  bool TargetScreenPoint(engine::Vec3& screen) const;

  void OnEnable() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "MapBubbleTipUI"; }
  std::string Describe() const override;

 protected:
  virtual void OnShow(const ShowParam& param) { (void)param; }
  // Fills a bubble: the base shows the item's icon without a count.
  virtual void OnUpdateBubble(engine::Object* bubble, ItemInfo* item);

 private:
  engine::Object* MakeBubble();
  void AssignDepths();
  engine::Ref<engine::world::TouchCamera> followed_;
  int followId_ = 0;
};

// A tip whose bubbles show one atlas sprite instead of item icons.
class MapBubbleSpriteTipUI : public MapBubbleTipUI {
 public:
  struct SpriteShowParam : ShowParam {
    std::string atlas, spriteName;
  };
  std::string m_Atlas, m_SpriteName;
  std::string_view TypeName() const override { return "MapBubbleSpriteTipUI"; }

 protected:
  void OnShow(const ShowParam& param) override;
  void OnUpdateBubble(engine::Object* bubble, ItemInfo* item) override;
};

class MapBubbleTipUIManager {
 public:
  static MapBubbleTipUIManager& Instance();
  // An idle tip of the kind, else a new one under the manager's object (a sprite tip for Sprite).
  MapBubbleTipUI* GetUI(MapBubbleTipUIType type);
  void RecycleUI(MapBubbleTipUI* tip);
  void RecycleAllUI();
  std::size_t busy() const { return busy_.size(); }
  const std::vector<engine::Ref<MapBubbleTipUI>>& busyTips() const { return busy_; }
  std::size_t idle(MapBubbleTipUIType type) const;

 private:
  engine::Object* root();
  engine::Ref<engine::Object> root_;
  std::map<int, std::vector<engine::Ref<MapBubbleTipUI>>> idle_;
  std::vector<engine::Ref<MapBubbleTipUI>> busy_;
};

// Shows a tip over the top of a map thing's own picture (the tip's sprite target, the top of the
// thing's sprite): each bubble it places now stands with its drawn lower edge a few pixels above
// the roof, over its random spread, at every zoom. Without a sprite it hangs at the thing's point.
void ShowOverPicture(MapBubbleTipUI& tip, MapBubbleTipUI::ShowParam& p, engine::Object& thing);

// The depth of the panel that the tips over the map are drawn in: the main screen's root panel,
// above the main screen's area that takes the map's touches and under its bars and every window.
int MapTipPanelDepth();
