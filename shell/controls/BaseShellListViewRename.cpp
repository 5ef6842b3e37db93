// In-place renaming of the base shell list: the caption editor, the name
// selected without its extension, and the rename itself on a worker thread
// so the GUI thread never waits for the file system.
#include <filesystem>
#include <utility>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>

#include "core/MainThreadQueue.h"
#include "core/ShellErrors.h"
#include "core/threading/Future.h"
#include "shell/Paneview.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ShellControlHelper.h"
#include "shell/controls/ShellListModel.h"
#include "ui/kit/ExecuteLater.h"

namespace qel {

namespace {

struct TShellListRenameResult {
  bool Succeeded = false;
  // Read before the rename: the list may follow the rename's change
  // notification before the result arrives and already show the new path.
  std::string OldPath;
  std::shared_ptr<IItemIdList> Renamed;
};

}  // namespace

// Asked whenever a view wants an item's flags, so it looks at nothing that
// might need the file system; Edit ignores items without an item ID list.
bool TQelBaseShellListView::CanEdit(TQelCheckableListItem& /*item*/) { return true; }

std::string TQelBaseShellListView::GetItemCaption(TQelCheckableListItem& item) {
  const auto itemIdList = item.AbsoluteItemIdList();
  if (!itemIdList) return item.GetCaption();
  return std::filesystem::path(itemIdList->Path()).filename().string();
}

void TQelBaseShellListView::EditorOpened(QWidget* editor) {
  fEditor = qobject_cast<QLineEdit*>(editor);
  if (fEditor.isNull()) return;
  // After the editor has taken its text and selected all of it.
  QTimer::singleShot(10, this, [this] { SelectNameWithoutExtension(); });
}

void TQelBaseShellListView::SelectNameWithoutExtension() {
  if (fEditor.isNull() || SelectedItem() == nullptr) return;
  const qsizetype dot = fEditor->text().lastIndexOf(QLatin1Char('.'));
  // A name that starts with its only dot (".profile") is selected whole.
  if (dot >= 1) fEditor->setSelection(0, static_cast<int>(dot));
}

void TQelBaseShellListView::SetEditText(const std::string& text) {
  if (fEditor.isNull()) return;
  fEditor->setText(QString::fromStdString(text));
  fEditor->selectAll();
}

void TQelBaseShellListView::EditSelected() {
  auto* item = SelectedItem();
  if (item == nullptr) return;
  const int row = item->Index();
  CurrentView().setFocus();
  CurrentView().edit(fModel->index(row, 0));
  SetEditText(item->GetCaption());
}

void TQelBaseShellListView::Edit(TQelCheckableListItem& item, const std::string& newText) {
  if (newText.empty() || newText == item.GetCaption()) return;
  const auto itemIdList = item.AbsoluteItemIdList();
  if (!itemIdList) return;
  // Decided here, on the GUI thread: the control's extension setting.
  std::string newName = TShellControlWidgetHelper::PrepareForRename(GetItemCaption(item), newText, this);
  item.SetCaption(newText);
  const std::int64_t tag = item.Tag();
  const QPointer<TQelBaseShellListView> self(this);
  const auto copy = itemIdList;
  TFuture<bool>::CreateAndQueue([copy, newName, tag, self]() mutable {
    auto result = std::make_shared<TShellListRenameResult>();
    try {
      TPaneview navigator;
      navigator.SetShowErrorMessages(false);
      navigator.SetAbsoluteItemIdList(copy);
      result->OldPath = copy->Path();
      if (navigator.RenameObject(newName) == S_OK) {
        result->Succeeded = true;
        result->Renamed = navigator.GetAbsoluteItemIdList();
      }
    } catch (const EPaneviewError&) {
      result->Succeeded = false;
    } catch (const EInvalidOperation&) {
      result->Succeeded = false;
    }
    QueueToMainThread([self, tag, result] {
      if (!self.isNull()) self->RenameFinished(tag, result->Succeeded, result->OldPath, result->Renamed);
    });
    return result->Succeeded;
  });
}

void TQelBaseShellListView::RenameFinished(std::int64_t tag, bool succeeded, const std::string& oldPath,
                                           const std::shared_ptr<IItemIdList>& renamed) {
  auto* item = ItemOfTag(tag);
  if (item == nullptr) return;
  if (!succeeded || !renamed) {
    item->SetCaption(GetItemCaption(*item));
    fModel->ItemChanged(*item);
    QTimer::singleShot(100, this, [this] { EditSelected(); });
    return;
  }
  // The caption stays as typed: the control's own extension setting made it.
  item->SetAbsoluteItemIdList(renamed);
  item->ResetItem();
  fModel->ItemChanged(*item);
  DoOperation(TQelShellOperations{TQelShellOperation::sopRename}, {oldPath}, renamed->Path());
  DoSort();
}

}  // namespace qel
