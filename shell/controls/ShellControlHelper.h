#pragma once
// The members of TShellControlHelper that take a widget: Explorer's font
// and look on item views, row heights of trees, text metrics in a control's
// font, the owning window, shell auto-completion of edit fields by a
// completer over the file system, and the extension setting of a control.
// TShellControlWidgetHelper answers every other member of TShellControlHelper
// too, so the controls call one class.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QtCore/QSize>

#include "shell/ExplorerSettingsHelper.h"

class QLineEdit;
class QListView;
class QModelIndex;
class QTreeView;
class QWidget;

namespace qel {

// A control with an extension setting of its own (the shell list and tree):
// true shows them, false hides them, none follows the shell state.
class IShellControlExtensionSetting {
 public:
  virtual ~IShellControlExtensionSetting() = default;
  [[nodiscard]] virtual std::optional<bool> ShowsExtensions() const = 0;
};

// The name of the look a view has been given ("explorer" or
// "darkmode_explorer"); an empty or missing property is the plain look.
inline constexpr const char* kExplorerThemeProperty = "explorerTheme";

class TShellControlWidgetHelper : public TShellControlHelper {
 public:
  TShellControlWidgetHelper() = delete;

  static void ApplyExplorerFont(QWidget& control);
  using TShellControlHelper::ApplyExplorerFont;

  // With revoke, the view's Explorer look is taken back; else whole rows
  // are selected and the Explorer look (hot tracking) applied.
  static void ApplyExplorerStyle(QListView& listView, bool revoke);
  // With revoke, only the look is taken back. Else the look is the dark one
  // when dark mode is available and the tree's background is dark; root
  // decorations on, whole rows selected, and rows the larger of 20 scaled
  // pixels and the height of "Mg" in the tree's font, plus 4 (plus 2 before
  // Windows 10).
  static void ApplyExplorerStyle(QTreeView& treeView, bool revoke);
  // Every row of the tree nodeHeight high (scaled from 96 pixels per inch
  // first when scale is set); a row with an integral height is that many
  // times as high. The heights are kept by an item delegate of ours, which
  // becomes the tree's delegate (a tree with a delegate of its own can ask
  // GetTreeNodeHeight).
  static void SetTreeNodeHeight(QTreeView& treeView, int nodeHeight, bool scale);
  // The row of the node integralHeight rows high; nothing for a node that
  // is gone.
  static void SetNodeIntegralHeight(QTreeView& treeView, const QModelIndex& node, int integralHeight);
  // The tree's row height set by SetTreeNodeHeight; 0 when none was.
  [[nodiscard]] static int GetTreeNodeHeight(const QTreeView& treeView);

  // The text's extent in the control's font.
  [[nodiscard]] static QSize GetTextExtent(std::string_view text, const QWidget& control);
  [[nodiscard]] static int GetTextWidth(std::string_view text, const QWidget& control);
  using TShellControlHelper::GetTextExtent;
  using TShellControlHelper::GetTextWidth;

  // The window shell dialogs are owned by: the active window, else the
  // first visible top-level one; 0 when there is none or no application.
  [[nodiscard]] static std::uint64_t GetOwningWindowHandle();

  // Shell auto-completion on the edit: a completer over the file system
  // (folders only with acoFolderOnly) whose suggestion Tab accepts. An
  // empty set switches suggestions off. Sources that have no counterpart
  // here (URL history, the virtual namespace) complete nothing; false when
  // nothing of the set can be offered.
  static bool EnableAutoComplete(QLineEdit& edit, TQelShellAutoCompleteOptions options);

  // The control's own extension setting, else the shell state's.
  [[nodiscard]] static bool ControlShowsExtensions(const QWidget* control);
  [[nodiscard]] static std::string PrepareForRename(std::string_view oldName, std::string_view newName,
                                                    const QWidget* control);
  using TShellControlHelper::PrepareForRename;
};

}  // namespace qel
