#include "filters/SearchUtils.h"

#include <fcntl.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/utf16.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/streams/BOM.h"
#include "core/text/StringUtils.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/Utf8.h"

namespace qel {

namespace {

// The default locale is read once: its language decides the Turkic mapping
// of "i" to dotted capital I.
bool ContentSearchLocaleIsTurkic() {
  static const bool turkic = [] {
    char language[16] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(uloc_getDefault(), language, sizeof(language), &status);
    const std::string_view name = U_SUCCESS(status) ? std::string_view(language) : std::string_view();
    return name == "tr" || name == "az";
  }();
  return turkic;
}

// Linguistic upper case of one code point; one code point stays one, so
// positions in the upper-cased copy are those of the text.
char32_t ContentSearchUpper(char32_t c) {
  if (ContentSearchLocaleIsTurkic()) {
    if (c == U'i') return 0x0130;
    if (c == 0x0131) return U'I';
  }
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t ContentSearchLower(char32_t c) {
  if (ContentSearchLocaleIsTurkic()) {
    if (c == U'I') return 0x0131;
    if (c == 0x0130) return U'i';
  }
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

// Upper- and lower-case forms of each Windows-1252 byte, where that form is
// a Windows-1252 character too.
struct TAnsiCaseTables {
  std::array<unsigned char, 256> Upper{};
  std::array<unsigned char, 256> Lower{};
};

const TAnsiCaseTables& AnsiCaseTables() {
  static const TAnsiCaseTables tables = [] {
    const TTextEncoding ansi = TTextEncoding::Ansi();
    TAnsiCaseTables result;
    const auto mapped = [&ansi](unsigned char byte, char32_t (*map)(char32_t)) {
      const std::string text = ansi.GetString(std::string(1, static_cast<char>(byte)));
      std::size_t pos = 0;
      const char32_t c = Utf8Next(text, pos);
      const std::string other = Utf8Encode(map(c));
      const std::string bytes = ansi.GetBytes(other);
      if (bytes.size() == 1 && ansi.GetString(bytes) == other) return static_cast<unsigned char>(bytes[0]);
      return byte;
    };
    for (unsigned b = 0; b < 256; ++b) {
      result.Upper[b] = mapped(static_cast<unsigned char>(b), ContentSearchUpper);
      result.Lower[b] = mapped(static_cast<unsigned char>(b), ContentSearchLower);
    }
    return result;
  }();
  return tables;
}

bool IsUtf16Encoding(const TTextEncoding& encoding) {
  return encoding.Kind() == TTextEncodingKind::Utf16LE || encoding.Kind() == TTextEncodingKind::Utf16BE;
}

// Upper-cases UTF-16 units in place, surrogate pairs as one character.
void UpperCaseUtf16Units(char16_t* units, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t unit = units[i];
    if (unit < 0x80) {  // ASCII without ICU; "i" still follows the locale
      if (unit >= u'a' && unit <= u'z')
        units[i] = unit == u'i' ? static_cast<char16_t>(ContentSearchUpper(unit)) : static_cast<char16_t>(unit - 32);
      continue;
    }
    if (U16_IS_LEAD(unit) && i + 1 < count && U16_IS_TRAIL(units[i + 1])) {
      const char32_t upper = ContentSearchUpper(static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, units[i + 1])));
      if (upper > 0xFFFF) {
        units[i] = static_cast<char16_t>(U16_LEAD(upper));
        units[i + 1] = static_cast<char16_t>(U16_TRAIL(upper));
      }
      ++i;
      continue;
    }
    const char32_t upper = ContentSearchUpper(unit);
    if (upper <= 0xFFFF) units[i] = static_cast<char16_t>(upper);
  }
}

std::u16string ContentSearchPatternUnits(std::string_view pattern, bool ignoreCase) {
  std::u16string units = Utf8ToUtf16(pattern);
  if (ignoreCase) UpperCaseUtf16Units(units.data(), units.size());
  return units;
}

// Horspool over units; accept decides whether a full match at a position
// counts.
template <class Unit, class Accept>
std::int64_t HorspoolSearch(const Unit* text, std::size_t length, const Unit* pattern, std::size_t patternLength,
                            const TSkipArray& skip, std::size_t from, Accept&& accept) {
  if (patternLength == 0) return 0;
  if (length < patternLength) return -1;
  const std::size_t mask = skip.size() - 1;
  std::size_t s = from;
  while (s <= length - patternLength) {
    std::size_t k = patternLength;
    while (k > 0 && text[s + k - 1] == pattern[k - 1]) --k;
    if (k == 0 && accept(s)) return static_cast<std::int64_t>(s);
    const auto last = static_cast<std::size_t>(text[s + patternLength - 1]);
    s += last <= mask ? static_cast<std::size_t>(skip[last]) : patternLength;
  }
  return -1;
}

// Whole-word test of a hit of `count` units at s. A hit at the start of a
// later piece, or one ending at the end of a piece that does not end the
// text, is refused: the carried tail of the pieces makes sure that the
// neighbouring piece holds the same hit with the characters around it.
template <class Unit>
bool ContentSearchWholeWord(const Unit* text, std::size_t length, std::size_t s, std::size_t count,
                            std::size_t textStart, bool first, bool last) {
  const auto delimiter = [](Unit unit) {
    return IsWordDelimiter(static_cast<char32_t>(static_cast<std::make_unsigned_t<Unit>>(unit)), true);
  };
  if (!(first && s == textStart)) {
    if (s == 0 || !delimiter(text[s - 1])) return false;
  }
  if (s + count == length) return last;
  return delimiter(text[s + count]);
}

class TContentSearchFileCloser {
 public:
  explicit TContentSearchFileCloser(int& handle) : fHandle(handle) {}
  ~TContentSearchFileCloser() {
    if (!fArmed || fHandle < 0) return;
    platform::CloseFile(fHandle);
    fHandle = -1;
  }
  void Release() noexcept { fArmed = false; }
  TContentSearchFileCloser(const TContentSearchFileCloser&) = delete;
  TContentSearchFileCloser& operator=(const TContentSearchFileCloser&) = delete;

