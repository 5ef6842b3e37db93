#pragma once
// Values by record number, kept one after another in dense arrays (keys and
// values apart) and found through an open-addressing index of their
// positions: 100,000 folders take three arrays and no node each, and a pass
// over all of them reads memory in a row. Removing moves the last value into
// the gap, so positions are dense but not stable across removals.
// Not thread-safe: the owner's lock guards it.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace qel {

template <class TValue>
class TDenseRecordTable {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  [[nodiscard]] std::size_t Size() const noexcept { return fKeys.size(); }
  [[nodiscard]] bool Empty() const noexcept { return fKeys.empty(); }

  // Sizes the index for count keys; the arrays grow as keys come, so that an
  // estimate too high costs four bytes a key it was off by, not twenty.
  void Reserve(std::size_t count) {
    std::size_t capacity = kFirstSlots;
    while (!Roomy(count, capacity)) capacity *= 2;
    if (capacity > fSlots.size()) Rehash(capacity);
  }

  // Reserve, and room in the arrays for count keys: for an estimate close to
  // the keys a fill adds, which spares the arrays their copies (and the
  // page faults of each new copy) as they grow. The room is only reserved:
  // what the keys do not fill is never written.
  void ReserveArrays(std::size_t count) {
    Reserve(count);
    fKeys.reserve(count);
    fValues.reserve(count);
  }

  // The position of the key's value, kNone when missing.
  [[nodiscard]] std::uint32_t IndexOf(std::int64_t key) const noexcept {
    return fSlots.empty() ? kNone : fSlots[SlotFor(key)];
  }
  [[nodiscard]] const TValue* Find(std::int64_t key) const noexcept {
    const auto at = IndexOf(key);
    return at == kNone ? nullptr : &fValues[at];
  }
  [[nodiscard]] TValue* Find(std::int64_t key) noexcept {
    const auto at = IndexOf(key);
    return at == kNone ? nullptr : &fValues[at];
  }

  // The key's value, made with TValue{} at the end when missing, and whether
  // it was made; stays valid until the table next changes.
  std::pair<TValue*, bool> FindOrAdd(std::int64_t key) {
    if (!Roomy(fKeys.size() + 1, fSlots.size())) Rehash(fSlots.empty() ? kFirstSlots : fSlots.size() * 2);
    const std::size_t slot = SlotFor(key);
    if (fSlots[slot] != kNone) return {&fValues[fSlots[slot]], false};
    fSlots[slot] = static_cast<std::uint32_t>(fKeys.size());
    fKeys.push_back(key);
    fValues.emplace_back();
    return {&fValues.back(), true};
  }

  // Takes the key out; the last value moves into its place.
  bool Remove(std::int64_t key) {
    if (fSlots.empty()) return false;
    const std::size_t slot = SlotFor(key);
    const auto at = fSlots[slot];
    if (at == kNone) return false;
    EraseSlot(slot);
    const auto last = static_cast<std::uint32_t>(fKeys.size() - 1);
    if (at != last) {
      std::size_t moved = SlotOf(fKeys[last]);
      while (fSlots[moved] != last) moved = (moved + 1) & Mask();
      fSlots[moved] = at;
      fKeys[at] = fKeys[last];
      fValues[at] = std::move(fValues[last]);
    }
    fKeys.pop_back();
    fValues.pop_back();
    return true;
  }

  void Clear() noexcept {
    fKeys = {};
    fValues = {};
    fSlots = {};
  }

  [[nodiscard]] std::int64_t KeyAt(std::uint32_t at) const noexcept { return fKeys[at]; }
  [[nodiscard]] const TValue& ValueAt(std::uint32_t at) const noexcept { return fValues[at]; }
  [[nodiscard]] TValue& ValueAt(std::uint32_t at) noexcept { return fValues[at]; }

  // visit(key, value) for each key, by position.
  template <class F>
  void ForEach(F&& visit) const {
    for (std::size_t at = 0; at < fKeys.size(); ++at) visit(fKeys[at], fValues[at]);
  }
  template <class F>
  void ForEachMutable(F&& visit) {
    for (std::size_t at = 0; at < fKeys.size(); ++at) visit(fKeys[at], fValues[at]);
  }

 private:
  static constexpr std::size_t kFirstSlots = 16;

  // At most seven eighths of the slots in use: a probe reads four bytes a
  // slot, so runs stay short in cache lines even when they grow long.
  [[nodiscard]] static bool Roomy(std::size_t count, std::size_t slots) noexcept { return count * 8 <= slots * 7; }
  [[nodiscard]] std::size_t Mask() const noexcept { return fSlots.size() - 1; }
  [[nodiscard]] std::size_t SlotOf(std::int64_t key) const noexcept {
    // Record numbers of neighbours are close: spread them.
    const auto mixed = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed >> 32) & Mask();
  }

  // The slot that holds the key, or else the empty slot where its probe
  // ends (where it would go). There are slots.
  [[nodiscard]] std::size_t SlotFor(std::int64_t key) const noexcept {
    std::size_t slot = SlotOf(key);
    while (fSlots[slot] != kNone && fKeys[fSlots[slot]] != key) slot = (slot + 1) & Mask();
    return slot;
  }

  // Empties the slot and shifts back the later slots of its run that would
  // no longer be found past the gap.
  void EraseSlot(std::size_t gap) noexcept {
    for (std::size_t next = (gap + 1) & Mask(); fSlots[next] != kNone; next = (next + 1) & Mask()) {
      const std::size_t home = SlotOf(fKeys[fSlots[next]]);
      // Whether home lies cyclically in (gap, next]: then it stays.
      const bool stays = gap < next ? (home > gap && home <= next) : (home > gap || home <= next);
      if (stays) continue;
      fSlots[gap] = fSlots[next];
      gap = next;
    }
    fSlots[gap] = kNone;
  }

  void Rehash(std::size_t capacity) {
    fSlots.assign(capacity, kNone);
    for (std::uint32_t at = 0; at < fKeys.size(); ++at) {
      std::size_t i = SlotOf(fKeys[at]);
      while (fSlots[i] != kNone) i = (i + 1) & Mask();
      fSlots[i] = at;
    }
  }

  std::vector<std::int64_t> fKeys;
  std::vector<TValue> fValues;
  std::vector<std::uint32_t> fSlots;
};

}  // namespace qel
