/*
 * Lets a command find its list by focus and then stay with it. Both the state update and the
 * trigger pass the focused widget to UpdateTarget, which keeps the first view with rows in
 * fListView; after that the focus no longer matters until the list is destroyed or SetListView is
 * called. The work itself goes through the virtual ExecuteTarget.
 */
#include "ui/kit/ListViewActions.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "core/Translate.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/Clipboard.h"
#include "ui/kit/ListViewText.h"

namespace qel {

TListViewAction::TListViewAction(QObject* parent) : QAction(parent) {
  // Without a list to work on the command could do nothing.
  setEnabled(false);
  SetActionUpdateHandler(*this, [this](QAction&) { UpdateTarget(QApplication::focusWidget()); });
  connect(this, &QAction::triggered, this, [this] {
    // The remembered list may have gone since the last state update, so the target is looked up
    // again before it is used.
    UpdateTarget(QApplication::focusWidget());
    if (fListView) ExecuteTarget(fListView);
  });
}

QTreeView* TListViewAction::ListView() const noexcept { return fListView; }

void TListViewAction::SetListView(QTreeView* value) {
  fListView = value;
  // With a list this enables the action at once; after a null value nothing is found, so it is
  // disabled until an update meets a focused list with rows.
  UpdateTarget(nullptr);
}

bool TListViewAction::HandlesTarget(const QObject* target) { return qobject_cast<const QTreeView*>(target) != nullptr; }

void TListViewAction::UpdateTarget(QObject* target) {
  if (fListView) {
    setEnabled(true);
    return;
  }
  auto* const view = qobject_cast<QTreeView*>(target);
  const bool hasRows = view != nullptr && view->model() != nullptr && view->model()->rowCount(view->rootIndex()) > 0;
  setEnabled(hasRows);
  // An empty view is not kept, because a kept list enables the action whatever its row count.
  if (hasRows) fListView = view;
}

void TListViewAction::ExecuteTarget(QObject*) {}

TListViewExport::TListViewExport(QObject* parent) : TListViewAction(parent) {
  setText(QString::fromStdString(Translate("&Copy list to clipboard")));
  setToolTip(QString::fromStdString(Translate("Copy the contents of the list to the clipboard.")));
  setStatusTip(toolTip());
}

std::string TListViewExport::GetText() const {
  const QTreeView* const view = ListView();
  return view != nullptr ? ListViewToText(*view, fIncludeHeader, fSeparator, fQuote) : std::string();
}

void TListViewCopy::ExecuteTarget(QObject* target) {
  TListViewExport::ExecuteTarget(target);
  if (const auto clipboard = GetClipboardWithRetry(true)) TClipboardHelper::SetContent(*clipboard, GetText());
}

}  // namespace qel
