/*
 * Converts attribute sets to and from attribute words, property values and letter texts, and names
 * single bits. Parsing and printing share the table kAttributeLetters, so a letter added there
 * works in both directions. Values of other kinds are sorted by FromVariant and end in FromString
 * or FromFileAttributes.
 */
#include "columns/Attributes.h"

#include <array>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/text/Format.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

struct TAttributeLetter {
  char Letter;
  int Bit;
};

// In the order in which ToString writes them.
constexpr std::array<TAttributeLetter, 16> kAttributeLetters = {{
    {'R', 0}, {'H', 1}, {'S', 2}, {'D', 4}, {'A', 5}, {'C', 11}, {'Q', 9}, {'T', 8},
    {'O', 12}, {'U', 20}, {'P', 19}, {'L', 10}, {'E', 14}, {'Z', 15}, {'I', 13}, {'M', 22},
}};

// R H S D A T Q L C O E Z: what "*" stands for.
constexpr std::uint32_t kAllUsualAttributeBits = 0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x100 | 0x200 | 0x400 | 0x800 |
                                                 0x1000 | 0x4000 | 0x8000;

}  // namespace

TAttributes TAttributesHelper::FromFileAttributes(std::uint32_t fileAttributes) noexcept {
  // This word has all 32 bits set and would otherwise read as an item with every attribute.
  if (fileAttributes == kInvalidFileAttributes) return TAttributes().Include(TAttributes::kUnknownBit);
  return TAttributes::FromBits(fileAttributes);
}

// Text is tried before numbers. An Int32 of -1 becomes 0xFFFFFFFF in the cast and so reaches the
// check for the invalid word.
TAttributes TAttributesHelper::FromVariant(const TShellPropertyValue& value) {
  if (const auto* text = value.AsString()) return FromString(*text);
  if (const auto number = value.AsInt32()) return FromFileAttributes(static_cast<std::uint32_t>(*number));
  if (const auto number = value.AsUInt64()) return FromFileAttributes(static_cast<std::uint32_t>(*number));
  return TAttributes().Include(TAttributes::kUnknownBit);
}

TAttributes TAttributesHelper::FromString(std::string_view text) {
  if (text.empty()) return {};
  // The star counts only as the whole text; within a longer text it is an unknown letter.
  if (text == "*") return TAttributes::FromBits(kAllUsualAttributeBits);
  TAttributes result;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto start = pos;
    const auto bit = LetterToBit(Utf8Next(text, pos));
    // Utf8Next has moved pos behind the character, so this slice holds all its bytes and the
    // message shows it whole.
    const auto letter = text.substr(start, pos - start);
    if (bit == TAttributes::kUnknownBit)
      throw EConvertError(Format(Translate("Unknown File Attribute '%s' in string '%s'"), {letter, text}));
    // Compares bits, not letters, so "rR" and "IN" are repeats too.
    if (result.Contains(bit))
      throw EConvertError(
          Format(Translate("File Attribute '%s' exists more then one time in string '%s'"), {letter, text}));
    result.Include(bit);
  }
  return result;
}

// Bits without a letter, such as 16, 18 and 31, are left out, so the text can't always be read
// back to the same set.
std::string TAttributesHelper::ToString(TAttributes attributes) {
  std::string letters;
  for (const auto& entry : kAttributeLetters)
    if (attributes.Contains(entry.Bit)) letters += entry.Letter;
  return letters;
}

int TAttributesHelper::LetterToBit(char32_t letter) noexcept {
  const char32_t upper = letter >= U'a' && letter <= U'z' ? letter - (U'a' - U'A') : letter;
  // "N" is a second letter for bit 13. It is kept out of the table because ToString would
  // otherwise print both "I" and "N".
  if (upper == U'N') return 13;
  for (const auto& entry : kAttributeLetters)
    if (upper == static_cast<char32_t>(entry.Letter)) return entry.Bit;
  return TAttributes::kUnknownBit;
}

// Covers more bits than the letters do: 16 and 18 have a name but no letter.
std::string TAttributesHelper::GetAttributeDisplayName(int bit) {
  std::string_view name;
  switch (bit) {
    case 0: name = "Readonly"; break;
    case 1: name = "Hidden"; break;
    case 2: name = "System"; break;
    case 4: name = "Directory"; break;
    case 5: name = "Archive"; break;
    case 8: name = "Temporary"; break;
    case 9: name = "Sparse File"; break;
    case 10: name = "Mount Point / Symbolic Link"; break;
    case 11: name = "Compressed"; break;
    case 12: name = "Offline"; break;
    case 13: name = "Content not Indexed"; break;
    case 14: name = "Encrypted"; break;
    case 15: name = "Alternate Data Streams"; break;
    case 16: name = "Virtual"; break;
    case 18: name = "Recall on open"; break;
    case 19: name = "Pinned"; break;
    case 20: name = "Unpinned"; break;
    case 22: name = "Recall on data access"; break;
    // Returns before Translate, so an unnamed bit never reaches the translation.
    default: return {};
  }
  return Translate(name);
}

}  // namespace qel
