/*
 * Drives an editable combo box of folders whose rows run parallel to fEntries, so row i and entry
 * i must be inserted and removed together. InsertItem shows a generic icon and queues a pool work
 * item for the real one; the answer comes back through the viewer with a tag, which is looked up
 * because rows may have moved meanwhile. The base class handles keys, pasting and the cancelled
 * state, then passes each key it did not consume to KeyHandled, where the folder combo opens,
 * restores or marks the text. SynchronizeText brings text and current row into line whenever focus
 * comes or goes.
 */
#include "shell/controls/FolderCombo.h"

#include <algorithm>

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

#include "core/paths/MountTable.h"
#include "core/paths/ShellPaths.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/QelItemIdList.h"
#include "shell/WorkItems.h"
#include "ui/kit/SystemImageList.h"

namespace qel {

// Work items hold this object weakly rather than the combo itself. The combo's destructor calls
// Detach, after which a late icon is dropped.
class TFolderComboViewer final : public IIconViewer {
 public:
  explicit TFolderComboViewer(TQelCustomFolderCombo& combo) : fCombo(&combo) {}
  void Detach() noexcept { fCombo = nullptr; }
  void SetIconIndex(int index, TQelIconType iconType, std::int64_t tag) override {
    if (fCombo != nullptr && iconType == TQelIconType::itNormal) fCombo->IconResolved(tag, index);
  }

 private:
  TQelCustomFolderCombo* fCombo;
};

// Trailing slashes are trimmed before comparing, but a lone "/" stays: "/data//" is looked up as
// "/data". Without a mount table only "/" counts as a root.
bool IsVolumeRootPath(std::string_view path) {
  std::string trimmed(path);
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const auto mounts = CurrentMountTable();
  if (mounts == nullptr) return trimmed == "/";
  return std::any_of(mounts->begin(), mounts->end(),
                     [&](const platform::TMountEntry& mount) { return mount.MountPoint == trimmed; });
}

// ---- TQelComboItem

TQelComboItem::TQelComboItem(std::shared_ptr<IItemIdList> itemIdList) : fItemIdList(std::move(itemIdList)) {}

// Cancels the icon request that was given this item's token, so removing a row also calls off its
// pending work.
TQelComboItem::~TQelComboItem() { fCancellationToken.Cancel(); }

std::string TQelComboItem::Path() const { return fItemIdList ? fItemIdList->DisplayPath() : fCaption; }

void TQelComboItem::SetPath(const std::string& path) { fItemIdList = TQelItemIdList::Parse(path); }

// Persistent items come first, then volume roots, then the rest, each group by path without regard
// to case. With "/" and "/data" as roots, "/apps" still sorts after "/data".
int TQelComboItem::CompareTo(const TQelComboItem& other, const std::function<bool(std::string_view)>& isVolumeRoot) const {
  if (Persistent != other.Persistent) return Persistent ? -1 : 1;
  const std::string left = Path();
  const std::string right = other.Path();
  const bool leftRoot = isVolumeRoot(left);
  const bool rightRoot = isVolumeRoot(right);
  if (leftRoot != rightRoot) return leftRoot ? -1 : 1;
  return QString::fromStdString(left).compare(QString::fromStdString(right), Qt::CaseInsensitive);
}

// ---- TQelCustomEditComboBox

TQelCustomEditComboBox::TQelCustomEditComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Enter must not let Qt add the typed text as a row, since such a row would have no entry in
  // fEntries.
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(24);
  // This signal reports choices by the user, not setCurrentIndex calls, so fLastSelectedIndex is
  // the row that Undo returns to.
  QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    fCancelled = false;
    fLastSelectedIndex = index;
  });
  QObject::connect(this, &QComboBox::editTextChanged, this, [this](const QString&) { fCancelled = false; });
}

void TQelCustomEditComboBox::SelectAll() {
  if (lineEdit() != nullptr) lineEdit()->selectAll();
}

void TQelCustomEditComboBox::Undo() {
  // With no row chosen yet, or an index past the end, only the line edit's own undo is left.
  if (fLastSelectedIndex < 0 || fLastSelectedIndex >= count()) {
    if (lineEdit() != nullptr) lineEdit()->undo();
    return;
  }
  setCurrentIndex(fLastSelectedIndex);
  setEditText(itemText(fLastSelectedIndex));
}

