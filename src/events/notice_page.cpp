/*
 * Fills the notice page from an activity record and loads its background picture. UpdateData
 * empties the texts before it looks for a notice, so a record without one shows blank texts
 * instead of the previous ones; it then settles the picture name and hands it to LoadPicture.
 * Loading ends in a callback that sets the texture under the picture's name, and shownPicture
 * reads that name back for the next update to compare.
 */
#include "src/events/notice_page.h"

#include "engine/assets/asset.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/texture.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/goods_textures.h"
#include "src/ui/window/ui_assets.h"

// The name becomes part of a path, so separators and dots must fail: "summer_01" passes, "a/b" and
// "a.b" do not.
bool Notice::IsPictureName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

std::string Notice::PicturePath(const std::string& name) { return "NoticeBackgrounds/" + name + ".png" + UIAssets::BundleExt(); }

std::string Notice::shownPicture() const {
  engine::Object* bg = object().Find("BackGround");
  auto* tex = bg ? bg->GetComponent<engine::ui::Texture>() : nullptr;
  return tex ? tex->mainTexture().name : "";
}

void Notice::UpdateData(const ActivityDataPtr& data) {
  ActivityBase::UpdateData(data);
  if (!data) return;
  const auto* payload = std::any_cast<NoticePtr>(&data->Data);
  NoticePtr notice = payload ? *payload : nullptr;
  if (engine::Object* s = object().Find("ScrollView"))
    if (auto* scroll = s->GetComponent<engine::ui::ScrollView>()) scroll->ResetPosition();
  auto* title = object().Find("ScrollView/Table/Title") ? object().Find("ScrollView/Table/Title")->GetComponent<engine::ui::Label>() : nullptr;
  auto* content = object().Find("ScrollView/Table/Content") ? object().Find("ScrollView/Table/Content")->GetComponent<engine::ui::Label>() : nullptr;
  if (content) {
    content->SetText("");
    content->SetHeight(0);
  }
  if (title) title->SetText("");
  if (!notice) return;
  // Server texts are shown as they stand, never as markup.
  if (title) title->SetRawText(notice->title.empty() ? UIText::GetTextByConfigId("activity_notice") : notice->title);
  if (content) {
    content->SetRawText(notice->content);
    content->MakePixelPerfect();
  }
  // An empty name is replaced in the notice itself, so it passes the name test below and logs no
  // warning.
  if (notice->picture.empty()) notice->picture = DefaultBackGround;
  const std::string picture = IsPictureName(notice->picture) ? notice->picture : DefaultBackGround;
  if (!IsPictureName(notice->picture))
    engine::Log::Warning("Notice: picture name \"" + notice->picture + "\" is not a picture name; the default shows");
  if (shownPicture() == picture) return;
  LoadPicture(picture);
}

void Notice::LoadPicture(const std::string& name) {
  // A later notice's picture replaces a load still under way.
  const int ticket = ++*loadTicket_;
  engine::Ref<Notice> self(this);
  // The weak pointer lets the callback read the counter without keeping it alive. With two loads
  // started as tickets 1 and 2, the answer to 1 finds the counter at 2 and is dropped.
  std::weak_ptr<int> tickets = loadTicket_;
  loader_ = Utility::KTextureLoaderWrapper(PicturePath(name), [self, tickets, ticket, name](bool ok, const auto& texture) {
    auto live = tickets.lock();
    Notice* page = self.get();
    if (!ok || !texture || !live || *live != ticket || !page) return;
    if (engine::Object* bg = page->object().Find("BackGround"))
      if (auto* tex = bg->GetComponent<engine::ui::Texture>()) tex->SetTexture({name, texture->width(), texture->height()});
  });
}

void InstallNoticePage() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("Notice")) return;
  r.Register<Notice>("Notice");
}
