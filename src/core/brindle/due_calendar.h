// The frame loop's store of timed entries: slots of 1/64 s on one clock, found through a bitmap.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace brindle::detail {

// Entries (each with a `double due`) filed by the slot of their due time. Nearly every due time of a
// run is a few seconds ahead, so arming is an append and a frame reads only the slots it passed;
// entries beyond the wheel wait in a heap until it turns to them. Slots only narrow the search: the
// caller tests each entry exactly, and the order of a frame's entries is the caller's (by seq).
// Lower slots hold earlier due times than higher ones, so the earliest entry is in the first slot
// that holds a live one.
template <class Entry>
class DueCalendar {
 public:
  static constexpr std::size_t Slots = 4096;  // about a minute ahead
  static constexpr double PerSecond = 64.0;   // a power of two: due × PerSecond is exact

  bool Empty() const { return count_ == 0; }

  // Inlined: arming a timer is this append and little else.
  [[gnu::always_inline]] void Push(const Entry& e) {
    ++count_;
    if (e.due < soonest_) First(e);  // earlier than everything filed: the earliest, surely
    const std::int64_t key = Key(e.due);
    if (wheel_ && static_cast<std::uint64_t>(key - base_) < Slots)
      File(e, static_cast<std::size_t>(key) & Mask);
    else
      PushElsewhere(e, key);
  }

  // Reached() lets a due time exceed now by a rounding margin; this covers it.
  static double Reach(double now) { return now + 4e-9 * std::max(1.0, now); }

  // Hands visit(entry) every entry that may be due by `now` (and some later ones); visit returns
  // true to keep the entry, false when it is taken or stale. Nothing may be pushed during the call.
  // reach: Reach(now), worked out once for the calendars of one clock.
  template <class Visit>
  void Take(double now, double reach, Visit&& visit) {
    // Most frames reach nothing: the wheel may stay where it is until one does.
    if (reach >= soonest_) TakeFrom(now, reach, visit);
  }

 private:
  template <class Visit>
  [[gnu::noinline]] void TakeFrom(double now, double reach, Visit& visit) {
    const std::int64_t nowKey = Key(now);
    const std::int64_t limit = Key(reach);
    std::int64_t lowestKept = nowKey;
    Entry first{};
    double soonest = Never;
    auto consider = [&](const Entry& e) {
      if (e.due < soonest) soonest = (first = e).due;
    };
    const std::int64_t end = base_ + static_cast<std::int64_t>(Slots) - 1;
    const std::int64_t last = std::min(limit, end);
    // One search per slot: the one that ends the walk is the first slot left, looked at below.
    std::int64_t key = NextSet(base_, end);
    for (; key >= 0 && key <= last; key = NextSet(key + 1, end))
      if (VisitSlot(key, visit, consider)) lowestKept = std::min(lowestKept, key);
    base_ = std::max(base_, lowestKept);
    // The wheel has turned: what it now reaches leaves the heap, and may itself be due.
    if (!far_.empty()) [[unlikely]]
      TakeFar(limit, visit, consider);
    // What was not visited is in later slots: the earliest of the first of them is what a look for
    // the next due time would find (unless it goes stale first, which that look tests). Entries the
    // heap gave the wheel just now were considered, and any slot they fill before it is earlier.
    if (const std::int64_t next = key; next >= 0 && static_cast<double>(next) / PerSecond < soonest) {
      const std::size_t slot = static_cast<std::size_t>(next) & Mask;
      const Entry& best = wheel_->slots[slot][wheel_->least[slot]];
      if (best.due < soonest) {
        First(best);
        return;
      }
    }
    soonest_ = soonest;
    firstKnown_ = soonest < Never;
    first_ = first;
  }

  template <class Visit, class Consider>
  [[gnu::noinline]] void TakeFar(std::int64_t limit, Visit& visit, Consider& consider) {
    while (!far_.empty() && Key(far_.front().due) < base_ + static_cast<std::int64_t>(Slots)) {
      std::pop_heap(far_.begin(), far_.end(), LaterFirst{});
      const Entry e = far_.back();
      far_.pop_back();
      --count_;
      if (Key(e.due) <= limit && !visit(e)) continue;
      consider(e);
      Push(e);
    }
    if (!far_.empty()) consider(far_.front());
  }

 public:
  // The earliest entry for which live(entry) holds; entries met on the way that do not are handed
  // to drop(entry) and go. Nothing may be pushed during the call.
  template <class Live, class Drop>
  const Entry* Earliest(Live&& live, Drop&& drop) {
    if (firstKnown_ && live(first_)) return &first_;
    if (count_ == 0) return nullptr;  // a clock with nothing filed is looked at every frame too
    const Entry* found = Scan(live, drop);
    if (found == nullptr) {
      soonest_ = Never;
      firstKnown_ = false;
      return nullptr;
    }
    First(*found);  // nothing earlier is left: stale ones before it went in the scan
    return &first_;
  }

 private:
  void First(const Entry& e) {
    first_ = e;
    soonest_ = e.due;
    firstKnown_ = true;
  }

