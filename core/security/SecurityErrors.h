#pragma once
// Raising the errors of account lookups and security descriptors with their
// own texts (the system has none for most of them).

#include <cstdint>
#include <string>

#include "core/Exceptions.h"
#include "platform/SecurityErrors.h"

namespace qel {

// The text for an error number of account lookups, descriptors or the system.
[[nodiscard]] std::string SecurityErrorMessage(std::uint32_t code);

// EOSError with the code and its text.
[[nodiscard]] EOSError SecurityError(std::uint32_t code);

QEL_EXCEPTION_CLASS(EADSISearchException, Exception);

}  // namespace qel
