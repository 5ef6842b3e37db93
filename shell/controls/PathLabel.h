#pragma once
// A path shown as one line: the item's icon, optionally a check box in
// front, and the path (or its last name). A path wider than the label keeps
// its leading folders as far as they fit, then ".." and the delimiter and
// the name, else it is cut with "..."; the full path then becomes the hint,
// unless a hint was set before the label was first shown. The icon is first
// guessed from the extension and then looked up in the background; a double
// click opens the item.

#include <functional>
#include <memory>
#include <string>

#include <QtWidgets/QWidget>

#include "core/EnumTexts.h"
#include "core/threading/CancellationToken.h"
#include "shell/ItemIdListTypes.h"
#include "shell/controls/TextMeasurer.h"

class QCheckBox;
class QLabel;
class QMenu;

namespace qel {

class TQelImageFromImageList;
class TCustomImageList;
class TPathLabelViewers;
class TPathLabelLink;
class TQelShellLink;

// dtAuto shows the path as given; dtDisplayName its last name.
QEL_ENUM(TDisplayType, dtAuto, dtDisplayName);

// The text a label shows for a path.
[[nodiscard]] std::string PathLabelText(const std::string& path, TDisplayType displayType);
// The text a label shows for a resolved item: an address ending in "//"
// whole, another address its last part; else the path or the name in its
// folder.
[[nodiscard]] std::string PathLabelItemText(IItemIdList& item, TDisplayType displayType);

// The text shortened to a width: the leading folders that fit, ".." and the
// last delimiter, then the last name; when even that is too wide, cut and
// ended with "...".
[[nodiscard]] QString ShortenPathText(const QString& text, int width, const ITextMeasurer& measurer);

// What a label shows: the caption, its width with AutoSize, and whether it
// was shortened.
struct TPathLabelCaption {
  QString Text;
  int Width = 0;
  bool Shortened = false;
};
// The caption of a display text in a label of that width, with room kept
// for the icon and the check box; with autoSize the label takes the text's
// width within [minWidth, maxWidth] (maxWidth 0: none).
[[nodiscard]] TPathLabelCaption PathLabelCaption(const QString& displayText, int width, int iconSpace, bool autoSize,
                                                 int minWidth, int maxWidth, const ITextMeasurer& measurer);

class TQelPathLabel : public QWidget {
 public:
  using TOnCheckStateChanged = std::function<void(TQelPathLabel& sender)>;
  using TOnDblClick = std::function<void(QWidget& sender)>;

  explicit TQelPathLabel(QWidget* parent = nullptr);
  ~TQelPathLabel() override;

  [[nodiscard]] const std::string& GetPath() const noexcept { return fPath; }
  // Another spelling only in case or one trailing "/" changes nothing.
  void SetPath(const std::string& value);
  [[nodiscard]] const std::shared_ptr<IItemIdList>& ItemIdList() const noexcept { return fItemIdList; }
  void SetItemIdList(std::shared_ptr<IItemIdList> value);
  [[nodiscard]] bool GetChecked() const;
  // Does not raise OnCheckStateChanged.
  void SetChecked(bool value);
  [[nodiscard]] bool ShowCheckbox() const noexcept { return fShowCheckbox; }
  void SetShowCheckbox(bool value);
  [[nodiscard]] bool ShowIcon() const noexcept { return fShowIcon; }
  void SetShowIcon(bool value);
  // On: the label is as wide as its text (up to its maximum width).
  [[nodiscard]] bool AutoSize() const noexcept { return fAutoSize; }
  void SetAutoSize(bool value);
  [[nodiscard]] TDisplayType DisplayType() const noexcept { return fDisplayType; }
  void SetDisplayType(TDisplayType value);
  // On: a shortened path becomes the hint (unless one was set before the
  // label was first shown).
  [[nodiscard]] bool UsePathAsHint() const noexcept { return fUsePathAsHint; }
  void SetUsePathAsHint(bool value);
  [[nodiscard]] bool ExecuteOnDblClick() const noexcept { return fExecuteOnDblClick; }
  void SetExecuteOnDblClick(bool value) noexcept { fExecuteOnDblClick = value; }
  // The text shown before shortening.
  void SetDisplayPath(const QString& displayPath);
  // The text as shown now (shortened when it does not fit).
  [[nodiscard]] QString ShownText() const;
  [[nodiscard]] QCheckBox& CheckBox() const noexcept { return *fCheckBox; }
  // The icon; null while ShowIcon is off.
  [[nodiscard]] TQelImageFromImageList* Icon() const noexcept { return fImage; }
  // Shows the path again: the guessed icon at once, the real one and the
  // resolved item from the background.
  virtual void FullRefresh();
  // On: a right click (or the menu key) shows the shell's commands for the
  // path; off: the label's own menu, when it has one.
  [[nodiscard]] bool ShellContextMenu() const noexcept { return fShellContextMenu; }
  void SetShellContextMenu(bool value) noexcept { fShellContextMenu = value; }
  [[nodiscard]] QMenu* PopupMenu() const noexcept { return fPopupMenu; }
  // The menu is not owned; null: none.
  void SetPopupMenu(QMenu* menu) noexcept { fPopupMenu = menu; }

  // The label shows the file the linked controls focus; not owned.
  [[nodiscard]] TQelShellLink* ShellLink() const;
  void SetShellLink(TQelShellLink* value);

  [[nodiscard]] static const char* Version() noexcept { return "TQelPathLabel V1.0.0.1"; }

  TOnCheckStateChanged OnCheckStateChanged;
  // Before the item opens; the sender is the label or its icon.
  TOnDblClick OnDblClick;

  // ---- Results of the background look-ups (main thread).
  void IconResolved(int index);
  void ItemResolved(const std::shared_ptr<IItemIdList>& item);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The shell's menu of the path at a screen point; a path the shell cannot
  // make an item of shows nothing.
  virtual void ShowShellContextMenu(const QPoint& globalPos);
  // Opens the path with its default command.
  virtual void OpenItem();

 private:
  void TextsFromItem();
  void UpdateLayout();
  void UpdateCaption();
  void DoubleClicked(QWidget& sender);
  [[nodiscard]] int IconSize() const;

  QCheckBox* fCheckBox;  // a child
  QLabel* fText;         // a child
  TQelImageFromImageList* fImage = nullptr;  // a child while ShowIcon
  TCustomImageList* fSystemImageList = nullptr;  // a child, chosen at the first layout
  std::shared_ptr<TPathLabelViewers> fViewers;
  std::shared_ptr<TPathLabelLink> fLink;
  CancellationToken fCancellationToken;
  std::shared_ptr<IItemIdList> fItemIdList;
  std::string fPath;
  QString fDisplayPath;
  TDisplayType fDisplayType = TDisplayType::dtAuto;
  bool fShowCheckbox = false;
  bool fShowIcon = false;
  bool fAutoSize = false;
  bool fUsePathAsHint = true;
  bool fExecuteOnDblClick = true;
  // Decided when the label is first shown: no hint was set before.
  bool fFullPathAsHint = false;
  bool fShown = false;
  bool fSettingCheck = false;
  bool fShellContextMenu = true;
  QMenu* fPopupMenu = nullptr;
};

}  // namespace qel
