#pragma once
// The program-wide policy for errors: which are shown to the user, which are
// only logged, which are passed on.

#include <exception>
#include <functional>
#include <string_view>

#include "core/logging/MessageLevel.h"

namespace qel {

class TExceptionHandler {
 public:
  // Reports the error by its class. True: shown, logged, or silently taken as a
  // cancellation, and the caller must not pass it on. False: the caller raises
  // it again. Without a user interface it sets the process exit code.
  static bool DefaultExceptionHandler(std::exception& exception, std::string_view additionalText = {},
                                      TMessageLevel messageLevel = TMessageLevel::mlError);

  // Runs the procedure; an error it raises goes to DefaultExceptionHandler and
  // is swallowed when that handled it, raised again otherwise. True when an
  // error occurred and was reported.
  static bool HandleDefaultExceptions(const std::function<void()>& procedure,
                                      std::string_view additionalText = {},
                                      TMessageLevel messageLevel = TMessageLevel::mlError);
};

}  // namespace qel
