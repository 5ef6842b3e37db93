#pragma once
// File attributes as a 32-bit set over the Win32 attribute bits, with the
// letters that lists show and users type ("RHSA").
//
// Bit 31 marks attributes that are not known. Bit 15 stands for an item with
// alternate data streams (or more than one hard link) in this program.

#include <cstdint>
#include <string>
#include <string_view>

#include "columns/PropertyValue.h"

namespace qel {

class TAttributes {
 public:
  static constexpr int kUnknownBit = 31;

  constexpr TAttributes() noexcept = default;
  [[nodiscard]] static constexpr TAttributes FromBits(std::uint32_t bits) noexcept {
    TAttributes attributes;
    attributes.fBits = bits;
    return attributes;
  }

  [[nodiscard]] constexpr std::uint32_t Bits() const noexcept { return fBits; }
  [[nodiscard]] constexpr bool Empty() const noexcept { return fBits == 0; }
  // Bit numbers 0 to 31; others are never set.
  [[nodiscard]] constexpr bool Contains(int bit) const noexcept {
    return bit >= 0 && bit < 32 && (fBits & (std::uint32_t{1} << bit)) != 0;
  }
  constexpr TAttributes& Include(int bit) noexcept {
    if (bit >= 0 && bit < 32) fBits |= std::uint32_t{1} << bit;
    return *this;
  }
  friend constexpr bool operator==(TAttributes, TAttributes) noexcept = default;

 private:
  std::uint32_t fBits = 0;
};

class TAttributesHelper {
 public:
  TAttributesHelper() = delete;

  static constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

  // The word; INVALID_FILE_ATTRIBUTES gives only the unknown bit.
  [[nodiscard]] static TAttributes FromFileAttributes(std::uint32_t fileAttributes) noexcept;
  // A text is read with FromString, a number as the attribute word (-1 gives
  // only the unknown bit); any other value gives only the unknown bit.
  [[nodiscard]] static TAttributes FromVariant(const TShellPropertyValue& value);
  // Letters in any case ("N" for "I" too); "*" the usual set RHSDATQLCOEZ;
  // empty text the empty set. An unknown or a repeated letter raises EConvertError.
  [[nodiscard]] static TAttributes FromString(std::string_view text);
  // The letters of the set bits in the order RHSDACQTOUPLEZIM.
  [[nodiscard]] static std::string ToString(TAttributes attributes);
  [[nodiscard]] static std::uint32_t ToFileAttributes(TAttributes attributes) noexcept { return attributes.Bits(); }

  // The bit of a letter, ignoring case; 31 for a character that is no letter of an attribute.
  [[nodiscard]] static int LetterToBit(char32_t letter) noexcept;
  // The translated name of a bit ("Readonly"); empty for a bit without one.
  [[nodiscard]] static std::string GetAttributeDisplayName(int bit);
};

}  // namespace qel
