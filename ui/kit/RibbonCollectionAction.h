#pragma once
// A gallery command of the ribbon (visible columns, sort column, file types,
// themes, languages): a QAction whose menu() holds the gallery's checkable
// item actions, grouped under their categories as menu sections in the order
// the categories first appear. The ribbon shows that menu. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include <QtGui/QAction>

class QMenu;

namespace qel {

class TQelRibbonCollectionAction : public QAction {
 public:
  explicit TQelRibbonCollectionAction(QObject* parent = nullptr);
  ~TQelRibbonCollectionAction() override;
  TQelRibbonCollectionAction(const TQelRibbonCollectionAction&) = delete;
  TQelRibbonCollectionAction& operator=(const TQelRibbonCollectionAction&) = delete;

  // Adds a checkable item at the end of its category (an empty category: the
  // items before the first section). The item is a child of this action.
  QAction& AddItem(const QString& text, const QString& category = {});
  // The items in the order the menu shows them.
  [[nodiscard]] std::vector<QAction*> Items() const;
  // Removes every item and section.
  void ClearItems();

  // At most one item checked (a choice such as the sort column or the theme);
  // off by default (a set such as the visible columns).
  void SetExclusive(bool exclusive);

  // The gallery is open on screen now; its items should not be rebuilt then.
  [[nodiscard]] bool IsCurrentlyDisplayed() const;

 private:
  std::unique_ptr<QMenu> fMenu;
  bool fExclusive = false;
};

}  // namespace qel
