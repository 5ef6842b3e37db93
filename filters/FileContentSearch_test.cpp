/*
 * Runs the content search on small files and in-memory streams and checks both the answer and the
 * source of the text behind it. Most tests walk a table whose rows hold a file or stream type, a
 * term or expression and the expected result. Where the source matters, the fake extractor yields
 * words that the raw bytes lack, and its log tells whether it was asked at all. The extractor
 * comes from a factory that the search itself consults, so a test has to install its fake before
 * it searches and must leave none behind for the next test.
 */
#include "filters/FileContentSearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/streams/Stream.h"
#include "core/text/RegExUtils.h"
#include "core/threading/CancellationToken.h"
#include "filters/ContentExtractor.h"
#include "filters/ContentSearchTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using qel::testing::TContentSearchComStream;
using qel::testing::TFakeContentExtractorSetup;
using qel::testing::TScopedContentExtractor;
using qel::testing::TTemporaryFolder;
using qel::testing::WriteContentSearchFile;

constexpr const char* kFileContentWarning =
    "WARNING: An error occurred while trying to load the content. Results may be incomplete.";

// Folds the two return values and the exception into one value, so that a table row can state any
// of them as its expectation.
enum class TContentOutcome { Found, Missing, Warning };

// Runs a content test and tells its outcome; the warning must carry the user text.
template <class Search>
TContentOutcome FileContentOutcome(Search&& search) {
  // Other exception types pass through and fail the running test.
  try {
    return search() ? TContentOutcome::Found : TContentOutcome::Missing;
  } catch (const EOSError& error) {
    // An EOSError of another cause, such as a file that cannot be opened, also ends as Warning but
    // is reported here by its text. EXPECT is used because ASSERT needs a function that returns
    // void.
    EXPECT_EQ(error.Message(), kFileContentWarning);
    return TContentOutcome::Warning;
  }
}

// The braces of Extractor hold, in this order, the types it takes, whether loading it fails, and
// the text it yields.
struct TFileContentChoiceCase {
  const char* FileName;
  TFakeContentExtractorSetup Extractor;
  const char* Term;
  TContentOutcome Outcome;
  // True also when the extractor has no handler or fails to load, because the attempt alone is
  // logged.
  bool ExtractorAsked;
};

// A hit on "alpha" can come from the bytes alone, a hit on "gamma" from the extractor alone. With
// a failing extractor on report.docx, "alpha" is found in the bytes and the failure stays silent,
// while "gamma" is in neither and gives the warning.
TEST(FileContentSearch, PlainTextAndArchivesSkipTheExtractorOthersFallBackToTheBytes) {
  // The file's bytes hold "alpha"; the extractors' text holds "gamma".
  const std::vector<std::string> everyType = {".txt", ".zip", ".docx", ".odt", ".TXT"};
  // The fake also takes .txt, .TXT and .zip, so the rows without a request show that the search
  // itself passes it by, not that the fake declined the type.
  const TFileContentChoiceCase cases[] = {
      {"notes.txt", {everyType, false, "gamma"}, "alpha", TContentOutcome::Found, false},
      {"notes.txt", {everyType, false, "gamma"}, "gamma", TContentOutcome::Missing, false},
      {"NOTES.TXT", {everyType, false, "gamma"}, "gamma", TContentOutcome::Missing, false},
      {"bundle.zip", {everyType, false, "gamma"}, "alpha", TContentOutcome::Found, false},
      {"bundle.zip", {everyType, true, "gamma"}, "gamma", TContentOutcome::Missing, false},
      // A ready extractor decides alone.
      {"report.docx", {{".docx"}, false, "gamma"}, "gamma", TContentOutcome::Found, true},
      {"report.docx", {{".docx"}, false, "gamma"}, "alpha", TContentOutcome::Missing, true},
      // No handler for the type: the bytes decide, without a warning.
      {"report.odt", {{".docx"}, false, "gamma"}, "alpha", TContentOutcome::Found, true},
      {"report.odt", {{".docx"}, false, "gamma"}, "gamma", TContentOutcome::Missing, true},
      // The handler failed to load: found in the bytes, or a warning.
      {"report.docx", {{".docx"}, true, "gamma"}, "alpha", TContentOutcome::Found, true},
      {"report.docx", {{".docx"}, true, "gamma"}, "gamma", TContentOutcome::Warning, true},
  };
  const TTemporaryFolder folder;
  for (const auto& c : cases) {
    const std::string path = folder.WriteFile(c.FileName, "some alpha bytes");
    // Made anew in each round, so the log starts empty and describes this row's search only. It
    // has to exist before the search and outlive it, since the log is read at the end of the
    // round.
    const TScopedContentExtractor extractor(c.Extractor);
    const auto outcome =
        FileContentOutcome([&] { return TFileContentSearch::FileContains(path, c.Term, false, false); });
    EXPECT_EQ(outcome, c.Outcome) << c.FileName << " " << c.Term << " failing " << c.Extractor.FailInitialization;
    EXPECT_EQ(!extractor.Log().Initialized.empty(), c.ExtractorAsked) << c.FileName << " " << c.Term;
  }
}

