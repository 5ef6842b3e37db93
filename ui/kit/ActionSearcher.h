#pragma once
// The command search: a searcher holds the ordered entries of a window's
// actions and controls (or whatever a derived searcher adds) and answers a
// query with the entries that match it. There is no ranking: an entry matches
// or not, and the answer keeps the order of the entries. Main thread only;
// matching runs the entries' update handlers.
//
//   auto* searcher = new TActionSearcher(&form);
//   searcher->RegisterActions(form, [](QWidget* control) { if (control) control->setFocus(); });
//   for (const auto& item : searcher->GetMatchingItems("open")) ...

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QObject>

#include "ui/kit/ActionSearcherItems.h"

class QWidget;

namespace qel {

using TActionSearcherItems = std::vector<std::shared_ptr<IActionSearcherItem>>;

class TActionSearcher : public QObject {
 public:
  explicit TActionSearcher(QObject* owner = nullptr) : QObject(owner) {}

  // Appends an entry per action among the list's children, in child order.
  // An action that nothing handles (no receiver of triggered or toggled) is
  // left out unless its "disableIfNoHandler" property is false: it would
  // only be a caption.
  void RegisterActions(const QObject& actionList);
  // Appends the entries of the window's action lists (its children that are
  // neither widgets nor actions), only while the window is shown, then those
  // of its check boxes, radio buttons, tab pages and labels with a buddy,
  // parents before children. Not walked: the inside of hidden panels and
  // group boxes, of navigation areas and of the pinned drive list.
  // Registering twice adds every entry twice.
  void RegisterActions(QWidget& form, const TExecuteItemProcedure& proc);

  // The visible entries whose caption or category contains the query
  // (locale lower case, one plain substring); when these are fewer than
  // three, hints are searched too. An empty query matches every entry.
  [[nodiscard]] TActionSearcherItems GetMatchingItems(const std::string& query) const;

  [[nodiscard]] const TActionSearcherItems& Items() const noexcept { return fItems; }

 protected:
  // Derived searchers fill and sort the entries themselves.
  [[nodiscard]] TActionSearcherItems& MutableItems() noexcept { return fItems; }

 private:
  [[nodiscard]] TActionSearcherItems MatchItems(const std::string& query, bool withHints) const;
  void RegisterControls(QWidget& form, const TExecuteItemProcedure& proc);

  TActionSearcherItems fItems;
};

// The dynamic property that, set to false, keeps an action without handler
// in the search.
inline constexpr const char* kDisableIfNoHandlerProperty = "disableIfNoHandler";

// Whether the walk descends into the control's children.
[[nodiscard]] bool IsSearchedContainer(const QWidget& control);

}  // namespace qel
