/*
 * Enciphers a text with AES-256-GCM under a key derived from a key text, and packs the result as
 * Base64. The sealed bytes are a version byte, the nonce, the enciphered body and the tag, in that
 * order; EncryptText and DecryptText must agree on it. Both get their key through a process-wide
 * cache guarded by a mutex. Failures of the cipher steps end in ETextCipherError, so a caller gets
 * a complete text or an exception.
 */
#include "core/streams/TextCipher.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qel {
namespace {

constexpr std::size_t kTextCipherKeyBytes = 32;
constexpr std::size_t kTextCipherNonceBytes = 12;
constexpr std::size_t kTextCipherTagBytes = 16;
// 1 + 12 + 16 = 29 bytes around the body. It is also the smallest valid sealed size, that of an
// empty text.
constexpr std::size_t kTextCipherOverhead = 1 + kTextCipherNonceBytes + kTextCipherTagBytes;
// Fixed, so that the same key text always gives the same key; the key texts
// are settings of their own, not passwords chosen per user.
constexpr std::string_view kTextCipherSalt = "Tolvane text cipher salt 1";

using TTextCipherKey = std::array<unsigned char, kTextCipherKeyBytes>;

[[noreturn]] void RaiseTextCipherError(std::string_view what) {
  // The library's own reason is no secret, but it is no help to the user
  // either; drop it so that the next call starts clean.
  ERR_clear_error();
  throw ETextCipherError(std::string(what));
}

// Deriving costs tens of milliseconds by design; the few key texts of a run
// are derived once.
TTextCipherKey TextCipherKeyOf(std::string_view keyText) {
  static std::mutex lock;
  static std::map<std::string, TTextCipherKey, std::less<>> derived;
  // Held through the derivation, so a second caller with the same key text waits and then finds
  // the key instead of deriving it again.
  const std::lock_guard guard(lock);
  // std::less<> lets the map search with a string_view, without building a string first.
  if (const auto found = derived.find(keyText); found != derived.end()) return found->second;
  TTextCipherKey key{};
  if (PKCS5_PBKDF2_HMAC(keyText.data(), static_cast<int>(keyText.size()),
                        reinterpret_cast<const unsigned char*>(kTextCipherSalt.data()),
                        static_cast<int>(kTextCipherSalt.size()), kTextCipherIterations, EVP_sha256(),
                        static_cast<int>(key.size()), key.data()) != 1)
    RaiseTextCipherError("The key of the text cipher could not be derived.");
  // Reached only after a successful derivation, so a failed one leaves no entry behind.
  derived.emplace(std::string(keyText), key);
  return key;
}

// Ties the context to a unique_ptr, so it is freed on each way out, including the exceptions.
struct TCipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free(context); }
};
using TCipherContext = std::unique_ptr<EVP_CIPHER_CTX, TCipherContextFree>;

TCipherContext NewTextCipherContext() {
  TCipherContext context(EVP_CIPHER_CTX_new());
  if (!context) RaiseTextCipherError("The text cipher could not be set up.");
  return context;
}

// The key stays on the stack only as long as the call needs it.
class TWipedTextCipherKey {
 public:
  explicit TWipedTextCipherKey(std::string_view keyText) : fKey(TextCipherKeyOf(keyText)) {}
  // OPENSSL_cleanse is used because a compiler may drop a plain memset on an object that is about
  // to die.
  ~TWipedTextCipherKey() { OPENSSL_cleanse(fKey.data(), fKey.size()); }
  TWipedTextCipherKey(const TWipedTextCipherKey&) = delete;
  TWipedTextCipherKey& operator=(const TWipedTextCipherKey&) = delete;
  [[nodiscard]] const unsigned char* Data() const noexcept { return fKey.data(); }

 private:
  TTextCipherKey fKey;
};

