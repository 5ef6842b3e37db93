#include <gtest/gtest.h>

#include "core/CommandLine.h"
#include "core/logging/SecretMask.h"
#include "core/registry/RegUtils.h"
#include "core/security/CryptProvider.h"
#include "core/security/OpenSslCryptProvider.h"
#include "core/text/FormatSettings.h"
#include "core/threading/ThreadUtils.h"
#include "core/xml/RegistryOptionsReader.h"
#include "options/commandline/CommandLineParser.h"
#include "options/commandline/CommandLineTesting.h"
#include "options/commandline/EncryptedPasswordKey.h"
#include "options/locator/ServiceLocator.h"
#include "platform/RegistryTesting.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using testing::ParamsOf;
using enum TTimeMoment;

// Deciphers by prefixing, and remembers the key it was given.
class TFakeCryptProvider final : public TInterfacedObject, public virtual ICryptProvider {
 public:
  std::string Encrypt(std::string_view plainText, std::string_view) override { return std::string(plainText); }
  std::string Decrypt(std::string_view cipherText, std::string_view keyText) override {
    LastKey = keyText;
    return "plain-" + std::string(cipherText);
  }
  static inline std::string LastKey;
};

class StandardSwitchesTest : public testing::CommandLineLogTest {
 protected:
  void TearDown() override {
    TQelCommandLineParser::FinalizeSharedInstance();
    testing::CommandLineLogTest::TearDown();
  }
  std::string CriticalError(std::vector<std::string> arguments) {
    const auto parser = TQelCommandLineParser::GetInstance();
    parser->SetParams(ParamsOf(std::move(arguments)));
    try {
      parser->FireMoment(tmInitialize);
    } catch (const ECommandLineParserCriticalException& error) {
      return error.Message() + " (" + std::to_string(error.ExitCode()) + ")";
    }
    return "none";
  }
};

