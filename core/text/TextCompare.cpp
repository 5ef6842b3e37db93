#include "core/text/TextCompare.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/text/Utf8.h"

namespace qel {
namespace {

constexpr unsigned char AsciiUpper(unsigned char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}
constexpr unsigned char AsciiLower(unsigned char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

constexpr std::array<char32_t, 256> MakeFoldTable() {
  std::array<char32_t, 256> table{};
  for (char32_t c = 0; c < 256; ++c) table[c] = c;
  for (char32_t c = 'A'; c <= 'Z'; ++c) table[c] = c + 32;
  for (char32_t c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) table[c] = c + 32;
  table[0x8A] = 0x9A;
  table[0x8C] = 0x9C;
  table[0x8E] = 0x9E;
  table[0x9F] = 0xFF;
  return table;
}
constexpr std::array<char32_t, 256> kFoldTable = MakeFoldTable();

int Sign(long long value) noexcept { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// ICU's case-insensitive comparison (full case folding, code-point order).
int IcuCaseCompare(std::string_view a, std::string_view b) {
  const std::u16string wa = Utf8ToUtf16(a);
  const std::u16string wb = Utf8ToUtf16(b);
  UErrorCode error = U_ZERO_ERROR;
  const int result = u_strCaseCompare(wa.data(), static_cast<int32_t>(wa.size()), wb.data(),
                                      static_cast<int32_t>(wb.size()),
                                      U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER, &error);
  if (U_FAILURE(error)) return Sign(static_cast<long long>(a.compare(b)));
  return Sign(result);
}

int AsciiLowerCompare(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = AsciiLower(static_cast<unsigned char>(a[i]));
    const unsigned char y = AsciiLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

// --- locale, ignoring case -------------------------------------------------

int CompareTextLocale(std::string_view a, std::string_view b) {
  // Full case folding maps an ASCII letter to its lower case and nothing
  // else onto ASCII, so two ASCII texts compare by their lower-case bytes.
  if (IsAscii(a) && IsAscii(b)) return AsciiLowerCompare(a, b);
  return IcuCaseCompare(a, b);
}

bool SameTextLocale(std::string_view a, std::string_view b) {
  const bool asciiA = IsAscii(a), asciiB = IsAscii(b);
  if (asciiA && asciiB) return a.size() == b.size() && AsciiLowerCompare(a, b) == 0;
  return IcuCaseCompare(a, b) == 0;
}

bool StartsTextLocale(std::string_view text, std::string_view prefix) {
  if (IsAscii(prefix)) {
    // As many code points as bytes; a text with fewer code points is shorter.
    if (text.size() < prefix.size()) return false;
    const std::string_view head = text.substr(0, prefix.size());
    if (IsAscii(head)) return AsciiLowerCompare(head, prefix) == 0;
  }
  const std::size_t count = Utf8Length(prefix);
  const std::size_t end = Utf8Advance(text, 0, count);
  if (Utf8Length(text.substr(0, end)) < count) return false;
  return SameTextLocale(text.substr(0, end), prefix);
}

bool EndsTextLocale(std::string_view text, std::string_view suffix) {
  if (IsAscii(suffix)) {
    if (text.size() < suffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    if (IsAscii(tail)) return AsciiLowerCompare(tail, suffix) == 0;
  }
  const std::size_t count = Utf8Length(suffix);
  const std::size_t start = Utf8Retreat(text, text.size(), count);
  if (Utf8Length(text.substr(start)) < count) return false;
  return SameTextLocale(text.substr(start), suffix);
}

// --- folded ------------------------------------------------------------------

char32_t FoldChar(char32_t c) noexcept { return c < 256 ? kFoldTable[c] : c; }

int CompareTextFolded(std::string_view a, std::string_view b) noexcept {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    char32_t x, y;
    if (ca < 0x80) {
      x = kFoldTable[ca];
      ++i;
    } else {
      x = FoldChar(Utf8Next(a, i));
    }
    if (cb < 0x80) {
      y = kFoldTable[cb];
      ++j;
    } else {
      y = FoldChar(Utf8Next(b, j));
    }
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool SameTextFolded(std::string_view a, std::string_view b) noexcept {
  // The table maps every code point onto one of the same UTF-8 length.
  if (a.size() != b.size()) return false;
  return CompareTextFolded(a, b) == 0;
}

std::size_t HashTextFolded(std::string_view text) noexcept {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the folded code points
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t x;
    if (c < 0x80) {
      x = kFoldTable[c];
      ++i;
    } else {
      x = FoldChar(Utf8Next(text, i));
    }
    hash ^= x;
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash);
}

// --- ASCII-folded -------------------------------------------------------------

int CompareTextAscii(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = AsciiUpper(static_cast<unsigned char>(a[i]));
    const unsigned char y = AsciiUpper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool SameTextAscii(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && CompareTextAscii(a, b) == 0;
}

bool StartsTextAscii(std::string_view text, std::string_view prefix) noexcept {
  return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

bool EndsTextAscii(std::string_view text, std::string_view suffix) noexcept {
  return text.size() >= suffix.size() && SameTextAscii(text.substr(text.size() - suffix.size()), suffix);
}

std::string AsciiUpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
  return result;
}

std::string AsciiLowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
  return result;
}

// --- upper-case forms and searches ----------------------------------------

char32_t UpperCaseChar(char32_t c) noexcept {
  if (c < 0x80) return AsciiUpper(static_cast<unsigned char>(c));
  if (IsUtf8Escape(c) || c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t LowerCaseChar(char32_t c) noexcept {
  if (c < 0x80) return AsciiLower(static_cast<unsigned char>(c));
  if (IsUtf8Escape(c) || c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

char32_t FoldCaseChar(char32_t c) noexcept {
  if (c < 0x80) return AsciiLower(static_cast<unsigned char>(c));
  if (IsUtf8Escape(c) || c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

std::string UpperCaseText(std::string_view text) {
  if (IsAscii(text)) return AsciiUpperCase(text);
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) Utf8Append(result, UpperCaseChar(Utf8Next(text, pos)));
  return result;
}

std::string LowerCaseText(std::string_view text) {
  if (IsAscii(text)) return AsciiLowerCase(text);
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) Utf8Append(result, LowerCaseChar(Utf8Next(text, pos)));
  return result;
}

std::size_t FindTextUpper(std::string_view text, std::string_view sub, std::size_t from,
                          std::size_t* matchLength) {
  if (sub.empty() || from > text.size() || text.size() - from < 1) return std::string_view::npos;
  const std::string_view rest = text.substr(from);
  if (IsAscii(rest) && IsAscii(sub)) {
    const std::size_t found = FindTextAsciiUpper(text, sub, from);
    if (found != std::string_view::npos && matchLength) *matchLength = sub.size();
    return found;
  }
  // Upper-case both sides code point by code point where they are compared,
  // so that a search allocates nothing; a hit starts at a code point of the
  // text and its length is counted in the text's own bytes.
  std::size_t subPos = 0;
  const char32_t first = UpperCaseChar(Utf8Next(sub, subPos));
  const std::size_t afterFirst = subPos;
  for (std::size_t pos = from; pos < text.size();) {
    const std::size_t start = pos;
    if (UpperCaseChar(Utf8Next(text, pos)) != first) continue;
    std::size_t at = pos;
    bool equal = true;
    for (subPos = afterFirst; equal && subPos < sub.size();)
      equal = at < text.size() && UpperCaseChar(Utf8Next(text, at)) == UpperCaseChar(Utf8Next(sub, subPos));
    if (!equal) continue;
    if (matchLength) *matchLength = at - start;
    return start;
  }
  return std::string_view::npos;
}

std::size_t FindTextAsciiUpper(std::string_view text, std::string_view sub, std::size_t from) noexcept {
  if (sub.empty() || from > text.size()) return std::string_view::npos;
  const auto hit = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), sub.begin(),
                               sub.end(), [](char x, char y) {
                                 return AsciiUpper(static_cast<unsigned char>(x)) ==
                                        AsciiUpper(static_cast<unsigned char>(y));
                               });
  if (hit == text.end()) return std::string_view::npos;
  return static_cast<std::size_t>(hit - text.begin());
}

// --- logical (natural order) ----------------------------------------------

namespace {

// Digit runs longer than this are left to the collator, which cuts very long
// numbers into segments of its own.
constexpr std::size_t kLogicalFastPathMaxDigits = 200;

constexpr bool IsLogicalDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The collator of the natural order, opened once; comparing through a
// collator that nobody changes any more is safe from many threads.
class TLogicalCollation {
 public:
  static const TLogicalCollation& Instance() {
    static const TLogicalCollation instance;
    return instance;
  }

  // Sign of the collator's comparison; the locale comparison when ICU could
  // not open a collator.
  [[nodiscard]] int Compare(std::string_view a, std::string_view b) const {
    if (!fCollator) return CompareTextLocale(a, b);
    const std::u16string wa = Utf8ToUtf16(a);
    const std::u16string wb = Utf8ToUtf16(b);
    return static_cast<int>(ucol_strcoll(fCollator.get(), wa.data(), static_cast<int32_t>(wa.size()),
                                         wb.data(), static_cast<int32_t>(wb.size())));
  }

  // Per ASCII character its place in the collation order (0: ignored; upper
  // and lower case share one), or nothing when ASCII text cannot be compared
  // by these places alone.
  [[nodiscard]] const std::array<std::uint8_t, 128>* AsciiRanks() const noexcept {
    return fAsciiRanksValid ? &fAsciiRanks : nullptr;
  }

 private:
  using TSortKey = std::vector<std::uint8_t>;

  TLogicalCollation() {
    UErrorCode error = U_ZERO_ERROR;
    fCollator.reset(ucol_open("", &error));
    if (U_SUCCESS(error)) ucol_setAttribute(fCollator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &error);
    if (U_FAILURE(error) || !fCollator) {
      fCollator.reset();
      return;
    }
    ucol_setStrength(fCollator.get(), UCOL_PRIMARY);
    const auto primaryKeys = AsciiSortKeys();
    ucol_setStrength(fCollator.get(), UCOL_SECONDARY);
    const auto keys = AsciiSortKeys();
    fAsciiRanksValid = BuildAsciiRanks(keys, primaryKeys);
  }

  // Sort keys of the 128 one-character texts, and of the empty text last.
  [[nodiscard]] std::vector<TSortKey> AsciiSortKeys() const {
    std::vector<TSortKey> keys;
    for (int c = 0; c <= 128; ++c) {
      const UChar text = static_cast<UChar>(c);
      std::uint8_t buffer[64];
      const int32_t length = ucol_getSortKey(fCollator.get(), &text, c < 128 ? 1 : 0, buffer, sizeof buffer);
      keys.emplace_back(buffer, buffer + std::clamp<int32_t>(length, 0, sizeof buffer));
    }
    return keys;
  }

  // The places follow from the sort keys. They decide alone only when
  // characters that differ at all differ in their first level (so the
  // second level, accents, never decides for ASCII) and no other character
  // sorts among the digits (so a number compares with a character as its
  // first digit does).
  bool BuildAsciiRanks(const std::vector<TSortKey>& keys, const std::vector<TSortKey>& primaryKeys) {
    for (std::size_t x = 0; x < keys.size(); ++x)
      for (std::size_t y = 0; y < keys.size(); ++y)
        if ((keys[x] == keys[y]) != (primaryKeys[x] == primaryKeys[y])) return false;
    const TSortKey& ignored = keys[128];
    std::vector<TSortKey> order;
    for (int c = 0; c < 128; ++c)
      if (keys[c] != ignored) order.push_back(keys[c]);
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (int c = 0; c < 128; ++c)
      fAsciiRanks[c] = keys[c] == ignored ? 0
                       : static_cast<std::uint8_t>(std::lower_bound(order.begin(), order.end(), keys[c]) -
                                                   order.begin() + 1);
    const std::uint8_t firstDigit = fAsciiRanks['0'], lastDigit = fAsciiRanks['9'];
    for (int c = 0; c < 128; ++c) {
      const bool isDigit = IsLogicalDigit(static_cast<char>(c));
      if (isDigit && (fAsciiRanks[c] == 0 || (c > '0' && fAsciiRanks[c] <= fAsciiRanks[c - 1]))) return false;
      if (!isDigit && fAsciiRanks[c] >= firstDigit && fAsciiRanks[c] <= lastDigit) return false;
    }
    return true;
  }

  std::unique_ptr<UCollator, decltype(&ucol_close)> fCollator{nullptr, &ucol_close};
  std::array<std::uint8_t, 128> fAsciiRanks{};
  bool fAsciiRanksValid = false;
};

std::string_view WithoutLeadingZeros(std::string_view digits) noexcept {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Natural order of two ASCII texts by the collator's places of their
// characters, numbers by their value; nothing for a number too long for it.
std::optional<int> LogicalAsciiCompare(std::string_view a, std::string_view b,
                                       const std::array<std::uint8_t, 128>& rank) noexcept {
  const auto rankOf = [&rank](char c) { return rank[static_cast<unsigned char>(c)]; };
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && rankOf(a[i]) == 0) ++i;
    while (j < b.size() && rankOf(b[j]) == 0) ++j;
    if (i == a.size() || j == b.size()) return (i == a.size() ? 0 : 1) - (j == b.size() ? 0 : 1);
    if (IsLogicalDigit(a[i]) && IsLogicalDigit(b[j])) {
      const std::size_t startA = i, startB = j;
      while (i < a.size() && IsLogicalDigit(a[i])) ++i;
      while (j < b.size() && IsLogicalDigit(b[j])) ++j;
      if (i - startA > kLogicalFastPathMaxDigits || j - startB > kLogicalFastPathMaxDigits) return std::nullopt;
      const std::string_view x = WithoutLeadingZeros(a.substr(startA, i - startA));
      const std::string_view y = WithoutLeadingZeros(b.substr(startB, j - startB));
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int order = x.compare(y); order != 0) return order < 0 ? -1 : 1;
      continue;
    }
    const std::uint8_t x = rankOf(a[i]), y = rankOf(b[j]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
}

}  // namespace

int CompareTextLogical(std::string_view a, std::string_view b) {
  const TLogicalCollation& collation = TLogicalCollation::Instance();
  if (const auto* ranks = collation.AsciiRanks(); ranks && IsAscii(a) && IsAscii(b))
    if (const auto order = LogicalAsciiCompare(a, b, *ranks)) return *order;
  return collation.Compare(a, b);
}

// The key follows the fast path's walk: ignored characters leave nothing, any
// other character its place; a digit run becomes the place of '0' (no other
// character shares the digits' places, so a run compares with a character
// as its first digit does), then the length of the number without leading
// zeros and its digits (a longer number is larger). Tokens of the two kinds
// start with different bytes, so two keys stay aligned token by token, and a
// key that ends first sorts first, as a text that ends first does.
bool LogicalSortKey(std::string_view text, std::string& pKey) {
  const auto* ranks = TLogicalCollation::Instance().AsciiRanks();
  if (ranks == nullptr || !IsAscii(text)) return false;
  pKey.clear();
  pKey.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsLogicalDigit(c)) {
      const std::size_t start = i;
      while (i < text.size() && IsLogicalDigit(text[i])) ++i;
      if (i - start > kLogicalFastPathMaxDigits) return false;
      const std::string_view number = WithoutLeadingZeros(text.substr(start, i - start));
      pKey += static_cast<char>((*ranks)['0']);
      pKey += static_cast<char>(number.size());
      pKey += number;
      continue;
    }
    if (const std::uint8_t rank = (*ranks)[static_cast<unsigned char>(c)]; rank != 0) pKey += static_cast<char>(rank);
    ++i;
  }
  return true;
}

namespace text_detail {
int CompareTextLogicalCollated(std::string_view a, std::string_view b) {
  return TLogicalCollation::Instance().Compare(a, b);
}
}  // namespace text_detail

}  // namespace qel
