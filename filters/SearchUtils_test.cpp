#include "filters/SearchUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unicode/uchar.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/TextEncoding.h"
#include "core/streams/Stream.h"
#include "core/text/StringUtils.h"
#include "core/threading/CancellationToken.h"
#include "regfile/Utf8.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using qel::testing::TTemporaryFolder;

// Writes text (UTF-8) in the named encoding through iconv; the byte-order
// mark, when wanted, is written in front by the caller's encoding name.
std::string WriteEncodedFile(const TTemporaryFolder& folder, const std::string& name, const std::string& text,
                             const std::string& encoding, const std::string& bom) {
  const std::string source = folder.WriteFile(name + ".utf8", text);
  const std::string target = folder / name;
  folder.WriteFile(name, bom);
  const std::string command = "iconv -f UTF-8 -t " + encoding + " '" + source + "' >> '" + target + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return target;
}

struct TContentSearchCase {
  const char* Encoding;  // iconv's name
  const char* Bom;
  const char* Term;
  bool IgnoreCase;
  bool WholeWord;
  bool Found;
};

TEST(TextFileContentSearch, FindsTermsInEachEncodingWithCaseAndWholeWords) {
  const std::string text = "Alpha beta, Gamma-delta epsilonzeta Grüße omega";
  const std::string utf8Bom = "\xEF\xBB\xBF";
  const TContentSearchCase cases[] = {
      {"WINDOWS-1252", "", "beta", false, false, true},
      {"WINDOWS-1252", "", "BETA", false, false, false},
      {"WINDOWS-1252", "", "BETA", true, false, true},
      {"WINDOWS-1252", "", "GRÜSSE", true, false, false},
      {"WINDOWS-1252", "", "grüße", true, false, true},
      {"WINDOWS-1252", "", "Alpha", false, true, true},  // at the very start
      {"WINDOWS-1252", "", "omega", false, true, true},  // at the very end
      {"WINDOWS-1252", "", "zeta", false, true, false},  // inside a word
      {"WINDOWS-1252", "", "beta", false, true, true},   // followed by a comma
      {"UTF-8", "", "gamma", true, false, true},
      {"UTF-8", "", "gamma", false, false, false},
      {"UTF-8", "", "Grüße", false, true, true},
      {"UTF-8", "", "GRÜSSE", true, false, false},
      {"UTF-8", "", "grüsse", true, false, false},
      {"UTF-8", "", "GRÜßE", true, true, true},
      {"UTF-8", utf8Bom.c_str(), "Alpha", false, true, true},
      {"UTF-8", utf8Bom.c_str(), "grüße", true, true, true},
      {"UTF-8", utf8Bom.c_str(), "OMEGA", true, true, true},
      {"UTF-16LE", "\xFF\xFE", "Alpha", false, true, true},
      {"UTF-16LE", "\xFF\xFE", "omega", false, true, true},
      {"UTF-16LE", "\xFF\xFE", "GRÜßE", true, false, true},
      {"UTF-16LE", "\xFF\xFE", "GRÜßE", false, false, false},
      {"UTF-16LE", "\xFF\xFE", "zeta", false, true, false},
      {"UTF-16BE", "\xFE\xFF", "Alpha", false, true, true},
      {"UTF-16BE", "\xFE\xFF", "omega", false, true, true},
      {"UTF-16BE", "\xFE\xFF", "Grüße", false, false, true},  // case kept when it matters
      {"UTF-16BE", "\xFE\xFF", "grüße", false, false, false},
      {"UTF-16BE", "\xFE\xFF", "GRÜßE", false, false, false},
      {"UTF-16BE", "\xFE\xFF", "gRüßE", true, true, true},
      {"UTF-16BE", "\xFE\xFF", "xyz", true, false, false},
  };
  const TTemporaryFolder folder;
  int index = 0;
  for (const auto& c : cases) {
    const std::string path = WriteEncodedFile(folder, "case" + std::to_string(index++), text, c.Encoding, c.Bom);
    const auto result = TTextFileContentSearch::Search(c.Term, path, TOpenMode::omMMFile, c.IgnoreCase, c.WholeWord);
    EXPECT_EQ(result >= 0, c.Found) << c.Encoding << " bom " << std::string(c.Bom).size() << " term " << c.Term
                                    << " ignoreCase " << c.IgnoreCase << " wholeWord " << c.WholeWord;
  }
}

