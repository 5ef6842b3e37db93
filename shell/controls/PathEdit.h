#pragma once
// A one-line edit for a path with a square browse button at its right. The
// button opens the folder browser (folder mode) or a file-open dialog (file
// mode); the edit completes what is typed from the file system (folders only
// in folder mode). A path too wide for the edit becomes the hint; the hint
// set on the control comes back when the path fits again.

#include <functional>
#include <string>
#include <vector>

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QDialog;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QToolButton;

namespace qel {

// The file types of a filter text: pieces separated by "|" (empty ones
// dropped) read as pairs of a description and a mask; a last description
// without a mask is its own mask. A mask lists patterns separated by ";".
struct TPathEditFileType {
  std::string Description;
  std::string Mask;
};
[[nodiscard]] std::vector<TPathEditFileType> PathEditFileTypes(const std::string& fileFilter);
// The file types as name filters of a file dialog: "Description (p1 p2)".
[[nodiscard]] QStringList PathEditNameFilters(const std::string& fileFilter);

class TQelPathEdit : public QWidget {
 public:
  using TOnNotify = std::function<void(TQelPathEdit& sender)>;
  using TOnKey = std::function<void(TQelPathEdit& sender, QKeyEvent& event)>;
  // Raised before a dialog opens; allowOpen false keeps it closed.
  using TPathBrowserOpenEvent = std::function<void(TQelPathEdit& sender, bool& allowOpen)>;
  // Called with a dialog before it shows (tests answer it).
  using TOnDialog = std::function<void(QDialog& dialog)>;

  explicit TQelPathEdit(QWidget* parent = nullptr);

  [[nodiscard]] std::string Path() const;
  // Another spelling only in letter case changes nothing.
  void SetPath(const std::string& value);
  [[nodiscard]] const std::string& InitialDialogPath() const noexcept { return fInitialDialogPath; }
  void SetInitialDialogPath(std::string value) { fInitialDialogPath = std::move(value); }
  [[nodiscard]] bool FolderMode() const noexcept { return fFolderMode; }
  void SetFolderMode(bool value);
  [[nodiscard]] const std::string& DialogTitle() const noexcept { return fDialogTitle; }
  void SetDialogTitle(std::string value) { fDialogTitle = std::move(value); }
  [[nodiscard]] const std::string& FileFilter() const noexcept { return fFileFilter; }
  void SetFileFilter(std::string value) { fFileFilter = std::move(value); }
  [[nodiscard]] const std::string& DefaultExt() const noexcept { return fDefaultExt; }
  void SetDefaultExt(std::string value) { fDefaultExt = std::move(value); }
  [[nodiscard]] const std::string& DialogButtonCaption() const noexcept { return fDialogButtonCaption; }
  void SetDialogButtonCaption(std::string value) { fDialogButtonCaption = std::move(value); }
  [[nodiscard]] bool ShowImage() const noexcept { return fShowImage; }
  // On: the button shows the opened-folder icon; off: it reads "...".
  void SetShowImage(bool value);
  [[nodiscard]] bool UseSystemFont() const noexcept { return fUseSystemFont; }
  void SetUseSystemFont(bool value);
  [[nodiscard]] bool OpenDialogButtonEnabled() const;
  void SetOpenDialogButtonEnabled(bool value);
  // The hint shown while the path fits.
  [[nodiscard]] const QString& Hint() const noexcept { return fHint; }
  void SetHint(const QString& value);
  // The edit's menu (the button's too while it has none); not owned.
  [[nodiscard]] QMenu* PopupMenu() const noexcept { return fPopupMenu; }
  void SetPopupMenu(QMenu* menu) noexcept { fPopupMenu = menu; }
  [[nodiscard]] QMenu* PopupMenuButton() const noexcept { return fPopupMenuButton; }
  void SetPopupMenuButton(QMenu* menu) noexcept { fPopupMenuButton = menu; }

  // Folder mode: the text names an existing folder; file mode: a file.
  [[nodiscard]] bool IsValidPath() const;
  // Whether the text's file name fits FileFilter; a text ending in "/" fits
  // in folder mode only, an empty one never.
  [[nodiscard]] bool CheckFilter() const;
  // Focuses the edit.
  void SetFocus();
  // Raises OnClick and OnButtonClick, then shows the dialog of the mode.
  void Browse();

  [[nodiscard]] QLineEdit& Edit() const noexcept { return *fEdit; }
  [[nodiscard]] QToolButton& Button() const noexcept { return *fButton; }

  [[nodiscard]] static const char* Version() noexcept { return "TQelPathEdit V1.0.0.1"; }

  TOnNotify OnChange;
  TOnNotify OnClick;
  TOnNotify OnDblClick;
  // The focus left the edit and the button for another control or window.
  TOnNotify OnExit;
  TOnKey OnKeyDown;
  TOnKey OnKeyUp;
  // A key press that types text.
  TOnKey OnKeyPress;
  TPathBrowserOpenEvent OnButtonClick;
  TOnDialog OnDialog;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] int EditWidth() const;
  void LayoutChildren();
  void UpdateButtonImage();
  void UpdateAutoComplete();
  void ShowMenu(QWidget& child, const QPoint& pos);
  void BrowseForFolder();
  void BrowseForFile();

  QLineEdit* fEdit;      // a child
  QToolButton* fButton;  // a child
  QMenu* fPopupMenu = nullptr;
  QMenu* fPopupMenuButton = nullptr;
  std::string fInitialDialogPath;
  std::string fDialogTitle;
  std::string fFileFilter;
  std::string fDefaultExt;
  std::string fDialogButtonCaption;
  QString fHint;
  bool fFolderMode = false;
  bool fShowImage = true;
  bool fUseSystemFont = false;
  bool fHintShowsPath = false;
};

}  // namespace qel
