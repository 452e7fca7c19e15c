/*
 * Shows one tutorial step on the town map and ends it. Detonate places the character and the arrow
 * through SetPosition, puts a trigger on the pointed thing, turns the camera a frame later and
 * delays ShowText, which sizes, places and pops the speech box. The trigger calls back through
 * ReceiveGuideCall into GotoNext, which hides the instructor, reports the step and shows the next
 * one. Bind has to run first, since the steps work on the objects and rest positions it records.
 * Deferred calls hold references and check that the step is still current, while rows are kept as
 * plain pointers and must outlive them.
 */
#include "src/tutorial/instructor_guidance.h"

#include <cmath>

#include "engine/world/bounds.h"

#include "engine/skeleton/skeleton_animation.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/renderer.h"
#include "engine/world/sorting_group.h"
#include "src/core/defer.h"
#include "src/map/block_proxy.h"
#include "src/map/level_unlock_tip.h"
#include "src/map/map_geometry.h"
#include "src/map/simple_depth.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/tutorial/guide_skeleton.h"
#include "src/tutorial/guide_trigger.h"
#include "src/ui/fx/quill_animators.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"

namespace {
// The z is 0, and callers write the result as a local position; an arrow then gets its depth from
// SetWorldZ.
engine::Vec3 CellPosition(const Grid& g) {
  engine::Vec2 p = MapMath::Grid2WorldPosition(g);
  return {p.x, p.y, 0};
}
// Keeps world x and y. It has to follow SetLocalPosition, which would overwrite the depth again.
void SetWorldZ(engine::Object* o, float z) {
  engine::Vec3 p = o->transform().position();
  o->transform().SetPosition({p.x, p.y, z});
}
}  // namespace

// Call it before a step is shown: the local positions of the box and its message are read here as
// rest offsets, and a later call would read positions that ShowText and PlaceBox have already
// moved. Without a Box it returns early, leaving BoxSprite and ScalingAnimator empty, which their
// users test for.
void InstructorGuidance::Bind() {
  Player = engine::Ref<engine::Object>(object().Find("Holder/Player"));
  Arrow = engine::Ref<engine::Object>(object().Find("Arrow"));
  Box = engine::Ref<engine::Object>(object().Find("Box"));
  engine::Object* msg = object().Find("Box/Msg");
  Msg = engine::Ref<engine::world::TextMesh>(msg ? msg->GetComponent<engine::world::TextMesh>() : nullptr);
  if (msg) originMsgPos = msg->transform().localPosition();
  engine::Object* box = Box.get();
  if (!box) return;
  originBoxPos = box->transform().localPosition();
  engine::Object* sprite = box->Find("Bg");
  // Without a Bg child the box stands for its own sprite, and ShowText then skips the resizing,
  // because scaling the sprite would scale the whole box with its text.
  BoxSprite = engine::Ref<engine::Object>(sprite ? sprite : box);
  // The box pops from a smaller size when it shows.
  auto* pop = box->GetComponent<QuillScalingAnimator>();
  // An animator already on the box keeps its own settings; only one added here gets the 0.2 second
  // pop from 0.6 to full size.
  if (!pop) {
    pop = box->AddComponent<QuillScalingAnimator>();
    pop->LoopMode = QuillAnimator::ELoopMode::ONCE;
    pop->AnimationLength = 0.2f;
    pop->InitialScale = {0.6f, 0.6f, 1};
    pop->TargetScale = pop->StaticScale = {1, 1, 1};
  }
  pop->SetTarget(box);
  ScalingAnimator = engine::Ref<QuillScalingAnimator>(pop);
}

void InstructorGuidance::Start() {
  if (!GetComponent<engine::world::SortingGroup>()) AddComponent<engine::world::SortingGroup>()->sortingOrder = 1;
}

// Takes a 1 x 1 footprint at the cell. The call's result is kept in sorted_, and UnsortCharacter
// does nothing while that is false.
void InstructorGuidance::SortCharacterAt(Grid cell) {
  engine::Object* player = Player.get();
  if (!player) return;
  sorted_ = ConstructionManager::AddSimpleDepthSortableThing<SimpleDepthSortableThing>(
      player, cell.x, cell.y, 1, 1, false, true, SortableThingPriority::GuideNPC, false);
}

