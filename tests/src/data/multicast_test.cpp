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

}  // namespace
