#pragma once
// Test support of the cloud code: the debug log's lines while an object
// lives (the log file itself goes into a home folder of its own).

#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/logging/Debug.h"
#include "core/logging/MessageManager.h"
#include "tests/PathsTesting.h"
#include "tests/TestMessageHandler.h"

namespace qel::testing {

class TDebugLogCapture {
 public:
  TDebugLogCapture() : fHome("HOME", fFolder.Path()) {
    fLog = New<TTestMessageHandler>();
    fLog->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(fLog);
    TDebug::SetDebugLogActive(true);
  }
  ~TDebugLogCapture() {
    TDebug::Restart();
    TMessageManager::Deregister(fLog);
  }
  TDebugLogCapture(const TDebugLogCapture&) = delete;
  TDebugLogCapture& operator=(const TDebugLogCapture&) = delete;

  [[nodiscard]] std::vector<std::string> Messages() const { return fLog->Messages(); }
  // True when a line holds the text.
  [[nodiscard]] bool Holds(const std::string& text) const {
    for (const std::string& message : fLog->Messages())
      if (message.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  TTemporaryFolder fFolder;
  TScopedEnvironment fHome;
  std::shared_ptr<TTestMessageHandler> fLog;
};

}  // namespace qel::testing
