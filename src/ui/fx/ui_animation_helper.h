// The one object that shows reward feedback over the UI: icons fly from the place of a gain to
// the widget of the total (item, debris and currency flights along a Bezier path), spent amounts
// fade at the place of spending (consume effects, 0.2 s apart), and the effects of one reward
// play strictly one after another inside a burst (BeginAnimationQueue .. EndAnimationQueue).
// Currency flights of one group that start within 0.3 s (real time) of each other all start from
// the first one's position. The helper picks no target, plays no sound and updates no counter:
// callers pass positions, an icon callback (run on each icon before it moves) and an arrival
// callback. Every effect ends with its callback, also when its template cannot be loaded or its
// icon was destroyed, so a failure never stalls the rest of a burst.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/routine.h"
#include "engine/ui/curve.h"
#include "engine/ui/tween.h"
#include "engine/world/touch_camera.h"
#include "src/core/singleton.h"

// A curve set on the helper's template to replace the easing of item and debris flights.
class UIAnimationCurve : public engine::Component {
 public:
  enum class UIAnimationCurveType { GainItem = 0 };
  UIAnimationCurveType curveType = UIAnimationCurveType::GainItem;
  engine::Curve curve;
  std::string_view TypeName() const override { return "UIAnimationCurve"; }
};

enum class UIAnimationGroup { None = 0, Exp = 1, Token = 2, Gem = 3 };

struct UIAnimationGroupData {
  UIAnimationGroup group = UIAnimationGroup::None;
  float expiredTime = 0;  // real seconds since start-up
  int animCount = 0;
  engine::Vec2 startPos{};
};

// Flies an item icon in a straight line in 1.5 s under this component's object; the icon is not
// tracked by the helper. The curve argument is accepted and not used.
class UIMoveItemAnimation : public engine::Component {
 public:
  void Move(int itemDefId, int itemCount, engine::Vec2 beginScreenPos, engine::Vec2 endScreenPos,
            std::function<void(int, int)> callback = {}, UIAnimationCurve* curve = nullptr, bool autoDelete = true);
  std::string_view TypeName() const override { return "UIMoveItemAnimation"; }

 private:
  engine::Routine Flight(int itemDefId, int itemCount, engine::Vec2 begin, engine::Vec2 end,
                         std::function<void(int, int)> callback, bool autoDelete);
};

class UIAnimationHelper : public SingleInstance<UIAnimationHelper> {
 public:
  using ArrivalCallback = std::function<void(int itemDefId, int itemCount)>;
  using NamedCallback = std::function<void(const std::string& itemName, int itemCount)>;
  using IconCallback = std::function<void(engine::Object* icon)>;

  // ---- settings (the helper's template may set them) ----
  float m_ItemMoveSpeed = 400;            // UI pixels per second
  float m_GroupAnimValidDuration = 0.3f;  // real seconds
  engine::Ref<UIAnimationCurve> m_TestCurve;
  engine::Ref<engine::Object> m_GOHighDepthLevelPanel;  // parent of currency icons when set
  mutable engine::Ref<engine::Object> flightLayer_;
  bool effectGroupAble = true;  // read by callers that group coin flights
  std::string m_StrPrefabItemName = "Views/Item.prefab{0}";
  std::string m_strPrefabDebris = "Views/DebrisItem.prefab{0}";
  std::string m_PrefabCurrencyItemName = "Thing/CurrencyItem.prefab{0}";
  std::string m_StrPrefabSprkFlowerName = "Thing/FlowerItem.prefab{0}";
  std::string m_StrPrefabSprkShopThingName = "Thing/ShopThingItem.prefab{0}";
  float m_TestConsumeDuration = 0.5f;
  engine::Vec3 m_TestConsumeOffset{};

  // Shared animation values read by map things and the main screen.
  float testNormalMaturityDuration = 1.5f, testNormalMaturityYScale = 1.02f;
  float testHoverMaturityDuration = 0.8f, testHoverMaturityYScale = 1.07f;
  float testDragBeginScale = 1.2f, testDragTweenDuration = 0.3f;
  engine::Color testDragNormalColor = engine::Color::White();
  engine::Color testDragDisableColor{1, 0, 0, 1};
  engine::Color testDragEndColor{0.5f, 0.5f, 0.5f, 1};
  engine::Vec2 m_TestMaturityStartDelay{0, 1.5f};
  std::optional<engine::Curve> m_UserCurrencyTimeCurve, m_UserCurrencyShowAnimCurve;
  engine::Vec2 m_UIMapScaleMin{0.5f, 0.25f}, m_UIMapScaleMax{1.8f, 1};

