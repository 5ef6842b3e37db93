#include "query/KeywordSet.h"

#include <algorithm>

namespace qel {

TKeywordSet::TKeywordSet(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    fKeys.insert(key);
    for (std::size_t length = 0; length <= key.size(); ++length) fBeginnings.insert(key.substr(0, length));
    if (key.size() == 1) fSingleByteKeys.set(static_cast<unsigned char>(key.front()));
    if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      fAllKeysAscii = false;
  }
}

bool TKeywordSet::Contains(std::string_view key) const {
  if (key.size() == 1) return fSingleByteKeys.test(static_cast<unsigned char>(key.front()));
  return fKeys.find(key) != fKeys.end();
}

bool TKeywordSet::HasKeyStartingWith(std::string_view text) const { return fBeginnings.find(text) != fBeginnings.end(); }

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
  std::erase(fKeys, key);
  Publish();
}

void TPublishedKeywordSet::Publish() {
  fPublished.push_back(std::make_unique<const TKeywordSet>(fKeys));
  fCurrent.store(fPublished.back().get(), std::memory_order_release);
}

}  // namespace qel
