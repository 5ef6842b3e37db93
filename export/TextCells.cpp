/*
 * Measures, slices, pads and shortens UTF-8 text by code points instead of bytes, so a cut never
 * splits a valid multi-byte character. FitCell builds on the others and yields exactly pWidth code
 * points.
 */
#include "export/TextCells.h"

namespace qel {

namespace {
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts "é" (C3 A9) once.
bool IsContinuationByte(char pByte) { return (static_cast<unsigned char>(pByte) & 0xC0) == 0x80; }

// The byte offset of character pIndex (the size for an index past the end).
std::size_t ByteOffset(std::string_view pText, std::size_t pIndex) {
  std::size_t characters = 0;
  for (std::size_t offset = 0; offset < pText.size(); ++offset) {
    if (IsContinuationByte(pText[offset])) continue;
    if (characters == pIndex) return offset;
    ++characters;
  }
  return pText.size();
}
}  // namespace

std::size_t CharacterCount(std::string_view pText) {
  std::size_t count = 0;
  for (const char c : pText)
    if (!IsContinuationByte(c)) ++count;
  return count;
}

std::string CharacterSlice(std::string_view pText, std::size_t pFirst, std::size_t pCount) {
  const std::size_t begin = ByteOffset(pText, pFirst);
  // Past the end both offsets clamp to the size, so the slice comes out shorter or empty.
  const std::size_t end = ByteOffset(pText, pFirst + pCount);
  return std::string(pText.substr(begin, end - begin));
}

std::string PadCell(const std::string& pText, std::size_t pWidth, TAlignment pAlignment) {
  const std::size_t length = CharacterCount(pText);
  // Longer text is returned whole; only FitCell cuts.
  if (length >= pWidth) return pText;
  const std::string blanks(pWidth - length, ' ');
  return pAlignment == TAlignment::taLeftJustify ? pText + blanks : blanks + pText;
}

std::string FitCell(const std::string& pText, std::size_t pWidth, TAlignment pAlignment) {
  // Without this exit, pWidth - 1 below would wrap around for non-empty text.
  if (pWidth == 0) return {};
  const std::size_t length = CharacterCount(pText);
  if (length <= pWidth) return PadCell(pText, pWidth, pAlignment);
  if (pAlignment == TAlignment::taLeftJustify) return CharacterSlice(pText, 0, pWidth - 1) + std::string(kEllipsis);
  // Keeps the tail: "12345678" at width 4 gives the ellipsis and "678" (first 5, count 3).
  return std::string(kEllipsis) + CharacterSlice(pText, length - pWidth + 1, pWidth - 1);
}

}  // namespace qel
