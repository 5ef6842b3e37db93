#include "core/text/RegExUtils.h"

#include "core/text/Pcre2Support.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/text/StringUtils.h"

namespace qel {
namespace {


// One compiled pattern with match data of its own. Used by one thread only.
struct TCompiled {
  TPcre2Code Code;
  TPcre2MatchData MatchData;
  std::uint32_t CaptureCount = 0;
};

std::unique_ptr<TCompiled> Compile(std::string_view pattern, std::uint32_t options) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset,
                                   nullptr);
  if (code == nullptr)
    throw ERegularExpressionError(Pcre2ErrorText(errorCode) + " at offset " + std::to_string(errorOffset),
                                  errorCode, errorOffset);
  auto compiled = std::make_unique<TCompiled>();
  compiled->Code.reset(code);
  // JIT when the platform allows it; the interpreter otherwise.
  (void)pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &compiled->CaptureCount);
  compiled->MatchData.reset(pcre2_match_data_create_from_pattern(code, nullptr));
  if (!compiled->MatchData) throw std::bad_alloc();
  return compiled;
}

// A pattern and its compile options, as the cache looks them up: by view,
// so that a look-up copies nothing.
struct TRegExCacheKey {
  std::uint32_t Options = 0;
  std::string_view Pattern;

  bool operator==(const TRegExCacheKey&) const = default;
};

struct TRegExCacheKeyHash {
  std::size_t operator()(const TRegExCacheKey& key) const noexcept {
    return std::hash<std::string_view>{}(key.Pattern) ^ (std::size_t{key.Options} * 0x9E3779B97F4A7C15ull);
  }
};

// A small per-thread cache of compiled patterns: the same pattern is
// usually tested against many file names in a row, so the last one is
// checked first, before any hashing. A compiled pattern stays where it is
// until the cache is emptied, which only a look-up that compiles does.
class TPatternCache {
 public:
  TCompiled& Get(std::string_view pattern, std::uint32_t options) {
    if (fLast != nullptr && fLastKey.Options == options && fLastKey.Pattern == pattern) return *fLast;
    const TRegExCacheKey wanted{options, pattern};
    auto found = fEntries.find(wanted);
    if (found == fEntries.end()) {
      auto compiled = Compile(pattern, options);
      if (fEntries.size() >= kCapacity) fEntries.clear();
      // The key views the pattern text that the entry keeps.
      auto text = std::make_unique<std::string>(pattern);
      const TRegExCacheKey key{options, *text};
      found = fEntries.emplace(key, TEntry{std::move(text), std::move(compiled)}).first;
    }
    fLastKey = found->first;
    fLast = found->second.Compiled.get();
    return *fLast;
  }

 private:
  struct TEntry {
    std::unique_ptr<std::string> Pattern;  // what the key views
    std::unique_ptr<TCompiled> Compiled;
  };
  static constexpr std::size_t kCapacity = 32;
  std::unordered_map<TRegExCacheKey, TEntry, TRegExCacheKeyHash> fEntries;
  TRegExCacheKey fLastKey;
  TCompiled* fLast = nullptr;
};

// Valid until the next call on this thread.
TCompiled& GetCompiled(std::string_view pattern, std::uint32_t options) {
  thread_local TPatternCache cache;
  return cache.Get(pattern, options);
}

// pcre2_match on the whole text from byte offset start; true on a match,
// false on none; other outcomes (match limits) raise.
bool Match(TCompiled& compiled, std::string_view text, std::size_t start, std::uint32_t options) {
  const int rc = pcre2_match(compiled.Code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                             start, options, compiled.MatchData.get(), nullptr);
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  throw ERegularExpressionError(Pcre2ErrorText(rc), rc, start);
}

