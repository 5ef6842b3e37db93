/*
 * Takes a preview handler from the service locator through creation, initialization, display and
 * unloading. Load makes the panel, then either runs these steps at once on the calling thread or
 * starts a detached thread, whose Execute creates and initializes the handler and queues the
 * widget work to the main thread. The thread then sleeps until a resize or the termination wakes
 * it, and its last act is to queue DoUnload. In this mode Resize and Unload speak to the thread
 * through two flags under fLock, and queued steps hold a shared pointer to the host.
 */
#include "ui/preview/ShellPreviewHandlerHost.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <QtWidgets/QWidget>

#include "core/MainThreadQueue.h"
#include "core/logging/DebugLog.h"
#include "core/text/Format.h"
#include "options/locator/ServiceLocator.h"
#include "shell/ItemIdList.h"
#include "ui/preview/FilePreview.h"
#include "ui/preview/PreviewRegistry.h"

namespace qel {
namespace {

// A thread id has no conversion to a string but can be written to a stream. The text tells in the
// log which thread ran Initialize, since that depends on fForceGuiThread.
std::string ThreadText() {
  std::ostringstream text;
  text << std::this_thread::get_id();
  return text.str();
}

// Asked for failed steps alone. A failed unloading has an empty text, so the listener has just the
// false result to go by.
const char* FailureText(TPreviewState state) {
  switch (state) {
    case TPreviewState::psCreated:
      return "Creation of PreviewHandler failed";
    case TPreviewState::psLoaded:
      return "Initialization of PreviewHandler failed";
    case TPreviewState::psPreview:
      return "Preview of PreviewHandler failed.";
    case TPreviewState::psUnload:
      break;
  }
  return "";
}

}  // namespace

TCommonPreviewHandler::TCommonPreviewHandler(TQelFilePreview& host, bool forceGuiThread)
    : TBasePreviewHandler(host), fHost(&host), fForceGuiThread(forceGuiThread) {}

// The last reference may be dropped by the host's thread, so the panel is not deleted here but by
// its own thread's event loop. The pointer is null once DoUnload has run or the panel was
// destroyed elsewhere.
TCommonPreviewHandler::~TCommonPreviewHandler() {
  if (fPanel) fPanel->deleteLater();
}

bool TCommonPreviewHandler::Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) {
  TBasePreviewHandler::Load(absolutePidl, previewHandlerGuid);
  // The class id text and the path are written before the thread starts and not changed by it, so
  // the thread reads them without a lock.
  fClassIdText = GUIDToString(previewHandlerGuid);
  fItemPath = Path();
  auto* const panel = new QWidget(&Host());
  panel->setObjectName(QStringLiteral("PreviewHandlerPanel"));
  fPanel = panel;
  Host().AddHandlerWidget(panel);
  // The reports of this branch arrive while Load is still running, so the listener has to be set
  // before. The first failed step ends the load and its report is the last one.
  if (fForceGuiThread) {
    const bool created = CreateHandler();
    Report(TPreviewState::psCreated, created);
    if (!created) return false;
    const bool initialized = Initialize();
    Report(TPreviewState::psLoaded, initialized);
    if (!initialized) return false;
    const bool shown = ShowPreview();
    Report(TPreviewState::psPreview, shown);
    return shown;
  }
  // Unload reads this to choose between waking the thread and unloading directly, and Report to
  // know whether fTerminated matters.
  fThreadStarted = true;
  // The thread keeps the host alive until it has ended; it is never joined,
  // so the window never waits for a handler that hangs.
  std::thread([self = std::static_pointer_cast<TCommonPreviewHandler>(shared_from_this())] {
    self->Execute();
  }).detach();
  return true;
}