std::string ToBase64(const std::vector<unsigned char>& bytes) {
  // Four characters for each started group of three bytes: 29 bytes give 4 * (31 / 3) = 40.
  // EVP_EncodeBlock also writes a closing zero, which falls on the string's own terminator.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

// Strict: only the canonical alphabet, padded to whole groups of four.
std::vector<unsigned char> FromBase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) RaiseTextCipherError("The cipher text is damaged.");
  std::vector<unsigned char> bytes(text.size() / 4 * 3);
  const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  if (decoded < 0) RaiseTextCipherError("The cipher text is damaged.");
  // EVP_DecodeBlock counts the padding as zero bytes.
  std::size_t padding = 0;
  if (text.ends_with("==")) padding = 2;
  else if (text.ends_with('=')) padding = 1;
  // Forty characters ending in one "=" decode to 30 bytes; taking off 1 gives the 29 of an empty
  // text.
  bytes.resize(static_cast<std::size_t>(decoded) - padding);
  return bytes;
}

}  // namespace

std::string EncryptText(std::string_view plainText, std::string_view keyText) {
  const TWipedTextCipherKey key(keyText);
  std::vector<unsigned char> sealed(kTextCipherOverhead + plainText.size());
  sealed[0] = kTextCipherVersion;
  unsigned char* const nonce = sealed.data() + 1;
  unsigned char* const body = nonce + kTextCipherNonceBytes;
  unsigned char* const tag = body + plainText.size();
  // GCM must not see the same nonce twice under one key, so each call draws a new one. Equal texts
  // therefore give different results.
  if (RAND_bytes(nonce, static_cast<int>(kTextCipherNonceBytes)) != 1)
    RaiseTextCipherError("No random nonce for the text cipher.");

  const auto context = NewTextCipherContext();
  int length = 0;
  // The nonce length is GCM's default of 12, so it needs no setting. The update without an output
  // buffer feeds in the version byte as authenticated data: it stays readable, but the tag covers
  // it. The tag can be fetched only after the final step.
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.Data(), nonce) != 1 ||
      EVP_EncryptUpdate(context.get(), nullptr, &length, sealed.data(), 1) != 1 ||
      EVP_EncryptUpdate(context.get(), body, &length, reinterpret_cast<const unsigned char*>(plainText.data()),
                        static_cast<int>(plainText.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), body + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTextCipherTagBytes), tag) != 1)
    RaiseTextCipherError("The text could not be enciphered.");
  return ToBase64(sealed);
}

std::string DecryptText(std::string_view cipherText, std::string_view keyText) {
  const std::vector<unsigned char> sealed = FromBase64(cipherText);
  // Must precede the subtraction for bodySize, which would wrap around on shorter input.
  if (sealed.size() < kTextCipherOverhead) RaiseTextCipherError("The cipher text is damaged.");
  // Checked before the key is derived, so an unknown version does not cost a derivation.
  if (sealed[0] != kTextCipherVersion) RaiseTextCipherError("The cipher text is of an unknown version.");
  const TWipedTextCipherKey key(keyText);
  const unsigned char* const nonce = sealed.data() + 1;
  const unsigned char* const body = nonce + kTextCipherNonceBytes;
  const std::size_t bodySize = sealed.size() - kTextCipherOverhead;
  // The tag is an input; OpenSSL's interface takes it without const.
  std::array<unsigned char, kTextCipherTagBytes> tag{};
  std::copy_n(body + bodySize, tag.size(), tag.begin());

  std::string plain(bodySize, '\0');
  const auto context = NewTextCipherContext();
  int length = 0;
  // The steps mirror EncryptText, with the version byte fed in first. The update already writes
  // plain text before anything is verified; the final step compares the tag, which must be set
  // before it. A wrong key and a changed byte both fail there and cannot be told apart.
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.Data(), nonce) != 1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &length, sealed.data(), 1) != 1 ||
      EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, body,
                        static_cast<int>(bodySize)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &length) != 1) {
    // Nothing of an unauthenticated text leaves this function.
    OPENSSL_cleanse(plain.data(), plain.size());
    RaiseTextCipherError("The cipher text is damaged or was made with another key.");
  }
  return plain;
}

}  // namespace qel