void InstructorGuidance::UnsortCharacter() {
  if (!sorted_) return;
  // Cleared before the lookups, so that the several paths that end a step can each call this and
  // only the first does the work. If the player, its depth component or the map is gone, clearing
  // the flag is all that happens.
  sorted_ = false;
  engine::Object* player = Player.get();
  auto* depth = player ? player->GetComponent<SimpleDepthSortableThing>() : nullptr;
  if (MapCtrller* map = MapCtrller::I; map && depth) map->depth.DelThing(depth);
}

void InstructorGuidance::OnDestroy() { UnsortCharacter(); }

namespace {
// Whether a position type and its values name a thing on the map.
bool OnAThing(int type, const std::vector<std::int32_t>& v) { return (type == 2 || type == 3) && v.size() == 3; }
}  // namespace

// Starts a step, or with again set repeats the placing for the same row. A repeat keeps the count
// of tries and neither replays the character's animation nor closes windows. The row must not be
// null.
void InstructorGuidance::Detonate(const GuideRow* row, engine::Transform* unambiguous, bool again) {
  if (!again) placeTries_ = 0;
  current = row;
  object().SetActive(true);
  CheckDone();
  if (!object().activeSelf()) return;
  BeginnerGuidance* g = BeginnerGuidance::Instance();
  engine::Object* player = Player.get();
  // Two role entries are needed because both are read below to start the animation. While
  // back-tracking the character stays hidden.
  if (player) player->SetActive(row->guideRoles.size() >= 2 && !g->IsBackTrack);
  if (player && player->activeSelf()) {
    // The offset goes to the character's parent, not to the character: SetPosition writes the
    // character's own local position afterwards and would wipe it out.
    if (row->guideRoleOffsets.size() >= 3 && player->transform().parent())
      player->transform().parent()->SetLocalPosition({static_cast<float>(row->guideRoleOffsets[0]),
                                                      static_cast<float>(row->guideRoleOffsets[1]),
                                                      static_cast<float>(row->guideRoleOffsets[2])});
    // The character plays its animation once, mirrored when the row says so (its picture too).
    if (!again) {
      GuideSkeleton::Play(player, {row->guideRoles[0], row->guideRoles[1]}, 1);
      GuideSkeleton::SetFlip(player, row->guideRoleFlip);
      if (auto* picture = player->GetComponent<engine::world::SpriteRenderer>()) picture->SetFlipX(row->guideRoleFlip);
    }
  } else {
    UnsortCharacter();
  }
  // Both start hidden. The arrow comes back further down, the box only when ShowText runs.
  if (engine::Object* a = Arrow.get()) a->SetActive(false);
  if (engine::Object* b = Box.get()) b->SetActive(false);
  if (auto* pop = ScalingAnimator.get()) pop->ResetToInitialState();
  engine::Transform* characterTarget = player ? SetPosition(player, false, row, unambiguous) : nullptr;
  // These three repeat the arrow's placing in RefreshStickyArrow. The thing is held by reference
  // because it may be destroyed while the step is open.
  stickyGo_ = Arrow;
  stickyGuide_ = row;
  stickyUnambiguous_ = TransformRef(unambiguous);
  engine::Transform* arrowTarget = Arrow.get() ? SetPosition(Arrow.get(), true, row, unambiguous) : nullptr;
  arrowTarget_ = TransformRef(arrowTarget);
  // For the trigger the character's thing comes before the arrow's. A thing handed in by the
  // caller gets no trigger here, nor does a row without a relay behaviour.
  engine::Transform* pointed = characterTarget ? characterTarget : arrowTarget;
  if (pointed && !row->relayOnBuildingBehaviour.empty() && pointed != unambiguous) addTrigger(row, &pointed->object());
  // The row's type has the last word on whether the arrow shows, over any switching done in
  // SetPosition: 0 and up shows it, -1 hides it.
  if (engine::Object* a = Arrow.get()) a->SetActive(row->tagPositionType >= 0);
  const bool arrowOn = Arrow.get() && Arrow.get()->activeSelf();
  const bool npcOn = player && player->activeSelf();
  engine::Transform* camera = nullptr;
  // The camera follows the one the row names, if shown, or the arrow when nobody is named. A thing
  // found by SetPosition then overrides that choice, the arrow's before the character's, which is
  // the reverse of the trigger's order.
  if (!row->focusOnSomeoneWithOffset.Who.empty()) {
    if (row->focusOnSomeoneWithOffset.Who == "Arrow" && arrowOn) camera = &Arrow.get()->transform();
    if (row->focusOnSomeoneWithOffset.Who == "NPC" && npcOn) camera = &player->transform();
  } else if (arrowOn) {
    camera = &Arrow.get()->transform();
  }
  if (!again && (arrowOn || npcOn) && !(row->parentLevel & BeginnerGuidance::NoCloseAllWindowFlags))
    UIModule::Instance().CloseAllWindows(false);
  if (arrowTarget) camera = arrowTarget;
  else if (characterTarget) camera = characterTarget;
  if (camera) {
    // Held by reference because the thing can be destroyed before the next frame.
    TransformRef cam(camera);
    Defer::Frames(1, [cam] {
      if (engine::Transform* t = cam.get()) BeginnerGuidance::Instance()->LookTo(t);
    });
  }
  // A thing dropped from the shop this frame stands on the map a frame or more later: the
  // character and the arrow go to it then, instead of staying where the last step left them.
  const bool waiting = (player && player->activeSelf() && !characterTarget &&
                        OnAThing(row->rolePositionType, row->rolePositionValues)) ||
                       (Arrow.get() && !arrowTarget && !unambiguous && OnAThing(row->tagPositionType, row->tagPositionValues));
  // One more try per frame, 30 at most, after which the character and arrow stay where they are.
  // The retry is dropped if another row has become current or the instructor was hidden meanwhile.
  if (waiting && placeTries_ < kPlaceTries) {
    ++placeTries_;
    engine::Ref<InstructorGuidance> self(this);
    TransformRef pointedAt(unambiguous);
    Defer::Frames(1, [self, row, pointedAt] {
      InstructorGuidance* i = self.get();
      if (i && i->current == row && i->object().activeSelf()) i->Detonate(row, pointedAt.get(), true);
    });
  }
  if (!g->IsBackTrack) {
    // Only the newest ticket may show the text. Each retry passes here too and outdates the timer
    // before it: a first call and five retries take six tickets, and the box appears one full
    // delay (0.8 seconds by default) after the last of them.
    const int ticket = ++textTicket_;
    engine::Ref<InstructorGuidance> self(this);
    Defer::Seconds(DurationForMessageBox, [self, ticket] {
      InstructorGuidance* i = self.get();
      if (i && i->textTicket_ == ticket && i->object().activeSelf()) i->ShowText();
    });
  }
}

