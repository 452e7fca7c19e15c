// Random values for any BM_FIELDS type: rows of every table for round-trip tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/reflect.h"

namespace config_test {

// Draws every value from one generator in call order, so a seed gives the same rows again only
// while the types and the order of Fill calls stay the same.
class RandomFill {
 public:
  explicit RandomFill(std::uint32_t seed) : rng_(seed) {}

  template <class T>
  void Fill(T& v) {
    // The order of the branches matters: std::string also has value_type and push_back, so it must
    // be caught before the container branch. Whatever matches none of them is taken as a record
    // and filled field by field.
    if constexpr (std::is_same_v<T, std::int32_t>) {
      v = static_cast<std::int32_t>(rng_());
    } else if constexpr (std::is_same_v<T, double>) {
      v = std::uniform_real_distribution<double>(-1e9, 1e9)(rng_);
    } else if constexpr (std::is_same_v<T, bool>) {
      v = rng_() & 1;
    } else if constexpr (std::is_same_v<T, std::string>) {
      static const char* kPieces[] = {"", "a", "Zz", "\\n", "é", "漢字", " ", "721818000002", "\t"};
      v.clear();
      // Joins zero to three pieces. The 9 is the length of kPieces and must change with it.
      for (unsigned n = rng_() % 4; n > 0; --n) v += kPieces[rng_() % 9];
    } else if constexpr (requires { typename T::value_type; v.push_back(typename T::value_type{}); }) {
      v.resize(rng_() % 4);
      for (auto& e : v) {
        typename T::value_type x{};
        Fill(x);
        e = std::move(x);
      }
    } else {
      engine::reflect::ForEachField(v, [&](std::string_view, auto& field) { Fill(field); });
    }
  }

  template <class T>
  std::vector<T> Rows(std::size_t n) {
    std::vector<T> rows(n);
    for (auto& r : rows) Fill(r);
    return rows;
  }

 private:
  std::mt19937 rng_;
};

}  // namespace config_test
