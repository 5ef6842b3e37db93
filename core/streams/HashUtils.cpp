/*
 * Computes digests of streams, mapped files and paths, converts them to and from hex text, and
 * computes FNV-1a hashes. The path overloads lead to the mapped-file overload, which feeds a
 * TDigestComputation window by window, while the stream overload feeds one block by block. Input
 * that cannot be mapped gets a fixed empty digest without any hashing. Arguments are checked
 * before data is read, so a wrong type or buffer size costs no I/O.
 */
#include "core/streams/HashUtils.h"

#include <algorithm>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/text/StringUtils.h"
#include "core/text/Utf8.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// These two are handed out as they are for empty input, so they must equal what TDigestComputation
// gives when it is fed nothing.
constexpr std::string_view kEmptyMD5 = "d41d8cd98f00b204e9800998ecf8427e";
constexpr std::string_view kEmptySHA256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr std::int64_t kLargestBlock = 0xFFFFFFFF;

constexpr std::uint64_t kFnv64Offset = 14695981039346656037ull;
constexpr std::uint64_t kFnv64Prime = 1099511628211ull;
constexpr std::uint32_t kFnv32Offset = 2166136261u;
constexpr std::uint32_t kFnv32Prime = 16777619u;

void CheckHashArguments(THashType hashType, std::span<const std::uint8_t> hash) {
  const std::size_t length = HashLength(hashType);
  // The type is checked before the size: ht_unknown has length 0, and an empty buffer would
  // otherwise match it.
  if (length == 0) throw EInvalidArgumentValue("pHashType", EnumToString(hashType), {});
  if (hash.size() != length)
    throw EInvalidArgumentValue("pHash", std::to_string(hash.size()), "Buffer does not fit the hash type.");
}

// Calls step with each UTF-16 code unit of the UTF-8 text, as Utf8ToUtf16
// would produce them, without building the UTF-16 text.
template <class Step>
void ForEachUtf16Unit(std::string_view text, Step step) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = Utf8Next(text, pos);
    // Code points above 0xFFFF become a surrogate pair. For U+1F600 the remainder is 0xF600: its
    // upper bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
    if (c >= 0x10000) {
      step(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      step(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      step(static_cast<char16_t>(c));
    }
  }
}


}  // namespace

void THashUtils::Calculate(TStream& stream, THashType hashType, std::int64_t readLength,
                           std::span<std::uint8_t> hash, std::int64_t maxBufferSize) {
  CheckHashArguments(hashType, hash);
  if (maxBufferSize > kLargestBlock)
    throw EArgumentOutOfRangeException("pMaxBufferSize " + std::to_string(maxBufferSize) + " is above 4 GiB - 1.");
  TDigestComputation digest(hashType);
  // With a maxBufferSize below 1 the loop is skipped and the caller gets the digest of empty
  // input, not an error.
  if (maxBufferSize >= 1) {
    std::int64_t blockSize = maxBufferSize;
    // A short limited read needs no full block: 1000 bytes with a 4 MiB block allocate just 1000.
    if (readLength > 0) blockSize = std::min(blockSize, readLength);
    std::vector<char> buffer(static_cast<std::size_t>(blockSize));
    std::int64_t hashed = 0;
    // A readLength of 1000 with blocks of 300 reads 300, 300, 300 and 100. Zero or a negative
    // readLength sets no limit, and a short read ends the loop.
    while (readLength <= 0 || hashed < readLength) {
      // The last block of a limited read stops at readLength exactly.
      const std::int64_t wanted = readLength > 0 ? std::min(blockSize, readLength - hashed) : blockSize;
      const std::size_t got = stream.Read(buffer.data(), static_cast<std::size_t>(wanted));
      digest.Update(buffer.data(), got);
      hashed += static_cast<std::int64_t>(got);
      // Takes a short read as the end, so stream.Read has to keep reading until count is reached
      // or the data ends, as THandleStream::Read does. When the length is a multiple of the block,
      // one more read returns 0 and ends the loop.
      if (static_cast<std::int64_t>(got) < wanted) break;
    }
  }
  digest.Finish(hash);
}

void THashUtils::Calculate(const std::shared_ptr<IReadOnlyMemoryMappedFile>& mmFile, THashType hashType,
                           std::int64_t readLength, std::span<std::uint8_t> hash) {
  CheckHashArguments(hashType, hash);
  if (!mmFile) throw EArgumentNilException("pMMFile");
  TDigestComputation digest(hashType);
  std::int64_t hashed = 0;
  while (!mmFile->GetEOF()) {
    // Asked once per window, so a cancellation takes effect at the next window and leaves the hash
    // buffer unwritten.
    if (mmFile->IsCancelled()) throw EOSError(platform::winerror::ERROR_CANCELLED);
    if (readLength > 0 && hashed >= readLength) break;
    std::int64_t count = mmFile->GetActualWindowSize();
    // The last window of a limited read stops at readLength exactly.
    if (readLength > 0) count = std::min(count, readLength - hashed);
    digest.Update(mmFile->GetWindowPointer(), static_cast<std::size_t>(count));
    hashed += count;
    // Moves on by the whole window even if only part of it was hashed. With a 4096-byte window and
    // a readLength of 1000, the position ends at 4096 and the length check stops the next round,
    // so callers must not take the window position as the number of bytes hashed.
    mmFile->SetWindowPosition(mmFile->GetWindowPosition() + mmFile->GetActualWindowSize());
  }
  digest.Finish(hash);
}

