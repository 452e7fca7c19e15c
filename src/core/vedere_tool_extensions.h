// Sequence helpers of the framework.
#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

// Gives sequences first, last, copy and search helpers that work through std::begin and std::end,
// so plain arrays and standard containers both fit. Elements come back by value, and an empty
// sequence yields a value-initialized element, which a caller can't tell from a stored one such as
// 0.
class VedereToolExtensions {
 public:
  // The first element, or the element type's default value for an empty (or missing) sequence.
  template <class Seq>
  static auto KFirstOrDefault(const Seq* seq) -> std::remove_cvref_t<decltype(*std::begin(*seq))> {
    // The null test must come first, as std::begin dereferences the pointer.
    if (!seq || std::begin(*seq) == std::end(*seq)) return {};
    return *std::begin(*seq);
  }
  template <class Seq>
  static auto KFirstOrDefault(const Seq& seq) {
    return KFirstOrDefault(&seq);
  }
  template <class Seq>
  static auto KLastOrDefault(const Seq& seq) -> std::remove_cvref_t<decltype(*std::begin(seq))> {
    if (std::begin(seq) == std::end(seq)) return {};
    auto last = std::begin(seq);
    // Walks the whole sequence keeping the previous position, so forward iterators are enough; the
    // cost grows with the length.
    for (auto it = std::begin(seq); it != std::end(seq); ++it) last = it;
    return *last;
  }
  template <class Seq>
  static auto KToList(const Seq& seq) {
    using T = std::remove_cvref_t<decltype(*std::begin(seq))>;
    return std::vector<T>(std::begin(seq), std::end(seq));
  }
  template <class Seq>
  static auto KToArray(const Seq& seq) {
    // The same new vector as KToList, independent of the source.
    return KToList(seq);
  }
  template <class Seq, class V>
  static bool KContains(const Seq& seq, const V& value) {
    return std::find(std::begin(seq), std::end(seq), value) != std::end(seq);
  }
};
