#pragma once
// A path shown as one short label with a check box in front: the folder's
// name (or the whole path for a root or a URL), elided at the right when the
// label is narrower than its text, with the full path as its hint.

#include <functional>
#include <string>

#include <QtWidgets/QWidget>

#include "core/EnumTexts.h"

class QCheckBox;
class QLabel;
class QMenu;

namespace qel {

// dtAuto shows the path as given; dtDisplayName its last name.
QEL_ENUM(TDisplayType, dtAuto, dtDisplayName);

// The text a label shows for a path.
[[nodiscard]] std::string PathLabelText(const std::string& path, TDisplayType displayType);

class TQelPathLabel : public QWidget {
 public:
  using TOnCheckStateChanged = std::function<void(TQelPathLabel& sender)>;

  explicit TQelPathLabel(QWidget* parent = nullptr);

  [[nodiscard]] const std::string& GetPath() const noexcept { return fPath; }
  void SetPath(const std::string& value);
  [[nodiscard]] bool GetChecked() const;
  // Does not raise OnCheckStateChanged.
  void SetChecked(bool value);
  [[nodiscard]] bool ShowCheckbox() const noexcept { return fShowCheckbox; }
  void SetShowCheckbox(bool value);
  // On: the label is as wide as its text (up to its maximum width).
  [[nodiscard]] bool AutoSize() const noexcept { return fAutoSize; }
  void SetAutoSize(bool value);
  [[nodiscard]] TDisplayType DisplayType() const noexcept { return fDisplayType; }
  void SetDisplayType(TDisplayType value);
  // The text as shown now (elided when it does not fit).
  [[nodiscard]] QString ShownText() const;
  [[nodiscard]] QCheckBox& CheckBox() const noexcept { return *fCheckBox; }
  // Shows the path again as it is now.
  virtual void FullRefresh();
  // On: a right click (or the menu key) shows the shell's commands for the
  // path; off: the label's own menu, when it has one.
  [[nodiscard]] bool ShellContextMenu() const noexcept { return fShellContextMenu; }
  void SetShellContextMenu(bool value) noexcept { fShellContextMenu = value; }
  [[nodiscard]] QMenu* PopupMenu() const noexcept { return fPopupMenu; }
  // The menu is not owned; null: none.
  void SetPopupMenu(QMenu* menu) noexcept { fPopupMenu = menu; }

  TOnCheckStateChanged OnCheckStateChanged;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The shell's menu of the path at a screen point; a path the shell cannot
  // make an item of shows nothing.
  virtual void ShowShellContextMenu(const QPoint& globalPos);

 private:
  void UpdateText();

  QCheckBox* fCheckBox;  // a child
  QLabel* fText;         // a child
  std::string fPath;
  TDisplayType fDisplayType = TDisplayType::dtDisplayName;
  bool fShowCheckbox = true;
  bool fAutoSize = true;
  bool fSettingCheck = false;
  bool fShellContextMenu = true;
  QMenu* fPopupMenu = nullptr;
};

}  // namespace qel
