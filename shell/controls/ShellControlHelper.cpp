#include "shell/controls/ShellControlHelper.h"

#include <algorithm>

#include <QtCore/QAbstractProxyModel>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QPersistentModelIndex>
#include <QtGui/QFileSystemModel>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>

#include "shell/ShellVersion.h"

namespace qel {

namespace {

// Rows of a tree of one height, single rows of a multiple of it.
class TShellControlRowHeightDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  [[nodiscard]] int Height() const noexcept { return fHeight; }
  void SetHeight(const int height) noexcept { fHeight = height; }
  [[nodiscard]] bool HasIntegralHeights() const noexcept { return !fIntegral.isEmpty(); }
  void SetIntegralHeight(const QModelIndex& index, const int rows) {
    // Rows that are gone leave invalid keys behind.
    fIntegral.removeIf([](const auto& entry) { return !entry.key().isValid(); });
    if (rows <= 1)
      fIntegral.remove(QPersistentModelIndex(index));
    else
      fIntegral.insert(QPersistentModelIndex(index), rows);
  }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (fHeight > 0) size.setHeight(fHeight * fIntegral.value(QPersistentModelIndex(index), 1));
    return size;
  }

 private:
  int fHeight = 0;
  QHash<QPersistentModelIndex, int> fIntegral;
};

TShellControlRowHeightDelegate& ShellControlRowHeightDelegate(QTreeView& treeView) {
  if (auto* const delegate = dynamic_cast<TShellControlRowHeightDelegate*>(treeView.itemDelegate())) return *delegate;
  auto* const delegate = new TShellControlRowHeightDelegate(&treeView);
  treeView.setItemDelegate(delegate);
  return *delegate;
}

// The Explorer look of a view: its name as a property, and rows that light
// up under the mouse.
void ShellControlSetTheme(QAbstractItemView& view, const char* theme) {
  const bool on = theme != nullptr;
  view.setProperty(kExplorerThemeProperty, on ? QVariant(QString::fromLatin1(theme)) : QVariant());
  view.setMouseTracking(on);
  view.viewport()->setAttribute(Qt::WA_Hover, on);
  view.viewport()->update();
}

// Tab takes the highlighted suggestion (else the first) into the edit.
class TShellControlTabAcceptsSuggestion final : public QObject {
 public:
  TShellControlTabAcceptsSuggestion(QCompleter& completer, QLineEdit& edit)
      : QObject(&completer), fCompleter(completer), fEdit(edit) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Tab) return false;
    QAbstractItemView* const popup = fCompleter.popup();
    if (watched != popup || !popup->isVisible()) return false;
    const auto* const proxy = qobject_cast<const QAbstractProxyModel*>(fCompleter.completionModel());
    QModelIndex current = popup->currentIndex();
    if (!current.isValid()) current = fCompleter.completionModel()->index(0, fCompleter.completionColumn());
    if (proxy == nullptr || !current.isValid()) return false;
    fEdit.setText(fCompleter.pathFromIndex(proxy->mapToSource(current)));
    popup->hide();
    return true;
  }

 private:
  QCompleter& fCompleter;
  QLineEdit& fEdit;
};

}  // namespace

void TShellControlWidgetHelper::ApplyExplorerFont(QWidget& control) {
  QFont font = control.font();
  TShellControlHelper::ApplyExplorerFont(font);
  control.setFont(font);
}

void TShellControlWidgetHelper::ApplyExplorerStyle(QListView& listView, const bool revoke) {
  if (revoke) {
    ShellControlSetTheme(listView, nullptr);
    return;
  }
  listView.setSelectionBehavior(QAbstractItemView::SelectRows);
  ShellControlSetTheme(listView, "explorer");
}

void TShellControlWidgetHelper::ApplyExplorerStyle(QTreeView& treeView, const bool revoke) {
  if (revoke) {
    ShellControlSetTheme(treeView, nullptr);
    return;
  }
  const bool dark = IsDarkModeAvailable() && IsDarkBackground(treeView.palette().color(QPalette::Base));
  ShellControlSetTheme(treeView, dark ? "darkmode_explorer" : "explorer");
  treeView.setRootIsDecorated(true);
  treeView.setSelectionBehavior(QAbstractItemView::SelectRows);
  treeView.setAllColumnsShowFocus(true);
  const int textHeight = QFontMetrics(treeView.font()).size(Qt::TextSingleLine, QStringLiteral("Mg")).height();
  SetTreeNodeHeight(treeView, std::max(ScaledPixels(20), textHeight) + (IsWindows10OrLater() ? 4 : 2), false);
}

