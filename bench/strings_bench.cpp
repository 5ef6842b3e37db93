// The three case-insensitive comparisons of the string utilities, and the
// wildcard match as the pattern code uses it, on typical file names.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/text/StringUtils.h"

namespace {

// Pairs that differ only in case, and pairs that differ late, as sorting
// and dictionary lookups of file names meet them.
const std::vector<std::pair<std::string, std::string>>& AsciiPairs() {
  // The table is built on the first call and handed out by reference, so the timed loops read
  // finished strings and pay only for the check that it exists.
  static const std::vector<std::pair<std::string, std::string>> pairs = {
      {"Annual Report 2024 (final).PDF", "annual report 2024 (final).pdf"},
      {"IMG_20240612_101501.jpg", "img_20240612_101502.JPG"},
      {"node_modules", "NODE_MODULES"},
      {"CMakeLists.txt", "cmakelists.txt"},
      {"thumbs.db", "Thumbs.db"},
      {"Setup-x64-v3.2.1.exe", "setup-x64-v3.2.0.exe"},
  };
  return pairs;
}

// The same kind of pairs with accented letters in UTF-8, two bytes each. The two cases of such a
// letter share the lead byte C3 and differ in the second, as in C3 9C against C3 BC.
const std::vector<std::pair<std::string, std::string>>& Latin1Pairs() {
  // Some literals are split after an escape because a hex escape in C++ swallows every hex digit
  // that follows: joined, \x9C and the b and e of "bersicht" would be read as one number.
  static const std::vector<std::pair<std::string, std::string>> pairs = {
      {"\xC3\x9C" "bersicht \xC3\x84nderungen.docx", "\xC3\xBC" "bersicht \xC3\xA4nderungen.DOCX"},
      {"Gr\xC3\xB6\xC3\x9F" "e und Gewicht.xlsx", "GR\xC3\x96\xC3\x9F" "E UND GEWICHT.xlsx"},
      {"R\xC3\xA9sum\xC3\xA9 Jos\xC3\xA9.pdf", "r\xC3\xA9sum\xC3\xA9 JOS\xC3\x89.pdf"},
      {"Fotos Sommer M\xC3\xBCnchen", "fotos sommer m\xC3\x9Cnchen"},
  };
  return pairs;
}

// The comparison is a template parameter, so each lambda can be inlined and no indirect call is
// added to the time. One iteration walks the whole table.
template <class Compare>
void RunPairs(benchmark::State& state, const std::vector<std::pair<std::string, std::string>>& pairs,
              Compare compare) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& [a, b] : pairs) {
      // The result is otherwise unused; without this the compiler could drop the comparison.
      benchmark::DoNotOptimize(compare(a, b));
      // Both strings count in full, even when a comparison can stop at an early difference, so
      // bytes per second measures text offered and not text read.
      bytes += a.size() + b.size();
    }
  }
  // An item is one comparison: 1,000 iterations over the six ASCII pairs report 6,000 items.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pairs.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_CompareTextLocale_Ascii(benchmark::State& state) {
  RunPairs(state, AsciiPairs(), [](const std::string& a, const std::string& b) {
    return qel::CompareTextLocale(a, b);
  });
}
BENCHMARK(BM_CompareTextLocale_Ascii);

// This table has four pairs against six in the ASCII one, so set items per second side by side,
// not time per iteration.
void BM_CompareTextLocale_Latin1(benchmark::State& state) {
  RunPairs(state, Latin1Pairs(), [](const std::string& a, const std::string& b) {
    return qel::CompareTextLocale(a, b);
  });
}
BENCHMARK(BM_CompareTextLocale_Latin1);

void BM_CompareTextFolded_Ascii(benchmark::State& state) {
  RunPairs(state, AsciiPairs(), [](const std::string& a, const std::string& b) {
    return qel::CompareTextFolded(a, b);
  });
}
BENCHMARK(BM_CompareTextFolded_Ascii);

void BM_CompareTextFolded_Latin1(benchmark::State& state) {
  RunPairs(state, Latin1Pairs(), [](const std::string& a, const std::string& b) {
    return qel::CompareTextFolded(a, b);
  });
}
BENCHMARK(BM_CompareTextFolded_Latin1);

void BM_CompareTextAscii_Ascii(benchmark::State& state) {
  RunPairs(state, AsciiPairs(), [](const std::string& a, const std::string& b) {
    return qel::CompareTextAscii(a, b);
  });
}
BENCHMARK(BM_CompareTextAscii_Ascii);

void BM_CompareTextAscii_Latin1(benchmark::State& state) {
  RunPairs(state, Latin1Pairs(), [](const std::string& a, const std::string& b) {
    return qel::CompareTextAscii(a, b);
  });
}
BENCHMARK(BM_CompareTextAscii_Latin1);

void BM_ConcurrentIStringComparer_Hash(benchmark::State& state) {
  // Fetched before the loop, so the lookup of the shared instance is not timed.
  auto comparer = qel::TConcurrentIStringComparer::Instance();
  std::size_t count = 0;
  for (auto _ : state) {
    for (const auto& [a, b] : AsciiPairs()) {
      // Only the first string of each pair is hashed, so an iteration makes six hashes and no
      // comparison.
      benchmark::DoNotOptimize(comparer->GetHashCode(a));
      ++count;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(count));
}
BENCHMARK(BM_ConcurrentIStringComparer_Hash);

const std::vector<std::string>& FileNames() {
  static const std::vector<std::string> names = {
      "Annual Report 2024 (final).PDF", "IMG_20240612_101501.jpg", "notes.txt", "CMakeLists.txt",
      "setup-x64-v3.2.1.exe", "\xC3\x9C" "bersicht.docx", "archive.tar.gz", "README.md",
      "Thumbs.db", "budget_2025_v2.xlsx", "photo (1).JPG", "index.html",
  };
  return names;
}

// As a pattern test does it: the wildcard translated once, then matched
// against many names (the compiled pattern comes from the per-thread cache).
void BM_WildcardMatch_TranslateOnce(benchmark::State& state) {
  // The anchors tie the pattern to the whole name; without them a name that merely contains a
  // match could pass too.
  const std::string regex = "^" + qel::WildcardToRegEx("*.jp?g") + "$";
  std::size_t count = 0;
  for (auto _ : state) {
    for (const std::string& name : FileNames()) {
      benchmark::DoNotOptimize(qel::IsRegExMatch(regex, name));
      ++count;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(count));
}
BENCHMARK(BM_WildcardMatch_TranslateOnce);

// Translation and match for every name.
void BM_WildcardToRegExAndMatch(benchmark::State& state) {
  std::size_t count = 0;
  for (auto _ : state) {
    for (const std::string& name : FileNames()) {
      // Built inside the loop on purpose: the text is the same each time, so the gap to the
      // benchmark above shows what repeated translation costs, apart from the different pattern.
      const std::string regex = "^" + qel::WildcardToRegEx("*report*(final).pdf") + "$";
      benchmark::DoNotOptimize(qel::IsRegExMatch(regex, name));
      ++count;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(count));
}
BENCHMARK(BM_WildcardToRegExAndMatch);

void BM_WildcardToRegEx(benchmark::State& state) {
  // One translation per iteration and no item count, so the time per iteration is the figure to
  // read.
  for (auto _ : state) benchmark::DoNotOptimize(qel::WildcardToRegEx("C:/Users/*/Documents/report-??.docx"));
}
BENCHMARK(BM_WildcardToRegEx);

}  // namespace
