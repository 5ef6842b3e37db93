#pragma once
// Problems with one switch. A critical one stops the evaluation (unless the
// critical-exception handler takes it) and carries the exit code the process
// should end with.

#include <string>

#include "core/Exceptions.h"

namespace qel {

// The system's invalid-parameter and bad-arguments codes.
inline constexpr int kExitCodeInvalidParameter = 87;
inline constexpr int kExitCodeBadArguments = 160;

QEL_EXCEPTION_CLASS(ECommandLineParserException, Exception);

class ECommandLineParserCriticalException : public ECommandLineParserException {
 public:
  explicit ECommandLineParserCriticalException(std::string message, int exitCode = 0)
      : ECommandLineParserException(std::move(message)), fExitCode(exitCode) {}

  [[nodiscard]] int ExitCode() const noexcept { return fExitCode; }

 private:
  int fExitCode;
};

}  // namespace qel
