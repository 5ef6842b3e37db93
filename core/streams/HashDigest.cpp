/*
 * Runs a message digest through an OpenSSL context. The constructor picks the algorithm and starts
 * the context, Update feeds it, and Finish writes the result into a buffer of exactly HashLength
 * bytes. A failing library call ends in RaiseCryptoError, which names the call in an EOSError.
 */
#include "core/streams/HashDigest.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <string>

#include "core/Exceptions.h"
#include "platform/OsError.h"

namespace qel {

namespace {

[[noreturn]] void RaiseCryptoError(std::string_view call) {
  std::string message(call);
  // Takes the oldest queued error; with an empty queue the message is just the name of the call.
  if (const unsigned long code = ERR_get_error(); code != 0) {
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof(text));
    message += ": ";
    message += text;
  }
  // OpenSSL queues errors per thread, so leftovers would otherwise show up in the message of a
  // later, unrelated failure.
  ERR_clear_error();
  throw EOSError(message, platform::winerror::ERROR_NOT_SUPPORTED);
}

const EVP_MD* Algorithm(THashType hashType) {
  switch (hashType) {
    case THashType::ht_md5: return EVP_md5();
    case THashType::ht_sha256: return EVP_sha256();
    case THashType::ht_unknown: break;
  }
  throw EInvalidArgumentValue("pHashType", EnumToString(hashType), {});
}

}  // namespace

std::size_t HashLength(THashType hashType) noexcept {
  switch (hashType) {
    case THashType::ht_md5: return 16;
    case THashType::ht_sha256: return 32;
    case THashType::ht_unknown: break;
  }
  return 0;
}

void TDigestComputation::TContextFree::operator()(evp_md_ctx_st* context) const noexcept { EVP_MD_CTX_free(context); }

TDigestComputation::TDigestComputation(THashType hashType) : fHashType(hashType) {
  // Looked up first, so that ht_unknown raises before a context is allocated.
  const EVP_MD* algorithm = Algorithm(hashType);
  fContext.reset(EVP_MD_CTX_new());
  if (!fContext) RaiseCryptoError("EVP_MD_CTX_new");
  if (EVP_DigestInit_ex(fContext.get(), algorithm, nullptr) != 1) RaiseCryptoError("EVP_DigestInit_ex");
}

TDigestComputation::~TDigestComputation() = default;

void TDigestComputation::Update(const void* data, std::size_t length) {
  // An empty part skips the library call, so data may be null when length is 0.
  if (length != 0 && EVP_DigestUpdate(fContext.get(), data, length) != 1) RaiseCryptoError("EVP_DigestUpdate");
}

void TDigestComputation::Finish(std::span<std::uint8_t> digest) {
  // EVP_DigestFinal_ex is not told the buffer size and writes 16 or 32 bytes regardless, so the
  // size has to match beforehand.
  if (digest.size() != HashLength(fHashType))
    throw EInvalidArgumentValue("pHash", std::to_string(digest.size()), "Buffer does not fit the hash type.");
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(fContext.get(), digest.data(), &length) != 1) RaiseCryptoError("EVP_DigestFinal_ex");
}

}  // namespace qel
