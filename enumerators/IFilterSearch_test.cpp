/*
 * Checks the content reading of TIFilterSearch in two ways. Scripted chunks, served by a reader
 * registered for an extension of its own, pin down piece boundaries, paragraph breaks, repeated
 * ids and cancellation exactly; fixture documents, damaged files and FIFOs then take the same path
 * through the real readers. A search pulls its chunks once and never rewinds, so a test that has
 * another question for a document initialises a new search. The tests that go through
 * TFileContentSearch or the reader check first call InstallIFilterSearch, which sets shared hooks,
 * and set both hooks back to empty at their end.
 */
#include "enumerators/IFilterSearch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "columns/ShellColumns.h"
#include "core/files/ComStream.h"
#include "enumerators/ContentReader.h"
#include "enumerators/FileSystemColumnValues.h"
#include "enumerators/UserLoginHelper.h"
#include "filters/ContentExtractor.h"
#include "filters/FileContentSearch.h"
#include "model/search/ContentReaderCheck.h"
#include "platform/FifoTesting.h"
#include "platform/OsError.h"
#include "tests/DocumentFixtures.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::CollapseDocumentWhitespace;
using testing::TDocumentFixtureMetadata;
using testing::TDocumentFixtures;

// The dot belongs to it: the search looks readers up by the extension with its dot, and the same
// constant is appended to the file name.
constexpr std::string_view kScriptedExtension = ".tvscript";

// Hands out the chunks it was given, in order.
class TScriptedContentReader final : public IContentReader {
 public:
  explicit TScriptedContentReader(std::vector<TContentChunk> chunks) : fChunks(std::move(chunks)) {}
  std::optional<TContentChunk> NextChunk() override {
    // The empty result is what ends the loop in ForEachChunk. fNext stays at the end, so a further
    // call gives the same answer, and an empty script ends at the first call.
    if (fNext == fChunks.size()) return std::nullopt;
    return fChunks[fNext++];
  }

 private:
  std::vector<TContentChunk> fChunks;
  std::size_t fNext = 0;
};

// Kind is not set, so the tests rely on a new chunk being text. The default break makes the search
// put a blank before the chunk; cbNone joins it directly to the text before. Neighbouring chunks
// need different ids, because an id equal to the last one raises the read error.
TContentChunk TextChunk(std::uint32_t id, std::string text,
                        TContentChunkBreak chunkBreak = TContentChunkBreak::cbEndOfParagraph) {
  TContentChunk chunk;
  chunk.Id = id;
  chunk.Break = chunkBreak;
  chunk.Text = std::move(text);
  return chunk;
}

// The property is given by its canonical name, which is what GetMetaData compares with.
// ForEachChunk skips a value chunk whose text is empty, so such a value would never be reported.
TContentChunk ValueChunk(std::uint32_t id, std::string_view property, std::string value) {
  TContentChunk chunk;
  chunk.Id = id;
  chunk.Kind = TContentChunkKind::ckValue;
  chunk.Property = TShellColumnId::FromString(property);
  chunk.Text = std::move(value);
  return chunk;
}

// Registers a reader of the given chunks for ".tvscript" while it lives, and
// a file of that type for it to open.
class TScriptedDocument {
 public:
  explicit TScriptedDocument(std::vector<TContentChunk> chunks) {
    // The chunks hang on the extension and not on the path, so the tests keep only one scripted
    // document alive at a time.
    RegisterContentReader(kScriptedExtension,
                          {"scripted reader", [chunks = std::move(chunks)](const std::string&) {
                             // The lambda keeps the chunks and gives each reader a copy, so
                             // several searches can open the same document and each starts at the
                             // first chunk.
                             return std::make_unique<TScriptedContentReader>(chunks);
                           }});
    // The text is never read by the scripted reader, but the file has to exist: Initialize creates
    // a reader only after the path has proved to be a readable regular file.
    Path = fFolder.WriteFile("document" + std::string(kScriptedExtension), "unused");
  }
  // Replaces the reader with an empty entry, so that the chunks do not stay behind for later
  // tests.
  ~TScriptedDocument() { RegisterContentReader(kScriptedExtension, {}); }
  TScriptedDocument(const TScriptedDocument&) = delete;
  TScriptedDocument& operator=(const TScriptedDocument&) = delete;

