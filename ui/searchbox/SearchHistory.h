#pragma once
// The history list of one search-box field: the entries the field's drop-down
// shows, newest first, kept in step with the field's stored history in the
// options. The list may carry one special last entry that, when chosen,
// empties both the list and the store. Widget-free: the field mirrors Items().

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/xml/RecentlyUsedStrings.h"

namespace qel {

// The special last entry of a history list; the asterisks are part of it.
inline constexpr std::string_view kClearHistoryEntry = "**CLEAR HISTORY**";

struct TSearchHistoryHooks {
  // The option HistoryEnabled.
  std::function<bool()> IsEnabled;
  // The option SearchHistoryPatternsCount: how many texts are kept.
  std::function<int()> MaxEntries;
  // While the application terminates the history takes nothing new.
  std::function<bool()> IsTerminating;
};

class TSearchHistory {
 public:
  TSearchHistory(std::shared_ptr<IRecentlyUsedStrings> store, TSearchHistoryHooks hooks);

  // True for texts never worth keeping or searching alone: empty or blank
  // after trimming, or made only of the characters '"', '/' and ';'.
  [[nodiscard]] static bool IsInvalidPattern(std::string_view text);
  // Whether text is the special entry, ignoring case.
  [[nodiscard]] static bool IsClearEntry(std::string_view text);

  // The list, top first.
  [[nodiscard]] const std::vector<std::string>& Items() const noexcept { return fItems; }

  // Refills the list from the store, newest first, each text once; empty
  // while the history is off.
  void Fill();
  // Keeps the field's text (trimmed): a new text goes on top (the oldest
  // stored one leaves the list when the store is full), a known one moves
  // to the top, and the store records it.
  void Add(std::string_view fieldText);
  // Before the drop-down opens: the special entry goes to the end.
  void AppendClearEntry();
  // On a key in the field: the special entry leaves the list.
  void RemoveClearEntry();
  // Empties the list and the store. Returns the text the field shows next:
  // rememberedText when the field shows the special entry, else fieldText.
  [[nodiscard]] std::string Clear(std::string_view fieldText, std::string_view rememberedText);

 private:
  [[nodiscard]] std::vector<std::string>::iterator Find(std::string_view text);
  [[nodiscard]] bool Enabled() const;
  [[nodiscard]] int Limit() const;
  void TrimToLimit();

  std::shared_ptr<IRecentlyUsedStrings> fStore;
  TSearchHistoryHooks fHooks;
  std::vector<std::string> fItems;
};

}  // namespace qel
