/*
 * Keeps at most one film running, behind a function-local reference that Play sets and End clears.
 * Play records the request, then builds a black, touch-taking cover under the UI root; a tap on it
 * calls End, which reports the film as ended and destroys the cover.
 */
#include "src/hud/intro_movie.h"

#include "engine/sdk/platform_services.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/sprite.h"

namespace {
engine::Ref<IntroMovie>& Current() {
  static engine::Ref<IntroMovie> current;
  return current;
}
constexpr int kCover = 4096;  // larger than any screen in UI units
}  // namespace

IntroMovie* IntroMovie::Playing() { return Current().get(); }

IntroMovie* IntroMovie::Play(const std::string& path) {
  if (IntroMovie* playing = Playing()) return playing;
  // Looked up before the film is requested, so without a UI root no film is recorded as playing
  // with nothing to tap.
  engine::Object* root = engine::ui::Root::FindRootObject();
  if (!root) return nullptr;
  engine::sdk::FullScreenMovie::Play(path, "black", "CancelOnInput", "AspectFill");
  engine::Object* o = engine::Object::Create("IntroMovie", root);
  o->SetLayer(5);
  o->AddComponent<engine::ui::Panel>()->SetDepth(kDepth);
  auto* black = o->AddComponent<engine::ui::Sprite>();
  black->SetAtlas("Common");
  black->SetSpriteName("common_black");
  black->SetDimensions(kCover, kCover);
  o->AddComponent<engine::ui::BoxCollider>()->size = {kCover, kCover, 0};
  engine::Object* name = engine::Object::Create("File", o);
  name->SetLayer(5);
  auto* label = name->AddComponent<engine::ui::Label>();
  label->SetRawText(path);
  label->SetDepth(1);
  auto* movie = o->AddComponent<IntroMovie>();
  movie->path = path;
  engine::Ref<IntroMovie> self(movie);
  // The click holds a Ref, not the raw pointer, and so does nothing once the component is gone.
  engine::ui::EventListener::Get(o)->onClick.Add([self](engine::Object*) {
    if (IntroMovie* m = self.get()) m->End();
  });
  Current() = self;
  return movie;
}

void IntroMovie::End() {
  engine::sdk::FullScreenMovie::Ended(path);
  if (Current().get() == this) Current() = nullptr;
  engine::Destroy(&object());
}