TEST(FileContentSearch, WithoutAnInstalledExtractorEveryFileIsSearchedAsBytes) {
  const TTemporaryFolder folder;
  const std::string path = folder.WriteFile("report.docx", "some alpha bytes");
  EXPECT_TRUE(TFileContentSearch::FileContains(path, "ALPHA", true, true));
  EXPECT_FALSE(TFileContentSearch::FileContains(path, "gamma", false, false));
  // The result is dereferenced without a check: an extractor object is expected even when no
  // factory is set.
  EXPECT_FALSE(CreateContentExtractor(nullptr)->IsReady());
  // A factory that makes nothing leaves the default in charge.
  SetContentExtractorFactory([](std::shared_ptr<ICancellationIndicator>) { return nullptr; });
  EXPECT_FALSE(CreateContentExtractor(nullptr)->IsReady());
  EXPECT_TRUE(TFileContentSearch::FileContains(path, "alpha", false, false));
  // An empty function removes the factory again; without this the one set above would stay in
  // place for the tests that follow.
  SetContentExtractorFactory({});
  EXPECT_THROW((void)TFileContentSearch::FileContains(folder / "missing.txt", "alpha", false, false), EOSError);
}

TEST(FileContentSearch, SeveralTermsMustAllOccurAndTheFirstMissEndsTheTest) {
  const TTemporaryFolder folder;
  const std::string text = folder.WriteFile("notes.txt", "alpha beta");
  const TScopedContentExtractor extractor({{".docx"}, false, "alpha beta"});
  // The file is empty, so a term of this document can be found through the extractor only.
  const std::string document = folder.WriteFile("report.docx", "");
  using TTerms = std::vector<std::string>;
  // The file does not exist, yet there is no EOSError: with no terms the answer is true before
  // anything is opened.
  EXPECT_TRUE(TFileContentSearch::FileContains(folder / "missing.txt", TTerms{}, false, false));
  EXPECT_TRUE(TFileContentSearch::FileContains(text, TTerms{"beta", "alpha"}, false, false));
  EXPECT_FALSE(TFileContentSearch::FileContains(text, TTerms{"alpha", "gamma"}, false, false));
  EXPECT_FALSE(TFileContentSearch::FileContains(document, TTerms{"gamma", "alpha"}, false, false));
  // "alpha" is in the extracted text but is not logged, because the miss on "gamma" before it
  // ended the test. With the two terms swapped both would be logged.
  EXPECT_EQ(extractor.Log().MatchedTerms, TTerms{"gamma"});
}

struct TStreamContentCase {
  const char* Extension;
  bool ComStream;  // the stream also is an IStream
  TFakeContentExtractorSetup Extractor;
  const char* Term;
  TContentOutcome Outcome;
  const char* ExtractorSaw;  // the extension it was initialised for; empty: not asked
};

