// The crops' stage ticks: one scheduler for every crop of the farm instead of a timer each on
// the shared heap. A crop's next tick is a small record filed under its due second, so the check
// of a frame reads only the records due in it, side by side. The timer scheduler drives it at the
// start of each check, on the timers' clock (TimerManager::fRealTime), with the same "due when
// its time has passed, each due record runs once a check" rule as a timer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

class FlowerCtrller;

class CropTicks {
 public:
  static constexpr std::uint32_t kNone = ~0u;

  // Files the crop's next tick `times` seconds from now; the handle to remove it with.
  static std::uint32_t Add(FlowerCtrller* crop, float times);
  // The crop's record no longer names it (its entry is dropped unrun when it comes due), so a
  // crop removes its record in its teardown and a stale record never reaches it.
  static void Remove(std::uint32_t id, const FlowerCtrller* crop);
  // Runs the ticks due at `now`, in due order (equal due times first filed, first run).
  static void Run(float now);
  // Entries held, stale ones waiting for their second included.
  static std::size_t Count();

 private:
  struct Entry {
    float at;     // due time on the timers' clock, summed as a timer's
    float times;  // the seconds slept since the last tick
    std::uint32_t id;
    // Sorts by due time (stable sorts keep equal due times in filing order).
    static bool EarlierDue(const Entry& x, const Entry& y) { return x.at < y.at; }
  };
  struct Bucket {
    std::vector<Entry> entries;
    std::uint32_t head = 0;  // entries before it ran
    bool sorted = true;
    // At the end, noting when that breaks the due order.
    [[gnu::always_inline]] void Append(const Entry& e) {
      if (!entries.empty() && entries.back().at > e.at) sorted = false;
      entries.push_back(e);
    }
  };
  static CropTicks& I();
  // Where File put the last entry of a run of filings: the ring bucket and the bounds of its second
  // on the timers' clock, or no bucket where it went elsewhere. Valid while the window stays.
  struct Filed {
    Bucket* bucket = nullptr;
    float from = 0, to = 0;
  };
  // Files an entry (its caller counts it as held), beside the last of the run where it falls in
  // that one's second.
  void File(const Entry& e, Filed& last);
  // The same for any second and bucket (the far seconds, a bucket without its buffer yet), with
  // the second File found for it.
  void FileAnywhere(const Entry& e, std::int64_t second, bool inRing);
  void Drop(std::uint32_t id);
  void RunDue(float now);
  // Empties a run bucket, keeping its buffer for the next bucket filled.
  void Release(Bucket& b);
  // Moves the window's start to `second`: the seconds before it are run and empty. Brings in the
  // buckets of the far seconds the window now covers.
  void MoveWindow(std::int64_t second);
  // The clock went back before the window: its entries are filed again from `second`.
  void WindowBack(std::int64_t second);

  // Buckets by whole second of due time: a ring for the kRing seconds from base_ (a bucket found
  // by its second's place), an ordered map for the seconds beyond it.
  static constexpr std::int64_t kRing = 4096;
  std::vector<Bucket> ring_;  // made at the first filing
  std::int64_t base_ = 0;     // the first second not yet run through
  std::size_t inRing_ = 0;    // entries in the ring
  std::map<std::int64_t, Bucket> far_;
  std::vector<std::vector<Entry>> spare_;  // emptied buckets' buffers
  // Who each record names, by id; null once removed (the id is freed when its entry leaves).
  std::vector<FlowerCtrller*> owners_;
  std::vector<std::uint32_t> freeIds_;
  std::vector<Entry> due_;  // the check's due entries, kept for its buffer
  std::size_t held_ = 0;
  // No entry held is due before this time (a frame before it has nothing to run): the first
  // entry left in the window by the last check, lowered by each filing.
  float noneBefore_ = -std::numeric_limits<float>::infinity();
  bool running_ = false;
};
