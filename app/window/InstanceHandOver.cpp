#include "app/window/InstanceHandOver.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include "app/window/MainWindow.h"
#include "core/MainThreadQueue.h"
#include "core/logging/MessageManager.h"
#include "core/logging/SecretMask.h"
#include "core/text/StringUtils.h"
#include "options/commandline/CommandLineParser.h"
#include "product/Options.h"

namespace qel {

namespace {

bool HandOverHasSwitch(std::string_view pName, std::string_view pCommandLine) {
  return TQelCommandLineParser::FindSwitch(pName, pCommandLine);
}

}  // namespace

THandOverAction EvaluateHandOver(std::string_view pCommandLine,
                                 const std::function<bool(const std::string&)>& pIsSearchPath, bool pStartMaximized) {
  THandOverAction action;
  action.Show = StartWindowShow(pCommandLine, pStartMaximized);
  if (HandOverHasSwitch("START", pCommandLine)) return action;
  action.Search = SplitCommandLineSearch(pCommandLine, pIsSearchPath);
  action.ApplySearch = action.Search.Found();
  action.SearchText = JoinStrings(action.Search.Patterns, " OR ");
  return action;
}

std::string HandOverLogLine(std::string_view pClassName, std::string_view pCommandLine) {
  const auto words = MaskSecretArguments(TQelCommandLineParser::SplitCommandLine(pCommandLine, false));
  return "<" + std::string(pClassName) + ".WMCopyData: " + MaskSecrets(JoinStrings(words, " ")) + ">";
}

THandOverQueue::THandOverQueue(THandler pHandler, QObject* pParent) : QObject(pParent), fHandler(std::move(pHandler)) {}

void THandOverQueue::Receive(std::string pCommandLine) {
  fPending.push_back(std::move(pCommandLine));
  Drain();
}

void THandOverQueue::Drain() {
  // A handler that shows a dialog of its own must not run the next one
  // from inside that dialog's loop.
  if (fDraining) return;
  fDraining = true;
  while (!fPending.empty()) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      Watch(modal);
      break;
    }
    const std::string commandLine = std::move(fPending.front());
    fPending.pop_front();
    fHandler(commandLine);
  }
  fDraining = false;
}

void THandOverQueue::Watch(QWidget* pModal) {
  if (fWatched == pModal) return;
  if (fWatched) fWatched->removeEventFilter(this);
  fWatched = pModal;
  fWatched->installEventFilter(this);
}

bool THandOverQueue::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pWatched == fWatched && (pEvent->type() == QEvent::Hide || pEvent->type() == QEvent::Destroy)) {
    fWatched->removeEventFilter(this);
    fWatched = nullptr;
    // The dialog still counts as modal while it hides: look again once it is gone.
    QTimer::singleShot(0, this, [this] { Drain(); });
  }
  return QObject::eventFilter(pWatched, pEvent);
}

TSingleInstanceStart RunSingleInstanceGuard(std::string_view pApplicationTitle, bool pUseSingleInstance,
                                            std::string_view pCommandLine) {
  TSingleInstanceStart start;
  if (!pUseSingleInstance) return start;
  auto guard = std::make_unique<platform::TSingleInstanceGuard>(pApplicationTitle);
  switch (guard->Acquire()) {
    case platform::TSingleInstanceRole::First:
      start.Guard = std::move(guard);
      break;
    case platform::TSingleInstanceRole::AnotherRuns:
      if (!guard->HandOver(pCommandLine))
        TMessageManager::Write("The running instance did not take the command line", TMessageLevel::mlDebug);
      start.EndThisStart = true;
      break;
    case platform::TSingleInstanceRole::Unavailable:
      // Better several windows than none.
      TMessageManager::Write("No single-instance lock: " + guard->Failure(), TMessageLevel::mlDebug);
      break;
  }
  return start;
}

void ApplyHandOverToMainForm(TMainForm& pForm, const std::string& pCommandLine) {
  TMessageManager::Write(HandOverLogLine("TMainForm", pCommandLine), TMessageLevel::mlDebug);
  tolvane::TGlobalOptions::SetCommandLine(pCommandLine);
  const auto options = tolvane::TGlobalOptions::GetInstance();
  const THandOverAction action =
      EvaluateHandOver(pCommandLine, &IsCommandLineSearchPath, options && options->GetStartMaximized());
  pForm.WindowRestore().ShowAsAsked(action.Show);
  if (action.ApplySearch) pForm.HandleCommandLineParameters();
}

bool InstallInstanceHandOverReceiver(platform::TSingleInstanceGuard& pGuard, QObject& pOwner,
                                     THandOverQueue::THandler pHandler) {
  if (pGuard.Role() != platform::TSingleInstanceRole::First) return false;
  QPointer<THandOverQueue> queue = new THandOverQueue(std::move(pHandler), &pOwner);
  return pGuard.StartReceiving([queue](std::string pText) {
    QueueToMainThread([queue, text = std::move(pText)]() mutable {
      if (queue) queue->Receive(std::move(text));
    });
  });
}

bool InstallInstanceHandOverReceiver(TMainForm& pForm, platform::TSingleInstanceGuard& pGuard) {
  return InstallInstanceHandOverReceiver(pGuard, pForm, [&pForm](const std::string& pText) {
    ApplyHandOverToMainForm(pForm, pText);
  });
}

}  // namespace qel
