#pragma once
// The stored logins of the options: login identifier to its secret part
// (password or token). In the options file the identifiers stay in clear and
// each secret is enciphered by the crypt provider of the service locator
// under the logins key (UserLoginsKey.h). An empty secret is stored as the
// cipher text of a single tab, so that it differs from a missing entry.
// Deciphered secrets are registered as secrets of every log. A stored secret
// that does not decipher (damaged, or enciphered under another logins key) is
// left out and logged without its text; its cipher text is written back on
// every save until a new login for that identifier replaces it.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/security/CryptProvider.h"
#include "core/xml/ConcurrentSerializableDictionary.h"

namespace qel {

class TUserLoginDictionary : public TConcurrentSerializableDictionary<std::string, std::string> {
 public:
  using TConcurrentSerializableDictionary::TConcurrentSerializableDictionary;

  // A new login for an identifier also replaces a stored one that did not
  // decipher.
  void Add(std::string key, std::string value) override;
  void AddOrSetValue(std::string key, std::string value) override;

 protected:
  // A value that cannot be deciphered is no pair: the item is logged (neither
  // the log nor anything else names the secret or its cipher text) and kept.
  bool ReadKey(std::string_view keyID, std::string& key, IOptionsReaderWriter& reader) override;
  bool ReadValue(std::string_view valueID, const std::string& key, std::string& value,
                 IOptionsReaderWriter& reader) override;
  void WriteKey(std::string_view keyID, const std::string& key, IOptionsReaderWriter& writer) override;
  void WriteValue(std::string_view valueID, const std::string& value, IOptionsReaderWriter& writer) override;
  void WriteKeptItems(IOptionsReaderWriter& writer) override;

 private:
  // Resolved on first use and kept. The hooks run under the dictionary's
  // exclusive lock, so no lock of its own is needed.
  ICryptProvider& CryptProvider();

  std::shared_ptr<ICryptProvider> fCryptProvider;
  std::string fKeyText;
  // Identifier to the stored cipher text that did not decipher; guarded by
  // the dictionary's lock like the pairs.
  std::map<std::string, std::string> fUndecipheredLogins;
};

}  // namespace qel
