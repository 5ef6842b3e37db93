#include "ui/searchbox/SearchHistory.h"

#include <algorithm>
#include <utility>

#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "ui/searchbox/SearchRequest.h"

namespace qel {

TSearchHistory::TSearchHistory(std::shared_ptr<IRecentlyUsedStrings> store, TSearchHistoryHooks hooks)
    : fStore(std::move(store)), fHooks(std::move(hooks)) {}

bool TSearchHistory::IsInvalidPattern(std::string_view text) { return IsInvalidSearchPattern(text); }

bool TSearchHistory::IsClearEntry(std::string_view text) { return SameTextFolded(text, kClearHistoryEntry); }

bool TSearchHistory::Enabled() const { return !fHooks.IsEnabled || fHooks.IsEnabled(); }

int TSearchHistory::Limit() const { return fHooks.MaxEntries ? fHooks.MaxEntries() : fStore->GetMaxEntries(); }

std::vector<std::string>::iterator TSearchHistory::Find(std::string_view text) {
  // The same texts the store takes as one entry.
  return std::find_if(fItems.begin(), fItems.end(),
                      [&](const std::string& item) { return SameTextFolded(item, text); });
}

void TSearchHistory::Fill() {
  fItems.clear();
  if (!Enabled()) return;
  const auto enumerator = fStore->GetEnumerator();
  while (enumerator->MoveNext()) {
    std::string text = enumerator->GetCurrent();
    if (Find(text) == fItems.end()) fItems.push_back(std::move(text));
  }
  TrimToLimit();
}

void TSearchHistory::Add(std::string_view fieldText) {
  if (fHooks.IsTerminating && fHooks.IsTerminating()) return;
  if (!Enabled()) return;
  const std::string text = Trim(fieldText);
  if (IsInvalidPattern(text)) return;
  if (const auto found = Find(text); found != fItems.end()) {
    std::rotate(fItems.begin(), found, std::next(found));
  } else {
    // A full store drops its oldest text when it takes this one; the list
    // lets it go too so that both keep the same texts.
    if (fStore->Count() >= Limit()) {
      if (const auto oldest = Find(fStore->GetOldest()); oldest != fItems.end()) fItems.erase(oldest);
    }
    fItems.insert(fItems.begin(), text);
  }
  if (!IsClearEntry(text)) fStore->Add(text);
  TrimToLimit();
}

void TSearchHistory::TrimToLimit() {
  // Texts the store no longer holds (a lowered limit, a list the store never
  // saw) would otherwise make the list grow without bound.
  const auto limit = static_cast<std::size_t>(std::max(Limit(), 0));
  std::size_t kept = 0;
  std::erase_if(fItems, [&](const std::string& item) { return !IsClearEntry(item) && ++kept > limit; });
}

void TSearchHistory::AppendClearEntry() {
  if (!Enabled() || Find(kClearHistoryEntry) != fItems.end()) return;
  fItems.emplace_back(kClearHistoryEntry);
}

void TSearchHistory::RemoveClearEntry() {
  std::erase_if(fItems, [](const std::string& item) { return IsClearEntry(item); });
}

std::string TSearchHistory::Clear(std::string_view fieldText, std::string_view rememberedText) {
  const bool restore = Enabled() && IsClearEntry(fieldText);
  fItems.clear();
  fStore->Clear();
  return std::string(restore ? rememberedText : fieldText);
}

}  // namespace qel