// Text of code points in one of the encodings a search tells apart.
enum class TSearchTestEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

std::string EncodeSearchTestText(std::u32string_view text, TSearchTestEncoding encoding) {
  switch (encoding) {
    case TSearchTestEncoding::Ansi:
      return TTextEncoding::Ansi().GetBytes(Utf32ToUtf8(text));
    case TSearchTestEncoding::Utf8:
      return "\xEF\xBB\xBF" + Utf32ToUtf8(text);
    default: {
      const bool bigEndian = encoding == TSearchTestEncoding::Utf16BE;
      std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
      const auto put = [&bytes, bigEndian](char32_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
      };
      for (const char32_t c : text) {
        if (c <= 0xFFFF) {
          put(c);
        } else {
          put(0xD800 + ((c - 0x10000) >> 10));
          put(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
      }
      return bytes;
    }
  }
}

std::int64_t SearchTestBytes(std::string bytes, std::string_view term, bool ignoreCase, bool wholeWord) {
  TBytesStream stream(std::move(bytes));
  return TTextFileContentSearch::Search(term, stream, ignoreCase, wholeWord);
}

struct TCaseFormCase {
  const char* Text;
  const char* Term;
  bool IgnoreCase;
  bool WholeWord;
  bool Found;
};

// Terms found in the text's other case forms, also where a form takes
// another number of bytes (long s and dotless i are two bytes in UTF-8,
// their upper case one) or is a surrogate pair, in each Unicode encoding.
TEST(TextFileContentSearch, IgnoringCaseFindsOtherCaseFormsInEachUnicodeEncoding) {
  const TCaseFormCase cases[] = {
      {"der XyLoPhOnIsT spielt", "xylophonist", true, true, true},
      {"der XyLoPhOnIsT spielt", "xylophonist", false, false, false},
      {"an der Mühlenstraße 5", "Mühlenstraße", false, true, true},
      {"an der Mühlenstraße 5", "mühlenstraße", false, false, false},
      {"an der MÜHLENSTRAßE 5", "mühlenstraße", true, true, true},
      {"an der mühlenſtraße 5", "MÜHLENSTRAßE", true, true, true},
      {"an der mühlenſtraße 5", "Mühlenstraße", false, false, false},
      {"ſtraße", "STRAßE", true, true, true},
      {"ſtraße", "strasse", true, false, false},
      {"an der MÜHLENSTRAẞE 5", "mühlenstraße", true, false, false},  // capital sharp s is another letter
      {"an der Mühlenstraße 5", "straße", true, true, false},
      {"Mühlenstraße, 5", "mühlenstraße", true, true, true},
      {"ıstü", "ISTÜ", true, true, true},
      {"ΣΟΦΟΣ", "σοφος", true, true, true},
      {"σοφος", "ΣΟΦΟΣ", true, true, true},
      {"x\U00010428\U00010429y", "\U00010400\U00010401", true, false, true},
      {"x\U00010428\U00010429y", "\U00010400\U00010401", false, false, false},
      {"x \U00010428\U00010429y", "\U00010400\U00010401", true, true, false},
      {"x \U00010428\U00010429", "\U00010400\U00010401", true, true, true},
      {"\u212A", "k", true, false, false},  // the Kelvin sign has no upper case of its own
  };
  for (const auto encoding : {TSearchTestEncoding::Utf8, TSearchTestEncoding::Utf16LE, TSearchTestEncoding::Utf16BE}) {
    for (const auto& c : cases) {
      const std::string bytes = EncodeSearchTestText(Utf8ToUtf32(c.Text), encoding);
      EXPECT_EQ(SearchTestBytes(bytes, c.Term, c.IgnoreCase, c.WholeWord) >= 0, c.Found)
          << "encoding " << static_cast<int>(encoding) << " text " << c.Text << " term " << c.Term << " ignoreCase "
          << c.IgnoreCase << " wholeWord " << c.WholeWord;
    }
  }
}

// Upper case as the search compares characters: a character of one UTF-16
// unit keeps one unit, one of a surrogate pair keeps a pair.
char32_t ReferenceSearchUpper(char32_t c) {
  const auto upper = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
  return (upper > 0xFFFF) == (c > 0xFFFF) ? upper : c;
}

// What the search must answer, from the text's characters: an ASCII term
// in ANSI or UTF-8 text and any term in ANSI text are compared through the
// code page's case table, others through Unicode upper case.
bool ReferenceSearchFinds(std::u32string_view text, std::u32string_view term, TSearchTestEncoding encoding,
                          bool ignoreCase, bool wholeWord) {
  const bool asciiTerm = std::all_of(term.begin(), term.end(), [](char32_t c) { return c < 0x80; });
  const auto fold = [&](char32_t c) {
    if (!ignoreCase) return c;
    if (encoding == TSearchTestEncoding::Ansi) {
      const std::string upper = Utf8Encode(ReferenceSearchUpper(c));
      const std::string bytes = TTextEncoding::Ansi().GetBytes(upper);
      return bytes.size() == 1 && TTextEncoding::Ansi().GetString(bytes) == upper ? ReferenceSearchUpper(c) : c;
    }
    if (encoding == TSearchTestEncoding::Utf8 && asciiTerm)
      return c >= U'a' && c <= U'z' ? static_cast<char32_t>(c - 32) : c;
    return ReferenceSearchUpper(c);
  };
  const auto delimiter = [](char32_t c) { return IsWordDelimiter(c, true); };
  for (std::size_t s = 0; s + term.size() <= text.size(); ++s) {
    bool same = true;
    for (std::size_t k = 0; k < term.size() && same; ++k) same = fold(text[s + k]) == fold(term[k]);
    if (!same) continue;
    const std::size_t end = s + term.size();
    if (!wholeWord || ((s == 0 || delimiter(text[s - 1])) && (end == text.size() || delimiter(text[end]))))
      return true;
  }
  return false;
}

// Random texts of letters with unusual case forms, delimiters and (in
// UTF-8) undecodable bytes, and terms cut from them with their case
// changed, in every encoding: the search answers as the character-by-
// character comparison does.
TEST(TextFileContentSearch, RandomTextsAnswerAsComparingCharacterByCharacter) {
  const std::u32string ansiLetters = U"abeikKsS  ,+.éÉß";
  // Undecodable bytes 0x80 and 0xFF (as their escape code points) cannot
  // join the bytes around them into another character.
  const std::u32string unicodeLetters =
      U"abeikKsS  ,+.éÉßſıİẞüÜσςΣ\u212A\u0345\u0399\u03B9\u1FBE\U00010428\U00010400";
  const std::u32string undecodable = U"\xDC80\xDCFF";
  std::mt19937_64 random(20240917);
  int found = 0;
  int checked = 0;
  for (const auto encoding : {TSearchTestEncoding::Ansi, TSearchTestEncoding::Utf8, TSearchTestEncoding::Utf16LE,
                              TSearchTestEncoding::Utf16BE}) {
    std::u32string letters = encoding == TSearchTestEncoding::Ansi ? ansiLetters : unicodeLetters;
    if (encoding == TSearchTestEncoding::Utf8) letters += undecodable;
    for (int round = 0; round < 150; ++round) {
      std::u32string text(random() % 40, U' ');
      for (char32_t& c : text) c = letters[random() % letters.size()];
      std::u32string term;
      if (text.empty() || random() % 4 == 0) {
        term.resize(1 + random() % 3);
        for (char32_t& c : term) c = letters[random() % letters.size()];
      } else {
        const std::size_t start = random() % text.size();
        term = text.substr(start, 1 + random() % std::min<std::size_t>(6, text.size() - start));
        for (char32_t& c : term) {
          if (random() % 3 == 0) c = ReferenceSearchUpper(c);
          else if (random() % 3 == 0 && c < 0x10000) c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
        }
      }
      if (encoding == TSearchTestEncoding::Ansi && TTextEncoding::Ansi().GetString(TTextEncoding::Ansi().GetBytes(
                                                       Utf32ToUtf8(term))) != Utf32ToUtf8(term))
        continue;  // a term that the code page cannot hold
      const std::string bytes = EncodeSearchTestText(text, encoding);
      for (const bool ignoreCase : {false, true}) {
        for (const bool wholeWord : {false, true}) {
          const bool expected = ReferenceSearchFinds(text, term, encoding, ignoreCase, wholeWord);
          const std::string termText = Utf32ToUtf8(term);
          ASSERT_EQ(SearchTestBytes(bytes, termText, ignoreCase, wholeWord) >= 0, expected)
              << "encoding " << static_cast<int>(encoding) << " text \"" << Utf32ToUtf8(text) << "\" term \""
              << termText << "\" ignoreCase " << ignoreCase << " wholeWord " << wholeWord;
          found += expected ? 1 : 0;
          ++checked;
        }
      }
    }
  }
  // The cases are mixed enough to test both answers.
  EXPECT_GT(found, checked / 5);
  EXPECT_LT(found, checked - checked / 5);
}

TEST(TextFileContentSearch, EmptyTermsFilesAndLongTerms) {
  const TTemporaryFolder folder;
  const std::string empty = folder.WriteFile("empty.txt", "");
  EXPECT_EQ(TTextFileContentSearch::Search("", folder / "missing.txt", TOpenMode::omStream, false, false), 0);
  EXPECT_EQ(TTextFileContentSearch::Search("a", empty, TOpenMode::omStream, false, false), -1);
  const std::string small = folder.WriteFile("small.txt", "abc");
  EXPECT_EQ(TTextFileContentSearch::Search("abcd", small, TOpenMode::omStream, false, false), -1);
  EXPECT_THROW((void)TTextFileContentSearch::Search("a", folder / "missing.txt", TOpenMode::omStream, false, false),
               EOSError);
}

TEST(TextFileContentSearch, UTF8TextAfterNulBytesIsSearched) {
  const TTemporaryFolder folder;
  // Enough multi-byte sequences to be taken as UTF-8, then a NUL, then the
  // term.
  const std::string path = folder.WriteFile("nul.txt", std::string("äöü grün ") + '\0' + " Straße");
  EXPECT_GE(TTextFileContentSearch::Search("straße", path, TOpenMode::omStream, true, true), 0);
}

TEST(TextFileContentSearch, TermStraddlingTheFirstPieceIsFound) {
  const TTemporaryFolder folder;
  const std::string path = folder / "large.txt";
  const std::string padding = std::to_string(kContentSearchPieceSize - 3);
  // Blanks up to 3 bytes before the piece boundary, the term, blanks to 33 MiB.
  const std::string command = "{ head -c " + padding + " /dev/zero | tr '\\0' ' '; printf 'needle'; head -c " +
                              std::to_string(1024 * 1024) + " /dev/zero | tr '\\0' ' '; } > '" + path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  struct TStraddleCase {
    const char* Term;
    bool IgnoreCase;
    bool WholeWord;
  };
  for (const auto& c : {TStraddleCase{"needle", false, true}, TStraddleCase{"NEEDLE", true, true},
                        TStraddleCase{"needle", false, false}}) {
    EXPECT_EQ(TTextFileContentSearch::Search(c.Term, path, TOpenMode::omMMFile, c.IgnoreCase, c.WholeWord),
              static_cast<std::int64_t>(kContentSearchPieceSize - 3))
        << c.Term;
  }
  EXPECT_EQ(TTextFileContentSearch::Search("needles", path, TOpenMode::omMMFile, false, false), -1);
}

struct TPieceBorderCase {
  TSearchTestEncoding Encoding;
  const char32_t* Hit;  // as the text holds it
  const char* Term;
  bool IgnoreCase;
};

// A whole-word hit that ends at the end of the first piece, and one that
// begins one unit before it, on every way of comparing the text: the next
// piece holds the hit with the character before it, also where the text's
// case forms take more bytes than the term's.
TEST(TextFileContentSearch, WholeWordsAtThePieceBorderAreFoundInEveryComparison) {
  const TPieceBorderCase cases[] = {
      {TSearchTestEncoding::Ansi, U"grüße", "GRÜßE", true},
      {TSearchTestEncoding::Utf8, U"Mühlenstraße", "Mühlenstraße", false},
      {TSearchTestEncoding::Utf8, U"mühlenſtraße", "MÜHLENSTRAßE", true},
      {TSearchTestEncoding::Utf16LE, U"Grüße", "Grüße", false},
      {TSearchTestEncoding::Utf16LE, U"\U00010428grüße", "\U00010400GRÜßE", true},
      {TSearchTestEncoding::Utf16BE, U"Grüße", "Grüße", false},
      {TSearchTestEncoding::Utf16BE, U"\U00010428grüße", "\U00010400GRÜßE", true},
  };
  for (const auto& c : cases) {
    const std::string hit = EncodeSearchTestText(c.Hit, c.Encoding);
    const std::string mark = EncodeSearchTestText(U"", c.Encoding);
    const std::string blank = EncodeSearchTestText(U" ", c.Encoding).substr(mark.size());
    std::string blanks;
    for (int i = 0; i < 4096; ++i) blanks += blank;
    const std::size_t hitBytes = hit.size() - mark.size();
    for (const std::size_t end : {kContentSearchPieceSize, kContentSearchPieceSize + hitBytes - blank.size()}) {
      std::string data = mark;
      data.reserve(end + blanks.size() + hitBytes);
      while (data.size() + blanks.size() <= end - hitBytes) data += blanks;
      while (data.size() < end - hitBytes) data += blank;
      const std::size_t start = data.size();
      data += hit.substr(mark.size());
      data += blanks;
      EXPECT_EQ(SearchTestBytes(std::move(data), c.Term, c.IgnoreCase, true), static_cast<std::int64_t>(start))
          << "encoding " << static_cast<int>(c.Encoding) << " term " << c.Term << " hit end " << end;
    }
  }
}

TEST(TextFileContentSearch, FileThatGrewAfterOpeningIsSearchedToItsEnd) {
  const TTemporaryFolder folder;
  const std::string path = folder.WriteFile("growing.txt", std::string(1996, 'x') + " nee");
  TTextFileContentSearch search("needle", path, false, true, TOpenMode::omStream, nullptr);
  // The term straddles the end of the data that the file held when opened.
  {
    std::ofstream out(path, std::ios::app);
    out << "dle " << std::string(5000, 'y');
  }
  EXPECT_EQ(search.Search(), 1997);
}

TEST(TextFileContentSearch, FifoIsRefusedWithoutBlocking) {
  const TTemporaryFolder folder;
  const std::string path = folder / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  auto searched = std::async(std::launch::async, [&path] {
    try {
      (void)TTextFileContentSearch::Search("a", path, TOpenMode::omStream, false, false);
    } catch (const EOSError& error) {
      return error.ErrorCode();
    }
    return 0u;
  });
  ASSERT_EQ(searched.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(searched.get(), 50u);  // not supported
}

// A stream that cancels the token once a reader has gone past its first piece.
class TCancellingStream final : public TStream {
 public:
  TCancellingStream(std::string data, std::shared_ptr<ICancellationToken> token)
      : fData(std::move(data)), fToken(std::move(token)) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    const std::size_t n = std::min(count, fData.size() - fPosition);
    std::memcpy(buffer, fData.data() + fPosition, n);
    fPosition += n;
    if (fPosition >= kContentSearchPieceSize) fToken->Cancel();
    return n;
  }
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                              : origin == TSeekOrigin::soCurrent ? static_cast<std::int64_t>(fPosition)
                                                                 : static_cast<std::int64_t>(fData.size());
    fPosition = static_cast<std::size_t>(base + offset);
    return static_cast<std::int64_t>(fPosition);
  }
  void SetSize(std::int64_t) override {}
  [[nodiscard]] std::size_t Position() const { return fPosition; }

 private:
  std::string fData;
  std::size_t fPosition = 0;
  std::shared_ptr<ICancellationToken> fToken;
};

TEST(TextFileContentSearch, CancelledStreamSearchStopsBeforeTheNextPiece) {
  std::string data(kContentSearchPieceSize + 1024 * 1024, ' ');
  data.replace(data.size() - 10, 6, "needle");
  for (const bool cancellable : {false, true}) {
    const auto token = TCustomCancellationToken::Construct();
    TCancellingStream stream(data, token);
    const auto result = TTextFileContentSearch::Search("needle", stream, false, false, cancellable ? token : nullptr);
    EXPECT_EQ(result >= 0, !cancellable);
    EXPECT_EQ(stream.Position() > kContentSearchPieceSize, !cancellable);
  }
  // A file search asks its token before the first piece too.
  const TTemporaryFolder folder;
  const std::string path = folder.WriteFile("small.txt", "a needle");
  const auto token = TCustomCancellationToken::Construct();
  EXPECT_GE(TTextFileContentSearch::Search("needle", path, TOpenMode::omStream, false, false, token), 0);
  token->Cancel();
  EXPECT_EQ(TTextFileContentSearch::Search("needle", path, TOpenMode::omStream, false, false, token), -1);
}

}  // namespace
}  // namespace qel
