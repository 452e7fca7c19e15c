#include "engine/assets/request.h"

#include "engine/core/app.h"

namespace engine::assets {

void StepOnLaterFrames(std::function<bool()> step) {
  if (!App::HasCurrent()) {
    while (!step()) {
    }
    return;
  }
  App& app = App::Current();
  // Frame hooks run at the start of a frame, so even a request made inside a frame's update
  // takes its first step in the next frame.
  auto id = std::make_shared<int>(0);
  *id = app.AddFrameHook([&app, id, step = std::move(step)] {
    if (step()) app.RemoveFrameHook(*id);
  });
}

}  // namespace engine::assets
