#include "core/logging/SecretMask.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(SecretMask, MasksValuesOfPasswordLikeSwitches) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"/SMTPPassword s3cret /DEBUGLOG", "/SMTPPassword ******** /DEBUGLOG"},
      {"--token=abc123 rest", "--token=******** rest"},
      {"-pwd:\"two words\" end", "-pwd:******** end"},
      {"/Language de", "/Language de"},
      {"the password is wrong", "the password is wrong"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskSecrets(c.text), c.expected) << c.text;
}

TEST(SecretMask, MasksRegisteredSecretsAnywhere) {
  RegisterSecret("hunter22");
  RegisterSecret("ab");  // too short to mask safely
  EXPECT_EQ(MaskSecrets("login as bob:hunter22@host ab"), "login as bob:********@host ab");
  UnregisterSecret("hunter22");
  EXPECT_EQ(MaskSecrets("hunter22"), "hunter22");
}

TEST(SecretMask, MasksSecretArgumentsOfACommandLine) {
  const std::vector<std::string> args{"/User", "bob", "/Password", "pw1", "/Secret=x", "/tmp"};
  EXPECT_EQ(MaskSecretArguments(args),
            (std::vector<std::string>{"/User", "bob", "/Password", "********", "/Secret=********", "/tmp"}));
}

TEST(SecretMask, MasksValuesOfRegisteredSecretSwitchesInAnyLetterCase) {
  RegisterSecretSwitch("ProxyCredential");
  EXPECT_TRUE(IsSecretSwitchName("PROXYCREDENTIAL"));
  EXPECT_FALSE(IsSecretSwitchName("ProxyCredentials"));  // the whole name, not a part
  EXPECT_EQ(MaskSecrets("/proxycredential=abc /ProxyHost h"), "/proxycredential=******** /ProxyHost h");
  EXPECT_EQ(MaskSecretArguments({"/PROXYCREDENTIAL", "abc", "/ProxyHost", "h"}),
            (std::vector<std::string>{"/PROXYCREDENTIAL", "********", "/ProxyHost", "h"}));
  UnregisterSecretSwitch("proxyCredential");
  EXPECT_EQ(MaskSecrets("/ProxyCredential abc"), "/ProxyCredential abc");
}

}  // namespace
}  // namespace qel
