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

// Whatever reaches a message: a URL loses "user:password@"; a user name
// alone, addresses and texts that only look alike stay.
TEST(SecretMask, TakesThePasswordOfEveryUrlOut) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Start indexing: smb://bob:pw7@srv/share", "Start indexing: smb://srv/share"},
      {"a smb://dom;bob:p%40ss@srv:445/s/x b", "a smb://srv:445/s/x b"},
      {"\"smb://u:p@h/a b\" and http://x:y@[::1]:80/", "\"smb://h/a b\" and http://[::1]:80/"},
      {"Command line: /usr/bin/tolvane smb://u:p@h", "Command line: /usr/bin/tolvane smb://h"},
      {"smb://bob@srv/share", "smb://bob@srv/share"},
      {"http://[::1]:8080/x mail bob:pw@host", "http://[::1]:8080/x mail bob:pw@host"},
      {"/srv/a:b@c/d", "/srv/a:b@c/d"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskSecrets(c.text), c.expected) << c.text;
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
