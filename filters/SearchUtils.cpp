#include "filters/SearchUtils.h"

#include <fcntl.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/streams/BOM.h"
#include "core/text/StringUtils.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "regfile/Utf8.h"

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

// Linguistic upper case of one code point.
char32_t ContentSearchUpper(char32_t c) {
  if (ContentSearchLocaleIsTurkic()) {
    if (c == U'i') return 0x0130;
    if (c == 0x0131) return U'I';
  }
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

// The upper case that the search compares: a character of one UTF-16 unit
// keeps one, a surrogate pair stays a pair (else the character stays as it
// is), so that positions in upper-cased text are those of the text. Lone
// surrogates stay.
char32_t ContentSearchCompareUpper(char32_t c) {
  if (c < 0x80) {
    if (c < U'a' || c > U'z') return c;
    return c == U'i' ? ContentSearchUpper(c) : static_cast<char32_t>(c - 32);
  }
  if (U_IS_SURROGATE(c)) return c;
  const char32_t upper = ContentSearchUpper(c);
  return (upper > 0xFFFF) == (c > 0xFFFF) ? upper : c;
}

// Pairs (upper case, character) of the characters whose compared upper case
// differs from them, sorted: the characters that a search ignoring case
// takes for an upper-case letter besides the letter itself.
const std::vector<std::pair<char32_t, char32_t>>& ContentSearchCaseSources() {
  static const auto sources = [] {
    std::vector<std::pair<char32_t, char32_t>> pairs;
    const auto add = [&pairs](char32_t c) {
      const char32_t upper = ContentSearchCompareUpper(c);
      if (upper != c) pairs.emplace_back(upper, c);
    };
    // A character whose simple upper case differs from it changes when
    // upper-cased; so do "i" and dotless i, which the Turkic rule maps.
    const std::unique_ptr<USet, decltype(&uset_close)> changing(uset_openEmpty(), &uset_close);
    UErrorCode status = U_ZERO_ERROR;
    uset_applyIntPropertyValue(changing.get(), UCHAR_CHANGES_WHEN_UPPERCASED, 1, &status);
    const std::int32_t ranges = U_SUCCESS(status) ? uset_getItemCount(changing.get()) : 0;
    for (std::int32_t i = 0; i < ranges; ++i) {
      UChar32 first = 0;
      UChar32 last = 0;
      UErrorCode itemStatus = U_ZERO_ERROR;
      if (uset_getItem(changing.get(), i, &first, &last, nullptr, 0, &itemStatus) != 0) continue;  // a string
      for (UChar32 c = first; c <= last; ++c) add(static_cast<char32_t>(c));
    }
    if (U_FAILURE(status)) {  // without the property: every code point
      for (char32_t c = 0; c <= 0x10FFFF; ++c) add(c);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
  }();
  return sources;
}

// Every character whose compared upper case is `upper`, and `upper`.
std::vector<char32_t> ContentSearchCaseForms(char32_t upper) {
  std::vector<char32_t> forms{upper};
  const auto& sources = ContentSearchCaseSources();
  for (auto it = std::lower_bound(sources.begin(), sources.end(), std::pair<char32_t, char32_t>(upper, 0));
       it != sources.end() && it->first == upper; ++it) {
    forms.push_back(it->second);
  }
  return forms;
}

// Upper-case forms of each Windows-1252 byte, where that form is a
// Windows-1252 character too.
const std::array<unsigned char, 256>& AnsiUpperCaseTable() {
  static const std::array<unsigned char, 256> table = [] {
    const TTextEncoding ansi = TTextEncoding::Ansi();
    std::array<unsigned char, 256> result{};
    for (unsigned b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      const std::string text = ansi.GetString(std::string(1, static_cast<char>(byte)));
      std::size_t pos = 0;
      const std::string other = Utf8Encode(ContentSearchUpper(Utf8Next(text, pos)));
      const std::string bytes = ansi.GetBytes(other);
      result[b] = bytes.size() == 1 && ansi.GetString(bytes) == other ? static_cast<unsigned char>(bytes[0]) : byte;
    }
    return result;
  }();
  return table;
}

bool IsUtf16Encoding(const TTextEncoding& encoding) {
  return encoding.Kind() == TTextEncodingKind::Utf16LE || encoding.Kind() == TTextEncodingKind::Utf16BE;
}

// True when 16-bit units of the encoding read back to front on this machine.
bool ContentSearchSwapsUnits(const TTextEncoding& encoding) {
  const bool bigEndianText = encoding.Kind() == TTextEncodingKind::Utf16BE;
  return bigEndianText != (std::endian::native == std::endian::big);
}

std::uint16_t SwapContentUnit(std::uint16_t unit) { return static_cast<std::uint16_t>((unit >> 8) | (unit << 8)); }

// Upper-cases UTF-16 units in place, surrogate pairs as one character.
void UpperCaseUtf16Units(char16_t* units, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t unit = units[i];
    if (U16_IS_LEAD(unit) && i + 1 < count && U16_IS_TRAIL(units[i + 1])) {
      const auto pair = static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, units[i + 1]));
      const char32_t upper = ContentSearchCompareUpper(pair);
      units[i] = static_cast<char16_t>(U16_LEAD(upper));
      units[++i] = static_cast<char16_t>(U16_TRAIL(upper));
      continue;
    }
    units[i] = static_cast<char16_t>(ContentSearchCompareUpper(unit));
  }
}

