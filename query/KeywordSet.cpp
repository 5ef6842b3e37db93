/*
 * Prepares a table's keys for two questions, whether a text is a key and whether a key begins with
 * it, and publishes a fresh set after each change. Look-ups try the cheap tests on length, first
 * byte and byte pairs before they hash. Writers take turns under one lock, while readers only load
 * the current pointer.
 */
#include "query/KeywordSet.h"

#include <algorithm>

namespace qel {
namespace {

// Needs at least two bytes. ">=" gives 0x3E3D; the unsigned casts keep bytes from 0x80 up from
// sign-extending into the other half.
std::uint16_t KeywordBytePair(std::string_view text) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]));
}

// Binary search needs the order; repeats arise when keys share their first two bytes.
void SortKeywordBytePairs(std::vector<std::uint16_t>& pairs) {
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

}  // namespace

TKeywordSet::TKeywordSet(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    fKeys.insert(key);
    // Length 0 is included, so the empty text begins some key as soon as there is one.
    for (std::size_t length = 0; length <= key.size(); ++length) fBeginnings.insert(key.substr(0, length));
    if (key.size() == 1) fSingleByteKeys[static_cast<unsigned char>(key.front())] = true;
    if (!key.empty()) fFirstBytes[static_cast<unsigned char>(key.front())] = true;
    fLongestKey = std::max(fLongestKey, key.size());
    if (key.size() == 2) fTwoByteKeys.push_back(KeywordBytePair(key));
    if (key.size() >= 2) fTwoByteBeginnings.push_back(KeywordBytePair(key));
    if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      fAllKeysAscii = false;
  }
  SortKeywordBytePairs(fTwoByteKeys);
  SortKeywordBytePairs(fTwoByteBeginnings);
}

bool TKeywordSet::Contains(std::string_view key) const {
  if (key.size() == 1) return fSingleByteKeys[static_cast<unsigned char>(key.front())];
  if (key.size() > fLongestKey || (!key.empty() && !fFirstBytes[static_cast<unsigned char>(key.front())]))
    return false;
  if (key.size() == 2) return std::binary_search(fTwoByteKeys.begin(), fTwoByteKeys.end(), KeywordBytePair(key));
  return fKeys.find(key) != fKeys.end();
}

bool TKeywordSet::HasKeyStartingWith(std::string_view text) const {
  if (text.size() > fLongestKey || (!text.empty() && !fFirstBytes[static_cast<unsigned char>(text.front())]))
    return false;
  // The first-byte test above has already proved that a key starts with this byte.
  if (text.size() == 1) return true;
  if (text.size() == 2)
    return std::binary_search(fTwoByteBeginnings.begin(), fTwoByteBeginnings.end(), KeywordBytePair(text));
  return fBeginnings.find(text) != fBeginnings.end();
}

// An empty set is published at once because Current() dereferences the pointer without a test.
TPublishedKeywordSet::TPublishedKeywordSet() { Publish(); }

void TPublishedKeywordSet::Add(const std::string& key, const std::function<void()>& tableChange) {
  const std::lock_guard lock(fWriteLock);
  tableChange();
  fKeys.push_back(key);
  Publish();
}

void TPublishedKeywordSet::Remove(const std::string& key, const std::function<void()>& tableChange) {
  const std::lock_guard lock(fWriteLock);
  tableChange();
  // Removes every copy, as a key added twice is listed twice.
  std::erase(fKeys, key);
  Publish();
}

// Rebuilds the set from all keys, so callers other than the constructor must hold the write lock.
void TPublishedKeywordSet::Publish() { (void)fSets.Publish(std::make_unique<const TKeywordSet>(fKeys)); }

}  // namespace qel