// The type and the kind of stream together decide whether the extractor is asked. For "docx" on a
// plain stream even a failing extractor gives Missing instead of Warning: it is not asked, so no
// loading error arises.
TEST(FileContentSearch, StreamsGoThroughTheExtractorOnlyWhenTheyAreIStreams) {
  const std::vector<std::string> everyType = {".txt", ".zip", ".docx", ".odt"};
  // The types the fake takes do not include .pdf, which makes the two "pdf" rows the case of an
  // extractor that was asked but is not ready.
  const TStreamContentCase cases[] = {
      {"", true, {everyType, false, "gamma"}, "alpha", TContentOutcome::Found, ""},
      {"", true, {everyType, false, "gamma"}, "gamma", TContentOutcome::Missing, ""},
      {".txt", true, {everyType, false, "gamma"}, "gamma", TContentOutcome::Missing, ""},
      {"zip", true, {everyType, false, "gamma"}, "gamma", TContentOutcome::Missing, ""},
      {"docx", true, {everyType, false, "gamma"}, "gamma", TContentOutcome::Found, ".docx"},
      {".docx", true, {everyType, false, "gamma"}, "alpha", TContentOutcome::Missing, ".docx"},
      {"docx", false, {everyType, false, "gamma"}, "alpha", TContentOutcome::Found, ""},
      {"docx", false, {everyType, true, "gamma"}, "gamma", TContentOutcome::Missing, ""},
      // Not ready after reading the stream: the bytes are searched from the start.
      {"pdf", true, {everyType, false, "gamma"}, "alpha", TContentOutcome::Found, ".pdf"},
      {"pdf", true, {everyType, false, "gamma"}, "gamma", TContentOutcome::Missing, ".pdf"},
      {"docx", true, {everyType, true, "gamma"}, "alpha", TContentOutcome::Found, ".docx"},
      {"docx", true, {everyType, true, "gamma"}, "gamma", TContentOutcome::Warning, ".docx"},
  };
  for (const auto& c : cases) {
    const TScopedContentExtractor extractor(c.Extractor);
    // Both kinds are passed on as TStream, so the search can tell them apart only at run time.
    std::unique_ptr<TStream> stream;
    if (c.ComStream)
      stream = std::make_unique<TContentSearchComStream>("some alpha bytes");
    else
      stream = std::make_unique<TBytesStream>("some alpha bytes");
    const auto outcome = FileContentOutcome(
        [&] { return TFileContentSearch::FileContains(*stream, c.Extension, c.Term, false, false); });
    const auto log = extractor.Log();
    // front() on an empty vector is undefined, hence the test first. The empty string then stands
    // for "not asked", as in the table.
    const std::string saw = log.Initialized.empty() ? std::string() : log.Initialized.front();
    EXPECT_EQ(outcome, c.Outcome) << "'" << c.Extension << "' " << c.ComStream << " " << c.Term;
    // The expected extension has its dot even where the caller passed "docx" or "pdf", so the dot
    // must be added before the extractor is initialised.
    EXPECT_EQ(saw, c.ExtractorSaw) << "'" << c.Extension << "' " << c.ComStream << " " << c.Term;
  }
}

TEST(FileContentSearch, EveryTermOfAStreamIsSoughtInTheWholeContent) {
  using TTerms = std::vector<std::string>;
  TBytesStream stream("header alpha beta omega");
  // "header " takes the positions 0 to 6, so 7 is the "a" of "alpha".
  stream.SetPosition(7);  // the content starts behind a header
  // "alpha" stands before "omega", so it is found only if the second search starts at 7 again and
  // not where the first one ended.
  EXPECT_TRUE(TFileContentSearch::FileContains(stream, "", TTerms{"omega", "alpha"}, false, false));
  stream.SetPosition(7);
  // "header" lies before the starting position and must stay unseen: going back means to position
  // 7, not to 0.
  EXPECT_FALSE(TFileContentSearch::FileContains(stream, "", TTerms{"omega", "header"}, false, false));
  stream.SetPosition(7);
  EXPECT_FALSE(TFileContentSearch::FileContains(stream, "", TTerms{"alpha", "gamma"}, false, false));
  EXPECT_TRUE(TFileContentSearch::FileContains(stream, "", TTerms{}, false, false));
}