  // ---- flights ----
  void MoveItem(int itemDefId, int itemCount, engine::Vec2 beginScreenPos, engine::Vec2 endScreenPos,
                ArrivalCallback onArrive = {}, bool autoDelete = true, IconCallback onIcon = {});
  void MoveDebris(int itemDefId, int itemCount, engine::Vec2 beginScreenPos, engine::Vec2 endScreenPos,
                  ArrivalCallback onArrive = {}, bool autoDelete = true, IconCallback onIcon = {});
  // Always destroys its icon at the end, whatever autoDelete says.
  void MoveCurrency(int itemDefId, int itemCount, engine::Vec2 beginScreenPos, engine::Vec2 endScreenPos,
                    ArrivalCallback onArrive = {}, bool autoDelete = true, IconCallback onIcon = {},
                    UIAnimationGroup group = UIAnimationGroup::None);

  // ---- consume effects ----
  // The count shows with one minus sign whichever sign itemCount has; none with hideCount.
  void Consume(int itemDefId, int itemCount, engine::Vec3 beginScreenPos, ArrivalCallback onEnd = {},
               bool autoDelete = true, bool hideCount = false);
  void ConsumeWithItemName(const std::string& itemName, int itemCount, engine::Vec3 beginScreenPos,
                           NamedCallback onEnd = {}, bool autoDelete = true, bool hideCount = false);

  // ---- harvest and NPC-gain effects ----
  // The harvest jump of a flower field: `flowerRoot` (the flower controller's root) has its stage
  // children hidden; after m_TestJumpDelay a flower item of the same flower jumps out of `thing`.
  // `sortingOrder` (-1: keep) is the depth of the field's cell; `fieldCells` its size in cells
  // (the jump's starting scale). Without a thing it calls back at once.
  void Gathering(engine::Object* thing, engine::Object* flowerRoot, int sortingOrder,
                 std::optional<engine::Vec2> fieldCells, std::function<void()> onEnd = {}, bool autoDelete = true);
  // An item tip above an NPC's head (`npcTopScreenPos`), played by the tip template's own tweens.
  // Without a tip template nothing happens and nothing calls back.
  void GainNPCItem(engine::Vec2 npcTopScreenPos, int itemDefId, int itemCount, std::function<void()> onEnd = {},
                   engine::Transform* parent = nullptr);
  engine::assets::TemplatePtr m_PrefabNPCItemTip;  // set on the helper's template
  float m_TestJumpDelay = 0.5f, m_TestJumpDuration = 0.5f;
  engine::Vec3 m_TestJumpBeginPos{0, 1, 0}, m_TestJumpEndPos{0, 2, 0};
  std::optional<engine::Curve> m_TestJumpCurve, m_TestJumpRotCurve, m_TestJumpScaleCurve;
  engine::Vec3 m_TestJumpRotMax{}, m_TestJumpScaleMax{2, 2, 1};

  // ---- item-gain notice ----
  // Tells the depot indicator that harvested items enter their depot: raises the own town's
  // item-animation notice (UserDataManager.OnItemAnimFunction) for the depot that stores the
  // item, its total before (total - num) and after. A zero start position means the average
  // touch position. An item no depot stores raises nothing.
  void PlayAddItemAni(int itemDefId, int num, engine::Vec3 animStartPos);

  // ---- bursts ----
  void BeginAnimationQueue();
  void EndAnimationQueue();
  bool isDuringAnimQueue() const { return m_IsDuringAnimQueue; }
  int currentQueueIndex() const { return m_CurrQueueAnimIdx; }

  // Destroys every tracked icon now. With stop, every routine of the helper ends too, without
  // callbacks; without it, the flights whose icons went end at their next frame and still call
  // back. Bursts, collected lists and group states are kept.
  void ClearAll(bool stop);
  // Loads the missing item, flower, currency and debris templates, one after another.
  engine::Routine LoadPrefabs();
  const engine::assets::TemplatePtr& prefabUIItem() const { return m_PrefabUIItem; }
  const std::vector<engine::Ref<engine::Object>>& trackedIcons() const { return m_ListGOAll; }

