#pragma once
// Makes a widget a drop target for files: the paths of a dragged uri-list
// are collected into DroppedFiles while the drag is over the widget, and
// the events let the owner choose the effect. Local paths are taken as they
// are. Items of other places (smb://, sftp://) are, with UseTemporaryFiles
// and a fetcher, copied on drop into a private folder of this drag below a
// private folder of the component (mkdtemp, 0700, below the user's own
// temporary folder) on a worker; OnDrop then comes once they are there. The
// component's folder goes with the component. Only the last component of
// a remote name is used, and empty names, "." and ".." are refused, so a
// dropped name never reaches outside that folder.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "core/threading/CancellationToken.h"
#include "shell/DropEffects.h"

class QMimeData;

namespace qel {

// The last component of a remote item's name, the name its copy takes; empty
// for a name that must not be used (empty, "." or "..").
[[nodiscard]] std::string DroppedFileName(const std::string& url);

class TQelDropFiles : public QObject {
 public:
  using TQelDragDropEvent =
      std::function<void(TQelDropFiles& sender, Qt::KeyboardModifiers keyState, QPoint mousePos, TQelDropEffect& effect)>;
  // Copies a remote item (by URL) to a local file; raises on failure. Runs
  // on a worker thread.
  using TRemoteFetch = std::function<void(const std::string& url, const std::string& localPath)>;

  explicit TQelDropFiles(QObject* owner = nullptr);
  // Deletes the component's temporary folder with everything in it.
  ~TQelDropFiles() override;

  [[nodiscard]] QWidget* Control() const noexcept { return fControl; }
  void SetControl(QWidget* value);
  [[nodiscard]] bool Enabled() const noexcept { return fEnabled; }
  void SetEnabled(bool value);
  [[nodiscard]] bool UseTemporaryFiles() const noexcept { return fUseTemporaryFiles; }
  void SetUseTemporaryFiles(bool value) noexcept { fUseTemporaryFiles = value; }
  // By default smb:// items are copied through the SMB client; without a
  // fetch, remote items are not collected.
  void SetRemoteFetch(TRemoteFetch fetch) { fRemoteFetch = std::move(fetch); }
  // The paths of the dragged or dropped files.
  [[nodiscard]] const std::vector<std::string>& DroppedFiles() const noexcept { return fDroppedFiles; }
  // The copies made below the component's folder.
  [[nodiscard]] const std::vector<std::string>& TempFiles() const noexcept { return fTempFiles; }
  // The component's private folder; empty until a remote item came.
  [[nodiscard]] const std::string& TempFolder() const noexcept { return fTempBaseFolder; }
  // Whether a drop's copies are still being made.
  [[nodiscard]] bool Fetching() const noexcept { return fFetching; }

  [[nodiscard]] static const char* Version() noexcept { return "TQelDropFiles V1.0.0.1"; }

  TQelDragDropEvent OnDragEnter;
  TQelDragDropEvent OnDragOver;
  TQelDragDropEvent OnDrop;
  std::function<void(TQelDropFiles& sender)> OnDragLeave;
  // A remote item that could not be copied (on the main thread).
  std::function<void(const std::string& url, const std::string& error)> OnFetchError;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Register();
  void Revoke();
  // The paths of the data; remote items become their places in the drag's
  // folder, recorded in fRemoteItems.
  void CollectFiles(const QMimeData& data);
  void DragEnter(QDragEnterEvent& event);
  void DragMove(QDragMoveEvent& event);
  void Drop(QDropEvent& event);
  void FetchDone(std::vector<std::string> copies, const std::vector<std::pair<std::string, std::string>>& errors,
                 Qt::KeyboardModifiers keyState, QPoint mousePos);
  [[nodiscard]] std::string NewDragFolder();

  QPointer<QWidget> fControl;
  bool fEnabled = true;
  bool fUseTemporaryFiles = true;
  bool fFetching = false;
  TRemoteFetch fRemoteFetch;
  std::vector<std::string> fDroppedFiles;
  std::vector<std::string> fTempFiles;
  // URL and local path of each remote item of the current drag.
  std::vector<std::pair<std::string, std::string>> fRemoteItems;
  std::string fTempBaseFolder;
  std::string fTempDropTargetFolder;
  CancellationToken fCancellationToken;
};

}  // namespace qel
