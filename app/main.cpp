#include <exception>
#include <string>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/files/File.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/Console.h"
#include "core/logging/Debug.h"
#include "core/logging/ExceptionHandler.h"
#include "core/logging/LogFileServices.h"
#include "core/logging/SecretMask.h"
#include "core/logging/WindowsEventLog.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/Path.h"
#include "core/threading/ThreadUtils.h"

namespace {

void ReportUnhandled(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (std::exception& e) {
    if (!qel::TExceptionHandler::DefaultExceptionHandler(e)) {
      qel::TCommonMessageManager::WriteError("Unhandled error", e);
      qel::TConsole::WriteError(e.what());
    }
  }
}

// The log files reach the user's folders, name repairs and backups through
// the layers above the logging.
void InstallLogFileServices() {
  qel::TLogFileServices services;
  services.DocumentsFolder = [] { return qel::GetSpecialFolderPath(qel::TQelShellFolder::SF_PERSONAL); };
  services.DesktopFolder = [] { return qel::GetSpecialFolderPath(qel::TQelShellFolder::SF_DESKTOPDIRECTORY); };
  services.ValidFilePath = [](std::string_view path) { return qel::TPath::GetValidFilePath(path); };
  services.CreateBackup = [](const std::string& path, int count) { qel::TFile::CreateBackup(path, count, nullptr); };
  qel::SetLogFileServices(std::move(services));
}

int Run() {
  qel::TCommonMessageManager::WriteInformation(
      "Starting %s with arguments: %s",
      {qel::TProductInfo::ProductName(qel::TProductInfo::pnWithVersion),
       [] {
         std::string joined;
         for (const auto& argument : qel::MaskSecretArguments(qel::ProcessArguments()))
           joined += (joined.empty() ? "" : " ") + argument;
         return joined;
       }()});
  qel::TConsole::Write(qel::TProductInfo::ProductName(qel::TProductInfo::pnWithVersion) + "\n");
  qel::PumpMainThreadQueue();
  return qel::ProcessExitCode();
}

}  // namespace

int main(int argc, char* argv[]) {
  qel::SetMainThread();
  qel::SetProcessArguments({argv + 1, argv + argc});
  qel::SetUnhandledErrorHandler(ReportUnhandled);
  InstallLogFileServices();
  if (qel::TDebug::IsDebugLogActive()) qel::TDebug::EnsureInitialized();
  int exitCode = 1;
  try {
    exitCode = Run();
  } catch (...) {
    ReportUnhandled(std::current_exception());
  }
  qel::SetApplicationTerminating(true);
  qel::TDebug::Finalize();
  qel::TWindowsEventLog::Finalize();
  qel::TMessageManager::Finalize();
  return exitCode;
}
