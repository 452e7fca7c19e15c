/*
 * Types out a label's text by moving a byte offset through it, one code point at a time.
 * LateUpdate calls Step while the effect is active; the first Step after a reset finds the label
 * and takes its text as the full text. Each later Step reveals the characters that have fallen due
 * and rewrites the label, either as a plain prefix or with an alpha code before each fading piece.
 * Reaching the end, or Finish, puts the unmodified text back and runs the callbacks.
 */
#include "src/ui/fx/sprk_typewriter_effect.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "engine/core/time.h"

SprkTypewriterEffect* SprkTypewriterEffect::current = nullptr;

namespace {

bool IsHex(const std::string& s, std::size_t from, std::size_t count) {
  if (from + count > s.size()) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// Bytes of the UTF-8 code point that starts at `at`.
int CodePointLength(const std::string& s, std::size_t at) {
  // The lead byte gives the length: 0xE2 >> 4 is 0xE, so 3 bytes. A stray continuation byte counts
  // as 1, and a sequence cut off by the end of the text is limited to what is left, so the offset
  // moves on without passing the end.
  const unsigned char c = static_cast<unsigned char>(s[at]);
  int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), s.size() - at));
}

}  // namespace

int SprkTypewriterEffect::SymbolLength(const std::string& t, std::size_t at) {
  if (at >= t.size() || t[at] != '[') return 0;
  static const std::array<const char*, 16> kStyles{"[b]", "[/b]", "[i]", "[/i]", "[u]", "[/u]", "[s]", "[/s]",
                                                    "[c]", "[/c]", "[sub]", "[/sub]", "[sup]", "[/sup]", "[-]", "[/url]"};
  for (const char* style : kStyles)
    if (t.compare(at, std::char_traits<char>::length(style), style) == 0)
      return static_cast<int>(std::char_traits<char>::length(style));
  // "[ff8800]" has 6 digits and returns 8, brackets included. The closing bracket's position is
  // checked against the size before it is read.
  for (std::size_t digits : {2u, 6u, 8u})
    if (IsHex(t, at + 1, digits) && at + 1 + digits < t.size() && t[at + 1 + digits] == ']')
      return static_cast<int>(digits + 2);
  // Without a closing bracket the link tag counts as ordinary text.
  if (t.compare(at, 5, "[url=") == 0)
    if (auto close = t.find(']', at); close != std::string::npos) return static_cast<int>(close - at + 1);
  return 0;
}

std::string SprkTypewriterEffect::AlphaCode(float alpha) {
  // Truncates: 0.5 gives 127, written "7f". The clamp keeps the code at two digits, which is all
  // the buffer holds besides the terminator.
  const int v = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02x", v);
  return buf;
}

void SprkTypewriterEffect::OnEnable() {
  // The text is not read here but in the next Step, so a text set between enabling and that Step
  // is the one typed.
  mReset = true;
  mActive = true;
}

void SprkTypewriterEffect::LateUpdate() {
  if (mActive) Step();
}

void SprkTypewriterEffect::SetText(std::string t) {
  if (mLabel) mLabel->SetText(std::move(t));
  else if (mUiLabel) mUiLabel->SetText(t);
}

void SprkTypewriterEffect::ShowUpToOffset() {
  const auto offset = static_cast<std::size_t>(mCurrentOffset);
  std::string shown = mFullText.substr(0, offset);
  // "Hello" at offset 2 becomes "He[00]llo".
  if (keepFullDimensions) shown += "[00]" + mFullText.substr(offset);
  SetText(std::move(shown));
  if (!keepFullDimensions && scrollView) scrollView->UpdateScrollbars();
}

