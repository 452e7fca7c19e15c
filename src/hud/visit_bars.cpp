#include "src/hud/visit_bars.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/sprite.h"
#include "src/hud/main_groups.h"
#include "src/ui/window/panel_labels.h"

namespace {
void SpriteOf(engine::Object& root, const char* path, const std::string& name) {
  engine::Object* o = root.Find(path);
  if (auto* s = o ? o->GetComponent<engine::ui::Sprite>() : nullptr) s->SetSpriteName(name);
}
}  // namespace

void VisitAndLikeTop::SetTop(const std::string& i, const std::string& name, int level, int friendState, int own,
                             int visited) {
  icon = i;
  pName = name;
  pLevel = level;
  state = friendState;
  id = own;
  oId = visited;
  SpriteOf(object(), "HeadIcon", icon);
  SetLabelRawText(&object(), "Label", pName);
  SetLabelRawText(&object(), "Level", std::to_string(pLevel));
}

void VisitAndLikeBottom::SetBottom(const PersonalInfo& info) {
  userId = info.userId;
  SpriteOf(object(), "HeadIcon", PlayerUtility::ToPlayerIconStr(info.playerIconId));
  SetLabelRawText(&object(), "NickName", info.nickName);
}

void CocMissionTracker::RefreshUI() {
  const auto& task = MainScreenHooks::Get().guildTask;
  const std::optional<MainScreenHooks::GuildTask> shown = task ? task() : std::nullopt;
  object().SetActive(shown.has_value());
  if (!shown) return;
  SpriteOf(object(), "Icon", shown->icon);
  SetLabelRawText(&object(), "Progress", shown->progress);
}

void InstallVisitBars() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("VisitAndLikeTop")) return;
  r.Register<VisitAndLikeTop>("VisitAndLikeTop");
  r.Register<VisitAndLikeBottom>("VisitAndLikeBottom");
  r.Register<CocMissionTracker>("CocMissionTracker");
}

VisitBarHooks& VisitBarHooks::Get() {
  static VisitBarHooks hooks;
  return hooks;
}

void VisitAndLikeTop::OnInviteClicked() {
  const VisitBarHooks& h = VisitBarHooks::Get();
  if (h.invite && (!h.canInvite || h.canInvite())) h.invite(oId);
}