// The extractor's log shows the token it was given. The byte search has no log, so there the
// effect of a cancelled token is the proof.
TEST(FileContentSearch, TheCallersTokenReachesTheExtractorAndTheByteSearch) {
  const TTemporaryFolder folder;
  const std::string text = folder.WriteFile("notes.txt", "some alpha bytes");
  const std::string document = folder.WriteFile("report.docx", "some alpha bytes");
  const auto token = TCustomCancellationToken::Construct();
  const TScopedContentExtractor extractor({{".docx"}, false, "alpha"});
  EXPECT_TRUE(TFileContentSearch::FileContains(document, "alpha", false, false, token));
  TContentSearchComStream comStream("some alpha bytes");
  EXPECT_TRUE(TFileContentSearch::FileContains(comStream, "docx", "alpha", false, false, token));
  const auto log = extractor.Log();
  // ASSERT, because the next lines index the vector. One token comes from the search of the file,
  // the other from that of the stream.
  ASSERT_EQ(log.Tokens.size(), 2u);
  // Compares the pointers, so it has to be the caller's own token and not a substitute.
  EXPECT_EQ(log.Tokens[0], token);
  EXPECT_EQ(log.Tokens[1], token);
  // Cancelled only now, after the extractor's part. The bytes searched below do hold "alpha", so
  // false can come from the token alone.
  token->Cancel();
  // A cancelled byte search reports "not found", also inside an archive entry.
  EXPECT_FALSE(TFileContentSearch::FileContains(text, "alpha", false, false, token));
  TBytesStream entry("some alpha bytes");
  EXPECT_FALSE(TFileContentSearch::FileContains(entry, "", "alpha", false, false, token));
  TBytesStream textEntry("some alpha bytes");
  EXPECT_FALSE(TFileContentSearch::FileContains(textEntry, "txt", "alpha", false, false, token));
}

// One text written in the given encoding, with the given byte order mark or none, and one
// expression tested on it.
struct TRegExContentCase {
  const char* FileName;
  const char* Encoding;  // iconv's name
  const char* Bom;
  const char* RegEx;
  bool IgnoreCase;
  bool Matches;
};

// The text mixes LF and CR LF on purpose. Both are read as CR LF, so "beta\r\nGrüße" matches
// although the file has a single LF there, and ^ and $ hold at each line, not just at the ends of
// the text.
TEST(FileContentSearch, RegularExpressionsTestTheDecodedTextLineByLine) {
  const std::string text = "Alpha beta\nGrüße 42\r\nomega";
  const std::string utf8Bom = "\xEF\xBB\xBF";
  // Ignoring case pairs single characters: "GRÜßE" matches "Grüße", but "GRÜSSE" does not, as "SS"
  // is not taken for "ß". The text has no "x", so "x*" could match only emptily and counts as no
  // match.
  const TRegExContentCase cases[] = {
      {"notes.txt", "UTF-8", "", "^Grüße \\d+$", false, true},
      {"notes.txt", "UTF-8", "", "^alpha beta$", false, false},
      {"notes.txt", "UTF-8", "", "^alpha beta$", true, true},
      {"notes.txt", "UTF-8", "", "GRÜSSE", true, false},
      {"notes.txt", "UTF-8", "", "GRÜßE", true, true},
      {"notes.txt", "UTF-8", utf8Bom.c_str(), "^omega", false, true},
      {"notes.txt", "UTF-16LE", "\xFF\xFE", "Grüße 42$", false, true},
      {"notes.txt", "UTF-16BE", "\xFE\xFF", "^Grüße", false, true},
      {"notes.txt", "WINDOWS-1252", "", "^Grüße", false, true},
      {"source.cpp", "UTF-8", "", "beta\\r\\nGrüße", false, true},  // line breaks read as CR LF
      {"page.html", "UTF-8", "", "omega", false, true},
      {"pageascx", "UTF-8", "", "omega", false, true},  // the web mask "*ascx" has no dot
      {"notes.txt", "UTF-8", "", "x*", false, false},   // empty matches do not count
      {"notes.txt", "UTF-8", "", "(unclosed", false, false},
      {"notes.txt", "UTF-8", "", "[z-a]", true, false},
  };
  const TTemporaryFolder folder;
  // Text files are read whole even when an extractor would take them.
  const TScopedContentExtractor extractor({{".txt", ".cpp", ".html", ""}, false, "nothing"});
  // Gives each row a file of its own. The number goes in front so that the end of the name, which
  // tells the type, stays as it is: "11pageascx" still fits "*ascx".
  int index = 0;
  for (const auto& c : cases) {
    const std::string path =
        WriteContentSearchFile(folder, std::to_string(index++) + c.FileName, text, c.Encoding, c.Bom);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(TFileContentSearch::ContentMatchesRegEx(path, c.IgnoreCase, c.RegEx), c.Matches)
        << c.FileName << " " << c.Encoding << " " << c.RegEx << " ignoreCase " << c.IgnoreCase;
  }
  // One extractor served all rows, so a single request in any of them would show here.
  EXPECT_TRUE(extractor.Log().Initialized.empty());
}