void SprkTypewriterEffect::Step() {
  if (mReset) {
    mCurrentOffset = 0;
    mReset = false;
    mLabel = GetComponent<engine::world::TextMesh>();
    mUiLabel = mLabel ? nullptr : GetComponent<engine::ui::Label>();
    mFullText = mLabel ? mLabel->text() : mUiLabel ? mUiLabel->text() : std::string();
    mFade.clear();
    if (keepFullDimensions && scrollView) scrollView->UpdateScrollbars();
  }
  if (mFullText.empty()) return;
  const int length = static_cast<int>(mFullText.size());
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  while (mCurrentOffset < length && mNextChar <= now) {
    const int last = mCurrentOffset;
    charsPerSecond = std::max(1, charsPerSecond);
    while (int symbol = SymbolLength(mFullText, static_cast<std::size_t>(mCurrentOffset))) mCurrentOffset += symbol;
    // When markup ends the text there is no character left to take; the extra 1 pushes the offset
    // past the end, the loop breaks and the finish below runs.
    mCurrentOffset += mCurrentOffset < length ? CodePointLength(mFullText, static_cast<std::size_t>(mCurrentOffset)) : 1;
    if (mCurrentOffset > length) break;
    double delay = 1.0 / charsPerSecond;
    const char c = last < length ? mFullText[static_cast<std::size_t>(last)] : '\n';
    if (c == '\n') {
      delay += delayOnNewLine;
    } else if (c == '.' || c == '!' || c == '?') {
      const bool atEnd = last + 1 == length;
      // The dot in "3.5" gets no pause, the one in "Hi. You" does. Without the unsigned cast,
      // UTF-8 bytes above 0x7F could be negative and pass for blanks.
      if (atEnd || static_cast<unsigned char>(mFullText[static_cast<std::size_t>(last + 1)]) <= ' ') delay += delayOnPeriod;
    }
    // Zero marks the first character, timed from now. Later ones are timed from the previous due
    // time, so after a slow frame the loop catches up: at 20 per second, 0.1 s is worth two
    // characters.
    mNextChar = mNextChar == 0 ? now + delay : mNextChar + delay;
    if (fadeInTime != 0) {
      mFade.push_back({last, mFullText.substr(static_cast<std::size_t>(last), static_cast<std::size_t>(mCurrentOffset - last)), 0});
    } else {
      ShowUpToOffset();
    }
  }
  if (mCurrentOffset >= length) {
    SetText(mFullText);
    current = this;
    onFinished();
    current = nullptr;
    mActive = false;
    return;
  }
  if (mFade.empty()) return;
  for (FadeEntry& f : mFade) f.alpha += engine::Time::unscaledDeltaTime() / fadeInTime;
  // All entries grow by the same step, so the oldest finish first and the front entry marks where
  // the fully shown text ends.
  std::erase_if(mFade, [](const FadeEntry& f) { return f.alpha >= 1; });
  if (mFade.empty()) {
    ShowUpToOffset();
    return;
  }
  std::string shown = mFullText.substr(0, static_cast<std::size_t>(mFade.front().index));
  for (const FadeEntry& f : mFade) shown += "[" + AlphaCode(f.alpha) + "]" + f.text;
  if (keepFullDimensions) shown += "[00]" + mFullText.substr(static_cast<std::size_t>(mCurrentOffset));
  SetText(std::move(shown));
}

void SprkTypewriterEffect::Finish() {
  if (!mActive) return;
  // Cleared before the callbacks, so one that leads back here, for example by disabling the
  // object, does not run them again.
  mActive = false;
  // With a reset pending, mFullText has not been read from the label yet and writing it would
  // replace the label's text.
  if (!mReset) {
    mCurrentOffset = static_cast<int>(mFullText.size());
    mFade.clear();
    SetText(mFullText);
  }
  current = this;
  onFinished();
  current = nullptr;
}

void SprkTypewriterEffect::ResetToBeginning() {
  // If typing is under way, this puts the full text back, so that Step reads it and not a
  // half-shown one. It also runs the finish callbacks.
  Finish();
  mReset = true;
  mActive = true;
  mCurrentOffset = 0;
  mNextChar = 0;
  Step();
}
