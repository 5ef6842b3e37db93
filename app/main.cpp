#include <exception>
#include <iostream>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/ExceptionHandler.h"
#include "core/logging/SecretMask.h"
#include "core/threading/ThreadUtils.h"

namespace {

void ReportUnhandled(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (std::exception& e) {
    if (!qel::TExceptionHandler::DefaultExceptionHandler(e)) {
      qel::TCommonMessageManager::WriteError("Unhandled error", e);
      std::cerr << e.what() << '\n';
    }
  }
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
  std::cout << qel::TProductInfo::ProductName(qel::TProductInfo::pnWithVersion) << '\n';
  qel::PumpMainThreadQueue();
  return qel::ProcessExitCode();
}

}  // namespace

int main(int argc, char* argv[]) {
  qel::SetMainThread();
  qel::SetProcessArguments({argv + 1, argv + argc});
  qel::SetUnhandledErrorHandler(ReportUnhandled);
  int exitCode = 1;
  try {
    exitCode = Run();
  } catch (...) {
    ReportUnhandled(std::current_exception());
  }
  qel::SetApplicationTerminating(true);
  qel::TMessageManager::Finalize();
  return exitCode;
}