// The bytes hold "alpha" and the extracted text "gamma", so a match on "alpha" would betray a
// search of the raw file.
TEST(FileContentSearch, RegularExpressionsOfOtherFilesSeeOnlyTheExtractedText) {
  const TTemporaryFolder folder;
  const std::string path = folder.WriteFile("report.docx", "raw alpha bytes");
  // No fallback to the bytes: without a ready extractor there is no text.
  EXPECT_FALSE(TFileContentSearch::ContentMatchesRegEx(path, false, "alpha"));
  {
    const TScopedContentExtractor extractor({{".docx"}, false, "extracted gamma"});
    EXPECT_TRUE(TFileContentSearch::ContentMatchesRegEx(path, false, "gam+a"));
    EXPECT_FALSE(TFileContentSearch::ContentMatchesRegEx(path, false, "alpha"));
    EXPECT_EQ(TFileContentSearch::GetMatchingTextSnippet(path, "gamma", false, false, false), "extracted gamma");
  }
  const TScopedContentExtractor failing({{".docx"}, true, "extracted gamma"});
  // Unlike FileContains, a failed extractor raises no warning here; the file just counts as having
  // no text.
  EXPECT_FALSE(TFileContentSearch::ContentMatchesRegEx(path, false, "gamma"));
  EXPECT_EQ(TFileContentSearch::GetMatchingTextSnippet(path, "gamma", false, false, false), "");
}

struct TSnippetCase {
  const char* Name;
  // A std::string, because many rows build their text at run time and a plain pointer into such a
  // temporary would dangle.
  std::string Text;  // the file's content (UTF-8)
  const char* Term;
  bool IgnoreCase;
  bool WholeWord;
  bool RegEx;
  std::string Snippet;
};

// Needed for letters such as "ä", which take two bytes in UTF-8; the fill constructor of
// std::string repeats a single char only. A count of zero gives an empty string.
std::string FileContentRepeat(std::string_view part, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += part;
  return result;
}

