#include "options/product/UserLogins.h"

#include "core/logging/SecretMask.h"
#include "options/locator/ServiceLocator.h"
#include "options/product/UserLoginsKey.h"

namespace qel {
namespace {

// Stands for the empty secret in the options file.
constexpr std::string_view kEmptyUserLoginValue = "\t";

}  // namespace

ICryptProvider& TUserLoginDictionary::CryptProvider() {
  if (!fCryptProvider) {
    fCryptProvider = TQelGlobalContainer::Resolve<ICryptProvider>();
    fKeyText = GetUserLoginsKey();
  }
  return *fCryptProvider;
}

bool TUserLoginDictionary::ReadKey(std::string_view keyID, std::string& key, IOptionsReaderWriter& reader) {
  return reader.ReadString(keyID, key);
}

bool TUserLoginDictionary::ReadValue(std::string_view valueID, const std::string& /*key*/, std::string& value,
                                     IOptionsReaderWriter& reader) {
  std::string cipherText;
  if (!reader.ReadString(valueID, cipherText)) return false;
  value = CryptProvider().Decrypt(cipherText, fKeyText);
  if (value == kEmptyUserLoginValue) value.clear();
  RegisterSecret(value);
  return true;
}

void TUserLoginDictionary::WriteKey(std::string_view keyID, const std::string& key, IOptionsReaderWriter& writer) {
  writer.WriteString(keyID, key);
}

void TUserLoginDictionary::WriteValue(std::string_view valueID, const std::string& value,
                                      IOptionsReaderWriter& writer) {
  RegisterSecret(value);
  const std::string_view plain = value.empty() ? kEmptyUserLoginValue : std::string_view(value);
  writer.WriteString(valueID, CryptProvider().Encrypt(plain, fKeyText));
}

}  // namespace qel