// The type decides how the values are read: type 1 takes a cell, types 2 and 3 a thing's id and a
// cell offset from it, type 4 a cell offset from a named child of the buildings layer. Null means
// that no thing was found or that the type has none; Detonate uses this to decide on a retry.
engine::Transform* InstructorGuidance::SetPosition(engine::Object* go, bool isArrow, const GuideRow* row,
                                                   engine::Transform* unambiguous) {
  const int type = isArrow ? row->tagPositionType : row->rolePositionType;
  const std::vector<std::int32_t>& v = isArrow ? row->tagPositionValues : row->rolePositionValues;
  switch (type) {
    case 1:
      if (v.size() != 2) return nullptr;
      go->transform().SetLocalPosition(CellPosition(Grid(v[0], v[1])));
      // The arrow gets a fixed world depth, while the character takes its place in the town's
      // depth order by cell.
      if (isArrow) SetWorldZ(go, -18);
      else SortCharacterAt(Grid(v[0], v[1]));
      return nullptr;
    case 2:
    case 3: {
      if (v.empty()) {
        go->SetActive(false);
        return nullptr;
      }
      if (v.size() != 3) {
        go->SetActive(row->relayOnBuildingBehaviour.empty());
        return nullptr;
      }
      engine::Transform* result = nullptr;
      // A thing handed in replaces the lookup by id, for the arrow only. The offset counts from
      // the cell under it: a thing at cell (10, 4) with offsets 1 and -2 puts the arrow at (11,
      // 2).
      if (isArrow && unambiguous) {
        engine::Vec3 w = unambiguous->position();
        Grid c = MapMath::WorldPosToGrid({w.x, w.y});
        go->transform().SetLocalPosition(CellPosition(Grid(c.x + v[1], c.y + v[2])));
        SetWorldZ(go, -18);
        result = unambiguous;
      } else {
        ThingOnMap* thing = BeginnerGuidance::FindThingOnMap(v[0]);
        // The thing is not on the map yet, or has no object; nothing is moved, and Detonate may
        // try again next frame.
        if (!thing || !thing->Trans.get()) return nullptr;
        const Grid cell(thing->Start.x + v[1], thing->Start.y + v[2]);
        go->transform().SetLocalPosition(CellPosition(cell));
        if (isArrow) SetWorldZ(go, -18);
        else SortCharacterAt(Grid(std::min(cell.x, thing->Start.x), std::min(cell.y, thing->Start.y)));
        // The sorting cell is the smaller of the thing's start and the character's cell on each
        // axis. With the start at (5, 8) and offsets 2 and -1 the character stands at (7, 7) but
        // sorts at (5, 7).
        result = &thing->Trans.get()->transform();
      }
      // The thing is returned even though the object is hidden, so the step can still put a
      // trigger on it and turn the camera to it.
      if (type == 3) go->SetActive(false);
      return result;
    }
    case 4: {
      MapCtrller* map = MapCtrller::I;
      if (!map || v.size() != 2) return nullptr;
      engine::Object* layer = map->object().Find("layer_Building");
      if (!layer) return nullptr;
      // Find gives the first match. For land signs the loop below may replace it; if no sign
      // qualifies, this one stays the target.
      engine::Transform* target = layer->transform().Find(row->additionalLogic);
      const bool landSign = row->additionalLogic == LevelUnlockTip::kGroundTemplate;
      // Of the land signs, the first whose block the player may open now: its level reached and
      // a neighbour open.
      if (landSign)
        for (int i = 0; i < layer->transform().childCount(); ++i) {
          engine::Transform* c = layer->transform().GetChild(i);
          auto* tip = c->object().name() == row->additionalLogic ? c->object().GetComponent<LevelUnlockTip>() : nullptr;
          BlockInfo* block = tip ? BlockProxy::Automatic().GetBlockById(tip->blockId) : nullptr;
          if (block && block->isReachLevel() && block->isPreBlockUnlock()) {
            target = c;
            break;
          }
        }
      if (!target) return nullptr;
      // Goes through all children of that name: the target positions the object, and the others
      // get a trigger, so that the step can also end on one of them. Detonate handles the target's
      // own trigger.
      for (int i = 0; i < layer->transform().childCount(); ++i) {
        engine::Transform* c = layer->transform().GetChild(i);
        if (c->object().name() != row->additionalLogic) continue;
        if (c == target) {
          // The offset is added to the target's own position. Over a land sign the arrow stands
          // 1.1 units higher, so at a height of 3 it goes to 4.1.
          engine::Vec3 p = target->localPosition() + CellPosition(Grid(v[0], v[1]));
          go->transform().SetLocalPosition({p.x, p.y + (isArrow && landSign ? 1.1f : 0.f), 0});
          if (isArrow) SetWorldZ(go, -18);
          // The character sorts at the cell under where it stands.
          else SortCharacterAt(MapMath::WorldPosToGrid({go->transform().position().x, go->transform().position().y}));
        } else {
          addTrigger(row, &c->object());
        }
      }
      return target;
    }
    default:
      go->SetActive(false);
      return nullptr;
  }
}

