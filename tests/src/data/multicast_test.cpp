// The profile's listener lists: calls in the order added, a listener added twice called twice,
// Remove dropping the first copy, a listener removing itself during a call; and removing each
// of a town's worth of listeners compares about one listener whatever the order, also after a
// long churn of listeners coming and going.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "src/data/user_data_manager.h"

namespace {

struct Listener {
  std::string name;
  std::vector<std::string>* calls;
  void On(const UserLevelChangedData&) { calls->push_back(name); }
};

TEST(Multicast, CallsInOrderDropsTheFirstCopyAndLetsAListenerLeaveDuringACall) {
  std::vector<std::string> calls;
  Listener a{"a", &calls}, b{"b", &calls};
  using D = Delegate<const UserLevelChangedData&>;
  Multicast<UserLevelChangedData> m;
  EXPECT_FALSE(m.HasListeners());
  m.Add(D::Bind(&a, &Listener::On));
  m.Add(D::Bind(&b, &Listener::On));
  m.Add(D::Bind(&a, &Listener::On));
  m({});
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
  // The first copy goes: b is called before the remaining a.
  m.Remove(D::Bind(&a, &Listener::On));
  calls.clear();
  m({});
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
  // A listener never added, and one bound to another object, change nothing.
  Listener c{"c", &calls};
  m.Remove(D::Bind(&c, &Listener::On));
  calls.clear();
  m({});
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
  // A listener removing itself during a call still sees that call; the next call misses it.
  D self;
  self = D([&](const UserLevelChangedData&) {
    calls.push_back("self");
    m.Remove(self);
  });
  m.Add(self);
  calls.clear();
  m({});
  m({});
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "self", "b", "a"}));
  m.Remove(D::Bind(&b, &Listener::On));
  m.Remove(D::Bind(&a, &Listener::On));
  EXPECT_FALSE(m.HasListeners());
  m.Add(D::Bind(&b, &Listener::On));
  m.Clear();
  EXPECT_FALSE(m.HasListeners());
}

TEST(Multicast, ClosingTheGapsKeepsTheOrderAndTheFirstCopyFirst) {
  std::vector<std::string> calls;
  Listener a{"a", &calls}, b{"b", &calls};
  using D = Delegate<const UserLevelChangedData&>;
  Multicast<UserLevelChangedData> m;
  std::vector<D> fillers;
  for (int i = 0; i < 40; ++i) fillers.push_back(D([](const UserLevelChangedData&) {}));
  m.Add(D::Bind(&a, &Listener::On));
  for (const D& f : fillers) m.Add(f);
  m.Add(D::Bind(&b, &Listener::On));
  m.Add(D::Bind(&a, &Listener::On));
  for (const D& f : fillers) m.Remove(f);  // the gaps outnumber the listeners: closed
  m({});
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
  m.Remove(D::Bind(&a, &Listener::On));
  calls.clear();
  m({});
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST(Multicast, RemovingEveryListenerComparesAboutOneEachInAnyOrder) {
  constexpr int kListeners = 20000;
  using D = Delegate<const UserLevelChangedData&>;
  std::vector<D> made;
  for (int i = 0; i < kListeners; ++i) made.push_back(D([](const UserLevelChangedData&) {}));
  std::vector<int> order(kListeners);
  std::iota(order.begin(), order.end(), 0);
  std::vector<int> reversed(order.rbegin(), order.rend()), shuffled = order;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (const auto* removal : {&order, &reversed, &shuffled}) {
    Multicast<UserLevelChangedData> m;
    for (const D& d : made) m.Add(d);
    int calls = 0;
    D counter([&calls](const UserLevelChangedData&) { ++calls; });
    m.Add(counter);
    for (int i : *removal) m.Remove(made[static_cast<std::size_t>(i)]);
    // A walk of the list for each removal would compare n²/4 listeners on average.
    EXPECT_LE(m.looks(), static_cast<std::size_t>(kListeners) * 2);
    m({});
    EXPECT_EQ(calls, 1);
  }
}

TEST(Multicast, ListenersComingAndGoingKeepEachRemovalShort) {
  using D = Delegate<const UserLevelChangedData&>;
  Multicast<UserLevelChangedData> m;
  int calls = 0;
  m.Add(D([&calls](const UserLevelChangedData&) { ++calls; }));
  constexpr int kRounds = 50000;
  for (int i = 0; i < kRounds; ++i) {
    D passing([](const UserLevelChangedData&) {});
    m.Add(passing);
    if (i % 3 == 0) m.Add(passing);  // a second copy, removed by the next Remove
    m.Remove(passing);
    if (i % 3 == 0) m.Remove(passing);
  }
  // Entries of removed listeners left in the index would lengthen every later look.
  EXPECT_LE(m.looks(), static_cast<std::size_t>(kRounds) * 4);
  m({});
  EXPECT_EQ(calls, 1);
}

// Against a plain list (calls in order, Remove dropping the earliest equal copy) through random
// adds and removals: in the order added (the shortcut that skips the index), from the back, at
// random, of copies and of listeners never added, across the gaps closing.
TEST(Multicast, AgreesWithAPlainListThroughAnyOrderOfRemovals) {
  using D = Delegate<const UserLevelChangedData&>;
  std::vector<int> heard;
  std::vector<D> pool;
  for (int i = 0; i < 60; ++i) pool.push_back(D([&heard, i](const UserLevelChangedData&) { heard.push_back(i); }));
  std::mt19937 rng(3);
  for (int round = 0; round < 30; ++round) {
    Multicast<UserLevelChangedData> m;
    std::vector<int> model;  // pool places, in the order added
    for (int step = 0; step < 400; ++step) {
      const unsigned pick = rng() % 10;
      if (pick < 4 || model.empty()) {
        const int i = static_cast<int>(rng() % pool.size());
        m.Add(pool[static_cast<std::size_t>(i)]);
        model.push_back(i);
      } else {
        // The earliest listener, the latest, or any pool entry (perhaps absent).
        const int i = pick < 7 ? model.front() : pick < 8 ? model.back() : static_cast<int>(rng() % pool.size());
        m.Remove(pool[static_cast<std::size_t>(i)]);
        if (auto it = std::find(model.begin(), model.end(), i); it != model.end()) model.erase(it);
      }
      if (step % 7 == 0 || model.size() < 3) {
        heard.clear();
        m({});
        ASSERT_EQ(heard, model) << "round " << round << " step " << step;
        ASSERT_EQ(m.HasListeners(), !model.empty());
      }
    }
    // Emptied front to back, as a town's teardown does.
    for (int i : std::vector<int>(model)) m.Remove(pool[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(m.HasListeners());
    heard.clear();
    m({});
    EXPECT_TRUE(heard.empty());
  }
}

}  // namespace
