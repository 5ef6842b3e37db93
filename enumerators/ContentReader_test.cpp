/*
 * Tests the readers of packaged documents from the outside: each test writes a zip package, opens
 * it through a factory function and compares the chunks it gets. The table tests turn the chunks
 * into one string with ChunksOf, so that text, order and paragraph breaks are compared together.
 * Nested builds the very deep parts. The last two tests go through WriteParagraphDocument, which
 * deflates a single paragraph, and ReadDocument, which keeps the chunks that came before an error
 * along with the error, so that the bounds on chunk and part size can be checked even when reading
 * fails.
 */
#include "enumerators/ContentReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <optional>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "enumerators/ContentReaderFormats.h"
#include "enumerators/ContentReaderParts.h"
#include "fileops/zip/ZipTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::BuildRawZip;
using testing::StoredRawZipEntry;
using testing::TRawZipEntry;

using TParts = std::vector<std::pair<std::string, std::string>>;
using TReaderFactory = std::function<std::unique_ptr<IContentReader>(const std::string&)>;

// The blank at the end of a line of the literal keeps two attributes apart once the pieces are
// joined; XML demands white space there.
constexpr const char* kWordNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
constexpr const char* kOpenDocumentNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";

// A package of stored parts, in the order given.
std::string WritePackage(const qel::testing::TTemporaryFolder& folder, const std::string& name, const TParts& parts) {
  // The order of the entries is the order in the package. One case below stores sheet10 before
  // sheet1 to show that the chunks don't follow it.
  std::vector<TRawZipEntry> entries;
  for (const auto& [part, content] : parts) entries.push_back(StoredRawZipEntry(part, content));
  return folder.WriteFile(name, BuildRawZip(entries));
}

// Every chunk on a line of its own: "¶" before a paragraph, "+" before text
// that continues the one before, a value as "[property] value".
std::string ChunksOf(IContentReader& reader) {
  // Two paragraphs "a" and "b" give "¶a\n¶b\n", while one paragraph delivered in two chunks gives
  // "¶a\n+b\n", so a wrongly split or joined paragraph shows up. A value is marked by its property
  // and its break is not shown. An error raised while reading passes on to the caller.
  std::string result;
  while (const std::optional<TContentChunk> chunk = reader.NextChunk()) {
    if (chunk->Kind == TContentChunkKind::ckValue)
      result += "[" + chunk->Property.ToString() + "] ";
    else
      result += chunk->Break == TContentChunkBreak::cbNone ? "+" : "¶";
    result += chunk->Text + "\n";
  }
  return result;
}

// The declaration, the line end after it and the comment stand before the root element, so the
// cases built with this also cover skipping them.
std::string WordDocument(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!-- made by hand -->"
         "<w:document " + std::string(kWordNamespaces) + "><w:body>" + body + "</w:body></w:document>";
}

std::string OpenDocumentContent(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " +
         std::string(kOpenDocumentNamespaces) + "><office:body>" + body + "</office:body></office:document-content>";
}

