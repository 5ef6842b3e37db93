// Incremental search of the base shell list: typed characters select the
// next item, in the list's order, whose caption starts with them.
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ShellListModel.h"

namespace qel {

namespace {

bool ShellListCaptionMatches(const std::string& caption, const QString& value, bool prefix) {
  const QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  return prefix ? text.startsWith(value, Qt::CaseInsensitive) : text.compare(value, Qt::CaseInsensitive) == 0;
}

}  // namespace

TQelCheckableListItem* TQelBaseShellListView::FindCaption(int startIndex, const std::string& value, bool prefix,
                                                         bool inclusive, bool wrap) const {
  const QString wanted = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
  int start = inclusive ? startIndex - 1 : startIndex;
  start = std::clamp(start, -1, ItemCount() - 1);
  for (int i = start + 1; i < ItemCount(); ++i)
    if (ShellListCaptionMatches(Item(i).GetCaption(), wanted, prefix)) return &Item(i);
  if (wrap)
    for (int i = 0; i < start; ++i)
      if (ShellListCaptionMatches(Item(i).GetCaption(), wanted, prefix)) return &Item(i);
  return nullptr;
}

void TQelBaseShellListView::IncrementalSearch(const QString& typed) {
  if (typed.isEmpty() || ItemCount() == 0) return;
  // Characters typed within the keyboard interval continue the search text;
  // a continued text may still match the current item, a new one starts after it.
  const bool continued =
      fSearchClock.isValid() && fSearchClock.elapsed() < QApplication::keyboardInputInterval() && !fSearchText.isEmpty();
  fSearchText = continued ? fSearchText + typed : typed;
  fSearchClock.start();
  const int current = FocusedIndex();
  const std::string text = fSearchText.toStdString();
  auto* found = FindCaption(current, text, true, continued, true);
  // Typing one letter again steps through the items that start with it.
  if (found == nullptr && continued && fSearchText.size() > 1 && fSearchText.count(fSearchText.front()) ==
                                                                     fSearchText.size()) {
    found = FindCaption(current, fSearchText.left(1).toStdString(), true, false, true);
  }
  if (found == nullptr) return;
  const QModelIndex index = fModel->index(found->Index(), 0);
  CurrentView().selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  CurrentView().scrollTo(index);
}

}  // namespace qel