// A thing carries one trigger at most. Retries, and placing both character and arrow by the same
// name, come here repeatedly for the same thing, and the check keeps triggers from piling up.
void InstructorGuidance::addTrigger(const GuideRow* row, engine::Object* thing) {
  if (!thing || GuideTrigger::On(thing)) return;
  auto* t = thing->AddComponent<GuideTrigger>();
  t->SetTarget(this, this);
  // This name must match the one ReceiveGuideCall compares with, or the call is ignored. The
  // parameters are ignored there as well: the step that ends is the current one.
  t->MethodName = "GotoNext";
  t->Parameters = {row->guideGroup, row->step};
  const std::string& b = row->relayOnBuildingBehaviour;
  // At most one flag is set; a behaviour not listed here sets none.
  if (b == "OnWaitThing") t->EnableWaitThing = true;
  else if (b == "OnClickThing") t->EnableClickThing = true;
  else if (b == "OnDownThing") t->EnableDownThing = true;
  else if (b == "OnUpThing") t->EnableUpThing = true;
  BeginnerGuidance::Instance()->RecordTrigger(t, row);
  // A building already waiting for its ribbon, or past it (a resumed session finds it so), has
  // ended its wait.
  auto* ctrl = thing->GetComponent<ThingCtrller>();
  const bool waitOver = ctrl && (ctrl->state == ConstructionState::RibbonCutting || ctrl->state == ConstructionState::NeedPaint ||
                                 ctrl->state == ConstructionState::Finish);
  // The change the trigger waits for has already happened, so it is fired by hand. The frame's
  // delay lets Detonate finish placing the step before GotoNext can end it.
  if (t->EnableWaitThing && waitOver) {
    engine::Ref<GuideTrigger> trigger(t);
    Defer::Frames(1, [trigger] {
      if (GuideTrigger* g = trigger.get()) g->OnWaitThing();
    });
  }
}

