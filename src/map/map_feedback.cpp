/*
 * Turns a text id into its text and hands each toast to a record kept for the whole run, to the
 * log and to the bubble if one exists, and plays sounds only while a SoundFX exists.
 */
#include "src/map/map_feedback.h"

#include "engine/core/log.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"

namespace MapFeedback {

std::vector<std::string>& Toasts() {
  static std::vector<std::string> t;
  return t;
}

void Toast(const std::string& textId, const std::string& arg) {
  std::string text = UIText::GetTextByConfigId(textId);
  // The search resumes after the inserted arg, so an arg that itself contains "{0}" is not
  // replaced again and the loop ends.
  for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + arg.size()))
    text.replace(at, 3, arg);
  Toasts().push_back(arg.empty() ? textId : textId + " " + arg);
  engine::Log::Info("Map toast: " + text);
  if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowMessage(text);
}

void ToastMessage(const std::string& text) {
  if (text.empty()) return;
  Toasts().push_back("message " + text);
  engine::Log::Info("Map toast: " + text);
  if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowMessage(text);
}

void Play(Sound s) {
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(s);
}

void StartMusic() {
  if (SoundFX::Exists()) SoundFX::Instance()->PlayBackgroundSound(true);
}

}  // namespace MapFeedback
