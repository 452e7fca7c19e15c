// Bubble tips over map things: a tip holds bubbles (an item each, a tap area "btn_bubble"),
// follows its target on the screen, and comes from a pool by kind so that map objects take one
// when they need it and give it back.
#pragma once

#include <functional>
#include <map>
#include <random>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

class ItemInfo;

enum class MapBubbleTipUIType : int { Normal = 0, Sprite = 1, FlowerStand = 2, FunctionalBuilding = 3, Gacha = 4 };

class MapBubbleTipUI : public engine::Component {
 public:
  using BubbleClick = std::function<void(engine::Object* bubble, ItemInfo* item)>;
  struct ShowParam {
    bool resetPos = false;
    int count = 0;
    std::vector<ItemInfo*> listItems;
    engine::Vec2 posRange{50, 50};
    engine::Object* mapTarget = nullptr;
    engine::Vec3 targetOffset{};
    BubbleClick clickCallback;
  };
  MapBubbleTipUIType m_UIType = MapBubbleTipUIType::Normal;
  std::vector<engine::Ref<engine::Object>> m_ListBubble;
  engine::Ref<engine::Object> m_MapTarget;
  BubbleClick m_ClickCallback;
  // Random placement of new bubbles; a test may seed it.
  static std::mt19937& Random();

  void Show(const ShowParam& param);
  void Hide();
  void UpdatePosition();
  std::string_view TypeName() const override { return "MapBubbleTipUI"; }
  std::string Describe() const override;
};

class MapBubbleTipUIManager {
 public:
  static MapBubbleTipUIManager& Instance();
  // An idle tip of the kind, else a new one under the manager's object.
  MapBubbleTipUI* GetUI(MapBubbleTipUIType type);
  void RecycleUI(MapBubbleTipUI* tip);
  void RecycleAllUI();
  std::size_t busy() const { return busy_.size(); }
  std::size_t idle(MapBubbleTipUIType type) const;

 private:
  engine::Object* root();
  engine::Ref<engine::Object> root_;
  std::map<int, std::vector<engine::Ref<MapBubbleTipUI>>> idle_;
  std::vector<engine::Ref<MapBubbleTipUI>> busy_;
};
