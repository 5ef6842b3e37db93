#include "core/security/SecurityErrors.h"

namespace qel {

std::string SecurityErrorMessage(std::uint32_t code) {
  std::string text = platform::winerror::SecurityErrorText(code);
  return text.empty() ? SysErrorMessage(code) : text;
}

EOSError SecurityError(std::uint32_t code) { return EOSError(SecurityErrorMessage(code), code); }

}  // namespace qel
