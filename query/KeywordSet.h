#pragma once
// The keys of one keyword table prepared for the lexer, which asks at every
// character of a growing token whether its text is a keyword or could still
// become one. A set is immutable once made. Its table publishes a new set
// with every change and keeps the earlier ones alive as long as itself, so a
// reader takes the current set with one atomic load and no lock: the tables
// are filled once and then only read, from any thread.

#include <atomic>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qel {

class TKeywordSet {
 public:
  explicit TKeywordSet(const std::vector<std::string>& keys);

  [[nodiscard]] bool Contains(std::string_view key) const;
  // Some key begins with the text or is the text.
  [[nodiscard]] bool HasKeyStartingWith(std::string_view text) const;
  // Every key is plain ASCII.
  [[nodiscard]] bool AllKeysAscii() const noexcept { return fAllKeysAscii; }

 private:
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  using TKeySet = std::unordered_set<std::string, THash, std::equal_to<>>;

  TKeySet fKeys;
  // Every key's every beginning, the key itself included.
  TKeySet fBeginnings;
  // The keys of one byte, which single characters are tested against most,
  // and the first bytes and greatest length of all keys, which rule out
  // most texts before they are hashed.
  std::array<bool, 256> fSingleByteKeys{};
  std::array<bool, 256> fFirstBytes{};
  // The keys of two bytes and the two-byte beginnings of all keys, as
  // sorted pairs of bytes: most tokens are known to be values by then.
  std::vector<std::uint16_t> fTwoByteKeys;
  std::vector<std::uint16_t> fTwoByteBeginnings;
  std::size_t fLongestKey = 0;
  bool fAllKeysAscii = true;
};

// Immutable values published one after another. Each stays alive as long
// as its holder, so a pointer that a reader took never dangles; the values
// change seldom (a keyword table is filled once).
template <class T>
class TPublished {
 public:
  [[nodiscard]] const T* Current() const noexcept { return fCurrent.load(std::memory_order_acquire); }
  // Under the writers' lock of the caller.
  const T& Publish(std::unique_ptr<const T> value) {
    fAll.push_back(std::move(value));
    fCurrent.store(fAll.back().get(), std::memory_order_release);
    return *fAll.back();
  }

 private:
  std::vector<std::unique_ptr<const T>> fAll;
  std::atomic<const T*> fCurrent{nullptr};
};

// The current set of a table and the writers' side of it.
class TPublishedKeywordSet {
 public:
  TPublishedKeywordSet();
  TPublishedKeywordSet(const TPublishedKeywordSet&) = delete;
  TPublishedKeywordSet& operator=(const TPublishedKeywordSet&) = delete;

  // The table's own change runs first, under the writers' lock; when it
  // raises, the keys stay as they were.
  void Add(const std::string& key, const std::function<void()>& tableChange);
  void Remove(const std::string& key, const std::function<void()>& tableChange);

  // A new set with every change: its address tells a set from the earlier ones.
  [[nodiscard]] const TKeywordSet& Current() const noexcept { return *fSets.Current(); }

 private:
  void Publish();

  std::mutex fWriteLock;
  std::vector<std::string> fKeys;
  TPublished<TKeywordSet> fSets;
};

}  // namespace qel
