/*
 * Strips accents from UTF-8 text by decomposing it with ICU and dropping the combining marks.
 * ASCII text skips ICU, and other text is first checked for bytes that decode to no character.
 * NormalizeString reports failures as EConvertError, while AccentFreeForm builds on it and falls
 * back to the input.
 */
#include "core/text/UnicodeNormalization.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include <fmt/format.h>

#include <cstddef>
#include <optional>

#include "core/Exceptions.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

// The first byte that starts no well-formed character, and its position.
struct TUndecodableByte {
  unsigned char Byte = 0;
  std::size_t Position = 0;  // in characters, from 1
};

std::optional<TUndecodableByte> FindUndecodableByte(std::string_view text) noexcept {
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = Utf8Next(text, pos);
    ++characters;
    // An undecodable byte comes back from Utf8Next as kUtf8EscapeBase plus its value. The count
    // already includes it, so "Cr\xE8me" gives byte 0xE8 at position 3.
    if (IsUtf8Escape(c)) return TUndecodableByte{static_cast<unsigned char>(c - kUtf8EscapeBase), characters};
  }
  return std::nullopt;
}

// ICU owns the shared instance, so callers must not delete it. The text serves only for the error
// message.
const icu::Normalizer2& NfdNormalizer(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || !normalizer) throw EConvertError(NormalizeStringErrorText(status, text));
  return *normalizer;
}

// The piece refers to the caller's bytes without copying them, so the text must outlive it.
icu::StringPiece AsStringPiece(std::string_view text) {
  return {text.data(), static_cast<std::int32_t>(text.size())};
}

bool IsCombiningMark(char32_t c) noexcept {
  const auto category = u_charType(static_cast<UChar32>(c));
  return category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK;
}

}  // namespace

bool IsNormalizedString(std::string_view text) {
  if (IsAscii(text)) return true;
  if (FindUndecodableByte(text)) return false;
  // ICU calls do nothing when handed a status that already holds a failure, so it has to start as
  // U_ZERO_ERROR.
  UErrorCode status = U_ZERO_ERROR;
  const bool normalized = NfdNormalizer(text).isNormalizedUTF8(AsStringPiece(text), status);
  return U_SUCCESS(status) && normalized;
}

std::string NormalizeString(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  if (const auto undecodable = FindUndecodableByte(text))
    throw EConvertError(fmt::format("Invalid Unicode (\\x{:02X}) in string at position {}", undecodable->Byte,
                                    undecodable->Position));
  std::string decomposed;
  icu::StringByteSink<std::string> sink(&decomposed, static_cast<std::int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  NfdNormalizer(text).normalizeUTF8(0, AsStringPiece(text), sink, nullptr, status);
  if (U_FAILURE(status)) throw EConvertError(NormalizeStringErrorText(status, text));
  // Marks can be dropped only after decomposition: "é" as U+00E9 is a single letter, and becomes
  // "e" plus the mark U+0301 only in form D.
  std::string result;
  result.reserve(decomposed.size());
  for (std::size_t pos = 0; pos < decomposed.size();) {
    const char32_t c = Utf8Next(decomposed, pos);
    if (!IsCombiningMark(c)) Utf8Append(result, c);
  }
  return result;
}

std::string AccentFreeForm(std::string_view text) {
  try {
    std::string result = NormalizeString(text);
    // An empty result from a text that was not empty means it held nothing but marks; control then
    // leaves the try block and returns the text unchanged, as it does after an EConvertError.
    if (!result.empty() || text.empty()) return result;
  } catch (const EConvertError&) {
  }
  return std::string(text);
}

// The code is passed as int, which keeps ICU types out of the header; codes without a case of
// their own appear by number.
std::string NormalizeStringErrorText(int icuError, std::string_view text) {
  switch (static_cast<UErrorCode>(icuError)) {
    case U_ILLEGAL_ARGUMENT_ERROR:
      return fmt::format("One of the parameter values was invalid. Input string: {} .", text);
    case U_BUFFER_OVERFLOW_ERROR:
      return fmt::format("The buffer was too small or it was incorrectly set to NULL. Input string: {} .", text);
    default:
      return fmt::format("Unknown error code {}. Input string: {} .", icuError, text);
  }
}

}  // namespace qel
