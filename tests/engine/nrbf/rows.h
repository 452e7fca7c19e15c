// Row-like structs with every bindable field type, and a seeded generator of random rows.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace nrbf_test {

struct Cell {
  std::string key;
  std::int32_t count = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};
// The field list is kept by hand beside the struct. A member added above must be added here too if
// it is to be bound and written.
BM_FIELDS(Cell, key, count)

struct Item {
  std::int32_t value = 0;
  friend bool operator==(const Item&, const Item&) = default;
};
BM_FIELDS(Item, value)

struct Narrate {
  std::string key;
  double x = 0;
  double y = 0;
  friend bool operator==(const Narrate&, const Narrate&) = default;
};
BM_FIELDS(Narrate, key, x, y)

struct Row {
  // The scalar initialisers let a test declare a Row, set a few members and still compare and
  // write defined values for the rest.
  std::int32_t id = 0;
  std::string name;
  std::int64_t stamp = 0;
  double real = 0;
  float single = 0;
  bool flag = false;
  std::vector<std::int32_t> ints;
  std::vector<double> reals;
  std::vector<float> singles;
  std::vector<std::int64_t> longs;
  std::vector<bool> flags;
  std::vector<std::string> texts;
  std::vector<Cell> cells;
  std::vector<Narrate> narrates;
  Cell one;
  friend bool operator==(const Row&, const Row&) = default;
};
// The order here is the member order in the written class. The writer test looks up types by
// position, such as 0 for id, 6 for ints, 12 for cells and 14 for one, so a field inserted in the
// middle shifts those indexes.
BM_FIELDS(Row, id, name, stamp, real, single, flag, ints, reals, singles, longs, flags, texts, cells,
          narrates, one)

// A small key-value table row.
struct Pair {
  std::string key;
  std::string value;
  friend bool operator==(const Pair&, const Pair&) = default;
};
BM_FIELDS(Pair, key, value)

class RowMaker {
 public:
  // Each draw advances the one generator, so a seed gives the same rows only when the calls come
  // in the same order.
  explicit RowMaker(std::uint32_t seed) : rng_(seed) {}

  // Both ends are included, and lo must not exceed hi.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::int32_t I32() { return static_cast<std::int32_t>(rng_()); }
  // One draw fills the high half and another the low half. The low one is unsigned, so it can't
  // spread a sign bit over the high half.
  std::int64_t I64() { return (static_cast<std::int64_t>(rng_()) << 32) ^ rng_(); }
  // Finite values from random bit patterns (NaN would never compare equal).
  double Real() {
    for (;;) {
      std::uint64_t bits = (static_cast<std::uint64_t>(rng_()) << 32) | rng_();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      // Only NaN fails this comparison and is drawn again; infinities and negative zero pass.
      if (d == d) return d;
    }
  }
  float Single() {
    for (;;) {
      std::uint32_t bits = rng_();
      float f;
      // Copying the bytes reinterprets the pattern without breaking the aliasing rules a pointer
      // cast would.
      std::memcpy(&f, &bits, sizeof f);
      if (f == f) return f;
    }
  }
  // Empty, short, multi-byte and long (two-byte length prefix) texts.
  std::string Text() {
    static const char* const pieces[] = {"a", "Z", "0", " ", "\\n", "é", "花", "🌷", "_", "\""};
    // A quarter of the texts are empty, 3/16 are long and 9/16 short. n counts pieces, not bytes:
    // pieces average 1.7 bytes, so 80 of them make about 136, past the 127 that one length byte
    // can express.
    int n = Int(0, 3) == 0 ? 0 : Int(0, 3) == 0 ? Int(40, 90) : Int(1, 12);
    std::string s;
    // The upper bound 9 is the last index of pieces and must follow its size. Whole pieces are
    // appended, so no multi-byte character is split.
    for (int i = 0; i < n; ++i) s += pieces[Int(0, 9)];
    return s;
  }
  template <class F>
  auto Many(F make) {
    std::vector<decltype(make())> v(Int(0, 3) == 0 ? 0 : Int(1, 6));
    // auto&& is needed for vector<bool>, whose iterator yields a temporary proxy that auto& can't
    // bind to.
    for (auto&& e : v) e = make();
    return v;
  }

  // Braces evaluate left to right, so the text is drawn before the count on every compiler.
  Cell MakeCell() { return {Text(), I32()}; }
  Row MakeRow() {
    // Adding or moving a draw below changes every value that follows for the same seed.
    Row r;
    r.id = I32();
    r.name = Text();
    r.stamp = I64();
    r.real = Real();
    r.single = Single();
    r.flag = Int(0, 1) == 1;
    r.ints = Many([&] { return I32(); });
    r.reals = Many([&] { return Real(); });
    r.singles = Many([&] { return Single(); });
    r.longs = Many([&] { return I64(); });
    r.flags = Many([&] { return Int(0, 1) == 1; });
    r.texts = Many([&] { return Text(); });
    r.cells = Many([&] { return MakeCell(); });
    r.narrates = Many([&] { return Narrate{Text(), Real(), Real()}; });
    r.one = MakeCell();
    return r;
  }

 private:
  std::mt19937 rng_;
};

}  // namespace nrbf_test
