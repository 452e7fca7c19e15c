#include "engine/nrbf/encoding.h"

#include <array>
#include <cassert>
#include <limits>

namespace engine::nrbf {

std::string AssemblyFullName(std::string_view library) {
  if (library.find(',') != std::string_view::npos) return std::string(library);
  return std::string(library) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

std::string NestedClassName(std::string_view outer, std::string_view cppName) {
  // The outer class's namespace: everything before its last '.' outside generic arguments.
  std::string_view ns;
  if (auto dot = outer.substr(0, outer.find('[')).rfind('.'); dot != std::string_view::npos) {
    ns = outer.substr(0, dot);
  }
  std::string_view inner = cppName;
  std::string_view enclosing;
  if (auto sep = cppName.rfind("::"); sep != std::string_view::npos) {
    inner = cppName.substr(sep + 2);
    std::string_view rest = cppName.substr(0, sep);
    auto prev = rest.rfind("::");
    enclosing = prev == std::string_view::npos ? rest : rest.substr(prev + 2);
  }
  std::string name(ns);
  if (!name.empty()) name += '.';
  if (!enclosing.empty()) {
    name += enclosing;
    name += '+';
  }
  name += inner;
  return name;
}

std::size_t ListCapacity(std::size_t count) {
  if (count == 0) return 0;
  std::size_t capacity = 4;
  while (capacity < count) capacity *= 2;
  return capacity;
}

namespace {

// The runtime's table of bucket counts, then its search for the next suitable prime.
constexpr std::array<std::int32_t, 72> kPrimes = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,
    107,     131,     163,     197,     239,     293,     353,     431,     521,     631,     761,
    919,     1103,    1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,
    7013,    8419,    10103,   12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,
    52361,   62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,  324449,
    389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263, 1674319, 2009191, 2411033,
    2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(std::int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (std::int64_t d = 3; d * d <= n; d += 2) {
    if (n % d == 0) return false;
  }
  return true;
}

std::int64_t GetPrime(std::int64_t min) {
  for (std::int32_t p : kPrimes) {
    if (p >= min) return p;
  }
  for (std::int64_t i = min | 1; i < std::numeric_limits<std::int32_t>::max(); i += 2) {
    if (IsPrime(i) && (i - 1) % 101 != 0) return i;
  }
  return min;
}

}  // namespace

std::int32_t DictionaryHashSize(std::size_t count) {
  if (count == 0) return 0;
  std::int64_t buckets = GetPrime(0);
  // An addition that finds every entry slot taken first grows to the prime above twice the size.
  while (static_cast<std::int64_t>(count) > buckets) buckets = GetPrime(2 * buckets);
  return static_cast<std::int32_t>(buckets);
}

std::string WriteEncoded(const Value& tree) {
  std::string error;
  std::optional<std::string> bytes = Write(tree, &error);
  assert(bytes && "an encoded tree is always writable");
  return bytes ? std::move(*bytes) : std::string();
}

}  // namespace engine::nrbf