  std::string Path;

 private:
  qel::testing::TTemporaryFolder fFolder;
};

struct TMatchCase {
  const char* Label;
  std::vector<TContentChunk> Chunks;
  const char* Pattern;
  bool IgnoreCase;
  bool WholeWord;
  bool Expected;
};

// Covers the search window of Matches: the overlap carried from piece to piece, the NUL placed
// before the text and the delimiters that a whole word needs on both sides.
TEST(IFilterSearch, MatchesFindsPatternsAcrossPiecesAndChunksAndTellsWholeWords) {
  // "needle" split by the 32,768-character piece boundary inside one paragraph.
  const std::string splitInPiece = std::string(TIFilterSearch::kTextPieceLength - 3, 'x') + " needle tail";
  // Multi-byte characters before the boundary: pieces count characters, not bytes.
  std::string splitAfterUmlauts;
  // Adds 32,765 characters of two bytes each. With the blank and "ne" the first piece is full at
  // 32,768 characters, which are 65,533 bytes, and "edle tail" is left for the second.
  for (std::size_t i = 0; i + 3 < TIFilterSearch::kTextPieceLength; ++i) splitAfterUmlauts += "ü";
  splitAfterUmlauts += " needle tail";
  // In "whole word across paragraphs" the first text is a NUL, a blank and "first", 7 characters.
  // The word ends the text there and is rejected, since nothing yet shows that it is complete. The
  // overlap keeps 5 + 2 = 7 characters, so with " second" added the word is found again, now
  // followed by a blank. An overlap of only the pattern's length would lose the delimiter in
  // front.
  const std::vector<TMatchCase> cases = {
      {"word at the very start", {TextChunk(1, "alpha beta", TContentChunkBreak::cbNone)}, "alpha", false, true, true},
      {"inside a longer word, whole word", {TextChunk(1, "the alphabet soup")}, "alpha", false, true, false},
      {"inside a longer word", {TextChunk(1, "the alphabet soup")}, "alpha", false, false, true},
      {"later occurrence stands alone", {TextChunk(1, "alphabet, then alpha.")}, "alpha", false, true, true},
      {"case differs", {TextChunk(1, "Big NEEDLE here")}, "needle", false, false, false},
      {"case ignored", {TextChunk(1, "Big NEEDLE here")}, "needle", true, true, true},
      {"split between pieces of one chunk", {TextChunk(1, splitInPiece)}, "needle", false, true, true},
      {"split between pieces after umlauts", {TextChunk(1, splitAfterUmlauts)}, "needle", false, true, true},
      {"split between chunks without break",
       {TextChunk(1, "a nee", TContentChunkBreak::cbNone), TextChunk(2, "dle b", TContentChunkBreak::cbNone)},
       "needle", false, true, true},
      {"paragraphs are apart",
       {TextChunk(1, "end"), TextChunk(2, "less")}, "endless", false, false, false},
      {"whole word across paragraphs", {TextChunk(1, "first"), TextChunk(2, "second")}, "first", false, true, true},
      {"property values are no text", {ValueChunk(1, "System.Title", "needle"), TextChunk(2, "hay")}, "needle",
       false, false, false},
      {"empty pattern", {TextChunk(1, "anything")}, "", false, false, false},
  };
  // The label is streamed into each check, because a failure inside the loop would otherwise not
  // tell which case it belongs to.
  for (const TMatchCase& c : cases) {
    const TScriptedDocument document(c.Chunks);
    TIFilterSearch search;
    search.InitializeForFile(document.Path);
    ASSERT_TRUE(search.IsReady()) << c.Label;
    EXPECT_EQ(search.Matches(c.Pattern, c.IgnoreCase, c.WholeWord), c.Expected) << c.Label;
  }
}

