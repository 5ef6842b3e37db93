/*
 * Joins a line edit and a square button into one control for a file or folder path. The edit's
 * text is the store of the path: Path reads it, SetPath writes it, and a change, typed or set,
 * reaches OnChange through textChanged. Events of the two children pass through eventFilter, which
 * calls the control's handlers and lets the child go on with the event. The button runs Browse,
 * which opens the folder or the file dialog according to the folder mode and hands an accepted
 * choice to SetPath.
 */
#include "shell/controls/PathEdit.h"

#include <algorithm>

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include "columns/SystemImageList.h"
#include "shell/SelectionList.h"
#include "shell/ShellUtilities.h"
#include "shell/controls/BrowseForFolder.h"
#include "shell/controls/ShellControlHelper.h"
#include "ui/kit/SystemImageList.h"

namespace qel {

namespace {

constexpr int kMinimumHeight = 20;

// Empty pieces are left out: "a||b" split at '|' gives a and b. When no separator is left, end is
// the text's size, and start = size + 1 ends the loop.
std::vector<std::string> SplitDroppingEmpty(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The part after the last "/"; empty for a text ending in one.
std::string FileNamePart(const std::string& text) {
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace

std::vector<TPathEditFileType> PathEditFileTypes(const std::string& fileFilter) {
  const std::vector<std::string> pieces = SplitDroppingEmpty(fileFilter, '|');
  std::vector<TPathEditFileType> types;
  // Pieces are taken in pairs of description and mask; a last one without a partner serves as
  // both. "Text|*.txt|*.log" gives Text with *.txt, and *.log with *.log.
  for (std::size_t i = 0; i < pieces.size(); i += 2)
    types.push_back({pieces[i], i + 1 < pieces.size() ? pieces[i + 1] : pieces[i]});
  return types;
}

// "Text|*.txt;*.md" becomes "Text (*.txt *.md)"; an empty filter gives an empty list.
QStringList PathEditNameFilters(const std::string& fileFilter) {
  QStringList filters;
  for (const TPathEditFileType& type : PathEditFileTypes(fileFilter)) {
    QStringList patterns;
    for (const std::string& pattern : SplitDroppingEmpty(type.Mask, ';')) patterns << QString::fromStdString(pattern);
    // The dialog reads the patterns from the last parentheses.
    filters << QString::fromStdString(type.Description) + " (" + patterns.join(u' ') + ")";
  }
  return filters;
}

TQelPathEdit::TQelPathEdit(QWidget* parent)
    : QWidget(parent), fEdit(new QLineEdit(this)), fButton(new QToolButton(this)) {
  setObjectName(QStringLiteral("PathEdit"));
  fEdit->setObjectName(QStringLiteral("PathEdit_Edit"));
  fButton->setObjectName(QStringLiteral("PathEdit_Button"));
  // Focus given to the control goes to the edit, so callers need not know the child.
  setFocusProxy(fEdit);
  const int editHeight = fEdit->sizeHint().height();
  const int height = editHeight <= kMinimumHeight ? kMinimumHeight : editHeight;
  resize(width(), height);
  fButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (QWidget* child : {static_cast<QWidget*>(fEdit), static_cast<QWidget*>(fButton)}) {
    child->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(child, &QWidget::customContextMenuRequested, this,
            [this, child](const QPoint& pos) { ShowMenu(*child, pos); });
    child->installEventFilter(this);
  }
  connect(fEdit, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange(*this);
  });
  connect(fButton, &QToolButton::clicked, this, [this] { Browse(); });
  UpdateButtonImage();
  UpdateAutoComplete();
  LayoutChildren();
}

std::string TQelPathEdit::Path() const { return fEdit->text().toStdString(); }

void TQelPathEdit::SetPath(const std::string& value) {
  const QString text = QString::fromStdString(value);
  if (text.compare(fEdit->text(), Qt::CaseInsensitive) == 0) return;
  // setText emits textChanged, so OnChange runs here, before the tooltip is settled.
  fEdit->setText(text);
  // The edit's width as laid out, also before the control was first shown.
  const QMargins margins = fEdit->textMargins() + fEdit->contentsMargins();
  const int room = EditWidth() - margins.left() - margins.right() - 4;
  // A path too long for the edit becomes the tooltip; otherwise the hint does. At 200 by 24 with
  // no margins the room is 200 - 24 - 1 - 4 = 171 pixels.
  fHintShowsPath = fontMetrics().horizontalAdvance(text) > room;
  setToolTip(fHintShowsPath ? text : fHint);
}

void TQelPathEdit::SetHint(const QString& value) {
  fHint = value;
  // While the tooltip shows a path, the new hint is just stored; the next path set that fits
  // brings it up.
  if (!fHintShowsPath) setToolTip(value);
}

void TQelPathEdit::SetFolderMode(const bool value) {
  if (value == fFolderMode) return;
  fFolderMode = value;
  UpdateAutoComplete();
}

void TQelPathEdit::UpdateAutoComplete() {
  using enum TQelShellAutoCompleteOption;
  (void)TShellControlWidgetHelper::EnableAutoComplete(
      *fEdit, AutoCompleteOption(acoFileSystem) | (fFolderMode ? AutoCompleteOption(acoFolderOnly) : 0u));
}

void TQelPathEdit::SetShowImage(const bool value) {
  fShowImage = value;
  UpdateButtonImage();
}

void TQelPathEdit::UpdateButtonImage() {
  if (fShowImage) {
    // Text and icon exclude each other: each branch empties what the other one sets.
    fButton->setText(QString());
    const int pixels = TQtSystemImageList::ScaledSmallPixels();
    fButton->setIconSize(QSize(pixels, pixels));
    fButton->setIcon(TQtSystemImageList::Icon(TQelSystemImageList::GetFolderIconNumber(true)));
    fButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
  } else {
    fButton->setIcon(QIcon());
    fButton->setText(QStringLiteral("..."));
    fButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
}

void TQelPathEdit::SetUseSystemFont(const bool value) {
  fUseSystemFont = value;
  if (value) TShellControlWidgetHelper::ApplyExplorerFont(*this);
}

bool TQelPathEdit::OpenDialogButtonEnabled() const { return fButton->isEnabled(); }

void TQelPathEdit::SetOpenDialogButtonEnabled(const bool value) { fButton->setEnabled(value); }

bool TQelPathEdit::IsValidPath() const {
  const std::string text = Path();
  return fFolderMode ? TQelSelectionList::IsFolder(text) : TQelSelectionList::IsFile(text);
}

bool TQelPathEdit::CheckFilter() const {
  const std::string text = Path();
  if (text.empty()) return false;
  const std::string name = FileNamePart(text);
  // A text ending in "/" has no name to match: it stands for a folder, which passes in folder mode
  // only.
  if (name.empty()) return fFolderMode;
  // No filter lets any name pass. With one, a single matching pattern of any type is enough: a.txt
  // passes "Text|*.txt;*.md|Logs|*.log" by its first pattern.
  if (fFileFilter.empty()) return true;
  for (const TPathEditFileType& type : PathEditFileTypes(fFileFilter))
    for (const std::string& pattern : SplitDroppingEmpty(type.Mask, ';'))
      if (MatchesWildcard(name, pattern)) return true;
  return false;
}

void TQelPathEdit::SetFocus() { fEdit->setFocus(); }

// The button is a square as high as the control, with one pixel between: 200 by 24 gives the edit
// 175 and puts the button at 176. The lower bound 0 covers a control too narrow for both. SetPath
// relies on the same sum, so a change here also moves the point where the tooltip shows the path.
int TQelPathEdit::EditWidth() const { return std::max(width() - height() - 1, 0); }

void TQelPathEdit::LayoutChildren() {
  const int side = height();
  fButton->setGeometry(width() - side, 0, side, side);
  fEdit->setGeometry(0, 0, EditWidth(), side);
}

void TQelPathEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutChildren();
}

void TQelPathEdit::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) LayoutChildren();
}

void TQelPathEdit::ShowMenu(QWidget& child, const QPoint& pos) {
  // The button uses its own menu if it has one, else the shared one. With neither, the edit shows
  // its standard menu and the button nothing.
  QMenu* menu = &child == fButton && fPopupMenuButton != nullptr ? fPopupMenuButton : fPopupMenu;
  if (menu != nullptr) {
    menu->popup(child.mapToGlobal(pos));
  } else if (&child == fEdit) {
    QMenu* standard = fEdit->createStandardContextMenu();
    // createStandardContextMenu hands over ownership and popup returns at once, so the menu has to
    // delete itself when it closes.
    standard->setAttribute(Qt::WA_DeleteOnClose);
    standard->popup(fEdit->mapToGlobal(pos));
  }
}

bool TQelPathEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != fEdit && watched != fButton) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto& key = static_cast<QKeyEvent&>(*event);
      if (OnKeyDown) OnKeyDown(*this, key);
      // Keys without text, such as the arrows, reach OnKeyDown but not OnKeyPress, which comes
      // second.
      if (OnKeyPress && !key.text().isEmpty()) OnKeyPress(*this, key);
      break;
    }
    case QEvent::KeyRelease:
      if (OnKeyUp) OnKeyUp(*this, static_cast<QKeyEvent&>(*event));
      break;
    case QEvent::MouseButtonRelease:
      if (watched == fEdit && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && OnClick) OnClick(*this);
      break;
    case QEvent::MouseButtonDblClick:
      if (watched == fEdit && OnDblClick) OnDblClick(*this);
      break;
    case QEvent::FocusOut: {
      // The completer's list takes the focus for a moment; the focus moving
      // between the edit and the button stays inside.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      const QCompleter* completer = fEdit->completer();
      if (reason == Qt::PopupFocusReason && completer != nullptr &&
          QApplication::activePopupWidget() == completer->popup())
        break;
      // Qt has already switched focusWidget() when FocusOut arrives, so it names the new holder;
      // null counts as leaving too.
      const QWidget* now = QApplication::focusWidget();
      if (now == fEdit || now == fButton) break;
      if (OnExit) OnExit(*this);
      break;
    }
    default:
      break;
  }
  // False lets the edit or the button handle the event as usual, after the handlers have seen it.
  return false;
}