void TCommonPreviewHandler::Execute() {
  const bool created = CreateHandler();
  PostToMainThread([created](TCommonPreviewHandler& self) { self.Report(TPreviewState::psCreated, created); });
  if (created && !Terminated()) {
    const bool initialized = Initialize();
    PostToMainThread(
        [initialized](TCommonPreviewHandler& self) { self.Report(TPreviewState::psLoaded, initialized); });
    if (initialized)
      PostToMainThread([](TCommonPreviewHandler& self) {
        // The user moved on while the handler was made: it gets no window.
        if (self.Terminated() || !self.HostAlive() || self.fHost->AbsoluteItemIdList() != self.ItemIdList()) return;
        self.Report(TPreviewState::psPreview, self.ShowPreview());
      });
  }
  // A failed host waits as well, so that its unloading is the one place
  // that drops the panel.
  std::unique_lock lock(fLock);
  // The condition is tested under the lock before each sleep, so a resize or termination that came
  // during Initialize is still noticed. A timeout with neither flag set just goes round again.
  while (!fTerminated) {
    fWake.wait_for(lock, std::chrono::milliseconds(kResizeWaitMs), [this] { return fResizeRequested || fTerminated; });
    // exchange gives the former value: the first request finds false and queues a step, later ones
    // find true and queue nothing until that step has run. None is lost by this, because the step
    // reads the panel's rectangle when it runs.
    if (fResizeRequested && !fTerminated && !fRectPending.exchange(true))
      PostToMainThread([](TCommonPreviewHandler& self) { self.SetRectNow(); });
    fResizeRequested = false;
  }
  lock.unlock();
  PostToMainThread([](TCommonPreviewHandler& self) { self.DoUnload(); });
}

bool TCommonPreviewHandler::Terminated() {
  const std::lock_guard lock(fLock);
  return fTerminated;
}

// The captured shared pointer keeps the object alive until the step has run, even if the control
// has let go of it meanwhile.
void TCommonPreviewHandler::PostToMainThread(std::function<void(TCommonPreviewHandler&)> step) {
  QueueToMainThread([self = std::static_pointer_cast<TCommonPreviewHandler>(shared_from_this()),
                     step = std::move(step)] { step(*self); });
}

// A class that does not resolve, or resolves to null, gets a second attempt after the pause; an
// exception ends the attempts at once.
bool TCommonPreviewHandler::CreateHandler() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kCreateRetryMs));
    try {
      std::shared_ptr<IShellPreviewHandler> handler;
      if (TQelGlobalContainer::TryResolve<IShellPreviewHandler>(handler, fClassIdText) && handler) {
        fPreviewHandler = std::move(handler);
        return true;
      }
    } catch (const std::exception& error) {
      TDebugLog::LogException(Format("CoCreateInstance for PreviewHandler %s failed", {fClassIdText}), error);
      fPreviewHandler.reset();
      return false;
    }
  }
  return false;
}

// Offers the item as a stream, then as an item, then as a path, and stops at the first success. A
// refusal is logged and leads on to the next way the handler implements, as does an exception on
// the stream way.
bool TCommonPreviewHandler::Initialize() {
  if (const auto withStream = std::dynamic_pointer_cast<IInitializeWithStream>(fPreviewHandler)) {
    try {
      std::error_code error;
      const auto size = static_cast<std::int64_t>(std::filesystem::file_size(fItemPath, error));
      if (error) throw std::runtime_error(error.message());
      if (size >= kStreamFromDiskSize) {
        auto file = std::make_unique<std::ifstream>(fItemPath, std::ios::binary);
        if (!*file) throw std::runtime_error("cannot open " + fItemPath);
        fStream = std::move(file);
        fStreamsFromDisk = true;
      } else {
        std::ifstream file(fItemPath, std::ios::binary);
        if (!file) throw std::runtime_error("cannot open " + fItemPath);
        std::ostringstream copy;
        // An empty file sets the failbit of copy, which does no harm as just its text is taken.
        // The file itself is closed before the handler is called.
        copy << file.rdbuf();
        fStream = std::make_unique<std::istringstream>(copy.str());
        fStreamsFromDisk = false;
      }
      const HRESULT result = withStream->Initialize(*fStream, STGM_READ);
      if (Succeeded(result)) return true;
      TDebugLog::LogHResult(ThreadText() + " IInitializeWithStream.Initialize failed", result);
    } catch (const std::exception& error) {
      TDebugLog::LogException("Initialize failed", error);
    }
  }
  if (const auto withItem = std::dynamic_pointer_cast<IInitializeWithItem>(fPreviewHandler)) {
    const HRESULT result = withItem->Initialize(ItemIdList(), STGM_READ);
    if (Succeeded(result)) return true;
    TDebugLog::LogHResult(ThreadText() + " IInitializeWithItem.Initialize failed", result);
  }
  if (const auto withFile = std::dynamic_pointer_cast<IInitializeWithFile>(fPreviewHandler)) {
    if (fItemPath.empty()) return false;
    const HRESULT result = withFile->Initialize(fItemPath, STGM_READ);
    if (Succeeded(result)) return true;
    TDebugLog::LogHResult(ThreadText() + " IInitializeWithFile.Initialize failed", result);
  }
  return false;
}