 private:
  int& fHandle;
  bool fArmed = true;
};

}  // namespace

TSearchParams TSearchParams::Create(std::string_view pattern, const TTextEncoding& encoding, bool ignoreCase,
                                    bool wholeWordOnly) {
  TSearchParams params;
  params.Encoding = encoding;
  params.IgnoreCase = ignoreCase;
  params.WholeWordOnly = wholeWordOnly;
  if (IsUtf16Encoding(encoding)) {
    const std::u16string units = ContentSearchPatternUnits(pattern, ignoreCase);
    params.EncodedPattern.resize(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
      params.EncodedPattern[2 * i] = static_cast<char>(units[i] & 0xFF);
      params.EncodedPattern[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
  } else if (encoding.Kind() == TTextEncodingKind::Utf8) {
    params.EncodedPattern = Utf16ToUtf8(ContentSearchPatternUnits(pattern, ignoreCase));
  } else {
    params.EncodedPattern = TTextEncoding::Ansi().GetBytes(pattern);
    if (ignoreCase) {
      for (char& byte : params.EncodedPattern)
        byte = static_cast<char>(AnsiCaseTables().Upper[static_cast<unsigned char>(byte)]);
    }
  }
  // The table is built from the term as it is compared.
  const std::string compared = !ignoreCase ? std::string(pattern)
                               : IsUtf16Encoding(encoding) || encoding.Kind() == TTextEncodingKind::Utf8
                                   ? Utf16ToUtf8(ContentSearchPatternUnits(pattern, true))
                                   : TTextEncoding::Ansi().GetString(params.EncodedPattern);
  params.SkipArray = CreateSkipArray(compared, encoding);
  return params;
}

TSkipArray TSearchParams::CreateSkipArray(std::string_view pattern, const TTextEncoding& encoding) {
  const bool bytes = !IsUtf16Encoding(encoding) && encoding.Kind() != TTextEncodingKind::Utf8;
  const bool small = bytes && TTextFileContentSearch::ContainsOnlyAsciiCharacters(pattern);
  if (bytes) {
    const std::string encoded = TTextEncoding::Ansi().GetBytes(pattern);
    const auto n = static_cast<std::int32_t>(encoded.size());
    TSkipArray skip(small ? 256 : 65536, n);
    const TAnsiCaseTables& tables = AnsiCaseTables();
    for (std::int32_t i = 1; i < n; ++i) {
      const auto unit = static_cast<unsigned char>(encoded[static_cast<std::size_t>(i - 1)]);
      skip[unit] = n - i;
      skip[tables.Upper[unit]] = n - i;
      skip[tables.Lower[unit]] = n - i;
    }
    return skip;
  }
  const std::u16string units = Utf8ToUtf16(pattern);
  const auto n = static_cast<std::int32_t>(units.size());
  TSkipArray skip(65536, n);
  for (std::int32_t i = 1; i < n; ++i) {
    const char16_t unit = units[static_cast<std::size_t>(i - 1)];
    skip[unit] = n - i;
    const char32_t upper = ContentSearchUpper(unit);
    const char32_t lower = ContentSearchLower(unit);
    if (upper <= 0xFFFF) skip[upper] = n - i;
    if (lower <= 0xFFFF) skip[lower] = n - i;
  }
  return skip;
}

bool TTextFileContentSearch::ContainsOnlyAsciiCharacters(std::string_view text) noexcept {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 127; });
}

