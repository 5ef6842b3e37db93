#include "options/product/UserLogins.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/logging/SecretMask.h"
#include "core/registry/RegUtils.h"
#include "core/security/OpenSslCryptProvider.h"
#include "core/xml/RegistryOptionsReader.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "options/locator/ServiceLocator.h"
#include "options/product/UserLoginsKey.h"
#include "platform/RegistryTesting.h"

namespace qel {
namespace {

using TLoginPairs = std::map<std::string, std::string>;

TLoginPairs LoginsOf(TUserLoginDictionary& dictionary) {
  TLoginPairs pairs;
  const auto enumerator = dictionary.GetEnumerator();
  for (const auto& pair : *enumerator) pairs.emplace(pair.Key, pair.Value);
  return pairs;
}

// Stored pairs as they stand in the options file: identifier to cipher text.
TLoginPairs StoredLogins(TXMLOptionsReaderWriter& store) {
  TLoginPairs stored;
  for (const auto item : store.Document().document_element().child("UserLogins").children("Item"))
    stored.emplace(item.child_value("Key"), item.child_value("Value"));
  return stored;
}

std::string LoginsXml(std::string_view key, std::string_view cipherText) {
  return "<Root><UserLogins><Item><Key>" + std::string(key) + "</Key><Value>" + std::string(cipherText) +
         "</Value></Item></UserLogins></Root>";
}

class UserLoginsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    TQelGlobalContainer::RegisterType<ICryptProvider, TOpenSslCryptProvider>();
    TQelGlobalContainer::Build();
  }

  platform::testing::TScopedRegistryRoot fRegistry;
  std::shared_ptr<TXMLOptionsReaderWriter> fStore = New<TXMLOptionsReaderWriter>("", "Root");
};

TEST_F(UserLoginsTest, SecretsRoundTripEncipheredWithIdentifiersInClear) {
  const TLoginPairs logins{{"smb://files/share|alice", "login-Pa55"},
                           {"graph|bob", std::string(600, 't')},
                           {"ftp://host|nobody", ""}};
  auto written = New<TUserLoginDictionary>();
  written->Assign(logins);
  written->WriteProperties(*fStore, "UserLogins");

  const TLoginPairs stored = StoredLogins(*fStore);
  ASSERT_EQ(stored.size(), logins.size());
  for (const auto& [key, plain] : logins) {
    ASSERT_TRUE(stored.contains(key)) << key;
    const std::string& cipher = stored.at(key);
    EXPECT_EQ(cipher.find("Pa55"), std::string::npos);
    EXPECT_EQ(DecryptText(cipher, kDefaultUserLoginsKey), plain.empty() ? "\t" : plain);
  }

  auto read = New<TUserLoginDictionary>();
  ASSERT_TRUE(read->ReadProperties(*fStore, "UserLogins"));
  EXPECT_EQ(LoginsOf(*read), logins);
  std::string empty = "x";
  EXPECT_TRUE(read->TryGetValue("ftp://host|nobody", empty));
  EXPECT_EQ(empty, "") << "an empty password is no missing entry";
  EXPECT_EQ(MaskSecrets("user login-Pa55"), "user " + std::string(kSecretMask));
  UnregisterSecret("login-Pa55");
  UnregisterSecret(std::string(600, 't'));
}

TEST_F(UserLoginsTest, AStoredTabReadsAsEmpty) {
  fStore->Assign(LoginsXml("tabbed", EncryptText("\t", kDefaultUserLoginsKey)));
  auto read = New<TUserLoginDictionary>();
  ASSERT_TRUE(read->ReadProperties(*fStore, "UserLogins"));
  EXPECT_EQ(LoginsOf(*read), (TLoginPairs{{"tabbed", ""}}));

  fStore->Assign(LoginsXml("tabs", EncryptText("\t\t", kDefaultUserLoginsKey)));
  ASSERT_TRUE(read->ReadProperties(*fStore, "UserLogins"));
  EXPECT_EQ(LoginsOf(*read).at("tabs"), "\t\t") << "only a single tab stands for the empty value";
}

TEST_F(UserLoginsTest, AChangedCipherTextRaisesWithoutNamingTheSecret) {
  std::string cipher = EncryptText("changed-Pa55", kDefaultUserLoginsKey);
  cipher[7] = cipher[7] == 'A' ? 'B' : 'A';
  fStore->Assign(LoginsXml("someone", cipher));
  auto read = New<TUserLoginDictionary>();
  try {
    (void)read->ReadProperties(*fStore, "UserLogins");
    ADD_FAILURE() << "a changed cipher text was read";
  } catch (const ETextCipherError& error) {
    EXPECT_EQ(error.Message().find("Pa55"), std::string::npos);
    EXPECT_EQ(error.Message().find(cipher), std::string::npos);
  }
  EXPECT_EQ(fStore->ReadCurrentName(), "Root");
}

TEST_F(UserLoginsTest, TheKeyIsASettingOfItsOwn) {
  TRegUtils::SetKeyString(TSimpleRegistryOptionsReader::DefaultRegPath(), kUserLoginsKeyValueName, "site key",
                          HKEY_LOCAL_MACHINE);
  EXPECT_EQ(GetUserLoginsKey(), "site key");
  auto written = New<TUserLoginDictionary>();
  written->AddOrSetValue("id", "site-Pa55");
  written->WriteProperties(*fStore, "UserLogins");
  const std::string cipher = StoredLogins(*fStore).at("id");
  EXPECT_EQ(DecryptText(cipher, "site key"), "site-Pa55");
  EXPECT_THROW((void)DecryptText(cipher, kDefaultUserLoginsKey), ETextCipherError);
  UnregisterSecret("site-Pa55");
}

TEST(UserLoginsKeyTest, DefaultIsABracedGuidOfItsOwn) {
  const platform::testing::TScopedRegistryRoot registry;
  EXPECT_EQ(GetUserLoginsKey(), kDefaultUserLoginsKey);
  EXPECT_EQ(kDefaultUserLoginsKey.size(), 38u);
  EXPECT_TRUE(kDefaultUserLoginsKey.starts_with('{') && kDefaultUserLoginsKey.ends_with('}'));
}

}  // namespace
}  // namespace qel
