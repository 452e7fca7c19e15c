/*
 * Marks a watched tween finished from its onFinished callback and checks the list once a frame
 * until none is still running; the single wait is a list of one.
 */
#include "src/ui/fx/tween_waits.h"

#include <memory>

#include "engine/core/ref.h"

namespace TweenWaits {
namespace {

struct Watched {
  engine::Ref<engine::ui::Tween> tween;
  int callbackId = 0;
  bool finished = false;
};

// Still running: present, enabled and not yet reported finished.
bool Running(const Watched& w) { return w.tween && w.tween->enabled() && !w.finished; }

}  // namespace

engine::Routine WaitForMultiTweensEnd(std::vector<engine::ui::Tween*> tweens) {
  auto watched = std::make_shared<std::vector<Watched>>();
  for (engine::ui::Tween* t : tweens)
    if (t) watched->push_back({engine::Ref<engine::ui::Tween>(t), 0, false});
  for (std::size_t i = 0; i < watched->size(); ++i) {
    // The callback holds the list weakly, so if it fires after the wait was dropped it does
    // nothing. The index stays valid because the list no longer grows.
    std::weak_ptr<std::vector<Watched>> weak = watched;
    (*watched)[i].callbackId = (*watched)[i].tween->onFinished.Add([weak, i] {
      if (auto w = weak.lock()) (*w)[i].finished = true;
    });
  }
  for (;;) {
    bool any = false;
    for (const Watched& w : *watched) any = any || Running(w);
    if (!any) break;
    co_await engine::NextFrame();
  }
  // Takes the callbacks off surviving tweens, so repeated waits on one tween do not pile up.
  for (Watched& w : *watched)
    if (w.tween) w.tween->onFinished.Remove(w.callbackId);
}

engine::Routine WaitForTweenEnd(engine::ui::Tween* tween) {
  std::vector<engine::ui::Tween*> one{tween};
  co_await WaitForMultiTweensEnd(std::move(one));
}

}  // namespace TweenWaits