std::u16string ContentSearchPatternUnits(std::string_view pattern, bool ignoreCase) {
  std::u16string units = Utf8ToUtf16(pattern);
  if (ignoreCase) UpperCaseUtf16Units(units.data(), units.size());
  return units;
}

// The candidate filter of a term whose units at the start of a hit are
// known: unitsAt[k] holds the units that may stand k units after the start.
// It tests the first and the last of these offsets where few units may
// stand; absent when every offset allows more than the filter takes.
template <class Unit>
std::optional<TUnitPairFilter<Unit>> ContentSearchFilter(std::vector<std::vector<Unit>> unitsAt) {
  for (auto& units : unitsAt) {
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
  }
  const auto lastWithAtMost = [&unitsAt](std::size_t count) -> std::optional<std::size_t> {
    for (std::size_t k = unitsAt.size(); k-- > 0;)
      if (unitsAt[k].size() <= count) return k;
    return std::nullopt;
  };
  std::optional<std::size_t> first;
  for (std::size_t k = 0; k < unitsAt.size() && !first; ++k)
    if (unitsAt[k].size() <= TUnitPairFilter<Unit>::kMaxValues) first = k;
  if (!first) return std::nullopt;
  const std::size_t second = lastWithAtMost(2).value_or(*lastWithAtMost(TUnitPairFilter<Unit>::kMaxValues));
  return TUnitPairFilter<Unit>::Create(*first, unitsAt[*first], second, unitsAt[second]);
}

template <class Unit, class Source>
std::optional<TUnitPairFilter<Unit>> ContentSearchExactFilter(const Source& term) {
  std::vector<std::vector<Unit>> unitsAt;
  for (const auto unit : term) unitsAt.push_back({static_cast<Unit>(unit)});
  return ContentSearchFilter(std::move(unitsAt));
}

// Where the search of a piece starts and whether the piece begins or ends
// the text, in the units of the search.
struct TContentPiece {
  std::size_t TextStart = 0;
  bool First = false;
  bool Last = false;
};

// Whole-word test of a hit at [s, end) in a piece of `length` units. A hit
// at the start of a later piece, or one ending at the end of a piece that
// does not end the text, is refused: the carried tail of the pieces makes
// sure that the neighbouring piece holds the same hit with the characters
// around it. Word delimiters are ASCII characters, which no case mapping
// produces or changes, so the units are tested as they stand.
template <class ReadUnit>
bool ContentSearchWholeWord(const ReadUnit& read, std::size_t length, std::size_t s, std::size_t end,
                            const TContentPiece& piece) {
  if (!(piece.First && s == piece.TextStart)) {
    if (s == 0 || !IsWordDelimiter(read(s - 1), true)) return false;
  }
  if (end == length) return piece.Last;
  return IsWordDelimiter(read(end), true);
}

inline constexpr std::size_t kNoContentHit = static_cast<std::size_t>(-1);

// Scans `length` units of a piece for hits of at least minHitLength units:
// matchEnd(s) is where a hit starting at s ends, or kNoContentHit.
template <class Unit, class ReadUnit, class MatchEnd>
std::int64_t ScanContentUnits(const void* data, std::size_t length, const std::optional<TUnitPairFilter<Unit>>& filter,
                              std::size_t minHitLength, bool wholeWordOnly, const TContentPiece& piece,
                              const ReadUnit& read, const MatchEnd& matchEnd) {
  if (length < minHitLength || piece.TextStart > length - minHitLength) return -1;
  const std::size_t to = length - minHitLength + 1;
  const auto accept = [&](std::size_t s) {
    const std::size_t end = matchEnd(s);
    return end != kNoContentHit && (!wholeWordOnly || ContentSearchWholeWord(read, length, s, end, piece));
  };
  if (filter) {
    const std::optional<std::size_t> hit = filter->Find(data, piece.TextStart, to, accept);
    return hit ? static_cast<std::int64_t>(*hit) : -1;
  }
  for (std::size_t s = piece.TextStart; s < to; ++s)
    if (accept(s)) return static_cast<std::int64_t>(s);
  return -1;
}