void InstructorGuidance::ReceiveGuideCall(const std::string& method, const std::vector<int>&) {
  if (method == "GotoNext") GotoNext();
}

// Hides the instructor before anything else is shown, then reports the step and asks for the next.
// When there is none, TakeATry looks for other guidance.
void InstructorGuidance::GotoNext() {
  const GuideRow* row = current;
  UnsortCharacter();
  object().SetActive(false);
  if (!row) return;
  BeginnerGuidance* g = BeginnerGuidance::Instance();
  g->TellServer(row->guideGroup, row->step);
  const GuideRow* next = nullptr;
  if (g->HasNextStep(row, &next)) {
    // An instructor step waits a frame, so that the trigger call that led here has returned before
    // the next step is set up. Other types show at once.
    if (next->guideType == static_cast<int>(GuideType::Instructor)) {
      Defer::Frames(1, [next] { BeginnerGuidance::Instance()->ShowGuide(next); });
    } else {
      g->ShowGuide(next);
    }
  } else {
    g->TakeATry(false, {});
  }
}

void InstructorGuidance::ShowText() {
  engine::world::TextMesh* msg = Msg.get();
  engine::Object* box = Box.get();
  // A dialogue of "-1" marks a step without speech; the old text is cleared and the box stays
  // hidden.
  if (!current || current->guideDialogue == "-1") {
    if (msg) msg->SetText("");
    if (box) box->SetActive(false);
    return;
  }
  const std::string text = UIText::GetTextByConfigId(current->guideDialogue);
  if (msg) {
    // The limit is set before the text, or the previous one could cut it. It counts bytes, which
    // are never fewer than the characters.
    msg->SetMaxChars(static_cast<int>(text.size()));
    msg->SetText(text);
    // The text's size in world units: its mesh measures it in its own units, under the box's
    // scale (the box pops in from a smaller size, and the instructor may be scaled).
    const engine::Vec2 measured = msg->MeasuredSize();
    const engine::Vec3 ms = msg->transform().lossyScale();
    // Absolute values, since a mirrored parent gives a negative scale.
    const engine::Vec2 size{measured.x * std::abs(ms.x), measured.y * std::abs(ms.y)};
    // The box 0.8 wider and 0.9 higher than the text, at the box's scale.
    if (engine::Object* sprite = BoxSprite.get(); sprite && sprite != box) {
      engine::world::Renderer* r = sprite->GetComponent<engine::world::Renderer>();
      const engine::Vec3 natural = r ? r->bounds().size() : engine::Vec3{};
      const engine::Vec3 scale = sprite->transform().localScale();
      const engine::Vec3 bs = box->transform().lossyScale();
      // The bounds already include the sprite's present scale, so the new scale is wanted size
      // times scale over bounds. With text 2.2 wide, a box scale of 1 and a sprite 1.5 wide at
      // scale 0.5, (2.2 + 0.8) * 0.5 / 1.5 gives 1, which makes it 3 wide. Empty bounds are
      // skipped to avoid dividing by zero.
      if (natural.x > 0 && natural.y > 0)
        sprite->transform().SetLocalScale({(size.x + 0.8f * std::abs(bs.x)) * scale.x / natural.x,
                                           (size.y + 0.9f * std::abs(bs.y)) * scale.y / natural.y, 1});
      // The text mesh is centred on its object: the text stands in the middle of the box,
      // whose sprite rises from the box's foot (in the box's own units), a little over the
      // sprite's centre, whose lower part is the bubble's tail.
      constexpr float kTail = 0.15f;
      // The bounds are read again because the sprite has just been resized. A centre 1.2 world
      // units above the box's foot, at box scale 0.6, gives 1.2 / 0.6 + 0.15 = 2.15.
      const float middle =
          r && bs.y != 0 ? (r->bounds().center.y - box->transform().position().y) / bs.y + kTail : 0;
      // Counted from the recorded rest position, so that repeated steps do not make the text creep
      // upwards.
      msg->transform().SetLocalPosition({originMsgPos.x, originMsgPos.y + middle, originMsgPos.z});
    }
  }
  // Has to follow the resizing, since the sideways lean depends on the sprite's width.
  PlaceBox();
  if (box) box->SetActive(true);
  if (auto* pop = ScalingAnimator.get()) pop->Play();
}

