#pragma once
// For the parser's tests: a parameter list with the program first, and a log
// that keeps what the parser writes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/logging/MessageManager.h"
#include "tests/TestMessageHandler.h"

namespace qel::testing {

inline std::vector<std::string> ParamsOf(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "/usr/bin/tolvane");
  return arguments;
}

class CommandLineLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TMessageManager::Clear();
    fLog = New<TTestMessageHandler>();
    fLog->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(fLog);
  }
  void TearDown() override { TMessageManager::Clear(); }

  [[nodiscard]] std::string LogText() const {
    std::string text;
    for (const auto& line : fLog->Messages()) text += line + "\n";
    return text;
  }

  std::shared_ptr<TTestMessageHandler> fLog;
};

}  // namespace qel::testing