TTextFileContentSearch::TTextFileContentSearch(std::string_view pattern, TStream& stream, bool ignoreCase,
                                               bool wholeWordOnly,
                                               std::shared_ptr<ICancellationIndicator> cancellationToken)
    : fStream(&stream), fCancellationToken(std::move(cancellationToken)) {
  // The first bytes are consumed here and carried into the first piece, so
  // that streams need not seek.
  fFirstBytes.resize(TBOM::kDetectionSampleSize);
  fFirstBytes.resize(ReadChunk(fFirstBytes.data(), fFirstBytes.size()));
  fHasData = !fFirstBytes.empty();
  if (fFirstBytes.size() < TBOM::kDetectionSampleSize) fExpectedBytes = fFirstBytes.size();  // the stream ended
  Prepare(pattern, ignoreCase, wholeWordOnly);
}

TTextFileContentSearch::TTextFileContentSearch(std::string_view pattern, const std::string& fileName, bool ignoreCase,
                                               bool wholeWordOnly, TOpenMode /*openMode*/,
                                               std::shared_ptr<ICancellationIndicator> cancellationToken)
    : fFileName(fileName), fCancellationToken(std::move(cancellationToken)) {
  TDebug::DebugLog("Searching " + fileName + " with plain-text search");
  platform::TOpenOptions options;
  options.NoAccessTime = true;
  options.NonBlocking = true;  // a FIFO must not make the open wait
  if (const auto error = platform::OpenFile(fileName, options, fFileHandle)) throw EOSError(error, fileName);
  TContentSearchFileCloser closer(fFileHandle);
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(fFileHandle, status)) throw EOSError(error, fileName);
  // Reading a FIFO, socket or device could block or never end.
  if (!status.IsRegular()) throw EOSError(platform::winerror::ERROR_NOT_SUPPORTED, fileName);
  if (status.Size == 0) return;  // the closer releases the file: nothing to read
  fExpectedBytes = static_cast<std::size_t>(std::min<std::uint64_t>(status.Size, kContentSearchPieceSize));
  fFirstBytes.resize(TBOM::kDetectionSampleSize);
  fFirstBytes.resize(ReadChunk(fFirstBytes.data(), fFirstBytes.size()));
  fHasData = !fFirstBytes.empty();
  Prepare(pattern, ignoreCase, wholeWordOnly);
  closer.Release();
}

TTextFileContentSearch::~TTextFileContentSearch() { CloseFile(); }

void TTextFileContentSearch::CloseFile() noexcept {
  if (fFileHandle >= 0) platform::CloseFile(fFileHandle);
  fFileHandle = -1;
}