void InstructorGuidance::PlaceBox() {
  engine::Object* box = Box.get();
  if (!box) return;
  // Over the character's head, or over the arrow when no character shows.
  engine::Object* over = Player.get() && Player.get()->activeInHierarchy() ? Player.get() : Arrow.get();
  if (!over) return;
  // The character sits under a holder with an offset of its own, so its world position is
  // converted into the instructor's units, in which the box is placed.
  const engine::Vec3 at = object().transform().InverseTransformPoint(over->transform().position());
  box->transform().SetLocalPosition({at.x + originBoxPos.x, at.y + originBoxPos.y, originBoxPos.z});
  // Over the character, the box leans away from the arrow, so that it covers neither the arrow
  // nor what the arrow points at beside the character: its near edge just past the character.
  engine::Object* arrow = Arrow.get();
  engine::world::Renderer* r = BoxSprite.get() ? BoxSprite.get()->GetComponent<engine::world::Renderer>() : nullptr;
  // The lean needs both a shown character and a shown arrow, and the sprite's width.
  if (over != Player.get() || !arrow || !arrow->activeInHierarchy() || !r) return;
  const float dx = arrow->transform().position().x - over->transform().position().x;
  const engine::world::Bounds b = r->bounds();
  const float half = b.extents.x, centre = b.center.x - box->transform().position().x;
  constexpr float kMargin = 0.3f;
  // An arrow almost straight above or below the character gives no side to lean to.
  if (std::abs(dx) < kMargin) return;
  // World units to the instructor's own (the box is placed in them).
  const engine::Vec3 os = object().transform().lossyScale();
  // With a half width of 2, a centred sprite and the arrow to the right, the shift is -(2 - 0.3) =
  // -1.7, which leaves the right edge 0.3 past the character. Subtracting centre corrects for a
  // sprite that is not centred on the box's origin.
  const float shift = (dx > 0 ? -(half - kMargin) : (half - kMargin)) - centre;
  box->transform().SetLocalPosition(
      {at.x + originBoxPos.x + (os.x != 0 ? shift / os.x : 0), at.y + originBoxPos.y, originBoxPos.z});
}

bool InstructorGuidance::textInBox() const {
  engine::Object* sprite = BoxSprite.get();
  engine::world::Renderer* r = sprite ? sprite->GetComponent<engine::world::Renderer>() : nullptr;
  engine::world::TextMesh* msg = Msg.get();
  if (!r || !msg) return false;
  const engine::world::Bounds b = r->bounds(), t = msg->bounds();
  // Tolerance for rounding, so that text exactly filling the box counts as inside.
  constexpr float e = 0.01f;
  return t.min().x >= b.min().x - e && t.max().x <= b.max().x + e && t.min().y >= b.min().y - e &&
         t.max().y <= b.max().y + e;
}

namespace {
// Whether bounds b and the rectangle [x0, x1] x [y0, y1] do not overlap (touching edges do not).
bool Apart(const engine::world::Bounds& b, float x0, float x1, float y0, float y1) {
  return b.max().x <= x0 || x1 <= b.min().x || b.max().y <= y0 || y1 <= b.min().y;
}
}  // namespace

// With no sprite or arrow renderer there is nothing to overlap, so the answer is true. Visibility
// is not tested here; callers ask only when both show.
bool InstructorGuidance::boxClearOfArrow() const {
  engine::Object* sprite = BoxSprite.get();
  engine::world::Renderer* r = sprite ? sprite->GetComponent<engine::world::Renderer>() : nullptr;
  engine::Object* arrow = Arrow.get();
  engine::world::Renderer* a = arrow ? arrow->GetComponent<engine::world::Renderer>() : nullptr;
  if (!r || !a) return true;
  const engine::world::Bounds w = a->bounds();
  return Apart(r->bounds(), w.min().x, w.max().x, w.min().y, w.max().y);
}