void THashUtils::Calculate(const std::string& filePath, THashType hashType, bool /*keepLastAccessTime*/,
                           std::span<std::uint8_t> hash) {
  CheckHashArguments(hashType, hash);
  // The handle reads without touching the last-access time, so keeping it
  // needs nothing further.
  const std::shared_ptr<IHandle> handle = TFileHandle::Construct(filePath);
  handle->CheckValid();
  // Only a regular file with bytes can be mapped; anything else (an empty
  // file, a pipe, a device, a folder) hashes as empty input. Asked up front,
  // as empty files are common and a failed mapping costs an exception.
  platform::TFileStatus status;
  // A non-zero error number makes the condition true.
  if (const auto error = platform::QueryFileStatus(handle->GetHandle(), status)) throw EOSError(error, filePath);
  if (!status.IsRegular() || status.Size == 0) {
    GetEmptyHash(hashType, hash);
    return;
  }
  const std::shared_ptr<IReadOnlyMemoryMappedFile> mmFile = New<TReadOnlyMemoryMappedFile>(handle, kFileWindowSize);
  if (mmFile->GetEOF()) {
    GetEmptyHash(hashType, hash);
    return;
  }
  Calculate(mmFile, hashType, 0, hash);
}

std::string THashUtils::Calculate(const std::string& filePath, THashType hashType, bool keepLastAccessTime) {
  if (HashLength(hashType) == 0) throw EInvalidArgumentValue("pHashType", EnumToString(hashType), {});
  std::vector<std::uint8_t> hash(HashLength(hashType));
  Calculate(filePath, hashType, keepLastAccessTime, hash);
  return ToString(hash);
}

std::uint32_t THashUtils::HashTypeToAlgorithmID(THashType hashType) noexcept {
  switch (hashType) {
    case THashType::ht_md5: return 32771;
    case THashType::ht_sha256: return 32780;
    case THashType::ht_unknown: break;
  }
  return 0;
}

std::string THashUtils::HashTypeToBCryptAlgorithmID(THashType hashType) {
  switch (hashType) {
    case THashType::ht_md5: return "MD5";
    case THashType::ht_sha256: return "SHA256";
    case THashType::ht_unknown: break;
  }
  return {};
}

// Each step XORs first and multiplies second; the product wraps modulo 2^64, which is part of the
// algorithm. For ASCII text the result equals that of the byte overload; other characters give
// different steps.
std::uint64_t THashUtils::FNV1a(std::string_view text) noexcept {
  std::uint64_t hash = kFnv64Offset;
  ForEachUtf16Unit(text, [&hash](char16_t unit) {
    hash ^= unit;
    hash *= kFnv64Prime;
  });
  return hash;
}

std::uint64_t THashUtils::FNV1a(const void* data, std::size_t dataLength) noexcept {
  std::uint64_t hash = kFnv64Offset;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // With a dataLength of 0 the data is not touched and the result is the start value.
  for (std::size_t i = 0; i < dataLength; ++i) {
    hash ^= bytes[i];
    hash *= kFnv64Prime;
  }
  return hash;
}

std::uint32_t THashUtils::FNV1a32(std::string_view text) noexcept {
  std::uint32_t hash = kFnv32Offset;
  ForEachUtf16Unit(text, [&hash](char16_t unit) {
    hash ^= unit;
    // Wraps at 32 bits with its own start value and prime, so the result is not the lower half of
    // the 64-bit hash.
    hash *= kFnv32Prime;
  });
  return hash;
}

void THashUtils::InitializeHash(std::span<std::uint8_t> hash) noexcept { std::fill(hash.begin(), hash.end(), 0xFF); }

bool THashUtils::InvalidHash(std::span<const std::uint8_t> hash) noexcept {
  // An empty span also counts as invalid, as there is no byte that differs from 0xFF.
  return std::all_of(hash.begin(), hash.end(), [](std::uint8_t byte) { return byte == 0xFF; });
}

void THashUtils::StrToHash(std::string_view text, std::span<std::uint8_t> hash) {
  // Stops at the shorter of the two: "0a1b2" into 4 bytes sets 0x0A and 0x1B, ignores the odd last
  // digit and leaves bytes 2 and 3 as they were. Fill the buffer first if the text may be short.
  for (std::size_t i = 0; i < hash.size() && 2 * i + 1 < text.size(); ++i) {
    const int high = HexDigitValue(text[2 * i]);
    const int low = HexDigitValue(text[2 * i + 1]);
    // Pairs before the bad one have already been stored when this raises.
    if (high < 0 || low < 0)
      throw EConvertError("\"" + std::string(text.substr(2 * i, 2)) + "\" is not a valid hexadecimal value");
    hash[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
}

std::string THashUtils::ToString(std::span<const std::uint8_t> hash) {
  // This makes the conversion one-way for the invalid digest: StrToHash given the empty text
  // changes nothing, so it does not bring the 0xFF bytes back.
  if (InvalidHash(hash)) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(hash.size() * 2);
  for (const std::uint8_t byte : hash) {
    // The byte 0xD4 gives 'd' from its upper half and '4' from its lower half.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

void THashUtils::GetEmptyHash(THashType hashType, std::span<std::uint8_t> hash) {
  // Fetched before the size check, so ht_unknown raises EUnknownEnumException whatever the buffer
  // size.
  const std::string text = GetEmptyHashString(hashType);
  if (hash.size() != HashLength(hashType))
    throw EInvalidArgumentValue("pHash", std::to_string(hash.size()), "Buffer does not fit the hash type.");
  StrToHash(text, hash);
}

std::string THashUtils::GetEmptyHashString(THashType hashType) {
  switch (hashType) {
    case THashType::ht_md5: return std::string(kEmptyMD5);
    case THashType::ht_sha256: return std::string(kEmptySHA256);
    case THashType::ht_unknown: break;
  }
  throw EUnknownEnumException::CreateFor(hashType);
}

}  // namespace qel