void TTextFileContentSearch::Prepare(std::string_view pattern, bool ignoreCase, bool wholeWordOnly) {
  const TBOM bom(fFirstBytes, true);
  fPreambleLength = bom.Length();
  TTextEncoding encoding = bom.Encoding();
  switch (encoding.Kind()) {
    case TTextEncodingKind::Utf16LE:
    case TTextEncodingKind::Utf16BE:
      break;
    case TTextEncodingKind::Utf8:
      // An ASCII term is the same bytes in UTF-8 text: no decoding needed.
      if (ContainsOnlyAsciiCharacters(pattern)) encoding = TTextEncoding::Ansi();
      break;
    default:
      encoding = TTextEncoding::Ansi();
  }
  fSearchParams = TSearchParams::Create(pattern, encoding, ignoreCase, wholeWordOnly);
  if (encoding.Kind() == TTextEncodingKind::Utf8)
    fDecodedParams = TSearchParams::Create(pattern, TTextEncoding::Unicode(), ignoreCase, wholeWordOnly);
}

std::size_t TTextFileContentSearch::ReadChunk(char* buffer, std::size_t count) {
  if (fStream != nullptr) {
    std::size_t read = 0;
    while (read < count) {
      const std::size_t got = fStream->Read(buffer + read, count - read);
      if (got == 0) break;
      read += got;
    }
    return read;
  }
  std::size_t read = 0;
  // A file that shrinks meanwhile simply reads fewer bytes.
  if (const auto error = platform::ReadBytes(fFileHandle, buffer, count, read)) throw EOSError(error, fFileName);
  return read;
}

std::size_t TTextFileContentSearch::CarryBytes() const noexcept {
  const std::size_t p = fSearchParams.EncodedPattern.size();
  switch (fSearchParams.Encoding.Kind()) {
    case TTextEncodingKind::Utf16LE:
    case TTextEncodingKind::Utf16BE:
      return p + 2;  // the term and the character before it
    case TTextEncodingKind::Utf8:
      // A matched text may take up to 3 bytes per UTF-16 unit of the term
      // (other case forms differ in length), and the characters around it
      // must be whole.
      return 3 * (fDecodedParams.EncodedPattern.size() / 2) + 8;
    default:
      return p + 1;
  }
}

std::int64_t TTextFileContentSearch::ScanPiece(const char* data, std::size_t length, std::size_t textStart, bool first,
                                               bool last) {
  const TSearchParams& params = fSearchParams;
  const auto kind = params.Encoding.Kind();
  if (kind == TTextEncodingKind::Utf16LE || kind == TTextEncodingKind::Utf16BE || kind == TTextEncodingKind::Utf8) {
    const TSearchParams& unitParams = kind == TTextEncodingKind::Utf8 ? fDecodedParams : params;
    std::size_t unitStart = 0;
    if (kind == TTextEncodingKind::Utf8) {
      // The whole piece: NUL bytes are text too.
      fUnits = Utf8ToUtf16(std::string_view(data + textStart, length - textStart));
    } else {
      fUnits.resize(length / 2);
      std::memcpy(fUnits.data(), data, fUnits.size() * 2);
      if (kind == TTextEncodingKind::Utf16BE) {
        for (char16_t& unit : fUnits) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
      }
      unitStart = textStart / 2;
    }
    if (params.IgnoreCase) UpperCaseUtf16Units(fUnits.data(), fUnits.size());
    std::u16string pattern(unitParams.EncodedPattern.size() / 2, u'\0');
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      pattern[i] = static_cast<char16_t>(static_cast<unsigned char>(unitParams.EncodedPattern[2 * i]) |
                                         (static_cast<unsigned char>(unitParams.EncodedPattern[2 * i + 1]) << 8));
    }
    const std::size_t count = pattern.size();
    const char16_t* units = fUnits.data();
    const std::size_t unitCount = fUnits.size();
    const std::int64_t hit =
        HorspoolSearch(units, unitCount, pattern.data(), count, unitParams.SkipArray, unitStart, [&](std::size_t s) {
          return !params.WholeWordOnly || ContentSearchWholeWord(units, unitCount, s, count, unitStart, first, last);
        });
    return hit < 0 || kind == TTextEncodingKind::Utf8 ? hit : hit * 2;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  if (params.IgnoreCase) {
    // The buffer itself stays unchanged: the copy is upper-cased.
    fCaseBuffer.resize(length);
    const TAnsiCaseTables& tables = AnsiCaseTables();
    for (std::size_t i = 0; i < length; ++i) fCaseBuffer[i] = static_cast<char>(tables.Upper[bytes[i]]);
    bytes = reinterpret_cast<const unsigned char*>(fCaseBuffer.data());
  }
  const auto* pattern = reinterpret_cast<const unsigned char*>(params.EncodedPattern.data());
  const std::size_t count = params.EncodedPattern.size();
  return HorspoolSearch(bytes, length, pattern, count, params.SkipArray, textStart, [&](std::size_t s) {
    return !params.WholeWordOnly || ContentSearchWholeWord(bytes, length, s, count, textStart, first, last);
  });
}

