// A binary min-heap in array form (position 1 is the minimum, the children of p are 2p and
// 2p + 1). Equal elements leave in the order they came in: each insertion takes a sequence
// number that breaks ties, so equal due times run first-in first-out.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class T, class Less = std::less<T>>
class BinaryHeapMin {
 public:
  explicit BinaryHeapMin(Less less = {}) : less_(std::move(less)) {}

  void Enqueue(T x) {
    list.push_back({std::move(x), nextSeq_++});
    SiftUp(list.size() - 1);
  }
  // The minimum, or the empty value when the heap is empty.
  T FindMin() const { return list.empty() ? T{} : list.front().value; }
  // The minimum in place, or null when the heap is empty.
  const T* Min() const { return list.empty() ? nullptr : &list.front().value; }
  // Removes and returns the minimum (the empty value when empty); the last element takes the
  // hole and sinks until heap order holds again.
  T DequeueMin() {
    if (list.empty()) return T{};
    T min = std::move(list.front().value);
    list.front() = std::move(list.back());
    list.pop_back();
    if (!list.empty()) SiftDown(0);
    return min;
  }
  // Gives the minimum of a non-empty heap a new value with a fresh sequence number and sinks it
  // to its place: the same order as DequeueMin and then Enqueue, in one sift instead of two.
  void ReplaceMin(T x) {
    list.front() = {std::move(x), nextSeq_++};
    SiftDown(0);
  }
  // The minimum in place, for a change that does not move it before any other element (a
  // change of its order must be followed by ReplaceMin).
  T* MutableMin() { return list.empty() ? nullptr : &list.front().value; }
  int nSize() const { return static_cast<int>(list.size()); }
  // The sequence number the minimum took when it came in or was replaced (0 when empty), and
  // the one the next element will take: an element with a number at or past a mark taken
  // earlier came in since.
  std::uint64_t MinSeq() const { return list.empty() ? 0 : list.front().seq; }
  std::uint64_t NextSeq() const { return nextSeq_; }

  // Visits, read-only and in no set order, the elements for which leading holds and holds for
  // every element above them. For a test that holds for a first part of the order (due before
  // a time) these are exactly the elements of that part; the walk reads no other element but
  // the children of those, and changes nothing.
  template <class Leading, class Visit>
  void ForEachLeading(Leading leading, Visit visit) const {
    const std::size_t n = list.size();
    if (n == 0 || !leading(list[0].value)) return;
    // Depth-first: at most one pending sibling per level, so the stack holds a path.
    std::size_t stack[8 * sizeof(std::size_t) + 1];
    std::size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const std::size_t i = stack[--top];
      visit(list[i].value);
      for (std::size_t c = 2 * i + 2; c >= 2 * i + 1; --c)
        if (c < n && leading(list[c].value)) stack[top++] = c;
    }
  }

  // For checks: whether every parent is ordered before its children.
  bool IsHeapOrdered() const {
    for (std::size_t i = 1; i < list.size(); ++i)
      if (Before(list[i], list[(i - 1) / 2])) return false;
    return true;
  }

 private:
  struct Entry {
    T value;
    std::uint64_t seq;
  };
  bool Before(const Entry& a, const Entry& b) const {
    if (less_(a.value, b.value)) return true;
    if (less_(b.value, a.value)) return false;
    return a.seq < b.seq;
  }
  // Zero-based here: the children of i are 2i + 1 and 2i + 2. Both sifts carry the element in a
  // hole and move each passed element once (the places match sifting by swaps).
  void SiftUp(std::size_t i) {
    if (i == 0) return;
    Entry moving = std::move(list[i]);
    while (i > 0) {
      std::size_t parent = (i - 1) / 2;
      if (!Before(moving, list[parent])) break;
      list[i] = std::move(list[parent]);
      i = parent;
    }
    list[i] = std::move(moving);
  }
  void SiftDown(std::size_t i) {
    const std::size_t n = list.size();
    Entry moving = std::move(list[i]);
    for (;;) {
      std::size_t left = 2 * i + 1;
      if (left >= n) break;
      std::size_t best = left;
      if (left + 1 < n && Before(list[left + 1], list[left])) best = left + 1;
      if (!Before(list[best], moving)) break;
      list[i] = std::move(list[best]);
      i = best;
    }
    list[i] = std::move(moving);
  }

  std::vector<Entry> list;
  Less less_;
  std::uint64_t nextSeq_ = 0;
};
