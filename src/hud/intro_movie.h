// The settings window's intro film on the engine's full-screen movie player. The player is a
// platform piece: here the request is recorded and a black screen naming the film covers
// everything, taking every touch, until a tap ends it (the cancel-on-input mode).
#pragma once

#include <string>

#include "engine/core/object.h"

class IntroMovie : public engine::Component {
 public:
  static constexpr const char* kFile = "Prelude/Bellmeadow.mp4";
  static constexpr int kDepth = 30000;  // above every window
  // Starts the film; a film already playing keeps playing.
  static IntroMovie* Play(const std::string& path = kFile);
  static IntroMovie* Playing();
  std::string path;
  void End();
  std::string_view TypeName() const override { return "IntroMovie"; }
};
