#pragma once
// The program's crypt provider: the authenticated text cipher of
// core/streams/TextCipher.h behind the provider interface.

#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/Object.h"
#include "core/security/CryptProvider.h"
#include "core/streams/TextCipher.h"

namespace qel {

// Start-up registers it with the service locator.
class TOpenSslCryptProvider final : public TInterfacedObject, public virtual ICryptProvider {
 public:
  [[nodiscard]] std::string Encrypt(std::string_view plainText, std::string_view keyText) override {
    return EncryptText(plainText, keyText);
  }
  [[nodiscard]] std::string Decrypt(std::string_view cipherText, std::string_view keyText) override {
    return DecryptText(cipherText, keyText);
  }
};

}  // namespace qel