TEST(IFilterSearch, ContentSeparatesParagraphsAndMetadataTakesTheFirstValue) {
  // Two values share a property to show which one wins, and "two" is the only text chunk without a
  // paragraph break.
  const TScriptedDocument document({ValueChunk(1, "System.Author", "First Author"),
                                    ValueChunk(2, "System.Author", "Second Author"), TextChunk(3, "one"),
                                    TextChunk(4, "two", TContentChunkBreak::cbNone), TextChunk(5, "three")});
  TIFilterSearch content;
  content.InitializeForFile(document.Path);
  // "one" and "three" end a paragraph and get a blank in front, even at the very start of the
  // content; "two" has no break and follows "one" directly. The authors are absent because
  // GetFileContent passes no receiver for values.
  EXPECT_EQ(content.GetFileContent(), " onetwo three");
  TIFilterSearch meta;
  meta.InitializeForFile(document.Path);
  // The name matches although its case differs, and the pass stops there, so the second author is
  // never looked at.
  EXPECT_EQ(meta.GetMetaData("system.author"), "First Author");
  TIFilterSearch missing;
  missing.InitializeForFile(document.Path);
  EXPECT_EQ(missing.GetMetaData("System.Title"), "");
  // A search that was never initialised has no reader; GetMetaData answers with an empty string
  // before it asks for a chunk.
  EXPECT_EQ(TIFilterSearch().GetMetaData("System.Author"), "");
}

TEST(IFilterSearch, TheSameChunkTwiceEndsThePassWithTheReadError) {
  // The first 7 is accepted because no id has been seen yet; the second equals the last id and
  // raises. The pattern must not occur in "hay", or the pass would stop before it reached the
  // repeat.
  const TScriptedDocument document({TextChunk(7, "hay"), TextChunk(7, "hay")});
  TIFilterSearch search;
  search.InitializeForFile(document.Path);
  ASSERT_TRUE(search.IsReady());
  try {
    (void)search.Matches("needle", false, false);
    FAIL() << "no error";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.Message(), "The content of file \"" + document.Path + "\" could not be read.");
  }
  // The reader is closed before the error is thrown, so the search is no longer ready once it has
  // been caught.
  EXPECT_FALSE(search.IsReady());
}

// The token is asked before each chunk is fetched, so the result is false although the only chunk
// holds the pattern. Initialising does not ask it.
TEST(IFilterSearch, ACancelledSearchReadsNoChunk) {
  struct TCancelled final : ICancellationIndicator {
    bool IsCancellationRequested() const override { return true; }
  };
  const TScriptedDocument document({TextChunk(1, "needle")});
  TIFilterSearch search(std::make_shared<TCancelled>());
  search.InitializeForFile(document.Path);
  EXPECT_FALSE(search.Matches("needle", false, false));
}

struct TReadinessCase {
  const char* Name;       // written into a temporary folder
  const char* Content;    // nullptr: a folder of that name
  bool Ready;
};

TEST(IFilterSearch, ReadersAreChosenByExtension) {
  const qel::testing::TTemporaryFolder folder;
  const std::string pdf = TDocumentFixtures::Get().Document("pdf").Path;
  const std::string docx = TDocumentFixtures::Get().Document("docx").Path;
  // Keeps the bytes and changes only the name, so that a different outcome can come only from the
  // extension.
  const auto copy = [&](const std::string& source, const std::string& name) {
    std::filesystem::copy_file(source, folder / name);
  };
  copy(pdf, "lower.pdf");
  copy(pdf, "upper.PDF");
  copy(docx, "upper.DOCX");
  copy(docx, "legacy.doc");
  // The extension has a reader, but a folder fails the regular-file check. Like the missing file
  // below, it leaves the search not ready and raises nothing.
  std::filesystem::create_directories(folder / "folder.docx");
  const std::vector<std::pair<const char*, bool>> cases = {
      {"lower.pdf", true},
      // Only the lower-case extension falls back to the PDF reader.
      {"upper.PDF", false},
      {"upper.DOCX", true},
      // The binary Office formats have no reader: the plain-text search applies.
      {"legacy.doc", false},
      {"folder.docx", false},
      {"missing.docx", false},
  };
  for (const auto& [name, ready] : cases) {
    TIFilterSearch search;
    search.InitializeForFile(folder / name);
    EXPECT_EQ(search.IsReady(), ready) << name;
  }
  // The missing dot is added before the lookup, and ".ODT" shows that the case of a registered
  // extension does not matter.
  EXPECT_TRUE(TIFilterSearch::IsIFilterRegistered("xlsx"));
  EXPECT_TRUE(TIFilterSearch::IsIFilterRegistered(".ODT"));
  EXPECT_FALSE(TIFilterSearch::IsIFilterRegistered("doc"));
}

