#include "product/UserLogins.h"

#include <fmt/format.h>

#include <utility>

#include "core/Exceptions.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/SecretMask.h"
#include "options/locator/ServiceLocator.h"
#include "product/UserLoginsKey.h"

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

bool TUserLoginDictionary::ReadValue(std::string_view valueID, const std::string& key, std::string& value,
                                     IOptionsReaderWriter& reader) {
  std::string cipherText;
  if (!reader.ReadString(valueID, cipherText)) return false;
  try {
    value = CryptProvider().Decrypt(cipherText, fKeyText);
  } catch (const Exception& error) {
    // One unreadable login must not cost the others, nor the program its start.
    TCommonMessageManager::WriteWarning(fmt::format(
        "The stored login \"{}\" could not be deciphered and is left out; it is kept in the settings until a new "
        "login replaces it. {}",
        key, error.Message()));
    fUndecipheredLogins.insert_or_assign(key, std::move(cipherText));
    return false;
  }
  fUndecipheredLogins.erase(key);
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

void TUserLoginDictionary::WriteKeptItems(IOptionsReaderWriter& writer) {
  for (const auto& [key, cipherText] : fUndecipheredLogins) {
    if (fDictionary.contains(key)) continue;
    const TSectionScope item(writer, "Item", TCreationOption::coAlways);
    WriteKey("Key", key, writer);
    writer.WriteString("Value", cipherText);
  }
}

void TUserLoginDictionary::Add(std::string key, std::string value) {
  {
    const TExclusive exclusive(*this);
    if (fDictionary.contains(key)) throw EArgumentException("Duplicates not allowed");
    fUndecipheredLogins.erase(key);
    fDictionary.emplace(std::move(key), std::move(value));
  }
}

void TUserLoginDictionary::AddOrSetValue(std::string key, std::string value) {
  {
    const TExclusive exclusive(*this);
    fUndecipheredLogins.erase(key);
    if (const auto found = fDictionary.find(key); found != fDictionary.end()) {
      // The old secret leaves in `value`, released after the lock.
      std::swap(found->second, value);
    } else {
      fDictionary.emplace(std::move(key), std::move(value));
    }
  }
}

}  // namespace qel
