/*
 * Turns drag events on a watched widget into a list of local paths and tells the owner about them.
 * The event filter passes drag events to the handlers: entering collects the paths, moving picks
 * the effect, and dropping reports the list. A drop must follow an enter, because it works from
 * the lists the enter left behind. When remote items are among them, the drop is answered at once,
 * a worker makes the copies, and the owner hears of the drop after that.
 */
#include "shell/controls/DropFiles.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/ShellErrors.h"
#include "core/files/TemporaryFiles.h"
#include "core/threading/AsyncProcedure.h"
#include "platform/SmbClient.h"

namespace qel {

namespace {

Qt::DropAction DropFilesAction(TQelDropEffect effect) {
  switch (effect) {
    case TQelDropEffect::deCopy:
    case TQelDropEffect::deDefault:
      return Qt::CopyAction;
    case TQelDropEffect::deMove:
      return Qt::MoveAction;
    case TQelDropEffect::deLink:
      return Qt::LinkAction;
    case TQelDropEffect::deNone:
      break;
  }
  return Qt::IgnoreAction;
}

}  // namespace

std::string DroppedFileName(const std::string& url) {
  // path() decodes percent escapes, so the checks below see the name as it would be written:
  // "%2E%2E" is already ".." here and is refused.
  std::string path = QUrl(QString::fromStdString(url)).path().toStdString();
  while (!path.empty() && path.back() == '/') path.pop_back();
  // Backslashes separate too, so "a\..\evil.txt" gives "evil.txt".
  const auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  return name;
}

TQelDropFiles::TQelDropFiles(QObject* owner) : QObject(owner) {
  // smb:// items come through the program's SMB client, as the user's
  // guest or signed-in access of the share allows.
  fRemoteFetch = [](const std::string& url, const std::string& localPath) {
    // Items of other schemes are still collected during the drag; with this default fetch they
    // fail here after the drop and reach OnFetchError.
    if (!url.starts_with("smb://")) throw EPaneviewError(0, "No copy of " + url + " can be made here");
    platform::TSmbClient client;
    if (const std::uint32_t error = client.Download(url, localPath); error != 0)
      throw EPaneviewError(error, "Could not copy " + url);
  };
}

// Cancelling comes first, so that a worker still copying stops before its next item. A completion
// that runs later finds its QPointer cleared and does nothing.
TQelDropFiles::~TQelDropFiles() {
  fCancellationToken.Cancel();
  Revoke();
  if (!fTempBaseFolder.empty()) {
    // With the error_code overload a folder that cannot be removed does not throw out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(fTempBaseFolder, ignored);
  }
}

// The filter must leave the old widget before fControl changes, since Revoke works on fControl.
// While disabled, only the pointer changes and SetEnabled(true) registers later.
void TQelDropFiles::SetControl(QWidget* value) {
  if (fControl == value) return;
  if (fEnabled) Revoke();
  fControl = value;
  if (fEnabled) Register();
}

void TQelDropFiles::SetEnabled(bool value) {
  if (fEnabled == value) return;
  fEnabled = value;
  if (value)
    Register();
  else
    Revoke();
}

void TQelDropFiles::Register() {
  if (fControl == nullptr) return;
  // Qt sends drag events only to widgets that accept drops; without this the filter would see
  // none.
  fControl->setAcceptDrops(true);
  fControl->installEventFilter(this);
}

void TQelDropFiles::Revoke() {
  if (fControl == nullptr) return;
  fControl->removeEventFilter(this);
}

// Returning true consumes the event, so the widget's own drag handlers do not see it. While
// disabled, everything passes through.
bool TQelDropFiles::eventFilter(QObject* watched, QEvent* event) {
  if (watched != fControl || !fEnabled) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
      DragEnter(*static_cast<QDragEnterEvent*>(event));
      return true;
    case QEvent::DragMove:
      DragMove(*static_cast<QDragMoveEvent*>(event));
      return true;
    case QEvent::DragLeave:
      if (OnDragLeave) OnDragLeave(*this);
      return true;
    case QEvent::Drop:
      Drop(*static_cast<QDropEvent*>(event));
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

// mkdtemp replaces the X characters in place, so the pattern holds the real folder name
// afterwards. The base folder is remembered only on success; after a failure the next drag tries
// again.
std::string TQelDropFiles::NewDragFolder() {
  if (fTempBaseFolder.empty()) {
    std::string pattern = TTemporaryFiles::GetUserTempPath() + "drop-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
      throw EPaneviewError(0, "TQelDropFiles: Could not create temp directory \"" + pattern + "\"");
    fTempBaseFolder = pattern;
  }
  // One folder per drag, private as well.
  std::string pattern = fTempBaseFolder + "/drag-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw EPaneviewError(0, "TQelDropFiles: Could not create temp directory \"" + pattern + "\"");
  return pattern;
}

void TQelDropFiles::CollectFiles(const QMimeData& data) {
  fDroppedFiles.clear();
  fRemoteItems.clear();
  // Forgetting the folder gives the next remote item a new one. The folders of earlier drags stay
  // on disk until the component goes, so paths in fTempFiles are not overwritten by later drags.
  fTempDropTargetFolder.clear();
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) {
      const std::string path = url.toLocalFile().toStdString();
      if (!path.empty()) fDroppedFiles.push_back(path);
      continue;
    }
    if (!fUseTemporaryFiles || !fRemoteFetch) continue;
    const std::string text = url.toString().toStdString();
    const std::string name = DroppedFileName(text);
    if (name.empty()) continue;
    // Made with the first usable remote name, so a drag of local files alone creates nothing on
    // disk.
    if (fTempDropTargetFolder.empty()) fTempDropTargetFolder = NewDragFolder();
    const std::string local = fTempDropTargetFolder + "/" + name;
    // Two items of one name: the first keeps it.
    bool taken = false;
    // With a/x.txt and b/x.txt both items map to x.txt in the same folder; the second enters
    // neither list.
    for (const auto& [remote, path] : fRemoteItems) taken = taken || path == local;
    if (taken) continue;
    fRemoteItems.emplace_back(text, local);
    fDroppedFiles.push_back(local);
  }
}

