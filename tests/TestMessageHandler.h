/*
 * Appends each written message to four parallel lists under one mutex, so index i in each list
 * belongs to the same message, and hands tests copies of them.
 */
#pragma once
// A message handler that keeps what it takes, for tests of code that logs.

#include <mutex>
#include <string>
#include <vector>

#include "core/logging/MessageHandler.h"

namespace qel::testing {

class TTestMessageHandler : public TAbstractStringMessageHandler {
 public:
  std::vector<std::string> Lines() const { return Copy(fLines); }
  std::vector<std::string> Messages() const { return Copy(fMessages); }
  std::vector<std::string> ExceptionTexts() const { return Copy(fExceptionTexts); }
  std::vector<TMessageLevel> Levels() const {
    std::lock_guard lock(fLock);
    return fLevels;
  }

 protected:
  void WriteMessage(std::string_view message, std::string_view exceptionText, TMessageLevel level,
                    std::string_view category) override {
    // Formatted before locking, so the mutex is held just for the four appends, which must stay
    // together to keep the indexes matched.
    auto line = FormatMessage(message, exceptionText, level, category);
    std::lock_guard lock(fLock);
    fLines.push_back(std::move(line));
    fMessages.emplace_back(message);
    fExceptionTexts.emplace_back(exceptionText);
    fLevels.push_back(level);
  }

 private:
  // The result is copied before the lock is released; separate getter calls may still straddle a
  // write and differ in length.
  std::vector<std::string> Copy(const std::vector<std::string>& list) const {
    std::lock_guard lock(fLock);
    return list;
  }

  mutable std::mutex fLock;
  std::vector<std::string> fLines;
  std::vector<std::string> fMessages;
  std::vector<std::string> fExceptionTexts;
  std::vector<TMessageLevel> fLevels;
};

}  // namespace qel::testing
