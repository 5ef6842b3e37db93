#pragma once
// Symmetric encryption of short texts (stored or passed passwords). The
// implementation is registered with the service locator; failures raise.

#include <string>
#include <string_view>

#include "core/Object.h"

namespace qel {

class ICryptProvider : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string Encrypt(std::string_view plainText, std::string_view keyText) = 0;
  [[nodiscard]] virtual std::string Decrypt(std::string_view cipherText, std::string_view keyText) = 0;
};

}  // namespace qel
