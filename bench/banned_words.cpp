// The banned-word filter on a 2,000-byte text without banned words against 10,000 words: the
// client's test (IsSensitive) and mask (ConvertWordWithFilter), and the shared matcher they and
// the server use (engine::BannedWords) called directly, each compiled once. The anchor is what
// the filter did before it compiled: per call, lower-case the text and scan it once per word for
// the lower-cased word. x_anchor is the filter's time over the anchor's (goal at most 0.1: a
// compiled matcher at least ten times faster than the scans).
//
// Measured 2026-12-28 (RelWithDebInfo -O2, GCC, 15-core VM under other builds), two runs: client
// test 10-11 us a call, mask 11 us, server test 11-13 us, mask 11-14 us, anchor 520-600 us:
// x_anchor 0.018-0.024 (goal met). (Then the server had a matcher of its own; the "Matcher"
// cases now measure the one both use.) The word lists compile into alternations of at most 6,000
// pattern bytes each (PCRE2's compiled patterns have a size limit); each is one JIT pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engine/text/banned_words.h"
#include "src/social/sensitive_expression.h"

namespace {

constexpr int kWords = 10000;
constexpr std::size_t kTextBytes = 2000;

std::string Word(std::mt19937& rng, int minLen, int maxLen) {
  std::uniform_int_distribution<int> len(minLen, maxLen), letter('a', 'z');
  std::string w(std::size_t(len(rng)), 'a');
  for (char& c : w) c = char(letter(rng));
  return w;
}

struct Fixture {
  std::vector<std::string> words;
  std::string text;
  Fixture() {
    std::mt19937 rng(11);
    // Banned words of 7 to 10 letters start with "q"; the text's words never do.
    for (int i = 0; i < kWords; ++i) words.push_back("q" + Word(rng, 6, 9));
    while (text.size() < kTextBytes) {
      std::string w = Word(rng, 2, 8);
      std::replace(w.begin(), w.end(), 'q', 'k');
      text += w + ' ';
    }
    text.resize(kTextBytes);
  }
};

bool Scans(const std::vector<std::string>& words, const std::string& raw) {
  std::string lower = raw;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const std::string& w : words) {
    std::string lw = w;
    std::transform(lw.begin(), lw.end(), lw.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find(lw) != std::string::npos) return true;
  }
  return false;
}

template <class F>
void Measure(benchmark::State& state, const Fixture& f, F call) {
  double ours = 0, anchor = 0;
  std::size_t sink = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    sink += call();
    auto t1 = std::chrono::steady_clock::now();
    sink += Scans(f.words, f.text) ? 1 : 0;
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sink);
    ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
    anchor += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double n = double(state.iterations());
  state.counters["us_per_call"] = ours / n;
  state.counters["anchor_us"] = anchor / n;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
}

void ClientTest(benchmark::State& state) {
  static const Fixture f;
  static const SensitiveExpression filter(f.words, {});
  Measure(state, f, [] { return filter.IsSensitive(f.text, false, true) ? 1u : 0u; });
}

void ClientMask(benchmark::State& state) {
  static const Fixture f;
  static const SensitiveExpression filter(f.words, {});
  Measure(state, f, [] { return filter.ConvertWordWithFilter(f.text).size(); });
}

void MatcherTest(benchmark::State& state) {
  static const Fixture f;
  static const engine::BannedWords words(f.words);
  Measure(state, f, [] { return words.Holds(f.text, true) ? 1u : 0u; });
}

void MatcherMask(benchmark::State& state) {
  static const Fixture f;
  static const engine::BannedWords words(f.words);
  Measure(state, f, [] { return words.Mask(f.text).size(); });
}

}  // namespace

BENCHMARK(ClientTest)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(ClientMask)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(MatcherTest)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(MatcherMask)->Unit(benchmark::kMicrosecond)->Iterations(200);

BENCHMARK_MAIN();
