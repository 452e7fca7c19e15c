// Reading a JSON text without building all of it as a tree: the fast reader's document is kept,
// and the values a caller takes become trees one at a time. The request pipeline builds each
// answer message when its request's turn comes and frees it after, so the same few blocks come
// round instead of every message being allocated in one burst. What is read is what ParseJson
// reads: member order, a repeated key's last value, the same number types.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <string_view>

#include "engine/core/json.h"

namespace engine::json {

class LazyDocument {
 public:
  // Reads `text`. False for a text the fast reader does not take as ParseJson would (malformed,
  // nested deeper than kMaxDepth, or one only the library parser reads right): the caller then
  // has ParseJson decide it.
  bool Parse(std::string_view text);
  // The value read; valid until the next Parse or ReleaseLarge.
  simdjson::dom::element root() const { return root_; }
  // Once nothing reads the value any more: the buffers of a large text (64 KB and more; they are
  // some fourteen times the text) go now instead of at the next Parse; a smaller text's stay for
  // the next.
  void ReleaseLarge();

 private:
  static constexpr std::size_t kLargeText = std::size_t{64} << 10;  // bytes of text the room is for
  simdjson::dom::parser parser_;
  simdjson::dom::element root_;
};

// The member called `key` as the library's tree keeps it (a repeated key: its last value).
bool FindMember(simdjson::dom::object object, std::string_view key, simdjson::dom::element& out);

// Whether the tree of `value` is an integer (signed or not), and its value as get<int64_t> reads it.
bool IsInteger(simdjson::dom::element value);
std::int64_t Integer(simdjson::dom::element value);

// The tree ParseJson builds for `value` (a value of a text LazyDocument::Parse took), built in
// `out`, in the room of the array or object `out` already is when `value` is one too (what `out`
// held is freed first), so trees built one after another in one place allocate only for what each
// holds beyond that room.
void BuildTreeInto(simdjson::dom::element value, Json& out);

}  // namespace engine::json