void TQelPathEdit::Browse() {
  // The button counts as a click on the control first; then OnButtonClick may clear allowOpen to
  // keep the dialog shut, for example to set the path itself.
  if (OnClick) OnClick(*this);
  bool allowOpen = true;
  if (OnButtonClick) OnButtonClick(*this, allowOpen);
  if (!allowOpen) return;
  if (fFolderMode)
    BrowseForFolder();
  else
    BrowseForFile();
}

void TQelPathEdit::BrowseForFolder() {
  using enum TQelBrowseFlag;
  TQelBrowseForFolder browser;
  browser.SetOptions(TQelBrowseFlags{bfNewDialogStyle, bfFileSystemOnly, bfEditBox});
  const std::string start = fEdit->text().isEmpty() ? fInitialDialogPath : Path();
  if (!start.empty()) browser.SetPath(start);
  browser.SetDialogButtonCaption(fDialogButtonCaption);
  browser.SetTitle(fDialogTitle);
  browser.SetWindowTitle(fDialogTitle);
  browser.OnShow = OnDialog;
  // A cancelled dialog leaves the path as it was.
  if (browser.Execute(window())) SetPath(browser.Path());
}

void TQelPathEdit::BrowseForFile() {
  const std::string text = Path();
  std::string folder = fInitialDialogPath;
  if (!text.empty()) {
    const std::size_t slash = text.rfind('/');
    // The text's folder replaces the initial path: "/a/b.txt" starts in "/a", "/b.txt" in "/",
    // where the slash itself has to stay, and "b.txt" passes an empty folder.
    folder = slash == std::string::npos ? std::string() : text.substr(0, slash == 0 ? 1 : slash);
  }
  QFileDialog dialog(window(), QString::fromStdString(fDialogTitle), QString::fromStdString(folder));
  dialog.setObjectName(QStringLiteral("PathEditFileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QStringList filters = PathEditNameFilters(fFileFilter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!fDefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(fDefaultExt));
  if (!fDialogButtonCaption.empty())
    dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(fDialogButtonCaption));
  // Called last before exec, so a handler can still change what was set above.
  if (OnDialog) OnDialog(dialog);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    SetPath(dialog.selectedFiles().front().toStdString());
}

}  // namespace qel
