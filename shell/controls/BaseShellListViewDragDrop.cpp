// The drop-target side of the base shell list: the dropped data is
// remembered while a drag is over the view, its local paths are read from
// the text/uri-list it carries, and items named by dropped files can be
// selected. Derived lists carry out the drop itself.
#include <algorithm>
#include <filesystem>

#include <QtCore/QMimeData>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QAbstractItemView>

#include "model/DragData.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ShellControlDragDrop.h"
#include "shell/controls/ShellListModel.h"

namespace qel {

namespace {

// Files x items beyond which dropped files are not looked for among the items.
constexpr std::int64_t kShellListMaxDropComparisons = 24'000'000;

// A drag without this format gives an empty array, not a failure, so DragEnter still accepts it
// and GetDroppedFiles then finds no paths.
QByteArray ShellListUriList(const QMimeData& data) { return data.data(QString::fromLatin1(kUriListMimeType)); }

// The one action a drop reports: none, or the first of copy, move and link allowed.
Qt::DropAction ShellListDropAction(std::uint32_t effect) {
  // The order of the list is the priority: an effect of copy and move together gives
  // Qt::CopyAction. The casts here and in HandleViewportEvent rely on the effect bits having the
  // same values as Qt's drop actions.
  for (const std::uint32_t single : {kDropEffectCopy, kDropEffectMove, kDropEffectLink})
    if ((effect & single) != 0) return static_cast<Qt::DropAction>(single);
  return Qt::IgnoreAction;
}

// Reduces a path to a key for comparing names: "/x/A.TXT" becomes "a.txt", and a path that ends in
// a slash becomes empty.
std::string ShellListFileName(const std::string& path) {
  return QString::fromStdString(std::filesystem::path(path).filename().string()).toCaseFolded().toStdString();
}

}  // namespace

bool TQelBaseShellListView::DragEnter(const QMimeData& data, std::uint32_t /*keyState*/, QPoint /*point*/,
                                      std::uint32_t& /*effect*/) {
  fDropUriList = ShellListUriList(data);
  fDragging = true;
  // The paths are parsed on demand, so those of an earlier drag must go, or GetDroppedFiles would
  // return them for this one.
  fDroppedFiles.clear();
  return true;
}

bool TQelBaseShellListView::DragOver(std::uint32_t keyState, QPoint /*point*/, std::uint32_t& /*effect*/) {
  fDropButton = keyState;
  return true;
}

// Ends the drag but keeps fDroppedFiles, so that SelectDroppedFiles can still use the paths after
// a drop.
void TQelBaseShellListView::DragLeave() {
  SetDropItem(nullptr);
  fDragging = false;
  fDropUriList.clear();
  fDropButton = 0;
}

bool TQelBaseShellListView::Drop(const QMimeData& /*data*/, std::uint32_t /*keyState*/, QPoint /*point*/,
                                 std::uint32_t& effect) {
  effect = kDropEffectNone;
  // Clears the URI list and the dragging flag. An override that needs the paths must call
  // GetDroppedFiles before it calls this method.
  DragLeave();
  return true;
}

void TQelBaseShellListView::SetDropItem(TQelCheckableListItem* item) {
  // The previous item is looked up before the tag is overwritten. Both rows are reported as
  // changed, so the old highlight goes when the new one appears. Tag 0 stands for no item.
  if (auto* previous = DropItem()) fModel->ItemChanged(*previous);
  fDropItemTag = item != nullptr ? item->Tag() : 0;
  if (item != nullptr) fModel->ItemChanged(*item);
}

TQelCheckableListItem* TQelBaseShellListView::DropItem() const {
  return fDropItemTag == 0 ? nullptr : ItemOfTag(fDropItemTag);
}

// Parses at the first call during a drag and answers from the stored result afterwards, even once
// the drag is over. The reference is to the member, which DragEnter and SelectDroppedFiles empty.
const std::vector<std::string>& TQelBaseShellListView::GetDroppedFiles() {
  if (fDroppedFiles.empty() && fDragging) {
    const std::string text(fDropUriList.constData(), static_cast<std::size_t>(fDropUriList.size()));
    fDroppedFiles = TDragData::FromUriList(text).Paths;
  }
  return fDroppedFiles;
}

void TQelBaseShellListView::SelectDroppedFiles() {
  if (fDroppedFiles.empty()) return;
  // Taking the paths out makes them usable once: a second call finds the member empty and returns.
  auto dropped = std::move(fDroppedFiles);
  fDroppedFiles.clear();
  if (static_cast<int>(dropped.size()) == ItemCount()) {
    CurrentView().selectAll();
    return;
  }
  // Multiplied in 64 bits so that the product cannot overflow an int. 6,000 files against 4,000
  // items is exactly the limit and is still searched.
  if (static_cast<std::int64_t>(dropped.size()) * ItemCount() > kShellListMaxDropComparisons) return;
  std::vector<std::string> names;
  names.reserve(dropped.size());
  for (const auto& path : dropped) names.push_back(ShellListFileName(path));
  for (int i = 0; i < ItemCount() && !names.empty(); ++i) {
    const auto found = std::ranges::find(names, ShellListFileName(Item(i).GetPath()));
    if (found == names.end()) continue;
    SetItemSelected(i, true);
    // A matched name is used up, so one dropped file selects at most one item, and the loop ends
    // early once no names are left.
    names.erase(found);
  }
}

// Returns true for the events it has dealt with itself; false leaves the event to the caller.
bool TQelBaseShellListView::HandleViewportEvent(QAbstractItemView& view, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      std::uint32_t effect = static_cast<std::uint32_t>(drag->possibleActions());
      if (drag->mimeData() != nullptr &&
          DragEnter(*drag->mimeData(), DragKeyStateOf(drag->buttons(), drag->modifiers()),
                    drag->position().toPoint(), effect)) {
        drag->setDropAction(ShellListDropAction(effect));
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      std::uint32_t effect = static_cast<std::uint32_t>(drag->possibleActions());
      DragOver(DragKeyStateOf(drag->buttons(), drag->modifiers()), drag->position().toPoint(), effect);
      drag->setDropAction(ShellListDropAction(effect));
      drag->accept();
      return true;
    }
    case QEvent::DragLeave:
      DragLeave();
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      std::uint32_t effect = static_cast<std::uint32_t>(drop->possibleActions());
      if (drop->mimeData() != nullptr)
        Drop(*drop->mimeData(), DragKeyStateOf(drop->buttons(), drop->modifiers()), drop->position().toPoint(),
             effect);
      // This is the action the drag's source gets back, so it must be set from the effect as Drop
      // left it, not from the actions offered.
      drop->setDropAction(ShellListDropAction(effect));
      drop->accept();
      return true;
    }
    case QEvent::ContextMenu: {
      const auto* menu = static_cast<QContextMenuEvent*>(event);
      ContextMenuAt(view, menu->pos(), menu->reason() == QContextMenuEvent::Keyboard);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace qel
