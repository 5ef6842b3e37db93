#pragma once
// MD5 and SHA-256 digests with the hash type fixed: the entry points of the
// program's MD5 and SHA-256 columns.

#include <cstdint>
#include <memory>
#include <string>

#include "core/streams/HashUtils.h"
#include "core/streams/HashValues.h"

namespace qel {

template <class THash, THashType kType>
class TTypedHash {
 public:
  TTypedHash() = delete;

  // Streams are read in blocks of this size.
  static constexpr std::int64_t kStreamBlockSize = 4194304;  // 4 MiB

  [[nodiscard]] static THash Calculate(const std::shared_ptr<IReadOnlyMemoryMappedFile>& mmFile,
                                       std::int64_t readLength) {
    THash hash;
    THashUtils::Calculate(mmFile, kType, readLength, hash.HashByteArray);
    return hash;
  }
  [[nodiscard]] static THash Calculate(TStream& stream, std::int64_t readLength) {
    THash hash;
    THashUtils::Calculate(stream, kType, readLength, hash.HashByteArray, kStreamBlockSize);
    return hash;
  }
  static void Calculate(const std::string& filePath, bool keepLastAccessTime, THash& hash) {
    THashUtils::Calculate(filePath, kType, keepLastAccessTime, hash.HashByteArray);
  }
  // Lower-case hex text.
  [[nodiscard]] static std::string Calculate(const std::string& filePath, bool keepLastAccessTime) {
    return THashUtils::Calculate(filePath, kType, keepLastAccessTime);
  }
};

using TMD5 = TTypedHash<TMD5Hash, THashType::ht_md5>;
using TSHA256 = TTypedHash<TSHA256Hash, THashType::ht_sha256>;

}  // namespace qel
