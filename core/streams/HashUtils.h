#pragma once
// MD5 and SHA-256 digests of files, memory-mapped files and streams for the
// program's hash columns, digests as text, and the FNV-1a hash of texts and
// buffers. A digest buffer holds the type's length (16 or 32 bytes); one
// whose bytes are all 255 is the invalid digest, a value not computed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/streams/HashDigest.h"
#include "core/streams/MemoryMappedFile.h"
#include "core/streams/Stream.h"

namespace qel {

class THashUtils {
 public:
  THashUtils() = delete;

  // Files are read through mapped windows of this size.
  static constexpr std::uint32_t kFileWindowSize = 0x2000000;  // 32 MiB

  // Digest of the stream from its position, read in blocks of maxBufferSize
  // bytes: all of it when readLength is 0, else its first readLength bytes
  // (fewer when the stream ends first). A block above 4 GiB - 1 raises
  // EArgumentOutOfRangeException; a maxBufferSize below 1 reads nothing.
  static void Calculate(TStream& stream, THashType hashType, std::int64_t readLength, std::span<std::uint8_t> hash,
                        std::int64_t maxBufferSize);
  // Digest over the windows of a mapped file, from its window position to
  // its end (or readLength bytes); raises EOSError 1223 when it is cancelled.
  static void Calculate(const std::shared_ptr<IReadOnlyMemoryMappedFile>& mmFile, THashType hashType,
                        std::int64_t readLength, std::span<std::uint8_t> hash);
  // Digest of a file, read so that its last-access time stays as it was
  // (whatever keepLastAccessTime says). An empty file gets the digest of
  // empty input.
  static void Calculate(const std::string& filePath, THashType hashType, bool keepLastAccessTime,
                        std::span<std::uint8_t> hash);
  // The same as text; ht_unknown raises EInvalidArgumentValue "pHashType".
  [[nodiscard]] static std::string Calculate(const std::string& filePath, THashType hashType,
                                             bool keepLastAccessTime);

  // The CryptoAPI algorithm numbers (32771, 32780; 0) and the algorithm
  // names ("MD5", "SHA256"; empty) of the types, as stored identifiers know them.
  [[nodiscard]] static std::uint32_t HashTypeToAlgorithmID(THashType hashType) noexcept;
  [[nodiscard]] static std::string HashTypeToBCryptAlgorithmID(THashType hashType);

  // 64-bit FNV-1a of a text, one step per UTF-16 code unit (each unit
  // combined whole), so that values match those of UTF-16 texts.
  [[nodiscard]] static std::uint64_t FNV1a(std::string_view text) noexcept;
  // 64-bit FNV-1a of bytes.
  [[nodiscard]] static std::uint64_t FNV1a(const void* data, std::size_t dataLength) noexcept;
  // 32-bit FNV-1a of a text, one step per UTF-16 code unit.
  [[nodiscard]] static std::uint32_t FNV1a32(std::string_view text) noexcept;

  static void InitializeHash(std::span<std::uint8_t> hash) noexcept;
  [[nodiscard]] static bool InvalidHash(std::span<const std::uint8_t> hash) noexcept;
  // Every two hex digits from the start give one byte, as far as the buffer
  // reaches; a pair that is not hexadecimal raises EConvertError.
  static void StrToHash(std::string_view text, std::span<std::uint8_t> hash);
  // Two lower-case hex digits per byte; empty for the invalid digest.
  [[nodiscard]] static std::string ToString(std::span<const std::uint8_t> hash);

  // The digest of empty input; another type raises EUnknownEnumException.
  static void GetEmptyHash(THashType hashType, std::span<std::uint8_t> hash);
  [[nodiscard]] static std::string GetEmptyHashString(THashType hashType);
};

}  // namespace qel