// For "hit in the middle" 75 of the 100 "a" are kept, then 76 + 6 = 82 characters from the hit on,
// which is "needle" and 76 "b"; text is cut on both sides, so both get "...". At position 10 only
// 9 characters precede the hit, so the dots in front are missing.
TEST(FileContentSearch, SnippetsShowTheTextAroundTheFirstHit) {
  const std::string a75 = std::string(75, 'a');
  // 97 characters, below the limit of 150. Its line break already is CR LF, so it comes back
  // unchanged even though breaks are read as CR LF.
  const std::string shortText = "Tab\there, line\r\nend and a needle in a text of " + std::string(50, '.') + "!";
  // A lone LF or CR also counts as CR LF, thus as two blanks: before "needle" stand 72 "a" and 3
  // blanks (LF and TAB), together 75; behind it 2 blanks and 74 "b", together 76. For "ne+dle" the
  // width uses the 6 characters of the expression, not the 7 of "NEEEDLE", so 82 - 7 = 75 "b"
  // follow.
  const TSnippetCase cases[] = {
      {"short text whole and unchanged", shortText, "needle", false, false, false, shortText},
      {"short text without a hit", shortText, "NEEDLE", false, false, false, ""},
      {"short in characters, long in bytes", FileContentRepeat("ä", 140) + "\tneedle", "needle", false, false, false,
       FileContentRepeat("ä", 140) + "\tneedle"},
      {"hit at position 10", "123456789needle" + std::string(200, 'x'), "needle", false, false, false,
       "123456789needle" + std::string(76, 'x') + "..."},
      {"hit in the middle", std::string(100, 'a') + "needle" + std::string(100, 'b'), "needle", false, false, false,
       "..." + a75 + "needle" + std::string(76, 'b') + "..."},
      {"hit near the end", std::string(200, 'a') + "needle" + std::string(10, 'b'), "needle", false, false, false,
       "..." + a75 + "needle" + std::string(10, 'b')},
      {"exactly 75 before and 76 behind", a75 + "needle" + std::string(76, 'b'), "needle", false, false, false,
       a75 + "needle" + std::string(76, 'b')},
      {"ignoring case", std::string(200, 'a') + " NeEdLe", "needle", true, false, false,
       "..." + std::string(74, 'a') + " NeEdLe"},
      {"case kept", std::string(200, 'a') + " NeEdLe", "needle", false, false, false, ""},
      {"whole word skips a hit inside a word", "needles " + std::string(100, 'a') + " needle," + std::string(100, 'b'),
       "needle", false, true, false, "..." + std::string(74, 'a') + " needle," + std::string(75, 'b') + "..."},
      {"whole word at the very end", std::string(200, 'a') + "needle " + std::string(100, 'b') + " needle", "needle",
       false, true, false, "..." + std::string(74, 'b') + " needle"},
      {"whole word only inside words", std::string(200, 'a') + "needle", "needle", false, true, false, ""},
      {"line breaks and tabs become blanks", std::string(100, 'a') + "\n\tneedle\r" + std::string(100, 'b'), "needle",
       false, false, false, "..." + std::string(72, 'a') + "   needle  " + std::string(74, 'b') + "..."},
      {"characters, not bytes", FileContentRepeat("ä", 100) + "Grüße" + FileContentRepeat("ö", 100), "grüße", true,
       false, false, "..." + FileContentRepeat("ä", 75) + "Grüße" + FileContentRepeat("ö", 76) + "..."},
      {"expression ignores case always, width counts its text",
       std::string(100, 'a') + "NEEEDLE" + std::string(100, 'b'), "ne+dle", false, false, true,
       "..." + a75 + "NEEEDLE" + std::string(75, 'b') + "..."},
      {"expression whole word", std::string(100, 'a') + " x1 " + std::string(100, 'b') + " 22 ", "\\d+", false, true,
       true, "..." + std::string(74, 'b') + " 22 "},
  };
  const TTemporaryFolder folder;
  int index = 0;
  for (const auto& c : cases) {
    const std::string path = folder.WriteFile("snippet" + std::to_string(index++) + ".txt", c.Text);
    EXPECT_EQ(TFileContentSearch::GetMatchingTextSnippet(path, c.Term, c.IgnoreCase, c.WholeWord, c.RegEx), c.Snippet)
        << c.Name;
  }
}

TEST(FileContentSearch, SnippetsOfUnreadableFilesAreEmptyInvalidExpressionsRaise) {
  const TTemporaryFolder folder;
  EXPECT_EQ(TFileContentSearch::GetMatchingTextSnippet(folder / "missing.txt", "a", false, false, false), "");
  // Folders and FIFOs are not read (a FIFO would block or never end).
  std::filesystem::create_directory(folder / "folder.txt");
  EXPECT_EQ(TFileContentSearch::GetMatchingTextSnippet(folder / "folder.txt", "a", false, false, false), "");
  // Without the pipe the next check would pass merely because the file is missing, so a failure to
  // make it ends the test.
  ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
  EXPECT_EQ(TFileContentSearch::GetMatchingTextSnippet(folder / "pipe.txt", "a", false, false, false), "");
  const std::string empty = folder.WriteFile("empty.txt", "");
  // The same "(" raises an error further down on a file with text; an empty text gives the empty
  // snippet and no error.
  EXPECT_EQ(TFileContentSearch::GetMatchingTextSnippet(empty, "(", false, false, true), "");
  const std::string path = folder.WriteFile("notes.txt", "alpha");
  EXPECT_EQ(TFileContentSearch::GetMatchingTextSnippet(path, "", false, false, false), "");
  EXPECT_THROW((void)TFileContentSearch::GetMatchingTextSnippet(path, "(", false, false, true),
               ERegularExpressionError);
  // Reading errors of the expression's text reach the caller.
  EXPECT_THROW((void)TFileContentSearch::ContentMatchesRegEx(folder / "missing.txt", false, "a"), EOSError);
}

}  // namespace
}  // namespace qel
