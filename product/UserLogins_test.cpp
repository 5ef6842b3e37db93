#include "product/UserLogins.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/logging/MessageManager.h"
#include "core/logging/SecretMask.h"
#include "core/registry/RegUtils.h"
#include "core/security/OpenSslCryptProvider.h"
#include "core/xml/RegistryOptionsReader.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "options/locator/ServiceLocator.h"
#include "product/UserLoginsKey.h"
#include "platform/RegistryTesting.h"
#include "tests/TestMessageHandler.h"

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

std::string DamagedCipherText(std::string_view plain) {
  std::string cipher = EncryptText(plain, kDefaultUserLoginsKey);
  cipher[7] = cipher[7] == 'A' ? 'B' : 'A';
  return cipher;
}

std::string ItemXml(std::string_view key, std::string_view cipherText) {
  return "<Item><Key>" + std::string(key) + "</Key><Value>" + std::string(cipherText) + "</Value></Item>";
}

// A stored login that does not decipher is left out and logged, without its
// secret or cipher text; the logins around it are read.
TEST_F(UserLoginsTest, AnUndecipherableLoginIsLeftOutAndLoggedWithoutItsSecret) {
  struct Case {
    const char* name;
    std::string cipherText;
  };
  const Case cases[] = {
      {"changed cipher text", DamagedCipherText("bad-Pa55")},
      {"another logins key", EncryptText("bad-Pa55", "{00000000-0000-0000-0000-000000000001}")},
      {"no cipher text at all", "plain words"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fStore->Assign("<Root><UserLogins>" + ItemXml("first", EncryptText("one-Pa55", kDefaultUserLoginsKey)) +
                   ItemXml("broken", test.cipherText) +
                   ItemXml("last", EncryptText("two-Pa55", kDefaultUserLoginsKey)) + "</UserLogins></Root>");
    const auto log = New<testing::TTestMessageHandler>();
    log->SetMessageLevel(TMessageLevel::mlWarning);
    TMessageManager::Enregister(log);
    auto read = New<TUserLoginDictionary>();
    bool readAny = false;
    EXPECT_NO_THROW(readAny = read->ReadProperties(*fStore, "UserLogins"));
    TMessageManager::Clear();
    EXPECT_TRUE(readAny);
    EXPECT_EQ(LoginsOf(*read), (TLoginPairs{{"first", "one-Pa55"}, {"last", "two-Pa55"}}));
    EXPECT_EQ(fStore->ReadCurrentName(), "Root");
    const std::vector<std::string> lines = log->Lines();
    ASSERT_EQ(lines.size(), 1U);
    const std::string& line = lines[0];
    EXPECT_NE(line.find("\"broken\""), std::string::npos) << line;
    EXPECT_EQ(line.find("Pa55"), std::string::npos) << line;
    EXPECT_EQ(line.find(test.cipherText), std::string::npos) << line;
  }
  UnregisterSecret("one-Pa55");
  UnregisterSecret("two-Pa55");
}

// What did not decipher stays in the options file, save after save, until a
// new login for its identifier is stored.
TEST_F(UserLoginsTest, AnUndecipherableLoginIsKeptUntilANewLoginReplacesIt) {
  const std::string broken = DamagedCipherText("old-Pa55");
  fStore->Assign(LoginsXml("server|alice", broken));
  auto logins = New<TUserLoginDictionary>();
  (void)logins->ReadProperties(*fStore, "UserLogins");
  ASSERT_EQ(logins->GetCount(), 0);

  logins->AddOrSetValue("server|bob", "bob-Pa55");
  for (int save = 0; save < 2; ++save) {
    logins->WriteProperties(*fStore, "UserLogins");
    const TLoginPairs stored = StoredLogins(*fStore);
    ASSERT_EQ(stored.size(), 2U) << "save " << save;
    EXPECT_EQ(stored.at("server|alice"), broken) << "save " << save;
    EXPECT_EQ(DecryptText(stored.at("server|bob"), kDefaultUserLoginsKey), "bob-Pa55");
  }
  // A store read back keeps it as well.
  auto reread = New<TUserLoginDictionary>();
  (void)reread->ReadProperties(*fStore, "UserLogins");
  reread->WriteProperties(*fStore, "UserLogins");
  EXPECT_EQ(StoredLogins(*fStore).at("server|alice"), broken);

  logins->AddOrSetValue("server|alice", "new-Pa55");
  logins->WriteProperties(*fStore, "UserLogins");
  ASSERT_EQ(StoredLogins(*fStore).size(), 2U);
  EXPECT_EQ(DecryptText(StoredLogins(*fStore).at("server|alice"), kDefaultUserLoginsKey), "new-Pa55");
  // Once replaced, removing the new login removes the identifier for good.
  logins->Remove("server|alice");
  logins->WriteProperties(*fStore, "UserLogins");
  EXPECT_FALSE(StoredLogins(*fStore).contains("server|alice"));

  // Add replaces it as well.
  fStore->Assign(LoginsXml("server|carol", broken));
  auto added = New<TUserLoginDictionary>();
  (void)added->ReadProperties(*fStore, "UserLogins");
  added->Add("server|carol", "carol-Pa55");
  added->WriteProperties(*fStore, "UserLogins");
  EXPECT_EQ(DecryptText(StoredLogins(*fStore).at("server|carol"), kDefaultUserLoginsKey), "carol-Pa55");
  for (const char* secret : {"bob-Pa55", "new-Pa55", "carol-Pa55"}) UnregisterSecret(secret);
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