// The end of a UTF-8 hit ignoring case at s: each character decoded and
// upper-cased in turn. Every start that the filter lets through is a
// character boundary: it holds an ASCII or a lead byte, which no well-formed
// sequence holds inside.
std::size_t MatchUtf8IgnoringCase(std::string_view text, std::size_t s, std::u32string_view characters) {
  std::size_t pos = s;
  for (const char32_t character : characters) {
    if (pos >= text.size() || ContentSearchCompareUpper(Utf8Next(text, pos)) != character) return kNoContentHit;
  }
  return pos;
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

// The UTF-16 term of UTF-16 text (its units in the text's byte order).
void PrepareUtf16Term(TSearchParams& params, std::string_view pattern, bool decodable) {
  const std::u16string units = ContentSearchPatternUnits(pattern, params.IgnoreCase);
  const bool swap = ContentSearchSwapsUnits(params.Encoding);
  const auto asRead = [swap](char32_t unit) {
    const auto value = static_cast<std::uint16_t>(unit);
    return swap ? SwapContentUnit(value) : value;
  };
  params.MinHitLength = params.MaxHitLength = units.size();
  if (params.IgnoreCase && !decodable) {
    // A lone surrogate of the term matches depending on the unit before it:
    // such terms are searched in upper-cased copies of the pieces.
    params.Comparison = TTermComparison::Decoded;
    params.Units = units;
    params.EncodedPattern.assign(reinterpret_cast<const char*>(units.data()), units.size() * 2);
    params.UnitFilter = ContentSearchExactFilter<std::uint16_t>(units);
    return;
  }
  params.EncodedPattern.resize(units.size() * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint16_t unit = asRead(units[i]);
    std::memcpy(params.EncodedPattern.data() + 2 * i, &unit, 2);
  }
  std::vector<std::vector<std::uint16_t>> unitsAt;
  if (!params.IgnoreCase) {
    params.Comparison = TTermComparison::Units;
    for (const char16_t unit : units) unitsAt.push_back({asRead(unit)});
  } else {
    params.Comparison = TTermComparison::UnitCase;
    params.Characters = Utf8ToUtf32(Utf16ToUtf8(units));
    for (const char32_t character : params.Characters) {
      const std::vector<char32_t> forms = ContentSearchCaseForms(character);
      if (character <= 0xFFFF) {
        auto& at = unitsAt.emplace_back();
        for (const char32_t form : forms) at.push_back(asRead(form));
        continue;
      }
      std::vector<std::uint16_t> leads;
      std::vector<std::uint16_t> trails;
      for (const char32_t form : forms) {
        leads.push_back(asRead(U16_LEAD(form)));
        trails.push_back(asRead(U16_TRAIL(form)));
      }
      unitsAt.push_back(std::move(leads));
      unitsAt.push_back(std::move(trails));
    }
  }
  params.UnitFilter = ContentSearchFilter(std::move(unitsAt));
}

// A term holding a character outside ASCII in UTF-8 text.
void PrepareUtf8Term(TSearchParams& params, std::string_view pattern, bool decodable) {
  if (!decodable) {
    // Its undecodable bytes match the text's only where the text decodes
    // alike: such terms are searched in decoded pieces.
    params.Comparison = TTermComparison::Decoded;
    params.Units = ContentSearchPatternUnits(pattern, params.IgnoreCase);
    params.EncodedPattern = Utf16ToUtf8(params.Units);
    params.MinHitLength = params.MaxHitLength = params.Units.size();
    params.UnitFilter = ContentSearchExactFilter<std::uint16_t>(params.Units);
    return;
  }
  if (!params.IgnoreCase) {
    // Well-formed UTF-8 is found as its bytes.
    params.Comparison = TTermComparison::Bytes;
    params.EncodedPattern = std::string(pattern);
    params.MinHitLength = params.MaxHitLength = pattern.size();
    params.ByteFilter = ContentSearchExactFilter<std::uint8_t>(params.EncodedPattern);
    return;
  }
  params.Comparison = TTermComparison::Utf8Case;
  params.Characters = Utf8ToUtf32(Utf16ToUtf8(ContentSearchPatternUnits(pattern, true)));
  params.EncodedPattern = Utf32ToUtf8(params.Characters);
  std::vector<std::vector<std::string>> forms;
  for (const char32_t character : params.Characters) {
    auto& each = forms.emplace_back();
    for (const char32_t form : ContentSearchCaseForms(character)) each.push_back(Utf8Encode(form));
    const auto [shortest, longest] = std::minmax_element(
        each.begin(), each.end(), [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    params.MinHitLength += shortest->size();
    params.MaxHitLength += longest->size();
  }
  // The case forms of a character may differ in length, so a character may
  // start at several offsets from the start of a hit: bytesAt[k] collects
  // every byte that may stand k bytes after the start, within the shortest
  // hit and the first 32 bytes (enough for a selective filter).
  std::vector<std::vector<std::uint8_t>> bytesAt(std::min<std::size_t>(params.MinHitLength, 32));
  std::vector<std::size_t> starts{0};
  for (const auto& each : forms) {
    std::vector<std::size_t> next;
    for (const std::size_t start : starts) {
      for (const std::string& form : each) {
        for (std::size_t k = 0; k < form.size() && start + k < bytesAt.size(); ++k)
          bytesAt[start + k].push_back(static_cast<std::uint8_t>(form[k]));
        if (start + form.size() < bytesAt.size()) next.push_back(start + form.size());
      }
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    starts = std::move(next);
  }
  params.ByteFilter = ContentSearchFilter(std::move(bytesAt));
}

// A piece of ANSI or UTF-8 text; the hit's byte offset.
std::int64_t ScanBytePiece(const TSearchParams& params, const char* data, std::size_t length,
                           const TContentPiece& piece) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  const auto read = [bytes](std::size_t i) { return static_cast<char32_t>(bytes[i]); };
  const std::string_view text(data, length);
  const std::size_t count = params.EncodedPattern.size();
  const auto& upper = AnsiUpperCaseTable();
  const auto* pattern = reinterpret_cast<const unsigned char*>(params.EncodedPattern.data());
  const auto matchEnd = [&](std::size_t s) {
    switch (params.Comparison) {
      case TTermComparison::Utf8Case:
        return MatchUtf8IgnoringCase(text, s, params.Characters);
      case TTermComparison::AnsiCase:
        for (std::size_t k = 0; k < count; ++k)
          if (upper[bytes[s + k]] != pattern[k]) return kNoContentHit;
        return s + count;
      default:
        return std::memcmp(bytes + s, pattern, count) == 0 ? s + count : kNoContentHit;
    }
  };
  return ScanContentUnits(data, length, params.ByteFilter, params.MinHitLength, params.WholeWordOnly, piece, read,
                          matchEnd);
}

// A piece of UTF-16 text, compared in place in either byte order; the
// hit's offset in units.
std::int64_t ScanUtf16Piece(const TSearchParams& params, const char* data, std::size_t length,
                            const TContentPiece& piece) {
  const bool swap = ContentSearchSwapsUnits(params.Encoding);
  const auto read = [data, swap](std::size_t i) {
    std::uint16_t unit;
    std::memcpy(&unit, data + 2 * i, 2);
    return static_cast<char32_t>(swap ? SwapContentUnit(unit) : unit);
  };
  const std::size_t count = params.MaxHitLength;
  const auto matchEnd = [&](std::size_t s) {
    if (params.Comparison == TTermComparison::Units)
      return std::memcmp(data + 2 * s, params.EncodedPattern.data(), 2 * count) == 0 ? s + count : kNoContentHit;
    // Each character as one unit or as a surrogate pair, like the term's.
    std::size_t i = s;
    for (const char32_t character : params.Characters) {
      const char32_t unit = read(i++);
      char32_t c = unit;
      if (character > 0xFFFF) {
        const char32_t trail = read(i++);
        if (!U16_IS_LEAD(unit) || !U16_IS_TRAIL(trail)) return kNoContentHit;
        c = U16_GET_SUPPLEMENTARY(unit, trail);
      } else if (U_IS_SURROGATE(unit)) {
        return kNoContentHit;
      }
      if (ContentSearchCompareUpper(c) != character) return kNoContentHit;
    }
    return i;
  };
  return ScanContentUnits(data, length / 2, params.UnitFilter, count, params.WholeWordOnly, piece, read, matchEnd);
}

}  // namespace

TSearchParams TSearchParams::Create(std::string_view pattern, const TTextEncoding& encoding, bool ignoreCase,
                                    bool wholeWordOnly) {
  TSearchParams params;
  params.Encoding = encoding;
  params.IgnoreCase = ignoreCase;
  params.WholeWordOnly = wholeWordOnly;
  const std::u32string characters = Utf8ToUtf32(pattern);
  const bool decodable = std::none_of(characters.begin(), characters.end(), IsUtf8Escape);
  if (IsUtf16Encoding(encoding)) {
    PrepareUtf16Term(params, pattern, decodable);
  } else if (encoding.Kind() == TTextEncodingKind::Utf8) {
    PrepareUtf8Term(params, pattern, decodable);
  } else {
    params.EncodedPattern = TTextEncoding::Ansi().GetBytes(pattern);
    params.MinHitLength = params.MaxHitLength = params.EncodedPattern.size();
    if (!ignoreCase) {
      params.Comparison = TTermComparison::Bytes;
      params.ByteFilter = ContentSearchExactFilter<std::uint8_t>(params.EncodedPattern);
    } else {
      params.Comparison = TTermComparison::AnsiCase;
      const auto& upper = AnsiUpperCaseTable();
      std::vector<std::vector<std::uint8_t>> bytesAt;
      for (char& byte : params.EncodedPattern) {
        byte = static_cast<char>(upper[static_cast<unsigned char>(byte)]);
        auto& at = bytesAt.emplace_back();
        for (unsigned b = 0; b < 256; ++b)
          if (upper[b] == static_cast<unsigned char>(byte)) at.push_back(static_cast<std::uint8_t>(b));
      }
      params.ByteFilter = ContentSearchFilter(std::move(bytesAt));
    }
  }
  return params;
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
  fPreambleLength = bom.PreambleLength();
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
  const TSearchParams& params = fSearchParams;
  switch (params.Comparison) {
    case TTermComparison::Units:
    case TTermComparison::UnitCase:
      return 2 * params.MaxHitLength + 2;  // the term and the character before it
    case TTermComparison::Decoded:
      // A decoded UTF-8 hit takes up to 3 bytes per UTF-16 unit of the term
      // (other case forms differ in length), and the characters around it
      // must be whole.
      return IsUtf16Encoding(params.Encoding) ? 2 * params.Units.size() + 2 : 3 * params.Units.size() + 8;
    default:
      return params.MaxHitLength + 1;  // the hit and the byte before it
  }
}

std::int64_t TTextFileContentSearch::ScanPiece(const char* data, std::size_t length, std::size_t textStart, bool first,
                                               bool last) {
  switch (fSearchParams.Comparison) {
    case TTermComparison::Decoded:
      return ScanDecodedPiece(data, length, textStart, first, last);
    case TTermComparison::Units:
    case TTermComparison::UnitCase: {
      const std::int64_t hit = ScanUtf16Piece(fSearchParams, data, length, {textStart / 2, first, last});
      return hit < 0 ? hit : hit * 2;
    }
    default:
      return ScanBytePiece(fSearchParams, data, length, {textStart, first, last});
  }
}

std::int64_t TTextFileContentSearch::ScanDecodedPiece(const char* data, std::size_t length, std::size_t textStart,
                                                      bool first, bool last) {
  const TSearchParams& params = fSearchParams;
  std::size_t unitStart = 0;
  if (params.Encoding.Kind() == TTextEncodingKind::Utf8) {
    // The whole piece: NUL bytes are text too.
    fUnits = Utf8ToUtf16(std::string_view(data + textStart, length - textStart));
  } else {
    fUnits.resize(length / 2);
    std::memcpy(fUnits.data(), data, fUnits.size() * 2);
    if (ContentSearchSwapsUnits(params.Encoding)) {
      for (char16_t& unit : fUnits) unit = static_cast<char16_t>(SwapContentUnit(unit));
    }
    unitStart = textStart / 2;
  }
  if (params.IgnoreCase) UpperCaseUtf16Units(fUnits.data(), fUnits.size());
  const std::u16string& units = fUnits;
  const std::size_t count = params.Units.size();
  const auto read = [&units](std::size_t i) { return static_cast<char32_t>(units[i]); };
  const auto matchEnd = [&](std::size_t s) {
    return std::equal(params.Units.begin(), params.Units.end(), units.begin() + static_cast<std::ptrdiff_t>(s))
               ? s + count
               : kNoContentHit;
  };
  const std::int64_t hit = ScanContentUnits(units.data(), units.size(), params.UnitFilter, count,
                                            params.WholeWordOnly, TContentPiece{unitStart, first, last}, read,
                                            matchEnd);
  return hit < 0 || params.Encoding.Kind() == TTextEncodingKind::Utf8 ? hit : hit * 2;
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
