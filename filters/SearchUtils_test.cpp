#include "filters/SearchUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>

#include "core/Exceptions.h"
#include "core/streams/Stream.h"
#include "core/threading/CancellationToken.h"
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