// A FIFO named like a document is no document: every content question about
// it is answered at once (nothing found, or the byte search's refusal of a
// file that is not regular) instead of waiting for a writer.
TEST(IFilterSearch, AFifoNamedLikeADocumentIsAnsweredWithoutWaiting) {
  InstallIFilterSearch();
  const qel::testing::TTemporaryFolder folder;
  // Each entry turns its answer into a bool that is true for "nothing found" or "not ready", so
  // that one loop can check them all.
  const struct {
    const char* Call;
    std::function<bool(const std::string& path)> Answers;
  } calls[] = {
      {"InitializeForFile",
       [](const std::string& path) {
         TIFilterSearch search;
         search.InitializeForFile(path);
         return !search.IsReady();
       }},
      {"FileContains",
       [](const std::string& path) { return !TFileContentSearch::FileContains(path, "a", false, false); }},
      {"ContentMatchesRegEx",
       [](const std::string& path) { return !TFileContentSearch::ContentMatchesRegEx(path, false, "a"); }},
      {"GetMatchingTextSnippet",
       [](const std::string& path) {
         return TFileContentSearch::GetMatchingTextSnippet(path, "a", false, false, false).empty();
       }},
  };
  for (const char* name : {"trap.pdf", "trap.docx", "trap.odt"}) {
    const std::string path = folder / name;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << name;
    for (const auto& call : calls) {
      const bool answered = qel::testing::CallBesideFifo(path, [&] {
        try {
          return call.Answers(path);
        } catch (const EOSError& error) {
          // Only the refusal of an unsupported file counts as an answer. The read error of
          // TIFilterSearch carries the code 0 and would fail here.
          return error.ErrorCode() == platform::winerror::ERROR_NOT_SUPPORTED;
        }
      });
      EXPECT_TRUE(answered) << name << ", " << call.Call;
    }
  }
  // The factory and the query outlast this test, so they are emptied again for the tests that
  // follow.
  SetContentExtractorFactory({});
  SetContentReaderQuery({});
}

// A damaged document of any format raises the read error that the content
// search expects: a broken PDF is no different from a broken .docx.
TEST(IFilterSearch, DamagedDocumentsRaiseTheReadError) {
  const qel::testing::TTemporaryFolder folder;
  // The whole PDF is read into memory so that half of its bytes can be written as a truncated
  // document.
  const std::string pdf = qel::testing::ReadZipTestFile(TDocumentFixtures::Get().Document("pdf").Path);
  const std::pair<std::string, std::string> cases[] = {
      {"broken.docx", "PK but no archive"},
      {"broken.odt", ""},
      {"empty.pdf", ""},
      {"truncated.pdf", pdf.substr(0, pdf.size() / 2)},
      {"broken.pdf", "%PDF-1.4 nothing else"},
      {"garbage.pdf", "this was never a document"},
  };
  for (const auto& [name, content] : cases) {
    const std::string path = folder.WriteFile(name, content);
    try {
      // Initialising alone has to raise: the reader is created there, and its failure is turned
      // into the read error before any chunk is asked for. The empty files get that far because
      // they are regular files too.
      TIFilterSearch().InitializeForFile(path);
      ADD_FAILURE() << "no error for " << name;
    } catch (const EOSError& error) {
      EXPECT_EQ(error.Message(), "The content of file \"" + path + "\" could not be read.") << name;
    } catch (const Exception& error) {
      // The handler for EOSError stands first, so only exceptions of another kind arrive here.
      // They are recorded and the loop goes on to the next document.
      ADD_FAILURE() << name << ": " << error.Message();
    }
  }
}