// The text as UTF-16 in little-endian byte order.
std::string Utf16Le(std::u16string_view text) {
  // The low byte goes first: U+00FC becomes FC 00. A character beyond U+FFFF is already two units
  // in the literal, so U+1F600, D83D DE00, becomes 3D D8 00 DE without special care. A leading
  // U+FEFF gives the byte-order mark FF FE.
  std::string bytes;
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct TReaderCase {
  // Names the case in failure messages and, with ".zip" added, its package file, so it must be
  // unique in the table and fit for a file name.
  const char* Label;
  TReaderFactory Create;
  TParts Parts;
  const char* Chunks;  // nullptr: reading raises
};

// What the readers make of the constructs of each format: text runs, tabs,
// breaks, left-out runs, nested paragraphs, entities, CDATA, line ends,
// shared and inline strings, repeated cells and rows, properties.
TEST(ContentReader, ReadersGiveTheTextOfEachConstruct) {
  // In the word cases "Hello" and "world" come out joined, because a text of one blank between two
  // tags is dropped even with xml:space="preserve". A line end typed into the text becomes "\n",
  // while "&#13;&#10;" stays a carriage return and a line feed. Text boxes follow the paragraph
  // that holds them, innermost last, and the properties come before the body text.
  const TReaderFactory word = CreateOfficeXmlContentReader;
  const TReaderFactory openDocument = CreateOpenDocumentContentReader;
  // Leaves worksheet and sheetData open; each sheet that uses it closes both. The shared indexes 0
  // and 1 give "shared one" and "rich text", without the phonetic part, while 2, an empty string,
  // and 99, beyond the table, add neither text nor a tab. The second value of a cell, an empty row
  // and a second sheetData give nothing. The sheets come out as 1, 2, 10, by number and not by the
  // order of names or entries.
  const std::string sheetStart =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  // In the OpenDocument case a text:c of 3 gives three blanks and a missing one gives one. A cell
  // repeated three times in a row repeated twice gives two chunks, each starting "x\tx\tx". The
  // row repeated 1048000 times has only an empty cell and must give no chunk at all. The two
  // keywords are joined as "one; two" and come after the other properties, although the part has
  // them earlier.
  const std::vector<TReaderCase> cases = {
      {"word runs and entities", word,
       {{"word/document.xml",
         WordDocument("<w:p><w:r><w:t>Hello</w:t></w:r><w:r><w:t xml:space=\"preserve\"> </w:t></w:r>"
                      "<w:r><w:t xml:space=\"preserve\">world &amp; &lt;friends&gt; &#x263A;&#65;&quot;&apos;</w:t>"
                      "</w:r></w:p><w:p><w:r><w:t><![CDATA[cdata <raw> & ]]></w:t></w:r></w:p>"
                      "<w:p><w:r><w:t>line\r\nend\rlone &#13;&#10;kept</w:t></w:r></w:p><w:p/>"
                      "<w:p><w:r><w:t>t with <w:b>nested</w:b> element<!-- note --></w:t></w:r></w:p>"
                      "<w:p><w:r><w:t>unknown &nbsp; entity</w:t></w:r></w:p>")}},
       "¶Helloworld & <friends> ☺A\"'\n¶cdata <raw> & \n¶line\nend\nlone \r\nkept\n"
       "¶t with nested element\n¶unknown &nbsp; entity\n"},
      {"word tabs, breaks and left-out runs", word,
       {{"word/document.xml",
         WordDocument("<w:p><w:r><w:t>tab</w:t><w:tab/><w:t>bed</w:t><w:br/><w:t>line</w:t><w:cr/>"
                      "<w:noBreakHyphen/><w:delText>gone</w:delText><w:instrText>PAGE</w:instrText>"
                      "<w:fldSimple><w:r><w:t>field</w:t></w:r></w:fldSimple></w:r></w:p>")}},
       "¶tab\tbed\nline\n-field\n"},
      {"word text boxes after their paragraph", word,
       {{"word/document.xml",
         WordDocument("<w:p><w:r><w:t>outer</w:t><mc:AlternateContent><mc:Choice><w:drawing><w:txbxContent>"
                      "<w:p><w:r><w:t>inner box</w:t></w:r></w:p><w:p><w:r><w:t>second box</w:t><w:pict>"
                      "<w:txbxContent><w:p><w:r><w:t>innermost</w:t></w:r></w:p></w:txbxContent></w:pict>"
                      "</w:r></w:p></w:txbxContent></w:drawing></mc:Choice></mc:AlternateContent>"
                      "<w:t xml:space=\"preserve\"> after</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p><w:r>"
                      "<w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>")},
        {"word/footnotes.xml",
         "<w:footnotes " + std::string(kWordNamespaces) +
             "><w:footnote><w:p><w:r><w:t>a footnote</w:t></w:r></w:p></w:footnote></w:footnotes>"},
        {"docProps/core.xml",
         "<?xml version=\"1.0\"?><cp:coreProperties "
         "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>The <b>title</b></dc:title>"
         "<dc:creator>Ada</dc:creator><cp:category></cp:category></cp:coreProperties>"},
        {"docProps/app.xml", "<Properties><Company>Engines &amp; Co</Company><Company>Second</Company></Properties>"}},
       "[System.Title] The title\n[System.Author] Ada\n[System.Company] Engines & Co\n"
       "¶outer after\n¶inner box\n¶second box\n¶innermost\n¶cell\n¶a footnote\n"},
      {"spreadsheet cells", word,
       {{"xl/workbook.xml", "<workbook/>"},
        {"xl/sharedStrings.xml",
         "<sst><si><t>shared one</t></si><si><r><t>rich </t></r><r><t>text</t></r><rPh><t>phonetic</t></rPh></si>"
         "<si><t/></si></sst>"},
        {"xl/worksheets/sheet10.xml", sheetStart + "<row><c><v>last</v></c></row></sheetData></worksheet>"},
        {"xl/worksheets/sheet1.xml",
         sheetStart +
             "<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>inline</t></is></c><c><v>42</v><v>43</v>"
             "</c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c><c t=\"s\"><v>99</v></c><c/></row><row/>"
             "<row><c t=\"str\"><f>A1</f><v>formula</v></c></row></sheetData><sheetData><row><c><v>ignored</v>"
             "</c></row></sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml", sheetStart + "<row><c><v>second</v></c></row></sheetData></worksheet>"}},
       "¶shared one\tinline\t42\trich text\n¶formula\n¶second\n¶last\n"},
      {"presentation paragraphs", word,
       {{"ppt/presentation.xml", "<p:presentation xmlns:p=\"p\"/>"},
        {"ppt/slides/slide1.xml",
         "<p:sld xmlns:p=\"p\" xmlns:a=\"a\"><p:cSld><p:spTree><p:grpSp><p:sp><p:txBody><a:p><a:r><a:t>grouped"
         "</a:t></a:r><a:br/><a:fld><a:t>field</a:t><a:t>second t</a:t></a:fld><a:endParaRPr/></a:p>"
         "</p:txBody></p:sp></p:grpSp><a:tbl><a:tc><a:txBody><a:p><a:r><a:t>table cell</a:t></a:r></a:p>"
         "</a:txBody></a:tc></a:tbl></p:spTree></p:cSld></p:sld>"}},
       "¶grouped\nfield\n¶table cell\n"},
      {"opendocument paragraphs, tables and properties", openDocument,
       {{"content.xml",
         OpenDocumentContent(
             "<office:text><text:h>Heading</text:h><text:p>two<text:s text:c=\"3\"/>blanks<text:s/>one<text:tab/>tab"
             "<text:line-break/>break<text:span> span</text:span><text:note><text:note-body><text:p>hidden"
             "</text:p></text:note-body></text:note></text:p><text:list><text:list-item><text:p>listed</text:p>"
             "</text:list-item></text:list><text:p>outer <text:p>nested</text:p></text:p>"
             "<table:table><table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
             "table:number-columns-repeated=\"3\"><text:p>x</text:p></table:table-cell><table:covered-table-cell>"
             "<text:p>covered</text:p></table:covered-table-cell><table:table-cell/><table:table-cell>"
             "<text:p></text:p><text:p>first</text:p><text:p>second</text:p></table:table-cell></table:table-row>"
             "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell/></table:table-row>"
             "</table:table></office:text>")},
        {"meta.xml",
         "<office:document-meta " + std::string(kOpenDocumentNamespaces) +
             "><office:meta><dc:title>Title</dc:title><meta:keyword>one</meta:keyword><meta:keyword/>"
             "<meta:keyword>two</meta:keyword><meta:initial-creator>Ada</meta:initial-creator>"
             "<dc:creator>Bob</dc:creator><dc:description>About</dc:description></office:meta>"
             "</office:document-meta>"}},
       "[System.Title] Title\n[System.Author] Ada\n[System.Document.LastAuthor] Bob\n[System.Comment] About\n"
       "[System.Keywords] one; two\n¶Heading\n¶two   blanks one\ttab\nbreak span\n¶listed\n¶outer nested\n"
       "¶x\tx\tx\tcovered\tfirst\nsecond\n¶x\tx\tx\tcovered\tfirst\nsecond\n"},
      {"word part in UTF-16", word, {{"word/document.xml", Utf16Le(u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                                                 u"<w:document><w:body><w:p><w:r><w:t>Gr\u00FC\u00DFe "
                                                                 u"\U0001F600 &#xE9;</w:t></w:r></w:p></w:body>"
                                                                 u"</w:document>")}},
       "¶Grüße 😀 é\n"},
      {"mismatched end tag", word, {{"word/document.xml", WordDocument("<w:p><w:r><w:t>a</w:r></w:t></w:p>")}},
       nullptr},
      {"unclosed element", word, {{"word/document.xml", "<w:document><w:body><w:p>"}}, nullptr},
      {"no element", openDocument, {{"content.xml", "<?xml version=\"1.0\"?>"}}, nullptr},
  };
  const qel::testing::TTemporaryFolder folder;
  for (const TReaderCase& c : cases) {
    const std::string path = WritePackage(folder, std::string(c.Label) + ".zip", c.Parts);
    try {
      // Opening is inside the try as well, since a case with nullptr is met whether the factory or
      // a later NextChunk raises.
      const std::unique_ptr<IContentReader> reader = c.Create(path);
      const std::string chunks = ChunksOf(*reader);
      if (c.Chunks == nullptr)
        ADD_FAILURE() << c.Label << ": no error, chunks:\n" << chunks;
      else
        EXPECT_EQ(chunks, c.Chunks) << c.Label;
    } catch (const Exception& error) {
      // For a case with expected chunks an error is a failure, but not one that ends the test: it
      // is recorded under the label and the remaining cases still run.
      if (c.Chunks != nullptr) ADD_FAILURE() << c.Label << ": " << error.Message();
    }
  }
}

// The element nested that often around the inner XML.
std::string Nested(const std::string& element, std::size_t depth, const std::string& inner) {
  std::string xml;
  // One level takes the name twice and five more characters, "<", ">", "<", "/" and ">". For "w:r"
  // that is 11 bytes, so a depth of 100000 needs about 1.1 MB, reserved at once.
  xml.reserve(depth * (2 * element.size() + 5) + inner.size());
  for (std::size_t i = 0; i < depth; ++i) xml += "<" + element + ">";
  xml += inner;
  for (std::size_t i = 0; i < depth; ++i) xml += "</" + element + ">";
  return xml;
}

// A part nested a hundred thousand elements deep is read like any other: no
// recursion per level of the XML.
TEST(ContentReader, DeeplyNestedPartsAreReadWithoutRecursion) {
  // Deep enough that a reader using a stack frame per level would be likely to run out of stack.
  constexpr std::size_t kDepth = 100000;
  const TReaderFactory word = CreateOfficeXmlContentReader;
  const std::string deepRun = Nested("w:r", kDepth, "<w:t>deep run</w:t>");
  // Paragraphs inside the run text of paragraphs: each one's text is all
  // text below it.
  std::string paragraphsInText;
  // Filled in the same loop as the XML, so that there is one expected chunk for each paragraph.
  std::string paragraphsInTextChunks;
  // Each round opens three elements, so 25000 rounds nest 75000 deep. The single "y" at the bottom
  // lies below all the paragraphs, and each of them is expected to give it as its own text.
  for (std::size_t i = 0; i < kDepth / 4; ++i) {
    paragraphsInText += "<w:p><w:r><w:t>";
    paragraphsInTextChunks += "¶y\n";
  }
  paragraphsInText += "y";
  for (std::size_t i = 0; i < kDepth / 4; ++i) paragraphsInText += "</w:t></w:r></w:p>";
  // The expected chunks are a std::string here because one of them is put together at run time. In
  // the nested paragraphs case, paragraphs placed directly in each other give the single chunk
  // "x", whereas those inside a w:t give one chunk each.
  const struct {
    const char* Label;
    TReaderFactory Create;
    TParts Parts;
    std::string Chunks;
  } cases[] = {
      {"word, around a paragraph", word,
       {{"word/document.xml", WordDocument(Nested("w:sdt", kDepth, "<w:p><w:r><w:t>deep</w:t></w:r></w:p>"))}},
       "¶deep\n"},
      {"word, inside a paragraph", word, {{"word/document.xml", WordDocument("<w:p>" + deepRun + "</w:p>")}},
       "¶deep run\n"},
      {"word, nested paragraphs", word,
       {{"word/document.xml", WordDocument(Nested("w:p", kDepth, "<w:r><w:t>x</w:t></w:r>") + paragraphsInText)}},
       "¶x\n" + paragraphsInTextChunks},
      {"word properties", word,
       {{"word/document.xml", WordDocument("")},
        {"docProps/core.xml", "<cp:coreProperties><dc:title>" + Nested("b", kDepth, "deep title") +
                                  "</dc:title></cp:coreProperties>"}},
       "[System.Title] deep title\n"},
      {"shared strings", word,
       {{"xl/workbook.xml", "<workbook/>"},
        {"xl/sharedStrings.xml", "<sst><si>" + Nested("r", kDepth, "<t>deep cell</t>") + "</si></sst>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row><c t=\"s\"><v>0</v></c></row></sheetData></worksheet>"}},
       "¶deep cell\n"},
      {"slide", word,
       {{"ppt/presentation.xml", "<presentation/>"},
        {"ppt/slides/slide1.xml", "<p:sld>" + Nested("p:grpSp", kDepth, "<a:p><a:r><a:t>deep slide</a:t></a:r></a:p>") +
                                      "</p:sld>"}},
       "¶deep slide\n"},
      {"opendocument", CreateOpenDocumentContentReader,
       {{"content.xml",
         OpenDocumentContent(Nested("text:section", kDepth, "<text:p>deep <text:span>" +
                                                                Nested("text:span", kDepth, "text") +
                                                                "</text:span></text:p>"))}},
       "¶deep text\n"},
  };
  const qel::testing::TTemporaryFolder folder;
  for (const auto& c : cases) {
    // There is no try around this: an error from a reader leaves the loop and fails the test.
    const std::string path = WritePackage(folder, std::string(c.Label) + ".zip", c.Parts);
    const std::unique_ptr<IContentReader> reader = c.Create(path);
    // Compared as a plain condition so that a failure prints the label, not strings with thousands
    // of lines.
    EXPECT_TRUE(ChunksOf(*reader) == c.Chunks) << c.Label;
  }
}

// A deflated part of the text in one paragraph, with the sizes it declares.
std::string WriteParagraphDocument(const qel::testing::TTemporaryFolder& folder, const std::string& name,
                                   std::string_view text, std::uint64_t declaredSize = 0) {
  // The XML around the text belongs to the part too, so the part is somewhat larger than the text
  // passed in.
  const std::string xml = WordDocument("<w:p><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>");
  TRawZipEntry entry;
  entry.Name = "word/document.xml";
  entry.Method = zipformat::kMethodDeflated;
  entry.Data = testing::ZipTestDeflate(xml);
  // A declared size of 0 stands for the true one; any other value goes into the entry as given,
  // however much the data inflates to. The checksum is that of the full XML in either case.
  entry.Size = declaredSize != 0 ? declaredSize : xml.size();
  entry.Crc = testing::ZipTestCrc(xml);
  return folder.WriteFile(name, BuildRawZip({entry}));
}

// Both members can be filled at once: chunks read before a failure are kept next to its message.
struct TReadOutcome {
  std::vector<TContentChunk> Chunks;
  std::string Error;  // empty when the reader ended without one
};

TReadOutcome ReadDocument(const std::string& path) {
  // Declared outside the try so that the chunks gathered so far outlive the error.
  TReadOutcome outcome;
  try {
    const std::unique_ptr<IContentReader> reader = CreateOfficeXmlContentReader(path);
    while (std::optional<TContentChunk> chunk = reader->NextChunk()) outcome.Chunks.push_back(std::move(*chunk));
  } catch (const Exception& error) {
    outcome.Error = error.Message();
  }
  return outcome;
}

// A long paragraph comes in chunks of bounded size that join to its text:
// references, line ends and characters are never cut between two of them.
TEST(ContentReader, ALongParagraphComesInBoundedChunksThatJoinToItsText) {
  std::string raw;
  std::string expected;
  // The text ends past three full chunks. As a chunk holds at most kMaxContentChunkText bytes, it
  // takes four or more, which the assertion on the count relies on.
  while (expected.size() < 3 * kMaxContentChunkText + 12345) {
    // Each round has what a cut could damage: characters of two and three bytes, two references, a
    // "\r\n" in plain text and another in a CDATA section. It adds 19 bytes to the expected text.
    // The literal is broken after \x9F because the "e" would otherwise be read as one more
    // hexadecimal digit.
    raw += "Gr\xC3\xBC\xC3\x9F" "e &amp; &#x263A;\r\n<![CDATA[<b>\r\n]]>.";
    expected += "Gr\xC3\xBC\xC3\x9F" "e & \xE2\x98\xBA\n<b>\n.";
  }
  const qel::testing::TTemporaryFolder folder;
  const TReadOutcome outcome = ReadDocument(WriteParagraphDocument(folder, "long.docx", raw));
  EXPECT_EQ(outcome.Error, "");
  ASSERT_GT(outcome.Chunks.size(), 3u);
  std::string joined;
  for (std::size_t i = 0; i < outcome.Chunks.size(); ++i) {
    const TContentChunk& chunk = outcome.Chunks[i];
    EXPECT_LE(chunk.Text.size(), kMaxContentChunkText);
    // Only the first chunk opens the paragraph; the later ones must say that they continue it, or
    // a consumer would see several paragraphs.
    EXPECT_EQ(chunk.Break, i == 0 ? TContentChunkBreak::cbEndOfParagraph : TContentChunkBreak::cbNone) << i;
    joined += chunk.Text;
  }
  // Catches what the checks on single chunks can't: bytes lost, doubled or decoded wrongly at a
  // seam. The strings are left out of the message because of their length.
  EXPECT_TRUE(joined == expected) << "the joined text differs";
}

// A small document whose part inflates to far more text than any document
// holds is read only up to the bound, in small chunks, and then refused; a
// part that inflates beyond the size it declares stops at that size.
TEST(ContentReader, PartsThatInflateTooFarAreRefusedAtTheBound) {
  const qel::testing::TTemporaryFolder folder;
  // The text alone exceeds the bound by 1 MiB, so the limit is passed whatever the markup adds.
  const std::string bomb =
      WriteParagraphDocument(folder, "bomb.docx", std::string(kMaxContentPartSize + (1 << 20), 'a'));
  // Makes sure that the package really is small: with the 64 MiB named in the error below, it must
  // stay under 256 KiB. Deflate manages that easily with one repeated letter.
  EXPECT_LT(std::filesystem::file_size(bomb), kMaxContentPartSize / 256);
  // Here 8 MiB of text stand behind a declared size of 1000 bytes, far below the general bound, so
  // it must be the declared size that stops the reading.
  const std::string lying =
      WriteParagraphDocument(folder, "lying.docx", std::string(8 << 20, 'b'), /*declaredSize=*/1000);
  // MostText is the bound on the part as a whole. The markup before the text counts towards it, so
  // the text handed out stays at or below it.
  const struct {
    std::string Path;
    std::uint64_t MostText;
    std::string Error;
  } cases[] = {
      {bomb, kMaxContentPartSize, "word/document.xml: the part inflates to more than 64 MiB"},
      {lying, 1000, "word/document.xml: more data than the entry's size"},
  };
  for (const auto& c : cases) {
    // ReadDocument returns instead of raising, which lets the chunks that came before the refusal
    // be measured.
    const TReadOutcome outcome = ReadDocument(c.Path);
    // The full message is compared, so a part refused for the wrong reason, such as its missing
    // end tags, does not pass.
    EXPECT_EQ(outcome.Error, c.Error) << c.Path;
    std::uint64_t text = 0;
    for (const TContentChunk& chunk : outcome.Chunks) {
      // Checked for the refused parts too: the bound on a chunk must hold up to the moment of the
      // error, not just in documents that read to their end.
      EXPECT_LE(chunk.Text.size(), kMaxContentChunkText) << c.Path;
      text += chunk.Text.size();
    }
    // Without this a reader could inflate the entire part first and still report the right error.
    EXPECT_LE(text, c.MostText) << c.Path;
  }
}

}  // namespace
}  // namespace qel
