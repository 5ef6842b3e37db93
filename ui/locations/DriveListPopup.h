#pragma once
// The drop-down under the search-location strip: the full list of locations
// with check boxes, two buttons to add a location by browsing or by typing
// it in place, and a context menu that also imports paths from the
// clipboard or a text file, removes paths for good, copies the list and
// resets it to the mounted drives. It closes when it loses the focus (result
// mrNone) and on Escape (mrCancel); its list keeps rows, exclusions and
// ticks between showings.
//
// The list is made by a factory the owner passes, so the drive list can be
// handed in; what only the drive list knows (its exclude list, its defaults)
// is reached through TDriveListHooks, whose defaults work on any file list.

#include <functional>
#include <string>
#include <vector>

#include <QtCore/QPointer>

#include "core/paths/PathList.h"
#include "shell/controls/FileList.h"
#include "ui/kit/AutoHideForm.h"
#include "ui/kit/ListViewActions.h"

class QAction;
class QLineEdit;
class QMenu;
class QSizeGrip;
class QToolButton;

namespace qel {

// What the popup asks of its list beyond a plain file list.
struct TDriveListHooks {
  // Paths removed on purpose, kept out of the list by refreshes; null: the
  // popup's own list.
  std::function<TQelPathList&()> ExcludeList;
  // Shows the drives again after a reset; null: the list's FullRefresh.
  std::function<void()> RefreshDrives;
  // The path added ticked after a reset when it can be read ("/").
  std::string DefaultPath = "/";
};

// A pasted or typed text names one location only when it is one line of
// valid UTF-8 (at most 4096 bytes, no control characters) that reads as a
// path or an address: anything else is no path and is ignored.
[[nodiscard]] bool IsTypedLocation(const std::string& text);

// Adds the paths the clipboard names (its file list, else its text split
// into lines and tab-separated fields) that are existing folders and not
// yet rows, each taken out of the exclude list first; each added path goes
// to the callback. Without any names the user sees an error and -1 comes
// back; else the number of rows the list gained, which the user is told.
int ImportPathsFromClipboard(TQelCustomFileList& list, TQelPathList& excludeList, bool checked,
                             const std::function<void(const std::string&)>& onImported = {});

class TQelDriveListPopup : public TQelAutoHideForm {
 public:
  using TListFactory = std::function<TQelCustomFileList*(QWidget* parent)>;
  // The path text of a location the user chose; empty when cancelled.
  using TBrowseAction = std::function<std::string()>;

  explicit TQelDriveListPopup(QWidget* parent = nullptr, const TListFactory& factory = {},
                              TDriveListHooks hooks = {});

  [[nodiscard]] TQelCustomFileList& DriveList() const noexcept { return *fDriveList; }
  [[nodiscard]] TQelPathList& ExcludeList();
  [[nodiscard]] QMenu& ContextMenu() const noexcept { return *fContextMenu; }

  // The hint of the path being typed in place (examples of what may be typed).
  [[nodiscard]] const std::string& NewItemCaption() const noexcept { return fNewItemCaption; }
  void SetNewItemCaption(std::string value) { fNewItemCaption = std::move(value); }
  // Only local paths: the typing hint becomes "/" and the typing command no
  // longer offers network paths.
  [[nodiscard]] bool LocalPathsOnly() const noexcept { return fLocalPathsOnly; }
  void SetLocalPathsOnly(bool value);
  // Captions and hints of the commands in the current language.
  void Retranslate();
  // Restricted: no buttons.
  [[nodiscard]] bool Restricted() const noexcept { return fRestricted; }
  void SetRestricted(bool value);

  // How a location is chosen (the scan-target browser once it is there).
  void SetBrowseAction(TBrowseAction action) { fBrowseAction = std::move(action); }
  // How the file of paths is chosen; default an open dialog.
  void SetChooseImportFile(std::function<std::string()> chooser) { fChooseImportFile = std::move(chooser); }
  [[nodiscard]] const std::string& LastSelectedPath() const noexcept { return fLastSelectedPath; }
  void SetLastSelectedPath(std::string value) { fLastSelectedPath = std::move(value); }

  // ---- The commands.
  void BrowseForFolder();
  // Opens the in-place editor of a new row.
  void AddTypedPath();
  [[nodiscard]] QLineEdit& NewPathEdit() const noexcept { return *fNewPathEdit; }
  [[nodiscard]] bool IsEditing() const;
  // Adds the path ticked after taking it out of the exclude list; false when
  // the list refused it.
  bool AddPathChecked(const std::string& path);
  // Ctrl+V: a path or URL on the clipboard is added ticked; else nothing.
  void PasteFromClipboard();
  void ImportFromClipboard();
  // Adds the file's lines unticked; an unreadable file raises EFileNotFoundException.
  void ImportPathsFromFile(const std::string& fileName);
  void RemoveSelected();
  void ResetToDefault();

  // Raised for each path the popup deleted from the list.
  std::function<void(const std::string& path)> OnPathRemoved;

  QAction* RemoveFromDriveListAction;
  QAction* BrowseAndAddPathAction;
  QAction* AddUNCPathAction;
  QAction* ImportPathsFromClipboardAction;
  QAction* ImportPathstoDriveListAction;
  // Copies the list as the user sees it: a header line, then one tab-separated
  // line per row.
  TListViewCopy* DriveViewCopyAction;
  QAction* ResetToDefaultAction;

 protected:
  void changeEvent(QEvent* event) override;
  // A path still being typed when the popup closes counts, unless the popup
  // was cancelled; the popup is a window without focus again.
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CommitTypedPath();
  // Hides the editor of a typed path; the focus goes back where it was.
  void EndTyping();

  TQelCustomFileList* fDriveList;  // a child
  QWidget* fButtonPanel;           // a child
  QLineEdit* fNewPathEdit;         // a child; the in-place editor of a new row
  QMenu* fContextMenu;             // a child
  QPointer<QWidget> fFocusBeforeTyping;
  TDriveListHooks fHooks;
  TQelPathList fOwnExcludeList;
  TBrowseAction fBrowseAction;
  std::function<std::string()> fChooseImportFile;
  std::string fNewItemCaption;
  std::string fLastSelectedPath;
  bool fRestricted = false;
  bool fLocalPathsOnly = false;
};

}  // namespace qel
