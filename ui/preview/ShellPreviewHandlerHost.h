#pragma once
// Preview handlers of other components, in process: a handler is an
// IShellPreviewHandler registered with the service locator under its class
// id text ("{…}"), and draws into a panel it is given. The host makes the
// handler and hands it the item (as a stream, as an item or as a path) on a
// thread of its own, so a slow handler never stalls the window; everything
// a handler does with widgets (window, rectangle, preview, unload) runs on
// the main thread. No handler ships with the program.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QColor>

#include "core/files/ComStream.h"
#include "ui/preview/PreviewHandlers.h"

class QWidget;

namespace qel {

class IShellPreviewHandler : public virtual IInterface {
 public:
  // Main thread: the panel to draw into and its client rectangle.
  virtual HRESULT SetWindow(QWidget& parent, const QRect& rect) = 0;
  virtual HRESULT SetRect(const QRect& rect) = 0;
  virtual HRESULT DoPreview() = 0;
  virtual HRESULT Unload() = 0;
};

// The ways a handler takes its item; a handler implements those it can.
// They are called on the host's thread.
class IInitializeWithStream : public virtual IInterface {
 public:
  // The stream stays valid until the handler is unloaded.
  virtual HRESULT Initialize(std::istream& stream, std::uint32_t mode) = 0;
};
class IInitializeWithItem : public virtual IInterface {
 public:
  virtual HRESULT Initialize(const std::shared_ptr<IItemIdList>& item, std::uint32_t mode) = 0;
};
class IInitializeWithFile : public virtual IInterface {
 public:
  virtual HRESULT Initialize(const std::string& path, std::uint32_t mode) = 0;
};
class IPreviewHandlerVisuals : public virtual IInterface {
 public:
  virtual HRESULT SetBackgroundColor(const QColor& color) = 0;
  virtual HRESULT SetTextColor(const QColor& color) = 0;
};

inline constexpr std::uint32_t STGM_READ = 0;
// Files this large and larger are handed over as a stream on the file
// instead of a copy in memory.
inline constexpr std::int64_t kStreamFromDiskSize = 41'943'040;

class TCommonPreviewHandler final : public TBasePreviewHandler {
 public:
  using TOnPreviewProgressEvent = std::function<void(const std::shared_ptr<IQelPreviewHandler>& sender,
                                                     TPreviewState state, bool result, const std::string& message)>;

  TCommonPreviewHandler(TQelFilePreview& host, bool forceGuiThread);
  ~TCommonPreviewHandler() override;

  // Makes the panel; on the main thread the whole load runs now and its
  // outcome is the answer; otherwise the thread starts and the outcome
  // arrives through OnLoadingProgress.
  bool Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) override;
  void Resize() override;
  void Unload() override;

  void SetOnLoadingProgress(TOnPreviewProgressEvent handler) { fOnLoadingProgress = std::move(handler); }
  [[nodiscard]] QWidget* Panel() const noexcept { return fPanel.data(); }
  // Whether the stream handed to the handler reads the file on disk
  // (otherwise a copy in memory).
  [[nodiscard]] bool StreamsFromDisk() const noexcept { return fStreamsFromDisk.load(); }

  // The wait between the two creation attempts.
  static constexpr int kCreateRetryMs = 100;
  // How long the thread sleeps between looks at a resize request.
  static constexpr int kResizeWaitMs = 2000;

 private:
  // Off the main thread unless forced onto it.
  bool CreateHandler();
  bool Initialize();
  // Main thread: window, colours and preview; the outcome.
  bool ShowPreview();
  void SetRectNow();
  // Main thread: unloads the handler, reports it and drops the panel.
  void DoUnload();
  void Report(TPreviewState state, bool result);
  void Execute();
  [[nodiscard]] bool Terminated();
  void PostToMainThread(std::function<void(TCommonPreviewHandler&)> step);
  [[nodiscard]] bool HostAlive() const { return !fHost.isNull(); }

  std::shared_ptr<IShellPreviewHandler> fPreviewHandler;
  std::unique_ptr<std::istream> fStream;
  QPointer<QWidget> fPanel;
  QPointer<TQelFilePreview> fHost;
  TOnPreviewProgressEvent fOnLoadingProgress;
  const bool fForceGuiThread;
  std::string fClassIdText;
  std::string fItemPath;
  std::atomic<bool> fStreamsFromDisk{false};
  bool fThreadStarted = false;

  std::mutex fLock;  // guards the two flags below, which the thread waits on
  std::condition_variable fWake;
  bool fResizeRequested = false;
  bool fTerminated = false;
  // A rectangle step is queued and not yet run: further requests join it.
  std::atomic<bool> fRectPending{false};
};

}  // namespace qel
