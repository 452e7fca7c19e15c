#include "src/tutorial/instructor_guidance.h"

#include "src/core/defer.h"
#include "src/map/map_geometry.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/tutorial/guide_trigger.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"

namespace {
engine::Vec3 CellPosition(const Grid& g) {
  engine::Vec2 p = MapMath::Grid2WorldPosition(g);
  return {p.x, p.y, 0};
}
void SetWorldZ(engine::Object* o, float z) {
  engine::Vec3 p = o->transform().position();
  o->transform().SetPosition({p.x, p.y, z});
}
}  // namespace

void InstructorGuidance::Bind() {
  Player = engine::Ref<engine::Object>(object().Find("Holder/Player"));
  Arrow = engine::Ref<engine::Object>(object().Find("Arrow"));
  Box = engine::Ref<engine::Object>(object().Find("Box"));
  engine::Object* msg = object().Find("Box/Msg");
  Msg = engine::Ref<engine::world::TextMesh>(msg ? msg->GetComponent<engine::world::TextMesh>() : nullptr);
}

namespace {
// Whether a position type and its values name a thing on the map.
bool OnAThing(int type, const std::vector<std::int32_t>& v) { return (type == 2 || type == 3) && v.size() == 3; }
}  // namespace

void InstructorGuidance::Detonate(const GuideRow* row, engine::Transform* unambiguous, bool again) {
  if (!again) placeTries_ = 0;
  current = row;
  object().SetActive(true);
  CheckDone();
  if (!object().activeSelf()) return;
  BeginnerGuidance* g = BeginnerGuidance::Instance();
  engine::Object* player = Player.get();
  if (player) player->SetActive(row->guideRoles.size() >= 2 && !g->IsBackTrack);
  if (player && player->activeSelf() && row->guideRoleOffsets.size() >= 3 && player->transform().parent())
    player->transform().parent()->SetLocalPosition({static_cast<float>(row->guideRoleOffsets[0]),
                                                    static_cast<float>(row->guideRoleOffsets[1]),
                                                    static_cast<float>(row->guideRoleOffsets[2])});
  if (engine::Object* a = Arrow.get()) a->SetActive(false);
  if (engine::Object* b = Box.get()) b->SetActive(false);
  engine::Transform* characterTarget = player ? SetPosition(player, false, row, unambiguous) : nullptr;
  stickyGo_ = Arrow;
  stickyGuide_ = row;
  stickyUnambiguous_ = TransformRef(unambiguous);
  engine::Transform* arrowTarget = Arrow.get() ? SetPosition(Arrow.get(), true, row, unambiguous) : nullptr;
  engine::Transform* pointed = characterTarget ? characterTarget : arrowTarget;
  if (pointed && !row->relayOnBuildingBehaviour.empty() && pointed != unambiguous) addTrigger(row, &pointed->object());
  if (engine::Object* a = Arrow.get()) a->SetActive(row->tagPositionType >= 0);
  const bool arrowOn = Arrow.get() && Arrow.get()->activeSelf();
  const bool npcOn = player && player->activeSelf();
  engine::Transform* camera = nullptr;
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
    const int ticket = ++textTicket_;
    engine::Ref<InstructorGuidance> self(this);
    Defer::Seconds(DurationForMessageBox, [self, ticket] {
      InstructorGuidance* i = self.get();
      if (i && i->textTicket_ == ticket && i->object().activeSelf()) i->ShowText();
    });
  }
}

engine::Transform* InstructorGuidance::SetPosition(engine::Object* go, bool isArrow, const GuideRow* row,
                                                   engine::Transform* unambiguous) {
  const int type = isArrow ? row->tagPositionType : row->rolePositionType;
  const std::vector<std::int32_t>& v = isArrow ? row->tagPositionValues : row->rolePositionValues;
  switch (type) {
    case 1:
      if (v.size() != 2) return nullptr;
      go->transform().SetLocalPosition(CellPosition(Grid(v[0], v[1])));
      if (isArrow) SetWorldZ(go, -18);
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
      if (isArrow && unambiguous) {
        engine::Vec3 w = unambiguous->position();
        Grid c = MapMath::WorldPosToGrid({w.x, w.y});
        go->transform().SetLocalPosition(CellPosition(Grid(c.x + v[1], c.y + v[2])));
        SetWorldZ(go, -18);
        result = unambiguous;
      } else {
        ThingOnMap* thing = BeginnerGuidance::FindThingOnMap(v[0]);
        if (!thing || !thing->Trans.get()) return nullptr;
        go->transform().SetLocalPosition(CellPosition(Grid(thing->Start.x + v[1], thing->Start.y + v[2])));
        if (isArrow) SetWorldZ(go, -18);
        result = &thing->Trans.get()->transform();
      }
      if (type == 3) go->SetActive(false);
      return result;
    }
    case 4: {
      MapCtrller* map = MapCtrller::I;
      if (!map || v.size() != 2) return nullptr;
      engine::Object* layer = map->object().Find("layer_Building");
      if (!layer) return nullptr;
      engine::Transform* target = layer->transform().Find(row->additionalLogic);
      if (!target) return nullptr;
      for (int i = 0; i < layer->transform().childCount(); ++i) {
        engine::Transform* c = layer->transform().GetChild(i);
        if (c->object().name() != row->additionalLogic) continue;
        if (c == target) {
          engine::Vec3 p = target->localPosition() + CellPosition(Grid(v[0], v[1]));
          go->transform().SetLocalPosition({p.x, p.y, 0});
          if (isArrow) SetWorldZ(go, -18);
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

void InstructorGuidance::addTrigger(const GuideRow* row, engine::Object* thing) {
  if (!thing || GuideTrigger::On(thing)) return;
  auto* t = thing->AddComponent<GuideTrigger>();
  t->SetTarget(this, this);
  t->MethodName = "GotoNext";
  t->Parameters = {row->guideGroup, row->step};
  const std::string& b = row->relayOnBuildingBehaviour;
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

void InstructorGuidance::GotoNext() {
  const GuideRow* row = current;
  object().SetActive(false);
  if (!row) return;
  BeginnerGuidance* g = BeginnerGuidance::Instance();
  g->TellServer(row->guideGroup, row->step);
  const GuideRow* next = nullptr;
  if (g->HasNextStep(row, &next)) {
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
  if (!current || current->guideDialogue == "-1") {
    if (msg) msg->SetText("");
    if (box) box->SetActive(false);
    return;
  }
  if (msg) msg->SetText(UIText::GetTextByConfigId(current->guideDialogue));
  if (box) box->SetActive(true);
}

void InstructorGuidance::Close() {
  ++textTicket_;
  object().SetActive(false);
}

void InstructorGuidance::RefreshStickyArrow() {
  if (!object().activeSelf() || !stickyGo_.get() || !stickyGuide_) return;
  SetPosition(stickyGo_.get(), true, stickyGuide_, stickyUnambiguous_.get());
}

engine::Vec3 InstructorGuidance::arrowPosition() const {
  return Arrow.get() ? Arrow.get()->transform().localPosition() : engine::Vec3{};
}
engine::Vec3 InstructorGuidance::characterPosition() const {
  return Player.get() ? Player.get()->transform().localPosition() : engine::Vec3{};
}
bool InstructorGuidance::arrowShown() const { return object().activeSelf() && Arrow.get() && Arrow.get()->activeSelf(); }
bool InstructorGuidance::characterShown() const {
  return object().activeSelf() && Player.get() && Player.get()->activeSelf();
}
bool InstructorGuidance::boxShown() const { return object().activeSelf() && Box.get() && Box.get()->activeSelf(); }
