#pragma once
// The shell layer's one exception and the check that turns a failed result
// code of a shell call into it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "core/Object.h"

namespace qel {

// An operating-system error raised by the shell layer; its text begins with
// the system's text for the code.
class EPaneviewError : public EOSError {
 public:
  // The code's text (GetErrorMessageText), then one blank and the message
  // when there is one. A failed result code is passed with its 32 bits.
  explicit EPaneviewError(std::uint32_t errorCode, std::string_view message = {});
  // The message as it stands, " Internal data: " and the object's
  // description appended when it has one; the code is 0.
  EPaneviewError(std::string message, const std::shared_ptr<IInterface>& debugObject);
  // The code's text, then, when the object has a description, one blank,
  // " Internal data: " and the description (so two blanks stand before it).
  EPaneviewError(std::uint32_t errorCode, const std::shared_ptr<IInterface>& debugObject);
};

// The system's text for an error code, trimmed; "Error Code 0x" and the code
// as eight upper-case hexadecimal digits when the system has none.
[[nodiscard]] std::string GetErrorMessageText(std::uint32_t code);

// Nothing for a result that is not negative. A failure raises EPaneviewError
// with the message: with the Windows error code that the result wraps when
// its low 16 bits lie from 2 to 12175, else with the whole result.
void CheckShellResult(std::int32_t result, std::string_view message = {});

}  // namespace qel