  // Start position and index of a flight in its group, extending or reopening the window.
  std::pair<engine::Vec2, int> GetAnimGroupStartPos(UIAnimationGroup group, engine::Vec2 startPos);
  // The control point of a flight path: the corner at the end's x when the path rises or stays
  // level, at the end's y when it falls.
  static engine::Vec3 BezierControlPoint(engine::Vec3 begin, engine::Vec3 end);

  // ---- shared values ----
  // The shop-thing template, loaded at the first call (a failed load is tried again next time).
  engine::assets::TemplatePtr GetShopThingItemPrefab();
  engine::assets::TemplatePtr m_PrefabThingBottomMask;  // set on the helper's template
  std::string m_IconAtlas;                              // set on the helper's template
  const engine::assets::TemplatePtr& prefabThingBottomMask() const { return m_PrefabThingBottomMask; }
  const std::string& iconAtlas() const { return m_IconAtlas; }
  float testMaturityStartDelay() const;  // a new random value in the range at every read
  float GetUserCurrencyAnimTime(int diffCount) const;
  float GetUserCurrencyShowAnimPercent(float t) const;
  // The scale of UI attached to map objects, from the map camera's zoom (1 without one).
  float GetCurrentUIScale();
  // The same from the helper of the running app, found (or made) on first use, so a bubble
  // shown before any flight has its scale too; 1 without an app.
  static float MapUIScale();

  void Awake() override;
  std::string_view TypeName() const override { return "UIAnimationHelper"; }

  // Shared with UIMoveItemAnimation.
  engine::Object* Spawn(const engine::assets::TemplatePtr& t, engine::Object* parent, const char* what);

  // The burst number after n (2,147,483,647 is never used).
  static int NextQueueIndex(int n) { return n >= 2147483646 ? 0 : n + 1; }

 private:
  void StartOrQueue(engine::Routine routine);
  engine::Routine PlayQueue(int index);
  engine::Routine LoadOne(std::string pattern, engine::assets::TemplatePtr* into);
  void Track(engine::Object* icon);
  void Untrack(engine::Object* icon);
  // Where the icons fly: a panel under the UI root, above every window, so they are drawn with
  // the UI; the helper itself where there is no UI root.
  engine::Object* FlightLayer() const;
  engine::Vec3 ToFlightSpace(engine::Vec2 screen) const;
  engine::ui::Tween* StartBezier(engine::Object* icon, engine::Vec3 begin, engine::Vec3 end, bool useCurve);

  engine::Routine ItemFlight(int itemDefId, int itemCount, engine::Vec2 begin, engine::Vec2 end, ArrivalCallback cb,
                             bool autoDelete, IconCallback onIcon);
  engine::Routine DebrisFlight(int itemDefId, int itemCount, engine::Vec2 begin, engine::Vec2 end,
                               ArrivalCallback cb, bool autoDelete, IconCallback onIcon);
  engine::Routine CurrencyFlight(int itemDefId, int itemCount, engine::Vec2 begin, engine::Vec2 end,
                                 ArrivalCallback cb, IconCallback onIcon, UIAnimationGroup group);
  engine::Routine GatheringEffect(engine::Ref<engine::Object> thing, engine::Ref<engine::Object> flowerRoot,
                                  int sortingOrder, std::optional<engine::Vec2> fieldCells, std::function<void()> cb,
                                  bool autoDelete);
  engine::Routine NPCTip(engine::Vec2 top, int itemDefId, int itemCount, std::function<void()> cb,
                         engine::Transform* parent);
  engine::Routine ConsumeEffect(int itemDefId, std::string itemName, int itemCount, engine::Vec3 begin,
                                std::function<void()> cb, bool autoDelete, bool hideCount);

  engine::assets::TemplatePtr m_PrefabUIItem, m_PrefabDebris, m_PrefabCurrencyItem, m_PrefabSprkFlowerItem,
      m_PrefabSprkItem;
  std::vector<engine::Ref<engine::Object>> m_ListGOAll;
  bool m_IsDuringAnimQueue = false;
  int m_CurrQueueAnimIdx = 0;
  std::map<int, std::vector<engine::Routine>> m_DicQueueAnim;
  std::map<UIAnimationGroup, UIAnimationGroupData> m_DicAnimGroup;
  float m_fLastAnimTime = 0;
  engine::Ref<engine::world::TouchCamera> m_TouchCamera;
};