std::int64_t TTextFileContentSearch::Search() {
  if (!fHasData || (fStream == nullptr && fFileHandle < 0)) return -1;
  if (fSearchParams.EncodedPattern.empty()) return 0;
  // Data known to be shorter than a piece gets a buffer of its size and one
  // byte more, so that its end shows as a short read; the buffer grows to a
  // whole piece when the data turns out longer (a file that grew).
  std::size_t capacity = std::min(kContentSearchPieceSize, std::max(fExpectedBytes, fFirstBytes.size()) + 1);
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  const std::size_t carryLimit = kContentSearchPieceSize / 2;
  const bool utf16 = IsUtf16Encoding(fSearchParams.Encoding);
  std::memcpy(buffer.get(), fFirstBytes.data(), fFirstBytes.size());
  std::size_t carried = fFirstBytes.size();
  std::int64_t pieceOffset = 0;
  bool first = true;
  for (;;) {
    if (fCancellationToken && fCancellationToken->IsCancellationRequested()) return -1;
    std::size_t length = carried;
    for (;;) {
      length += ReadChunk(buffer.get() + length, capacity - length);
      if (length < capacity || capacity == kContentSearchPieceSize) break;
      auto piece = std::make_unique_for_overwrite<char[]>(kContentSearchPieceSize);
      std::memcpy(piece.get(), buffer.get(), length);
      buffer = std::move(piece);
      capacity = kContentSearchPieceSize;
    }
    // A short read ends the text; a piece of only the carried tail is
    // searched once more as the end of the text.
    const bool last = length < kContentSearchPieceSize;
    const std::size_t textStart = first ? std::min(fPreambleLength, length) : 0;
    if (length > textStart) {
      const std::int64_t hit = ScanPiece(buffer.get(), length, textStart, first, last);
      if (hit >= 0) return pieceOffset + hit;
    }
    if (last) return -1;
    std::size_t tailStart = length - std::min(CarryBytes(), carryLimit);
    if (utf16) tailStart &= ~std::size_t{1};
    carried = length - tailStart;
    std::memmove(buffer.get(), buffer.get() + tailStart, carried);
    pieceOffset += static_cast<std::int64_t>(tailStart);
    first = false;
  }
}

std::int64_t TTextFileContentSearch::Search(std::string_view pattern, TStream& stream, bool ignoreCase,
                                            bool wholeWordOnly,
                                            std::shared_ptr<ICancellationIndicator> cancellationToken) {
  if (pattern.empty()) return 0;
  TTextFileContentSearch search(pattern, stream, ignoreCase, wholeWordOnly, std::move(cancellationToken));
  const std::int64_t result = search.Search();
  TDebug::DebugLog("IStream-Plain-text search complete");
  return result;
}

std::int64_t TTextFileContentSearch::Search(std::string_view pattern, const std::string& fileName, TOpenMode openMode,
                                            bool ignoreCase, bool wholeWordOnly,
                                            std::shared_ptr<ICancellationIndicator> cancellationToken) {
  if (pattern.empty()) return 0;
  TTextFileContentSearch search(pattern, fileName, ignoreCase, wholeWordOnly, openMode, std::move(cancellationToken));
  const std::int64_t result = search.Search();
  TDebug::DebugLog("Plain-text search complete for file: " + fileName);
  return result;
}

}  // namespace qel
