#pragma once
// The digest algorithms of the program's hash columns, computed by OpenSSL,
// and one running digest computation.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/EnumTexts.h"

struct evp_md_ctx_st;

namespace qel {

QEL_ENUM(THashType, ht_unknown, ht_md5, ht_sha256);

// Bytes of the type's digest; 0 for ht_unknown.
[[nodiscard]] std::size_t HashLength(THashType hashType) noexcept;

// Fed in parts, finished once. Raises EInvalidArgumentValue for ht_unknown
// and EOSError when the cryptography library fails.
class TDigestComputation {
 public:
  explicit TDigestComputation(THashType hashType);
  ~TDigestComputation();
  TDigestComputation(const TDigestComputation&) = delete;
  TDigestComputation& operator=(const TDigestComputation&) = delete;

  void Update(const void* data, std::size_t length);
  // Writes the digest; the buffer must hold HashLength bytes.
  void Finish(std::span<std::uint8_t> digest);

 private:
  struct TContextFree {
    void operator()(evp_md_ctx_st* context) const noexcept;
  };
  THashType fHashType;
  std::unique_ptr<evp_md_ctx_st, TContextFree> fContext;
};

}  // namespace qel
