#include "ui/kit/ApplicationHelper.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "core/CommandLine.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/threading/DelayedProcedure.h"
#include "product/StartAsAdmin.h"
#include "ui/kit/Form.h"

namespace qel {

std::string TApplicationHelper::GetCommandLineParameters() { return CurrentCommandLineParameters(); }

std::string TApplicationHelper::ModuleDir() { return TPath::GetExecutingModuleDir(); }

void TApplicationHelper::ProcessDialogMessages() {
  // Qt's quit ends the loops that run, not the events: handling a quit event
  // here tells the main loop to end once control returns to it.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplicationHelper::ProcessPaintMessages() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TApplicationHelper::TerminateSecure() {
  TDebug::DebugLog("Application.TerminateSecure - schedule termination");
  TDelayedProcedure::CreateAndQueue(
      [] {
        TDebug::DebugLog("Application.TerminateSecure - terminate");
        QCoreApplication::quit();
      },
      300, false);
}

void TApplicationHelper::Restart(bool elevated, const std::string& parameters) {
  // The application's restart writes the options and ends this instance.
  RestartApplication(elevated, parameters);
}

bool TApplicationHelper::IsMainFormVisible() {
  if (qApp == nullptr) return false;
  const QWidget* const mainForm = TQELFormCore::MainForm();
  if (mainForm == nullptr) return true;
  return mainForm->isVisible();
}

void TApplicationHelper::DoModalStarted() {
  if (ModalStartedHook) ModalStartedHook(qApp);
}

void TApplicationHelper::SwitchToWindow(QWidget* window) {
  if (window == nullptr) return;
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}

}  // namespace qel