bool InstructorGuidance::boxClearOfTarget() const {
  engine::Object* sprite = BoxSprite.get();
  engine::world::Renderer* r = sprite ? sprite->GetComponent<engine::world::Renderer>() : nullptr;
  engine::Transform* target = arrowTarget_.get();
  engine::world::Bounds w;
  // For a thing with extents 4 and 2 the rectangle reaches 2 and 1 from the centre; its corner
  // lies just on the diamond's edge, as 2/4 + 1/2 = 1.
  if (!r || !target || !engine::world::Renderer::BoundsOfChildren(target->object(), w)) return true;
  // A town thing is drawn as a diamond in its bounds: the box may reach into the bounds' corners,
  // never into the rectangle of half their size about their centre, which the diamond holds.
  return Apart(r->bounds(), w.center.x - w.extents.x / 2, w.center.x + w.extents.x / 2, w.center.y - w.extents.y / 2,
               w.center.y + w.extents.y / 2);
}

// Ends the step without reporting it or going on to the next. Raising the ticket drops a text
// still on its timer, even if the instructor is shown again before it runs out.
void InstructorGuidance::Close() {
  ++textTicket_;
  UnsortCharacter();
  object().SetActive(false);
}

// Repeats the arrow's last placing from the thing's present position. If the thing handed in is
// gone, the reference gives null and SetPosition looks it up by id instead.
void InstructorGuidance::RefreshStickyArrow() {
  if (!object().activeSelf() || !stickyGo_.get() || !stickyGuide_) return;
  SetPosition(stickyGo_.get(), true, stickyGuide_, stickyUnambiguous_.get());
}

engine::Vec3 InstructorGuidance::arrowPosition() const {
  return Arrow.get() ? Arrow.get()->transform().localPosition() : engine::Vec3{};
}
// Leaves out the holder's offset, so it gives the place SetPosition chose rather than where the
// character is drawn.
engine::Vec3 InstructorGuidance::characterPosition() const {
  return Player.get() ? Player.get()->transform().localPosition() : engine::Vec3{};
}
bool InstructorGuidance::arrowShown() const { return object().activeSelf() && Arrow.get() && Arrow.get()->activeSelf(); }
bool InstructorGuidance::characterShown() const {
  return object().activeSelf() && Player.get() && Player.get()->activeSelf();
}
bool InstructorGuidance::boxShown() const { return object().activeSelf() && Box.get() && Box.get()->activeSelf(); }
engine::Vec2 InstructorGuidance::boxSize() const {
  engine::Object* sprite = BoxSprite.get();
  engine::world::Renderer* r = sprite ? sprite->GetComponent<engine::world::Renderer>() : nullptr;
  if (!r) return {};
  const engine::Vec3 s = r->bounds().size();
  return {s.x, s.y};
}
// Takes the rest offset off again. A box that PlaceBox has leaned gives a point shifted sideways
// by the same amount.
engine::Vec3 InstructorGuidance::boxAnchor() const {
  if (!Box.get()) return {};
  const engine::Vec3 p = Box.get()->transform().localPosition();
  return {p.x - originBoxPos.x, p.y - originBoxPos.y, 0};
}
std::string InstructorGuidance::characterAnimation() const {
  engine::Object* p = Player.get();
  auto* player = p ? p->GetComponent<engine::skeleton::SkeletonAnimationPlayer>() : nullptr;
  auto* skeleton = p ? p->GetComponent<engine::skeleton::SkeletonAnimation>() : nullptr;
  std::string out = player ? player->currentAnimationName() : "";
  // Played once, the animation's last pose stays on its track.
  if (out.empty() && skeleton && skeleton->valid()) out = skeleton->AnimationName();
  // With no animation name at all, the skeleton's own name stands in, in parentheses to tell it
  // from an animation.
  if (out.empty() && skeleton && skeleton->valid()) out = "(" + skeleton->skeletonData()->name + ")";
  if (skeleton && skeleton->flipX()) out += " mirrored";
  return out;
}