// One broken document must not end a content search: the term search warns
// that results may be incomplete, the expression finds nothing and the
// snippet is empty.
TEST(IFilterSearch, DamagedDocumentsLeaveTheContentSearchGoingOn) {
  InstallIFilterSearch();
  const qel::testing::TTemporaryFolder folder;
  const std::string pdf = qel::testing::ReadZipTestFile(TDocumentFixtures::Get().Document("pdf").Path);
  const std::pair<std::string, std::string> cases[] = {
      {"broken.docx", "PK but no archive"},
      {"empty.pdf", ""},
      {"truncated.pdf", pdf.substr(0, pdf.size() / 2)},
      {"garbage.pdf", "this was never a document"},
  };
  for (const auto& [name, content] : cases) {
    const std::string path = folder.WriteFile(name, content);
    try {
      // The call is expected to throw, so a returned false is not enough: the line after it
      // records the absent warning as a failure.
      EXPECT_FALSE(TFileContentSearch::FileContains(path, "algebraic", false, false)) << name;
      ADD_FAILURE() << "no warning for " << name;
    } catch (const EOSError& error) {
      EXPECT_NE(error.Message().find("Results may be incomplete"), std::string::npos)
          << name << ": " << error.Message();
    } catch (const Exception& error) {
      ADD_FAILURE() << name << ": " << error.Message();
    }
    // A block of its own, because the term search above leaves its block by the exception. Here no
    // exception is accepted at all.
    try {
      EXPECT_FALSE(TFileContentSearch::ContentMatchesRegEx(path, true, "alg.braic")) << name;
      EXPECT_EQ(TFileContentSearch::GetMatchingTextSnippet(path, "algebraic", true, false, false), "") << name;
    } catch (const Exception& error) {
      ADD_FAILURE() << name << ": " << error.Message();
    }
  }
  SetContentExtractorFactory({});
  SetContentReaderQuery({});
}

TEST(IFilterSearch, DocumentsYieldTheTextTheyWereMadeFrom) {
  for (const char* extension : {"docx", "odt", "pdf", "xlsx", "ods", "pptx", "odp"}) {
    const auto& document = TDocumentFixtures::Get().Document(extension);
    TIFilterSearch content;
    content.InitializeForFile(document.Path);
    ASSERT_TRUE(content.IsReady()) << extension;
    const std::string text = content.GetFileContent();
    // Whitespace is collapsed on both sides, because the search adds blanks of its own at
    // paragraph breaks.
    EXPECT_EQ(CollapseDocumentWhitespace(text), CollapseDocumentWhitespace(document.Text)) << extension;
    // Only fixtures that state their exact content are also compared blank for blank.
    if (!document.ExactContent.empty()) {
      EXPECT_EQ(text, document.ExactContent) << extension;
    }
    // The search above has used up its chunks, so the match needs a new one.
    TIFilterSearch match;
    match.InitializeForFile(document.Path);
    // The second word of the document, as a whole word.
    const std::string words = CollapseDocumentWhitespace(document.Text) + " ";
    // For "one two " the first blank is at 3, so the word starts at 4, and the next blank at 7
    // gives it the length 3. The blank appended above ensures that this second find succeeds even
    // when the text has only two words.
    const std::size_t second = words.find(' ') + 1;
    EXPECT_TRUE(match.Matches(words.substr(second, words.find(' ', second) - second), false, true)) << extension;
  }
}

TEST(IFilterSearch, PdfTextAgreesWithPdftotext) {
  const std::string pdf = TDocumentFixtures::Get().Document("pdf").Path;
  // The closing "-" sends the text to standard output, where it is captured for the comparison.
  // The test needs the pdftotext tool to be installed.
  const testing::TZipToolResult pdftotext = testing::RunZipTool("pdftotext -enc UTF-8 '" + pdf + "' -");
  ASSERT_EQ(pdftotext.ExitCode, 0) << pdftotext.Output;
  TIFilterSearch search;
  search.InitializeForFile(pdf);
  EXPECT_EQ(CollapseDocumentWhitespace(search.GetFileContent()), CollapseDocumentWhitespace(pdftotext.Output));
}

