#include "core/security/OpenSslCryptProvider.h"

#include <gtest/gtest.h>

#include <string>

#include "core/streams/TextCipher.h"

namespace qel {
namespace {

constexpr std::string_view kProviderTestKey = "{4547C816-06B2-452C-B1C6-60A96268AF65}";

TEST(TextCipherTest, TheProviderIsTheCipher) {
  TOpenSslCryptProvider provider;
  const std::string cipher = provider.Encrypt("token", kProviderTestKey);
  EXPECT_EQ(DecryptText(cipher, kProviderTestKey), "token");
  EXPECT_EQ(provider.Decrypt(EncryptText("pw", kProviderTestKey), kProviderTestKey), "pw");
  EXPECT_THROW((void)provider.Decrypt(cipher, "other"), ETextCipherError);
}

}  // namespace
}  // namespace qel