void TShellControlWidgetHelper::SetTreeNodeHeight(QTreeView& treeView, const int nodeHeight, const bool scale) {
  TShellControlRowHeightDelegate& delegate = ShellControlRowHeightDelegate(treeView);
  delegate.SetHeight(scale ? ScaledPixels(nodeHeight) : nodeHeight);
  treeView.setUniformRowHeights(!delegate.HasIntegralHeights());
  treeView.doItemsLayout();
}

void TShellControlWidgetHelper::SetNodeIntegralHeight(QTreeView& treeView, const QModelIndex& node,
                                                      const int integralHeight) {
  if (!node.isValid() || node.model() != treeView.model()) return;
  TShellControlRowHeightDelegate& delegate = ShellControlRowHeightDelegate(treeView);
  delegate.SetIntegralHeight(node, integralHeight);
  treeView.setUniformRowHeights(!delegate.HasIntegralHeights());
  treeView.doItemsLayout();
}

int TShellControlWidgetHelper::GetTreeNodeHeight(const QTreeView& treeView) {
  const auto* const delegate = dynamic_cast<const TShellControlRowHeightDelegate*>(treeView.itemDelegate());
  return delegate != nullptr ? delegate->Height() : 0;
}

QSize TShellControlWidgetHelper::GetTextExtent(const std::string_view text, const QWidget& control) {
  return TShellControlHelper::GetTextExtent(text, control.font());
}

int TShellControlWidgetHelper::GetTextWidth(const std::string_view text, const QWidget& control) {
  return GetTextExtent(text, control).width();
}

std::uint64_t TShellControlWidgetHelper::GetOwningWindowHandle() {
  if (QApplication::instance() == nullptr) return 0;
  QWidget* owner = QApplication::activeWindow();
  if (owner == nullptr) {
    const auto windows = QApplication::topLevelWidgets();
    const auto visible = std::ranges::find_if(windows, [](const QWidget* window) { return window->isVisible(); });
    if (visible != windows.end()) owner = *visible;
  }
  return owner != nullptr ? static_cast<std::uint64_t>(owner->winId()) : 0;
}

bool TShellControlWidgetHelper::EnableAutoComplete(QLineEdit& edit, const TQelShellAutoCompleteOptions options) {
  const std::uint32_t flags = AutoCompleteFlags(options);
  // The edit deletes a completer it owns when it is replaced.
  edit.setCompleter(nullptr);
  // Suggestions forced off: nothing to offer, and nothing failed.
  if ((flags & SHACF_AUTOSUGGEST_FORCE_OFF) != 0) return true;
  if ((flags & (SHACF_FILESYSTEM | SHACF_FILESYS_DIRS)) == 0) return false;

  auto* const completer = new QCompleter(&edit);
  auto* const model = new QFileSystemModel(completer);
  model->setFilter((flags & SHACF_FILESYS_DIRS) != 0 ? QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives
                                                      : QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
  completer->setModel(model);
  // The model reads a folder only when asked for it: it is asked for the
  // folder the text is in, read on its worker thread.
  QObject::connect(&edit, &QLineEdit::textChanged, completer, [model](const QString& text) {
    if (!text.startsWith(u'/')) return;
    const qsizetype slash = text.lastIndexOf(u'/');
    const QString folder = slash == 0 ? QStringLiteral("/") : text.left(slash);
    if (folder != model->rootPath()) model->setRootPath(folder);
  });
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setCaseSensitivity(Qt::CaseSensitive);
  edit.setCompleter(completer);
  if ((flags & SHACF_USETAB) != 0)
    completer->popup()->installEventFilter(new TShellControlTabAcceptsSuggestion(*completer, edit));
  return true;
}

bool TShellControlWidgetHelper::ControlShowsExtensions(const QWidget* control) {
  if (const auto* const setting = dynamic_cast<const IShellControlExtensionSetting*>(control))
    if (const std::optional<bool> shows = setting->ShowsExtensions()) return *shows;
  return ShellShowExtensions();
}

std::string TShellControlWidgetHelper::PrepareForRename(const std::string_view oldName, const std::string_view newName,
                                                        const QWidget* control) {
  return TShellControlHelper::PrepareForRename(oldName, newName, ControlShowsExtensions(control));
}

}  // namespace qel
