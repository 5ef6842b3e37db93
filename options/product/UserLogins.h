#pragma once
// The stored logins of the options: login identifier to its secret part
// (password or token). In the options file the identifiers stay in clear and
// each secret is enciphered by the crypt provider of the service locator
// under the logins key (UserLoginsKey.h). An empty secret is stored as the
// cipher text of a single tab, so that it differs from a missing entry.
// Deciphered secrets are registered as secrets of every log.

#include <memory>
#include <string>
#include <string_view>

#include "core/security/CryptProvider.h"
#include "core/xml/ConcurrentSerializableDictionary.h"

namespace qel {

class TUserLoginDictionary : public TConcurrentSerializableDictionary<std::string, std::string> {
 public:
  using TConcurrentSerializableDictionary::TConcurrentSerializableDictionary;

 protected:
  // A value that cannot be deciphered raises the provider's error; neither
  // it nor the error names the secret.
  bool ReadKey(std::string_view keyID, std::string& key, IOptionsReaderWriter& reader) override;
  bool ReadValue(std::string_view valueID, const std::string& key, std::string& value,
                 IOptionsReaderWriter& reader) override;
  void WriteKey(std::string_view keyID, const std::string& key, IOptionsReaderWriter& writer) override;
  void WriteValue(std::string_view valueID, const std::string& value, IOptionsReaderWriter& writer) override;

 private:
  // Resolved on first use and kept. The hooks run under the dictionary's
  // exclusive lock, so no lock of its own is needed.
  ICryptProvider& CryptProvider();

  std::shared_ptr<ICryptProvider> fCryptProvider;
  std::string fKeyText;
};

}  // namespace qel