// The text of group n of the last match; empty when unset or not there.
std::string_view Group(const TCompiled& compiled, std::string_view text, std::uint32_t n) {
  if (n > compiled.CaptureCount) return {};
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled.MatchData.get());
  const PCRE2_SIZE begin = ovector[2 * n], end = ovector[2 * n + 1];
  if (begin == PCRE2_UNSET || end == PCRE2_UNSET || end < begin || end > text.size()) return {};
  return text.substr(begin, end - begin);
}

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Expands the replacement dialect documented in the header for the last match.
void AppendReplacement(std::string& out, const TCompiled& compiled, std::string_view text,
                       std::string_view replacement) {
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled.MatchData.get());
  const std::size_t matchStart = ovector[0];
  const std::size_t matchEnd = ovector[1];
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    if ((c != '\\' && c != '$') || i + 1 >= replacement.size()) {
      out += c;
      continue;
    }
    const char d = replacement[i + 1];
    if (IsDigit(d)) {
      std::uint32_t n = static_cast<std::uint32_t>(d - '0');
      ++i;
      if (i + 1 < replacement.size() && IsDigit(replacement[i + 1])) {
        const std::uint32_t two = n * 10 + static_cast<std::uint32_t>(replacement[i + 1] - '0');
        if (two <= compiled.CaptureCount) {
          n = two;
          ++i;
        }
      }
      out += Group(compiled, text, n);
    } else if (d == '{') {
      const std::size_t close = replacement.find('}', i + 2);
      if (close == std::string_view::npos) {
        out += c;
        continue;
      }
      const std::string name(replacement.substr(i + 2, close - i - 2));
      i = close;
      if (name.empty()) continue;
      bool numeric = true;
      for (char ch : name) numeric = numeric && IsDigit(ch);
      int number;
      if (numeric) {
        number = name.size() > 6 ? -1 : std::stoi(name);
      } else {
        number = pcre2_substring_number_from_name(compiled.Code.get(),
                                                  reinterpret_cast<PCRE2_SPTR>(name.c_str()));
      }
      if (number >= 0) out += Group(compiled, text, static_cast<std::uint32_t>(number));
    } else if (d == '&') {
      out += Group(compiled, text, 0);
      ++i;
    } else if (d == c) {
      out += c;
      ++i;
    } else if (c == '$' && d == '`') {
      out += text.substr(0, std::min(matchStart, text.size()));
      ++i;
    } else if (c == '$' && d == '\'') {
      if (matchEnd < text.size()) out += text.substr(matchEnd);
      ++i;
    } else if (c == '$' && d == '_') {
      out += text;
      ++i;
    } else {
      out += c;
    }
  }
}

}  // namespace

bool IsRegExMatch(std::string_view pattern, std::string_view text) {
  TCompiled& compiled = GetCompiled(pattern, PCRE2_CASELESS);
  return Match(compiled, text, 0, 0);
}

std::ptrdiff_t RegExPos(std::string_view pattern, std::string_view text, std::ptrdiff_t& length) {
  TCompiled& compiled = GetCompiled(pattern, PCRE2_CASELESS);
  if (!Match(compiled, text, 0, 0)) {
    length = -1;
    return -1;
  }
  const std::string_view matched = Group(compiled, text, 0);
  length = static_cast<std::ptrdiff_t>(matched.size());
  if (matched.empty()) return 0;  // a search for an empty text finds nothing
  return static_cast<std::ptrdiff_t>(text.find(matched)) + 1;
}

std::string GetRegExGroup(std::string_view pattern, std::string_view text, int groupIndex) {
  TCompiled& compiled = GetCompiled(pattern, PCRE2_CASELESS);
  if (groupIndex < 0 || !Match(compiled, text, 0, 0)) return {};
  return std::string(Group(compiled, text, static_cast<std::uint32_t>(groupIndex)));
}

std::string RegExReplace(std::string_view text, std::string_view pattern, std::string_view replacement,
                         bool singleLine, bool caseSensitive) {
  std::uint32_t options = PCRE2_MULTILINE;
  if (!caseSensitive) options |= PCRE2_CASELESS;
  if (singleLine) options |= PCRE2_DOTALL;
  TCompiled& compiled = GetCompiled(pattern, options);

  std::string result;
  std::size_t copied = 0;  // text before this offset is in result
  std::size_t start = 0;
  std::uint32_t matchOptions = 0;
  for (;;) {
    if (!Match(compiled, text, start, matchOptions)) {
      if (matchOptions == 0 || start >= text.size()) break;
      // No non-empty match where the last empty one was: step one code point on.
      ++start;
      while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
      matchOptions = 0;
      continue;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled.MatchData.get());
    if (ovector[1] < ovector[0] || ovector[0] < copied) break;  // \K tricks: stop replacing
    result.append(text.data() + copied, ovector[0] - copied);
    AppendReplacement(result, compiled, text, replacement);
    copied = start = ovector[1];
    matchOptions = ovector[0] == ovector[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
  }
  result.append(text.data() + copied, text.size() - copied);
  return result;
}

std::string WildcardToRegEx(std::string_view wildcard) {
  std::string result;
  result.reserve(wildcard.size() + 8);
  for (char c : wildcard) {
    switch (c) {
      case '.': case '[': case ']': case '(': case ')': case '?': case '*':
      case '+': case '{': case '}': case '^': case '$': case '|': case '\\':
        result += '\\';
        result += c;
        break;
      case '\0':
        result += "\\0";
        break;
      default:
        result += c;
    }
  }
  result = StringReplace(result, "\r\n", "\\r\\n", {TReplaceFlag::rfReplaceAll});
  result = StringReplace(result, "\\*", ".*", {TReplaceFlag::rfReplaceAll});
  result = StringReplace(result, "\\?", ".", {TReplaceFlag::rfReplaceAll});
  result = StringReplace(result, "/", "\\/", {TReplaceFlag::rfReplaceAll});
  return result;
}

std::string Pcre2ErrorText(int errorCode) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(errorCode, buffer, sizeof buffer);
  if (length < 0) return "Regular expression error " + std::to_string(errorCode);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

}  // namespace qel