void TQelCustomEditComboBox::showPopup() {
  if (!hasFocus()) setFocus();
  QComboBox::showPopup();
  // Set last, as taking the focus can change the text and so clear the flag. It stays set until a
  // row is chosen or the text changes.
  fCancelled = true;
}

void TQelCustomEditComboBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Plain Up and Down are swallowed unless fCloseupScrollable is set; with Alt they pass, so
  // Alt+Down still opens the list.
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && !fCloseupScrollable && !(event->modifiers() & Qt::AltModifier)) {
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    // Copied files: the first one's path, not the list as text.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QList<QUrl> urls = data != nullptr ? data->urls() : QList<QUrl>();
    const auto first = std::find_if(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    if (first != urls.end()) {
      setEditText(first->toLocalFile());
      event->accept();
      return;
    }
  }
  const bool escape = key == Qt::Key_Escape;
  QComboBox::keyPressEvent(event);
  // Set after the base call, whose text changes clear the flag, and before KeyHandled, which tests
  // it.
  fCancelled = escape;
  KeyHandled(*event);
  // Undoing after Escape changes the text; the edit stays cancelled.
  fCancelled = escape;
}

void TQelCustomEditComboBox::KeyHandled(QKeyEvent& /*event*/) {}

// ---- TQelCustomFolderCombo

TQelCustomFolderCombo::TQelCustomFolderCombo(QWidget* parent)
    : TQelCustomEditComboBox(parent), fViewer(std::make_shared<TFolderComboViewer>(*this)) {
  setIconSize(QSize(16, 16));
  QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { fUseEditText = false; });
}

TQelCustomFolderCombo::~TQelCustomFolderCombo() {
  // Detached first, so that a viewer kept alive by a running work item no longer points to this
  // combo.
  fViewer->Detach();
  fEntries.clear();  // cancels the pending icons
}

// A negative index means the sorted place, or the end when unsorted; a larger one is clamped, so 9
// with three rows gives 3. A negative iconNumber has the icon looked up in the background. Returns
// the row used.
int TQelCustomFolderCombo::InsertItem(int index, int indent, std::shared_ptr<IItemIdList> itemIdList, int iconNumber,
                                      const QString& caption) {
  auto item = std::make_unique<TQelComboItem>(std::move(itemIdList));
  int position = count();
  if (index < 0 && fSorted) {
    const std::string path = item->Path();
    for (int i = 0; i < count(); ++i)
      if (fEntries[static_cast<std::size_t>(i)].Item->Path() > path) {
        // The first greater path marks the place: "/b" goes to row 1 between "/a" and "/c". Equal
        // paths land after those present, and capitals sort before small letters.
        position = i;
        break;
      }
  } else if (index >= 0) {
    position = std::min(index, count());
  }
  QString text = caption;
  if (text.isEmpty()) {
    const auto& pidl = item->ItemIdList();
    const std::string path = pidl ? pidl->Path() : std::string();
    text = QString::fromStdString(path.empty() && pidl ? pidl->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder)
                                                       : item->Path());
  }
  item->SetCaption(text.toStdString());
  const std::int64_t tag = fNextTag++;
  // Two blanks per indent level are part of the row's text, which is why IndexOfPath trims it.
  insertItem(position, QString(indent * 2, QLatin1Char(' ')) + text);
  TQelComboItem& entry = *item;
  fEntries.insert(fEntries.begin() + position, TEntry{std::move(item), tag});
  if (iconNumber >= 0) {
    setItemIcon(position, TQtSystemImageList::Icon(iconNumber));
  } else {
    setItemIcon(position, TQtSystemImageList::Icon(TQelSystemImageList::GetFolderIconNumber(false)));
    const std::shared_ptr<ICancellationIndicator> token = entry.Token().Token();
    auto workItem =
        entry.ItemIdList()
            ? New<TIconWorkItem>(entry.ItemIdList(), TQelIconTypes{TQelIconType::itNormal},
                                 std::weak_ptr<IIconViewer>(fViewer), tag, token)
            : New<TIconWorkItem>(entry.Path(), TQelIconTypes{TQelIconType::itNormal},
                                 std::weak_ptr<IIconViewer>(fViewer), tag, token);
    TWorkerThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
  }
  return position;
}

