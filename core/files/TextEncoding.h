#pragma once
// Text encodings of files: what TFile::ReadAllText and TFile::WriteAllText
// and the file streams of core/streams need.
// The program's strings are UTF-8; an encoding turns them into the bytes of
// a file and back, and knows its byte-order mark ("preamble").
//
// The system ANSI code page is Windows-1252 here, so
// that 8-bit texts written on Windows read the same (core/streams makes the
// same choice). Windows code pages are converted through ICU's converters
// (ucnv); UTF-8 and UTF-16 directly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

enum class TTextEncodingKind {
  Ansi,      // the system ANSI code page: Windows-1252, no preamble
  Ascii,     // 7-bit; other characters become "?"
  Utf8,      // UTF-8 with or without preamble EF BB BF
  Utf16LE,   // "Unicode": preamble FF FE
  Utf16BE,   // "BigEndianUnicode": preamble FE FF
  CodePage,  // a code page through ICU (Windows-1252, ISO-8859-1, ...); no preamble
};

class TTextEncoding {
 public:
  // The system ANSI code page, Windows-1252 (see above).
  [[nodiscard]] static TTextEncoding Ansi();
  [[nodiscard]] static TTextEncoding Ascii();
  // UTF-8 with the byte-order mark as preamble.
  [[nodiscard]] static TTextEncoding UTF8();
  // UTF-8 without preamble (TUTF8EncodingNoBOM).
  [[nodiscard]] static TTextEncoding UTF8NoBOM();
  // UTF-16 little-endian with preamble (Windows' "Unicode").
  [[nodiscard]] static TTextEncoding Unicode();
  // UTF-16 big-endian with preamble.
  [[nodiscard]] static TTextEncoding BigEndianUnicode();
  // A code page by its Windows number (1252, 1250, 437, 65001 UTF-8,
  // 1200 UTF-16LE, 1201 UTF-16BE, 20127 ASCII, 28591 ISO-8859-1, ...).
  // Raises EArgumentException when ICU has no converter for it.
  [[nodiscard]] static TTextEncoding FromCodePage(std::uint32_t codePage);
  // A code page by the name ICU knows ("windows-1252", "ISO-8859-15", "UTF-16LE").
  // Raises EArgumentException when ICU has no converter for it.
  [[nodiscard]] static TTextEncoding FromName(std::string_view name);

  // The encoding that the byte-order mark at the start of bytes stands for
  // (UTF-8, UTF-16 LE or BE), and the mark's length; nullopt without a mark.
  // UTF-32 marks are not recognised (as in TEncoding).
  [[nodiscard]] static std::optional<TTextEncoding> FromPreamble(std::string_view bytes, std::size_t& preambleLength);

  [[nodiscard]] TTextEncodingKind Kind() const noexcept { return fKind; }
  // The Windows code page number (65001, 1200, 1201, 20127, 1252, ...).
  [[nodiscard]] std::uint32_t CodePage() const noexcept { return fCodePage; }
  // A name for logs and messages ("UTF-8", "UTF-16LE", "windows-1252", "ANSI").
  [[nodiscard]] std::string Name() const;
  // The byte-order mark written in front of a new file; may be empty.
  [[nodiscard]] std::string_view Preamble() const noexcept;

  // The bytes of UTF-8 text in this encoding (without preamble). Bytes that
  // are not UTF-8 (Utf8.h's escape code points) are written back unchanged
  // by Utf8; code pages write their substitution character for them and for
  // characters they lack.
  [[nodiscard]] std::string GetBytes(std::string_view utf8Text) const;
  // The UTF-8 text of bytes in this encoding (a preamble in bytes is not
  // removed). Utf8 keeps the bytes unchanged; an odd last byte of UTF-16 is
  // dropped; unmappable bytes become U+FFFD.
  [[nodiscard]] std::string GetString(std::string_view bytes) const;

  friend bool operator==(const TTextEncoding& a, const TTextEncoding& b) noexcept {
    return a.fKind == b.fKind && a.fCodePage == b.fCodePage && a.fWithPreamble == b.fWithPreamble &&
           a.fName == b.fName;
  }

 private:
  TTextEncoding(TTextEncodingKind kind, std::uint32_t codePage, bool withPreamble, std::string name)
      : fKind(kind), fCodePage(codePage), fWithPreamble(withPreamble), fName(std::move(name)) {}

  TTextEncodingKind fKind;
  std::uint32_t fCodePage;
  bool fWithPreamble;
  std::string fName;  // the ICU converter name of a CodePage encoding
};

}  // namespace qel
