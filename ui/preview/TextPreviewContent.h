#pragma once
// The text preview's reading and searching, apart from its widget: whether
// bytes look like text, which encoding they are in, their decoded text, and
// the hits of a search term as ranges of UTF-16 units of that text (the
// units the text box counts).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QtCore/QString>

#include "core/files/TextEncoding.h"
#include "ui/preview/PreviewHandlers.h"

namespace qel {

// At most this much of a file is shown.
inline constexpr std::int64_t kTextPreviewMaxBytes = 5'242'880;
// Larger files are not offered to the text preview.
inline constexpr std::int64_t kTextPreviewMaxFileSize = 419'430'400;
inline constexpr std::size_t kControlByteTestLength = 1000;
inline constexpr std::size_t kEncodingSampleLength = 10'000;

// Text unless a byte of the first 1000 is 0xFF or a control byte other
// than NUL, tab, line feed and carriage return. Bytes after a byte-order
// mark always pass.
[[nodiscard]] bool LooksLikeText(std::string_view firstBytes) noexcept;

// The byte-order mark's encoding; without one ANSI (Windows-1252), unless
// the first 10,000 bytes hold at least one lead byte (0xC1–0xFF) and at
// least as many continuation bytes (0x81–0xC0): then UTF-8.
[[nodiscard]] TTextEncoding DetectPreviewEncoding(std::string_view firstBytes);

// The text of the bytes in the detected encoding, the byte-order mark left
// out; none when they are no valid text in it.
[[nodiscard]] std::optional<QString> DecodePreviewText(std::string_view bytes);

struct TTextHit {
  int Start = 0;
  int Length = 0;
  friend bool operator==(const TTextHit&, const TTextHit&) = default;
};

// The hits of the term in text order. A plain term is searched from every
// position after the previous hit's start (so overlapping hits are found),
// matching case unless IgnoreCase and whole words only with WholeWord. A
// regular expression (PCRE2, caseless and multi-line, never empty) ignores
// both flags. A hit starting exactly where the previous one ends joins it.
// An invalid expression has no hits.
[[nodiscard]] std::vector<TTextHit> FindTextHits(const QString& text, const QString& term,
                                                 const TSelectionOptions& options);

}  // namespace qel