void TQelDropFiles::DragEnter(QDragEnterEvent& event) {
  TQelDropEffect effect = TQelDropEffect::deNone;
  try {
    CollectFiles(*event.mimeData());
    if (fDroppedFiles.empty()) {
      event.ignore();
      return;
    }
    if (OnDragEnter) OnDragEnter(*this, event.modifiers(), event.position().toPoint(), effect);
  } catch (const std::exception&) {
    // Reached when the drag folder cannot be made or the handler throws. The exception must not
    // travel into Qt's event delivery, and the emptied lists offer no half-collected drag.
    fDroppedFiles.clear();
    fRemoteItems.clear();
    event.ignore();
    return;
  }
  // Accepted, so that the moves reach the component; the effect is the
  // handler's choice.
  event.setDropAction(DropFilesAction(effect));
  event.accept();
}

void TQelDropFiles::DragMove(QDragMoveEvent& event) {
  // Without a handler the drag is offered as a copy; a handler that sets deNone refuses this
  // position.
  TQelDropEffect effect = TQelDropEffect::deCopy;
  if (OnDragOver) OnDragOver(*this, event.modifiers(), event.position().toPoint(), effect);
  const Qt::DropAction action = DropFilesAction(effect);
  if (action == Qt::IgnoreAction) {
    event.ignore();
    return;
  }
  event.setDropAction(action);
  event.accept();
}

void TQelDropFiles::Drop(QDropEvent& event) {
  TQelDropEffect effect = TQelDropEffect::deNone;
  const Qt::KeyboardModifiers keyState = event.modifiers();
  const QPoint position = event.position().toPoint();
  // With local files only, the handler runs before the action is set, so its effect still decides
  // what the source is told. An effect left at deNone is answered as a copy.
  if (fRemoteItems.empty()) {
    if (OnDrop) OnDrop(*this, keyState, position, effect);
    const Qt::DropAction action = DropFilesAction(effect);
    event.setDropAction(action == Qt::IgnoreAction ? Qt::CopyAction : action);
    event.accept();
    return;
  }
  // Copies are made, so the source keeps its items: copy, never move.
  event.setDropAction(Qt::CopyAction);
  event.accept();
  fFetching = true;
  // The worker needs its own list, because a new drag may clear fRemoteItems while it is copying.
  auto items = fRemoteItems;
  std::vector<std::string> local;
  for (const auto& each : fDroppedFiles) {
    bool remote = false;
    for (const auto& [url, path] : items) remote = remote || path == each;
    if (!remote) local.push_back(each);
  }
  // Shared between the two lambdas: the worker fills them and the completion reads them.
  auto copies = std::make_shared<std::vector<std::string>>();
  auto errors = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
  const TRemoteFetch fetch = fRemoteFetch;
  const std::shared_ptr<ICancellationIndicator> token = fCancellationToken.Token();
  QPointer<TQelDropFiles> self(this);
  (void)TAsyncProcedure::CreateAndQueue(
      [items, fetch, copies, errors, token] {
        for (const auto& [url, path] : items) {
          if (token->IsCancellationRequested()) return;
          try {
            fetch(url, path);
            copies->push_back(path);
          } catch (const std::exception& error) {
            // A failed item is noted and the loop goes on, so the others are still copied.
            errors->emplace_back(url, error.what());
          }
        }
      },
      token,
      [self, local, copies, errors, keyState, position] {
        if (self == nullptr) return;
        std::vector<std::string> all = local;
        // Local files come first and the finished copies after them, so the order can differ from
        // that of the drag.
        all.insert(all.end(), copies->begin(), copies->end());
        self->FetchDone(std::move(all), *errors, keyState, position);
      });
  (void)effect;
}

void TQelDropFiles::FetchDone(std::vector<std::string> copies,
                              const std::vector<std::pair<std::string, std::string>>& errors,
                              Qt::KeyboardModifiers keyState, QPoint mousePos) {
  fFetching = false;
  // Must run before the list is moved away below. The slash in the prefix keeps a sibling folder
  // whose name merely begins the same from matching.
  for (const auto& each : copies)
    if (each.starts_with(fTempBaseFolder + "/")) fTempFiles.push_back(each);
  fDroppedFiles = std::move(copies);
  for (const auto& [url, error] : errors)
    if (OnFetchError) OnFetchError(url, error);
  // The source was already answered in Drop, so what the handler writes here no longer reaches it.
  TQelDropEffect effect = TQelDropEffect::deCopy;
  if (OnDrop) OnDrop(*this, keyState, mousePos, effect);
}

}  // namespace qel