TEST_F(StandardSwitchesTest, UserSwitchesCheckTheWholeCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string expected;
  } const cases[] = {
      {{"/USERNAME"}, "Mandatory value missing (160)"},
      {{"/USERNAME", ""}, "You must not pass an empty string as value of /USERNAME parameter. (160)"},
      {{"/PASSWORD", "pw-long"},
       "You must not call command line parameter /PASSWORD without defining a user name via /USERNAME parameter "
       "before (160)"},
      {{"/ENCRYPTEDPASSWORD", "c1pher"},
       "You must not call command line parameter /ENCRYPTEDPASSWORD without defining a user name via /USERNAME "
       "parameter before (160)"},
      {{"/ENCRYPTEDPASSWORD", "c1pher", "/PASSWORD", "pw-long", "/USERNAME", "me"},
       "You must not call command line parameter /ENCRYPTEDPASSWORD in combination with /PASSWORD (160)"},
      {{"/PASSWORD", "pw-long", "/USERNAME", "me"}, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(CriticalError(c.arguments), c.expected) << c.arguments.front();
  EXPECT_EQ(MaskSecrets("pw-long"), kSecretMask);
  UnregisterSecret("pw-long");
  UnregisterSecret("c1pher");
}

TEST_F(StandardSwitchesTest, EncryptedPasswordIsDecipheredWithTheKeySetting) {
  platform::testing::TScopedRegistryRoot registry;
  ASSERT_TRUE(registry.IsReady());
  EXPECT_EQ(GetEncryptedPasswordKey(), kDefaultEncryptedPasswordKey);
  TRegUtils::SetKeyString(TSimpleRegistryOptionsReader::DefaultRegPath(), kEncryptedPasswordKeyValueName,
                          "configured-key", HKEY_LOCAL_MACHINE);
  EXPECT_EQ(CriticalError({"/USERNAME", "me", "/ENCRYPTEDPASSWORD", "c1pher"}),
            "Command line parameter /ENCRYPTEDPASSWORD was given but no Crypt Provider registered. (160)");
  TQelGlobalContainer::RegisterType<ICryptProvider, TFakeCryptProvider>();
  TQelGlobalContainer::Build();

  // Cipher text may begin with "/" (base64): it is still the switch's value.
  EXPECT_EQ(CriticalError({"/ENCRYPTEDPASSWORD", "/c1pher+x=", "/USERNAME", "me"}), "none");
  EXPECT_EQ(TFakeCryptProvider::LastKey, "configured-key");
  EXPECT_EQ(MaskSecrets("plain-/c1pher+x="), kSecretMask);
  UnregisterSecret("plain-/c1pher+x=");
  UnregisterSecret("/c1pher+x=");

  // The program's own provider: a text it made under the key supplies the
  // user; the same text changed in one character is refused with its error.
  TQelGlobalContainer::RegisterType<ICryptProvider, TOpenSslCryptProvider>();
  TQelGlobalContainer::Build();
  std::string enciphered = EncryptText("real-Pa55", "configured-key");
  EXPECT_EQ(CriticalError({"/USERNAME", "me", "/ENCRYPTEDPASSWORD", enciphered}), "none");
  EXPECT_EQ(MaskSecrets("real-Pa55"), kSecretMask) << "the supplied password is a secret";
  UnregisterSecret("real-Pa55");
  UnregisterSecret(enciphered);
  enciphered[5] = enciphered[5] == 'A' ? 'B' : 'A';
  EXPECT_THROW((void)CriticalError({"/USERNAME", "me", "/ENCRYPTEDPASSWORD", enciphered}), ETextCipherError);
  UnregisterSecret(enciphered);
}

TEST_F(StandardSwitchesTest, ShortDateFormatSetsPatternAndSeparator) {
  auto settings = TFormatSettings::Invariant();
  settings.DateSeparator = '/';
  tolvane::testing::ScopedFormatSettings scoped(settings);
  EXPECT_EQ(CriticalError({"/SHORTDATEFORMAT", "dd.MM.yyyy"}), "none");
  EXPECT_EQ(TFormatSettings::Current().ShortDateFormat, "dd.mm.yyyy");
  EXPECT_EQ(TFormatSettings::Current().DateSeparator, '.');
}

TEST_F(StandardSwitchesTest, AdministratorFlagSwitchEndsTheRun) {
  EXPECT_EQ(CriticalError({"/SETADMINFLAG", "/nowhere/readme.txt"}), "none");
  EXPECT_TRUE(ApplicationTerminating());
  SetApplicationTerminating(false);
}

TEST_F(StandardSwitchesTest, TheSharedParserKnowsItsSwitchesAndEndsWithTheProgram) {
  const auto parser = TQelCommandLineParser::GetInstance();
  EXPECT_EQ(parser, TQelCommandLineParser::GetInstance());
  std::vector<std::string> unknown;
  parser->SetOnParameterNotKnown([&](std::string_view text, int) { unknown.emplace_back(text); });
  parser->SetParams(ParamsOf({"/DEBUGLOG", "-debugmode", "/QEL_Anything", "5", "/BYE"}));
  EXPECT_EQ(parser->FireMoment(tmInitialize), 0);
  EXPECT_EQ(unknown, (std::vector<std::string>{"/BYE"}));

  // A registered name wins over the path test of the queries.
  const std::vector<std::string> entries{"/LOG", "/tmp"};
  EXPECT_EQ(TQelCommandLineParser::FindPathAfterSwitch("LOG", entries, 0), "/tmp");
  std::vector<std::string> runs;
  parser->RegisterCmdLineSwitch("TMP", {}, {tmShow});
  parser->RegisterCmdLineSwitch("BYE", [&](const auto&) { runs.push_back("bye"); }, {tmFinalize});
  EXPECT_EQ(TQelCommandLineParser::FindPathAfterSwitch("LOG", entries, 0), "");

  TQelCommandLineParser::FinalizeSharedInstance();
  EXPECT_EQ(runs, (std::vector<std::string>{"bye"}));
  EXPECT_EQ(TQelCommandLineParser::FindPathAfterSwitch("LOG", entries, 0), "/tmp");
  EXPECT_FALSE(TQelCommandLineParser::GetInstance()->IsTimeMomentUsed(tmFinalize));
}

}  // namespace
}  // namespace qel
