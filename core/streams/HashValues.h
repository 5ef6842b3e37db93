#pragma once
// MD5 and SHA-256 digests as values: compared, printed and read from text.
// A value made without a digest is the invalid digest (all bytes 255).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/containers/Comparison.h"
#include "core/streams/HashUtils.h"

namespace qel {

template <std::size_t N>
class TDigestValue {
 public:
  static constexpr std::size_t kLength = N;

  // The digest bytes in digest order.
  std::array<std::uint8_t, N> HashByteArray;

  TDigestValue() noexcept { HashByteArray.fill(0xFF); }

  // Bytes 8 * index to 8 * index + 7 read as one little-endian number.
  [[nodiscard]] std::uint64_t Part(std::size_t index) const noexcept {
    std::uint64_t value = 0;
    for (std::size_t i = 8; i-- > 0;) value = (value << 8) | HashByteArray[8 * index + i];
    return value;
  }

  [[nodiscard]] bool Equals(const TDigestValue& other) const noexcept { return HashByteArray == other.HashByteArray; }
  // The 64-bit parts in order, as unsigned numbers: -1, 0 or 1.
  [[nodiscard]] int Compare(const TDigestValue& other) const noexcept {
    for (std::size_t i = 0; i < N / 8; ++i) {
      const std::uint64_t mine = Part(i);
      const std::uint64_t theirs = other.Part(i);
      if (mine != theirs) return mine < theirs ? -1 : 1;
    }
    return 0;
  }
  [[nodiscard]] bool IsInvalid() const noexcept { return THashUtils::InvalidHash(HashByteArray); }
  // Lower-case hex digits in byte order; empty for the invalid digest.
  [[nodiscard]] std::string ToString() const { return THashUtils::ToString(HashByteArray); }

  // Copies the N bytes in; another length raises EInvalidArgumentValue.
  void Assign(std::span<const std::uint8_t> hash) {
    CheckLength(hash.size());
    std::copy(hash.begin(), hash.end(), HashByteArray.begin());
  }
  // The bytes from hex text (THashUtils::StrToHash).
  void Assign(std::string_view hash) { THashUtils::StrToHash(hash, HashByteArray); }
  void AssignTo(std::span<std::uint8_t> hash) const {
    CheckLength(hash.size());
    std::copy(HashByteArray.begin(), HashByteArray.end(), hash.begin());
  }

  friend bool operator==(const TDigestValue& a, const TDigestValue& b) noexcept { return a.Equals(b); }

 private:
  static void CheckLength(std::size_t length);
};

class TMD5Hash : public TDigestValue<16> {
 public:
  [[nodiscard]] std::uint64_t HashValueHigh() const noexcept { return Part(0); }
  [[nodiscard]] std::uint64_t HashValueLow() const noexcept { return Part(1); }
  [[nodiscard]] std::int64_t HashValueHighInt64() const noexcept { return static_cast<std::int64_t>(Part(0)); }
  [[nodiscard]] std::int64_t HashValueLowInt64() const noexcept { return static_cast<std::int64_t>(Part(1)); }

  // One digest for a set of digests, whatever their order: the MD5 of
  // their sorted hex texts joined.
  [[nodiscard]] static TMD5Hash Combine(std::span<const TMD5Hash> hashes);
};

class TSHA256Hash : public TDigestValue<32> {
 public:
  [[nodiscard]] std::uint64_t HashValueHigh1() const noexcept { return Part(0); }
  [[nodiscard]] std::uint64_t HashValueLow1() const noexcept { return Part(1); }
  [[nodiscard]] std::uint64_t HashValueHigh2() const noexcept { return Part(2); }
  [[nodiscard]] std::uint64_t HashValueLow2() const noexcept { return Part(3); }
};

// The ordering of MD5 digests that sorted lists of them use.
class TMD5Comparer final : public TInterfacedObject {
 public:
  [[nodiscard]] int Compare(const TMD5Hash& left, const TMD5Hash& right) const noexcept {
    return left.Compare(right);
  }
  // The shared comparer, made on first use.
  [[nodiscard]] static std::shared_ptr<const TMD5Comparer> GetInstance();
  // The comparer as the containers' comparison.
  [[nodiscard]] static TComparison<TMD5Hash> AsComparison();
};

}  // namespace qel