void TQelCustomFolderCombo::Delete(int index) {
  if (index < 0 || index >= count()) return;
  // Destroying the entry cancels its icon request; the row follows at once to keep both lists
  // aligned.
  fEntries.erase(fEntries.begin() + index);
  removeItem(index);
}

void TQelCustomFolderCombo::Clear() {
  // Runs from the end, so the indexes still to be deleted do not shift.
  for (int i = count() - 1; i >= 0; --i) Delete(i);
}

int TQelCustomFolderCombo::IndexOfPath(const std::string& fullPath) const {
  for (int i = 0; i < count(); ++i) {
    const TQelComboItem& item = *fEntries[static_cast<std::size_t>(i)].Item;
    const auto& pidl = item.ItemIdList();
    if (pidl && pidl->Depth() > 0 && IsSamePath(pidl->DisplayPath(), fullPath)) return i;
    // Catches rows whose item list gave no match: "/Home" finds an indented "/home".
    if (itemText(i).trimmed().compare(QString::fromStdString(fullPath), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

TQelComboItem* TQelCustomFolderCombo::GetQelComboItem(int index) const {
  if (index < 0 || index >= static_cast<int>(fEntries.size())) return nullptr;
  return fEntries[static_cast<std::size_t>(index)].Item.get();
}

bool TQelCustomFolderCombo::IsClosingUp() const {
  // True for the first 100 ms after hidePopup: at 99 ms yes, at 100 ms no.
  return std::chrono::steady_clock::now() - fLastCloseUp < std::chrono::milliseconds(100);
}

std::string TQelCustomFolderCombo::SelectedPath() const {
  const auto* item = GetQelComboItem(currentIndex());
  return item != nullptr && item->ItemIdList() ? item->ItemIdList()->DisplayPath() : std::string();
}

void TQelCustomFolderCombo::hidePopup() {
  fLastCloseUp = std::chrono::steady_clock::now();
  TQelCustomEditComboBox::hidePopup();
}

int TQelCustomFolderCombo::IndexOfTag(std::int64_t tag) const {
  for (std::size_t i = 0; i < fEntries.size(); ++i)
    if (fEntries[i].Tag == tag) return static_cast<int>(i);
  return -1;
}

void TQelCustomFolderCombo::IconResolved(std::int64_t tag, int index) {
  const int entry = IndexOfTag(tag);
  // The row may have been deleted since the request, and a negative index brings no icon; the
  // generic one then stays.
  if (entry < 0 || index < 0) return;
  setItemIcon(entry, TQtSystemImageList::Icon(index));
}

void TQelCustomFolderCombo::KeyHandled(QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    OpenPath(currentText().toStdString());
    // Once more with the text as it is then, when it names an entry.
    QTimer::singleShot(0, this, [this] {
      const std::string text = currentText().toStdString();
      if (IndexOfPath(text) != -1) OpenPath(text);
    });
    return;
  }
  // Tested before the text, because Escape carries a character too and would otherwise count as
  // typing. Arrow keys and the like have no text and leave fUseEditText alone.
  if (Cancelled()) {
    Undo();
    SynchronizeText();
  } else if (!event.text().isEmpty()) {
    fUseEditText = true;
  }
}

void TQelCustomFolderCombo::SynchronizeText() {
  QString text = currentText();
  if (text.isEmpty()) text = QString::fromStdString(SelectedPath());
  const int index = IndexOfPath(text.toStdString());
  if (index == -1) {
    // Clearing the current row also empties the edit, so the text saved above is put back
    // afterwards.
    setCurrentIndex(-1);
    setEditText(text);
  } else {
    setCurrentIndex(index);
    fUseEditText = false;
  }
}

void TQelCustomFolderCombo::focusInEvent(QFocusEvent* event) {
  TQelCustomEditComboBox::focusInEvent(event);
  SynchronizeText();
}

void TQelCustomFolderCombo::focusOutEvent(QFocusEvent* event) {
  TQelCustomEditComboBox::focusOutEvent(event);
  SynchronizeText();
}

}  // namespace qel
