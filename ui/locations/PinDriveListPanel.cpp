/*
 * Extends the drive list panel with a column of pins, which puts pinned paths first when the list
 * is sorted by it. The context menu, a click in the column and PinItem all end in PinRow, which
 * tells the owner, updates the set of pinned paths and adds or drops the panel's entry. The pins
 * are no list content: an overlay on the viewport looks up the pinned state at each paint, so a
 * change to the set, the hovered row or the column's visibility has to update the overlay.
 */
#include "ui/locations/PinDriveListPanel.h"

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "core/Translate.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

constexpr std::int32_t kPinColumnPid = 0x50494E;
constexpr int kPinColumnWidth = 35;
constexpr int kPinOverlaySize = 16000;
// LanguageChanged finds the two menu entries by these tags, so they must differ from each other
// and from the tags of other entries.
constexpr int kPinPathTag = 101;
constexpr int kUnpinPathTag = 102;

// Draws the pins over the list's rows; mouse events pass through it.
class TPinDriveListOverlay final : public QWidget {
 public:
  TPinDriveListOverlay(QWidget* viewport, std::function<void(QPainter&)> paint)
      : QWidget(viewport), fPaint(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    fPaint(painter);
  }

 private:
  std::function<void(QPainter&)> fPaint;
};

void PinDriveListDrawPin(QPainter& painter, const QRect& cell, const QColor& color, bool filled) {
  // One painter serves all rows, so without save and restore the brush of a filled pin would also
  // fill the hollow one drawn after it.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // For a cell whose top is at 40 the head is centred at 46 and the needle runs from 49 to 56.
  const QPointF head(cell.left() + 9, cell.top() + 6);
  painter.setPen(QPen(color, 1.5));
  painter.drawLine(QPointF(head.x(), head.y() + 3), QPointF(head.x(), head.y() + 10));
  if (filled) painter.setBrush(color);
  painter.drawEllipse(head, 3.5, 3.5);
  painter.restore();
}

}  // namespace

// Negative puts path1 first. The pinned state decides before the text does: a pinned "/z" against
// an unpinned "/a" gives -1. Only paths of equal state are compared as text.
int ComparePinnedPaths(const std::string& path1, bool pinned1, const std::string& path2, bool pinned2) {
  if (pinned1 != pinned2) return pinned1 ? -1 : 1;
  return CompareTextLogical(path1, path2);
}

