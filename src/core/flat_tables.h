// Hash tables kept in one flat block (open addressing, linear probing, at most half full) for
// lists with one entry per placed thing: no node of its own per entry, so filling them scatters
// nothing over the heap and dropping or clearing them frees one block instead of walking nodes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace flat_tables_detail {
// Fibonacci mixing of a hash into a table of 2^bits slots (pointer hashes have their low bits clear).
inline std::size_t Slot(std::size_t hash, std::size_t mask) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}
}  // namespace flat_tables_detail

// A set of non-null pointers: membership, insertion and erasure.
template <class T>
class PointerSet {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t count(const T* p) const { return p && slots_.size() && slots_[Find(p)] ? 1 : 0; }
  // False when p is there already (or null).
  bool insert(T* p) {
    if (!p) return false;
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t i = Find(p);
    if (slots_[i]) return false;
    slots_[i] = p;
    ++size_;
    return true;
  }
  // How many were taken out (0 or 1). The run of entries after it moves back, so no mark stays.
  std::size_t erase(const T* p) {
    if (!p || slots_.empty()) return 0;
    std::size_t i = Find(p);
    if (!slots_[i]) return 0;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t j = (i + 1) & mask; slots_[j]; j = (j + 1) & mask) {
      const std::size_t home = Home(slots_[j]);
      // The entry at j may fill the gap at i unless its home lies cyclically in (i, j].
      const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = nullptr;
    --size_;
    return 1;
  }
  // Keeps the table for the next fill.
  void clear() {
    if (size_) std::fill(slots_.begin(), slots_.end(), nullptr);
    size_ = 0;
  }

 private:
  std::size_t Home(const T* p) const {
    return flat_tables_detail::Slot(reinterpret_cast<std::uintptr_t>(p), slots_.size() - 1);
  }
  // p's slot, or the empty slot where it would go.
  std::size_t Find(const T* p) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(p);
    while (slots_[i] && slots_[i] != p) i = (i + 1) & mask;
    return i;
  }
  void Grow() {
    std::vector<T*> old(slots_.empty() ? 16 : slots_.size() * 2, nullptr);
    old.swap(slots_);
    for (T* p : old)
      if (p) slots_[Find(p)] = p;
  }

  std::vector<T*> slots_;  // a power of two in size; null = empty
  std::size_t size_ = 0;
};

// A map from keys to values without erasure of single keys (entries go all at once, by clear):
// insert or overwrite, look up, clear. Value must be default-constructible.
template <class K, class V, class Hash>
class FlatMap {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The value under key, made (default) when missing.
  V& operator[](const K& key) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    Entry& e = slots_[Find(key)];
    if (!e.used) {
      e.used = true;
      e.key = key;
      ++size_;
    }
    return e.value;
  }
  V* find(const K& key) {
    if (slots_.empty()) return nullptr;
    Entry& e = slots_[Find(key)];
    return e.used ? &e.value : nullptr;
  }
  // Values are reset in table order; the table is kept for the next fill.
  void clear() {
    if (size_)
      for (Entry& e : slots_)
        if (e.used) e = Entry{};
    size_ = 0;
  }

 private:
  struct Entry {
    K key{};
    V value{};
    bool used = false;
  };
  std::size_t Find(const K& key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = flat_tables_detail::Slot(Hash()(key), mask);
    while (slots_[i].used && !(slots_[i].key == key)) i = (i + 1) & mask;
    return i;
  }
  void Grow() {
    std::vector<Entry> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    for (Entry& e : old)
      if (e.used) slots_[Find(e.key)] = std::move(e);
  }

  std::vector<Entry> slots_;  // a power of two in size
  std::size_t size_ = 0;
};