TEST(IFilterSearch, MetadataSetInDocumentsIsReadBack) {
  using Meta = TDocumentFixtureMetadata;
  for (const char* extension : {"docx", "odt", "pdf", "pptx", "odp"}) {
    const std::string path = TDocumentFixtures::Get().Document(extension).Path;
    // Opens the document anew for each property, since a pass stops at the value it finds and the
    // next one would go on from there.
    const auto property = [&](std::string_view name) {
      TIFilterSearch search;
      search.InitializeForFile(path);
      return search.GetMetaData(name);
    };
    EXPECT_EQ(property("System.Title"), Meta::Title) << extension;
    EXPECT_EQ(property("System.Author"), Meta::Author) << extension;
    const std::string keywords = property("System.Keywords");
    // The keywords come back as one string, so each is looked for by itself and the separator
    // between them does not matter.
    for (const std::string_view keyword : Meta::Keywords)
      EXPECT_NE(keywords.find(keyword), std::string::npos) << extension << ": " << keywords;
    // PDF has no description field.
    if (std::string_view(extension) != "pdf") {
      EXPECT_EQ(property("System.Comment"), Meta::Comment) << extension;
    }
  }
  TIFilterSearch odp;
  odp.InitializeForFile(TDocumentFixtures::Get().Document("odp").Path);
  EXPECT_EQ(odp.GetMetaData("System.Document.LastAuthor"), "Someone Else");
}

// Asks through the column values instead of the search itself: a readable PDF shows its keywords,
// and a broken one an empty cell instead of an error.
TEST(IFilterSearch, TheKeywordsColumnOfAPdfComesFromItsReader) {
  const qel::testing::TTemporaryFolder folder;
  const std::string pdf = TDocumentFixtures::Get().Document("pdf").Path;
  const std::string broken = folder.WriteFile("broken.pdf", "%PDF-1.4 nothing else");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {pdf, "engines, numbers"},
      {broken, ""},
  };
  for (const auto& [path, keywords] : cases)
    EXPECT_EQ(GetFileSystemColumnValue(path, TShellColumns::Keywords()).ToString(), keywords) << path;
}

TEST(IFilterSearch, StreamsAreReadLikeFiles) {
  for (const char* extension : {"docx", "pdf"}) {
    const auto& document = TDocumentFixtures::Get().Document(extension);
    const int handle = ::open(document.Path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(handle, 0);
    TFileDescriptorStream stream(handle, document.Path);
    TIFilterSearch search;
    // The stream has no file name to take a type from, so the extension is passed along; it
    // selects the reader and names the type of the temporary copy.
    search.InitializeForStream(stream, std::string(".") + extension);
    ASSERT_TRUE(search.IsReady()) << extension;
    EXPECT_TRUE(search.Matches("algebraic", false, true)) << extension;
  }
}

TEST(IFilterSearch, InstalledItServesTheContentSearchAndTheReaderCheck) {
  InstallIFilterSearch();
  const std::string docx = TDocumentFixtures::Get().Document("docx").Path;
  // The compressed bytes of the document do not hold the word; its text does.
  EXPECT_TRUE(TFileContentSearch::FileContains(docx, "algebraic", false, true, nullptr));
  // The counterpart to the hit above: a word the document lacks must give a plain false, without
  // an error.
  EXPECT_FALSE(TFileContentSearch::FileContains(docx, "nowhere", false, true, nullptr));
  // These go through the installed query, which accepts an extension without its dot.
  EXPECT_TRUE(IsContentReaderRegistered("docx"));
  EXPECT_TRUE(IsContentReaderRegistered("pptx"));
  EXPECT_FALSE(IsContentReaderRegistered("doc"));
  SetContentExtractorFactory({});
  SetContentReaderQuery({});
}

}  // namespace
}  // namespace qel
