#pragma once
// The receiving side of a second start: what a handed-over command line asks
// the running window to do, the start-up's single-instance decision, and the
// queue that keeps hand-overs while a modal dialog shows.
//
// The handed-over text is data only: it sets the stored command line and is
// evaluated like the window's own start (window state, search paths, search
// text). Switches that act at start-up ("/UNINSTALL_ALL", "/INSTALL", ...)
// run nothing here.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/window/CommandLineSearch.h"
#include "app/window/WindowRestore.h"
#include "platform/SingleInstance.h"

namespace qel {

class TMainForm;

struct THandOverAction {
  TStartWindowShow Show = TStartWindowShow::Restore;
  // Paths or patterns were found and "/START" is absent.
  bool ApplySearch = false;
  TCommandLineSearch Search;
  // The search box text: the patterns joined by " OR ".
  std::string SearchText;
};

// What the command line asks of the running window. pIsSearchPath tells
// search paths (IsCommandLineSearchPath in the program) from patterns.
[[nodiscard]] THandOverAction EvaluateHandOver(std::string_view pCommandLine,
                                               const std::function<bool(const std::string&)>& pIsSearchPath,
                                               bool pStartMaximized);

// The debug-log line of a received command line, secrets masked:
// "<" + class name + ".WMCopyData: " + text + ">".
[[nodiscard]] std::string HandOverLogLine(std::string_view pClassName, std::string_view pCommandLine);

// Hand-overs for the main thread. While a modal dialog shows, they wait and
// run in order once it has closed; otherwise at once. Main thread only.
class THandOverQueue final : public QObject {
 public:
  using THandler = std::function<void(const std::string&)>;
  explicit THandOverQueue(THandler pHandler, QObject* pParent = nullptr);

  void Receive(std::string pCommandLine);
  [[nodiscard]] std::size_t Pending() const noexcept { return fPending.size(); }

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  void Drain();
  void Watch(QWidget* pModal);

  THandler fHandler;
  std::deque<std::string> fPending;
  QPointer<QWidget> fWatched;
  bool fDraining = false;
};

// The single-instance decision at start-up. Without pUseSingleInstance
// nothing is locked and nothing handed over. Otherwise a second start sends
// pCommandLine to the running instance (waiting at most 5000 ms) and must
// end: EndThisStart. The guard of a first start is kept until the program
// ends; it owns the lock and the socket.
struct TSingleInstanceStart {
  std::unique_ptr<platform::TSingleInstanceGuard> Guard;
  bool EndThisStart = false;
};
[[nodiscard]] TSingleInstanceStart RunSingleInstanceGuard(std::string_view pApplicationTitle, bool pUseSingleInstance,
                                                          std::string_view pCommandLine);

// Logs the received line, stores it as the program's command line, shows
// the window as the line asks (to the tray, minimised, maximised, or restored
// and in front), and runs the window's command-line handling. Main thread.
void ApplyHandOverToMainForm(TMainForm& pForm, const std::string& pCommandLine);

// Receives the guard's hand-overs from its thread and hands them to the
// main thread, where pHandler runs them (through a THandOverQueue owned by
// pOwner). False when the guard is no first instance. The guard must outlive
// pOwner's use; texts arriving after pOwner is gone are dropped.
bool InstallInstanceHandOverReceiver(platform::TSingleInstanceGuard& pGuard, QObject& pOwner,
                                     THandOverQueue::THandler pHandler);
// The same for the main window: ApplyHandOverToMainForm is the handler.
bool InstallInstanceHandOverReceiver(TMainForm& pForm, platform::TSingleInstanceGuard& pGuard);

}  // namespace qel
