// A generic NRBF tree as JSON, for dumps and for tables of unknown row classes: a List`1 is an
// array of its items, a Dictionary`2 with text keys an object (other keys: an array of
// {"key", "value"}), a class instance an object of its members, an array an array of its items.
// 64-bit integers beyond 2^53 and decimals keep their exact value as text.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

#include "engine/core/json.h"
#include "engine/nrbf/value.h"

namespace Bellmeadow::Config {

struct TreeTooLarge : std::exception {
  const char* what() const noexcept override;
};

// Null with the reason in error when the tree expands to more than maxValues values (shared
// nodes count at every place they are referenced).
std::optional<engine::json::Json> TreeToJson(const engine::nrbf::Value& value, std::string* error = nullptr,
                                             std::size_t maxValues = 16'000'000);

}  // namespace Bellmeadow::Config