bool TCommonPreviewHandler::ShowPreview() {
  if (!HostAlive() || !fPanel || !fPreviewHandler) return false;
  HRESULT result = fPreviewHandler->SetWindow(*fPanel, fPanel->rect());
  // Colours come after the window and before DoPreview, so the handler knows them when it first
  // draws. Their results are not looked at: a refused colour does not stop the preview.
  if (Succeeded(result))
    if (const auto visuals = std::dynamic_pointer_cast<IPreviewHandlerVisuals>(fPreviewHandler)) {
      visuals->SetBackgroundColor(fHost->GetBackgroundColor());
      visuals->SetTextColor(fHost->GetTextColor());
    }
  // Any success goes on to the preview: a handler that answers S_FALSE
  // would otherwise be left without its preview while the step reports
  // success.
  if (Succeeded(result)) {
    const bool hidden = PreviewHandlerGuid() == preview_classes::HiddenWhilePreviewing;
    if (hidden) fPanel->hide();
    result = fPreviewHandler->DoPreview();
    // The panel is tested again because fPanel may have become null during DoPreview.
    if (hidden && fPanel) fPanel->show();
  }
  return Succeeded(result);
}

void TCommonPreviewHandler::SetRectNow() {
  // Lowered before the rectangle is read, so a request arriving from here on queues a step of its
  // own.
  fRectPending = false;
  if (fPreviewHandler && fPanel) fPreviewHandler->SetRect(fPanel->rect());
}

void TCommonPreviewHandler::Resize() {
  if (fForceGuiThread) {
    SetRectNow();
    return;
  }
  {
    const std::lock_guard lock(fLock);
    fResizeRequested = true;
  }
  fWake.notify_one();
}

// Without a thread the handler is unloaded on return. With one, the panel merely disappears at
// once; DoUnload follows when the thread has come out of CreateHandler or Initialize, however long
// that takes.
void TCommonPreviewHandler::Unload() {
  if (fForceGuiThread || !fThreadStarted) {
    DoUnload();
    return;
  }
  if (fPanel) fPanel->hide();
  {
    const std::lock_guard lock(fLock);
    fTerminated = true;
  }
  fWake.notify_one();
}

// A second call finds both pointers cleared and does nothing. A host whose handler was never made
// reports no unloading. The panel goes after the handler, which may still use it in its own
// Unload.
void TCommonPreviewHandler::DoUnload() {
  bool result = true;
  if (fPreviewHandler) {
    try {
      result = Succeeded(fPreviewHandler->Unload());
    } catch (const std::exception& error) {
      TDebugLog::LogException("Unloading failed", error);
      result = false;
    }
    Report(TPreviewState::psUnload, result);
    fPreviewHandler.reset();
  }
  if (HostAlive() && fPanel) fPanel->deleteLater();
  fPanel = nullptr;
}

void TCommonPreviewHandler::Report(TPreviewState state, bool result) {
  if (!HostAlive() || !fOnLoadingProgress) return;
  // An unloaded host reports nothing but its unloading.
  if (state != TPreviewState::psUnload && fThreadStarted && Terminated()) return;
  fOnLoadingProgress(std::static_pointer_cast<TCommonPreviewHandler>(shared_from_this()), state, result,
                     result ? std::string() : std::string(FailureText(state)));
}

}  // namespace qel