TQelPinDriveListPanel::TQelPinDriveListPanel(QWidget* parent, const TQelDriveListPopup::TListFactory& factory,
                                             TDriveListHooks hooks)
    : TQelDriveListPanel(parent, factory, std::move(hooks)), fPinColumnID(TShellColumns::CreateCustomId(kPinColumnPid)) {
  auto& menu = Popup()->ContextMenu();
  PinPath = new QAction(this);
  PinPath->setData(kPinPathTag);
  UnpinPath = new QAction(this);
  UnpinPath->setData(kUnpinPathTag);
  AddMenuItem(PinPath, 1);
  AddMenuItem(UnpinPath, 2);
  // Needs both entries in the menu, since it looks them up by tag. The qualified name states which
  // version runs: virtual calls do not reach further derived classes during construction.
  TQelPinDriveListPanel::LanguageChanged();
  QObject::connect(PinPath, &QAction::triggered, this, [this] { PinSelected(true); });
  QObject::connect(UnpinPath, &QAction::triggered, this, [this] { PinSelected(false); });
  QObject::connect(&menu, &QMenu::aboutToShow, this, [this] {
    // Runs before the owner's handler, so the owner sees the entries' visibility already set and
    // can still change it.
    UpdatePinMenu();
    if (OnDriveListContextPopup) OnDriveListContextPopup();
  });

  auto& list = DriveList();
  list.OnCreateColumns = [this](TQelBaseShellListView*) { CreatePinColumn(); };
  // The hook serves the list when it creates its columns later; this call covers the columns it
  // has now.
  CreatePinColumn();
  list.OnCompare = [this](TQelCustomFileList*, TQelFileListItem& item1, TQelFileListItem& item2, int sortColumn,
                          int& result) {
    // Other columns leave result untouched. The test for a negative sort column matters because
    // PinColumnIndex is negative too when there is no pin column, and the two would match.
    if (sortColumn < 0 || sortColumn != PinColumnIndex()) return;
    const std::string path1 = item1.GetPath();
    const std::string path2 = item2.GetPath();
    result = ComparePinnedPaths(path1, IsPinned(path1), path2, IsPinned(path2));
  };

  QWidget* viewport = list.ReportView().viewport();
  viewport->installEventFilter(this);
  // Without tracking, moves arrive only while a button is held, and the hollow pin would not
  // follow the pointer.
  viewport->setMouseTracking(true);
  fPinOverlay = new TPinDriveListOverlay(viewport, [this](QPainter& painter) {
    const int column = PinColumnIndex();
    if (column < 0 || !PinColumnVisible()) return;
    auto& view = DriveList().ReportView();
    // Only the rows the viewport shows are looked up; the rows run top down.
    const QRect shown = view.viewport()->rect();
    for (int row = 0; row < DriveList().ItemCount(); ++row) {
      const QRect cell = view.visualRect(view.model()->index(row, column));
      if (cell.isValid() && cell.top() > shown.bottom()) break;
      if (!cell.isValid() || !shown.intersects(cell)) continue;
      // Pinned comes first, so a pinned row keeps its filled pin under the pointer; the hollow one
      // appears only on an unpinned row.
      if (IsPinned(DriveList().GetFullPath(row)))
        PinDriveListDrawPin(painter, cell, palette().color(QPalette::Text), true);
      else if (row == fHotRow)
        PinDriveListDrawPin(painter, cell, palette().color(QPalette::Disabled, QPalette::Text), false);
    }
  });
  // Larger than any viewport (which clips it), so that it never has to
  // follow the viewport's size; scrolling moves it, so it goes back.
  fPinOverlay->setGeometry(0, 0, kPinOverlaySize, kPinOverlaySize);
  const auto follow = [this] {
    fPinOverlay->move(0, 0);
    fPinOverlay->update();
  };
  QObject::connect(list.ReportView().verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
  QObject::connect(list.ReportView().horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
  fPinOverlay->show();
}

void TQelPinDriveListPanel::LanguageChanged() {
  TQelDriveListPanel::LanguageChanged();
  const auto caption = [this](int tag, const char* text, const char* hint) {
    if (QAction* item = GetMenuItemByTag(tag)) {
      item->setText(QString::fromStdString(Translate(text)));
      item->setToolTip(QString::fromStdString(Translate(hint)));
    }
  };
  caption(kPinPathTag, "Pin to list", "Pin this path permanently to the list");
  caption(kUnpinPathTag, "Unpin from list", "Unpin this path from the list");
}

TQelPinDriveListPanel::~TQelPinDriveListPanel() {
  if (Popup() != nullptr) {
    // Both handlers capture this panel. The base class is destroyed after this class's members, so
    // a sort in between would otherwise read a set of pinned paths that is already gone.
    DriveList().OnCompare = nullptr;
    DriveList().OnCreateColumns = nullptr;
  }
}

void TQelPinDriveListPanel::CreatePinColumn() {
  auto& list = DriveList();
  if (list.Columns().IndexOf(fPinColumnID) >= 0) return;
  // An empty list gets its usual columns first, so that the pin does not end up as the only one.
  if (list.Columns().IsEmpty()) list.RestoreColumns();
  if (list.Columns().IsEmpty()) list.AddColumn(TShellColumns::Name(), "Name", 400);  // a list without columns of its own
  (void)list.AddColumn(fPinColumnID, "Pin", kPinColumnWidth);
}

int TQelPinDriveListPanel::PinColumnIndex() const { return DriveList().Columns().IndexOf(fPinColumnID); }

bool TQelPinDriveListPanel::PinColumnVisible() const {
  const int column = PinColumnIndex();
  return column >= 0 && !DriveList().ReportView().isColumnHidden(column);
}

void TQelPinDriveListPanel::SetPinColumnVisible(bool value) {
  const int column = PinColumnIndex();
  if (column >= 0) DriveList().ReportView().setColumnHidden(column, !value);
  fPinOverlay->update();
}

void TQelPinDriveListPanel::PinRow(int index, bool doPin) {
  if (index < 0 || index >= DriveList().ItemCount()) return;
  // Taken as a copy before anything changes, because unpinning can remove the row that index
  // refers to.
  const std::string path = DriveList().GetFullPath(index);
  if (OnPinPath) OnPinPath(path, doPin);
  if (doPin) {
    if (!fPinnedPaths.ContainsPath(path)) fPinnedPaths.Add(path);
    const bool checked = DriveList().FileItem(index).GetCheckState() == TQelSelectionState::ssChecked;
    (void)AddPathLabel(path, checked);
  } else {
    fPinnedPaths.Remove(path);
    // A checked row outlives its pin; an unchecked one was kept only by it and leaves the panel.
    // The path is out of the set by then.
    if (DriveList().FileItem(index).GetCheckState() == TQelSelectionState::ssUnChecked)
      TQelDriveListPanel::DeletePathFromPanel(path);
  }
  fPinOverlay->update();
  DriveList().ReportView().viewport()->update();
}

void TQelPinDriveListPanel::PinItem(const std::string& path, bool doPin, bool createIfNotExist) {
  auto& list = DriveList();
  TQelFileListItem* item = list.ReturnItemInList(path);
  if (item == nullptr && createIfNotExist) {
    // A path the list rejects is skipped quietly: item stays null, so PinRow and the owner's
    // callback do not run, and PinItems goes on with the next path.
    try {
      item = list.Add(path, false);
    } catch (const EArgumentException&) {
      item = nullptr;
    }
  }
  if (item != nullptr) PinRow(list.IndexOf(*item), doPin);
}

void TQelPinDriveListPanel::PinItems(const std::vector<std::string>& paths, bool doPin, bool createIfNotExist) {
  for (const auto& path : paths) PinItem(path, doPin, createIfNotExist);
}

void TQelPinDriveListPanel::DeletePathFromPanel(const std::string& path) {
  TQelDriveListPanel::DeletePathFromPanel(path);
  if (IsPinned(path)) PinItem(path, false, false);
}

void TQelPinDriveListPanel::PinSelected(bool doPin) {
  for (const int index : DriveList().SelectedIndexes()) PinRow(index, doPin);
}

// A mixed selection offers both entries, an empty one neither.
void TQelPinDriveListPanel::UpdatePinMenu() {
  bool anyPinned = false;
  bool anyUnpinned = false;
  for (const int index : DriveList().SelectedIndexes()) {
    if (IsPinned(DriveList().GetFullPath(index)))
      anyPinned = true;
    else
      anyUnpinned = true;
  }
  PinPath->setVisible(anyUnpinned);
  UnpinPath->setVisible(anyPinned);
}

bool TQelPinDriveListPanel::eventFilter(QObject* watched, QEvent* event) {
  if (Popup() != nullptr && watched == DriveList().ReportView().viewport()) {
    auto& view = DriveList().ReportView();
    if (event->type() == QEvent::MouseMove) {
      // Beside the rows indexAt gives row -1, which matches no row and so clears the hollow pin.
      const int row = view.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
      if (row != fHotRow) {
        fHotRow = row;
        fPinOverlay->update();
      }
    } else if (event->type() == QEvent::Leave) {
      fHotRow = -1;
      fPinOverlay->update();
    } else if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QModelIndex index = view.indexAt(mouse->position().toPoint());
      if (mouse->button() == Qt::LeftButton && index.isValid() && index.column() == PinColumnIndex()) {
        // The press selects the row as usual, then its pin toggles.
        const int row = index.row();
        DriveList().SetFocusedIndex(row);
        // The event is consumed below and the view does not see the press, so the selection is
        // made here. A row that is already selected keeps the whole selection, yet only the
        // clicked row's pin toggles.
        if (!DriveList().IsItemSelected(row)) {
          for (const int selected : DriveList().SelectedIndexes()) DriveList().SetItemSelected(selected, false);
          DriveList().SetItemSelected(row, true);
        }
        PinRow(row, !IsPinned(DriveList().GetFullPath(row)));
        return true;
      }
    }
  }
  return TQelDriveListPanel::eventFilter(watched, event);
}

}  // namespace qel