  template <class Live, class Drop>
  const Entry* Scan(Live& live, Drop& drop) {
    const std::int64_t last = base_ + static_cast<std::int64_t>(Slots) - 1;
    for (std::int64_t key = NextSet(base_, last); key >= 0; key = NextSet(key + 1, last)) {
      const std::size_t slot = static_cast<std::size_t>(key) & Mask;
      auto& entries = wheel_->slots[slot];
      // Only the earliest needs to be live: a stale one goes and the slot is read again.
      while (!entries.empty()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < entries.size(); ++i)
          if (entries[i].due < entries[best].due) best = i;
        if (live(entries[best])) {
          wheel_->least[slot] = static_cast<std::uint32_t>(best);
          return &entries[best];
        }
        drop(entries[best]);
        entries[best] = entries.back();
        entries.pop_back();
        --count_;
      }
      ClearBit(slot);
    }
    while (!far_.empty() && !live(far_.front())) {
      std::pop_heap(far_.begin(), far_.end(), LaterFirst{});
      drop(far_.back());
      far_.pop_back();
      --count_;
    }
    return far_.empty() ? nullptr : &far_.front();
  }

 public:
  template <class F>
  void ForEach(F&& f) const {
    if (wheel_)
      for (const auto& entries : wheel_->slots)
        for (const auto& e : entries) f(e);
    for (const auto& e : far_) f(e);
  }

 private:
  static constexpr std::size_t Mask = Slots - 1;

  [[gnu::always_inline]] void File(const Entry& e, std::size_t slot) {
    auto& entries = wheel_->slots[slot];
    std::uint32_t& least = wheel_->least[slot];
    if (entries.empty() || e.due < entries[least].due) least = static_cast<std::uint32_t>(entries.size());
    entries.push_back(e);
    std::uint64_t& word = bits_[slot >> 6];
    if (word == 0) words_ |= std::uint64_t{1} << (slot >> 6);  // most armings land in a word in use
    word |= std::uint64_t{1} << (slot & 63);
  }

  [[gnu::noinline]] void PushElsewhere(const Entry& e, std::int64_t key) {
    if (key >= base_ + static_cast<std::int64_t>(Slots)) {
      far_.push_back(e);
      std::push_heap(far_.begin(), far_.end(), LaterFirst{});
      return;
    }
    if (!wheel_) wheel_ = std::make_unique<Wheel>();
    File(e, static_cast<std::size_t>(std::max(key, base_)) & Mask);
  }
  static_assert(Slots == 64 * 64);  // one word of words

  struct LaterFirst {
    bool operator()(const Entry& a, const Entry& b) const { return a.due > b.due; }
  };

  // Monotonic in due; a due time past any run (or not finite) gets the last key and stays in the heap.
  static std::int64_t Key(double due) {
    if (due > 0.0 && due < 1e15) [[likely]]
      return static_cast<std::int64_t>(due * PerSecond);
    return due < 1e15 ? 0 : std::numeric_limits<std::int64_t>::max() / 2;  // NaN: the last key
  }

  void ClearBit(std::size_t slot) {
    auto& word = bits_[slot >> 6];
    word &= ~(std::uint64_t{1} << (slot & 63));
    if (word == 0) words_ &= ~(std::uint64_t{1} << (slot >> 6));
  }

  // The first key in [from, last] whose slot holds entries, or -1; from >= base_ and last within
  // the wheel. The slots after `from` are the rest of its word, then the words after it in turn.
  std::int64_t NextSet(std::int64_t from, std::int64_t last) const {
    if (from > last) return -1;
    const std::size_t slot = static_cast<std::size_t>(from) & Mask;
    const std::size_t bit = slot & 63, word = slot >> 6;
    if (const std::uint64_t rest = bits_[word] >> bit; rest != 0) {
      const std::int64_t key = from + std::countr_zero(rest);
      return key <= last ? key : -1;
    }
    const std::uint64_t after = std::rotr(words_, static_cast<int>((word + 1) & 63));  // bit d: word + d + 1
    if (after == 0) return -1;
    const int d = std::countr_zero(after) + 1;  // 64: the lower part of `from`'s own word, a turn later
    const std::int64_t key = from - static_cast<std::int64_t>(bit) + 64 * static_cast<std::int64_t>(d) +
                             std::countr_zero(bits_[(word + static_cast<std::size_t>(d)) & 63]);
    return key <= last ? key : -1;
  }

  // Visits one slot's entries, keeping those visit keeps; true when any stays.
  template <class Visit, class Consider>
  bool VisitSlot(std::int64_t key, Visit& visit, Consider& consider) {
    const std::size_t slot = static_cast<std::size_t>(key) & Mask;
    auto& entries = wheel_->slots[slot];
    std::uint32_t& least = wheel_->least[slot];
    Entry* const begin = entries.data();
    Entry* const end = begin + entries.size();
    Entry* out = begin;
    for (Entry* e = begin; e != end; ++e) {
      if (!visit(*e)) continue;
      consider(*e);
      if (out == begin || e->due < begin[least].due) least = static_cast<std::uint32_t>(out - begin);
      *out++ = *e;
    }
    count_ -= static_cast<std::size_t>(end - out);
    entries.erase(entries.begin() + (out - begin), entries.end());
    if (out == begin) ClearBit(slot);
    return out != begin;
  }

  // Each slot's entries, and where the first of its earliest is (valid while it holds any), so a
  // look at a slot ahead costs no walk through it.
  struct Wheel {
    std::array<std::vector<Entry>, Slots> slots;
    std::array<std::uint32_t, Slots> least{};
  };
  std::unique_ptr<Wheel> wheel_;
  std::array<std::uint64_t, Slots / 64> bits_{};
  std::uint64_t words_ = 0;  // bit w: bits_[w] is not 0
  std::int64_t base_ = 0;  // the wheel holds keys [base_, base_ + Slots); never above the clock's key
  static constexpr double Never = std::numeric_limits<double>::infinity();

  std::vector<Entry> far_;
  std::size_t count_ = 0;
  double soonest_ = Never;  // no entry is due before it
  Entry first_{};           // when firstKnown_: an entry due at soonest_
  bool firstKnown_ = false;
};

}  // namespace brindle::detail
