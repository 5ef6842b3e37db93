/*
 * Checks that the text cipher reads back its own output, keeps to its documented layout and
 * refuses altered input. The first test encrypts and deciphers texts of several shapes, and the
 * second deciphers a fixed text, so a change to the layout or key derivation cannot pass merely
 * because both directions changed together. The last test collects damaged texts, partly through a
 * helper that alters one byte beneath the base64, and requires the cipher's own exception for
 * each.
 */
#include "core/streams/TextCipher.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qel {
namespace {

constexpr std::string_view kCipherTestKey = "{0B7E3C58-9A41-4D26-B1F3-6C2E8D57A094}";

// Flips one bit of the byte at the index of the decoded cipher text and
// encodes it again, so that the text stays well-formed base64.
std::string WithByteChanged(const std::string& cipherText, std::size_t index) {
  // The position of a character in this string is its 6-bit value, so the order must stay that of
  // standard base64.
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bits;
  for (const char c : cipherText) {
    if (c == '=') break;
    const auto value = alphabet.find(c);
    for (int bit = 5; bit >= 0; --bit) bits += ((value >> bit) & 1) ? '1' : '0';
  }
  // Flips the top bit of the byte. With "AQAB" and index 0, the first group 000000 becomes 100000,
  // which is 'g', giving "gQAB".
  bits[index * 8] = bits[index * 8] == '1' ? '0' : '1';
  std::string changed = cipherText;
  for (std::size_t i = 0; i < changed.size() && changed[i] != '='; ++i)
    changed[i] = alphabet[std::stoul(bits.substr(i * 6, 6), nullptr, 2)];
  return changed;
}

TEST(TextCipherTest, ReadsWhatItWroteAsPrintableTextWithAFreshNonce) {
  // The explicit length keeps the bytes behind the NUL, where a plain literal would end.
  const std::string texts[] = {"", "\t", "p", "correct horse battery staple", "Pässwörd 密码",
                               std::string("nul\0inside", 10), std::string(1000, 'x')};
  for (const std::string& plain : texts) {
    const std::string cipher = EncryptText(plain, kCipherTestKey);
    EXPECT_EQ(DecryptText(cipher, kCipherTestKey), plain);
    // The 29 is 1 version byte, 12 nonce bytes and 16 tag bytes. An empty text gives 4 * (31 / 3)
    // = 40 characters.
    EXPECT_EQ(cipher.size(), 4 * ((29 + plain.size() + 2) / 3)) << "version, nonce, text and tag in base64";
    EXPECT_EQ(cipher.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos)
        << cipher;
    EXPECT_NE(EncryptText(plain, kCipherTestKey), cipher) << "the nonce is drawn anew";
  }
}

// Made once by an independent AES-256-GCM (Python's cryptography package)
// from the documented layout: texts stored by earlier runs stay readable.
TEST(TextCipherTest, ReadsATextMadeElsewhereFromTheDocumentedLayout) {
  EXPECT_EQ(DecryptText("AQABAgMEBQYHCAkKC4xIh1hXA48WshYbtBCbPEEvq8cdDKyU", kCipherTestKey), "s3cret!");
}

TEST(TextCipherTest, ARefusedTextRaisesWithoutShowingTextOrKey) {
  const std::string plain = "very-secret-value";
  const std::string cipher = EncryptText(plain, kCipherTestKey);
  std::vector<std::string> refused;
  // Visits every byte of the layout, 1 + 12 + 17 + 16 = 46 here, so version, nonce, encrypted
  // bytes and tag are each altered once.
  for (std::size_t index = 0; index < 1 + 12 + plain.size() + 16; ++index)
    refused.push_back(WithByteChanged(cipher, index));
  refused.push_back(EncryptText(plain, "another key"));
  // Dropping a whole group of four leaves a valid base64 length, so the refusal has to come from
  // the shortened content.
  refused.push_back(cipher.substr(0, cipher.size() - 4));
  refused.push_back(cipher + "AAAA");
  refused.push_back(cipher.substr(1));
  refused.push_back("");
  refused.push_back("AQAB");
  refused.push_back("not base64 at all!");
  refused.push_back(std::string(cipher.size(), '='));
  for (const std::string& text : refused) {
    try {
      (void)DecryptText(text, kCipherTestKey);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ETextCipherError& error) {
      const std::string message = error.Message();
      EXPECT_EQ(message.find(plain), std::string::npos);
      EXPECT_EQ(message.find(kCipherTestKey), std::string::npos);
      // An empty text is found in any message, so the search says something only for a non-empty
      // one.
      EXPECT_TRUE(text.empty() || message.find(text) == std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qel
