/*
 * Checks the conversions between clipboard data and the program's values: named formats to MIME
 * content, drop effects to bytes, and uri-lists or plain text to paths. They take and return plain
 * values, so no clipboard or fixture is set up and the tests depend on no order. Where one
 * conversion feeds another, a test chains the two, as when the cut text built for file managers is
 * read back as paths.
 */
#include "ui/kit/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace qel {
namespace {

using Paths = std::vector<std::string>;

TEST(ClipboardFormats, NamedFormatsBecomeOneContentOfMimeTypes) {
  // Five entries leave three: the two "CF_Text" entries share text/plain, where "c" wins, and the
  // rich text name has no type here.
  const TClipboardContent content = ClipboardContentFromFormats({{"CF_Text", "a\tb"},
                                                                 {"CSV", "a;b"},
                                                                 {"Rich Text Format", "{\\rtf1}"},
                                                                 {"HTML Format", "<b>a</b>"},
                                                                 {"CF_Text", "c"}});
  // Unknown names store nothing; a later entry of a type replaces the earlier.
  const TClipboardContent expected = {{"text/plain", "c"}, {"text/csv", "a;b"}, {"text/html", "<b>a</b>"}};
  EXPECT_EQ(content, expected);
}

TEST(ClipboardFormats, TheWindowsHeaderOfHtmlIsDroppedOtherTextKept) {
  // The markup begins at byte 130 of this text while StartHTML says 105, so cutting at the stated
  // offset would leave the tail of the SourceURL line in front of "<html>".
  const std::string windows =
      "Version:0.9\r\nStartHTML:00000105\r\nEndHTML:00000180\r\nStartFragment:00000141\r\n"
      "EndFragment:00000144\r\nSourceURL:https://example.org/a\r\n<html><body><!--StartFragment-->x"
      "<!--EndFragment--></body></html>";
  const struct {
    std::string Html;
    std::string Expected;
  } cases[] = {
      {windows, "<html><body><!--StartFragment-->x<!--EndFragment--></body></html>"},
      {"Version:1.0\nStartHTML:-1\n<p>x</p>", "<p>x</p>"},
      // No offsets: only a text that begins with "Version:".
      {"Version:2\n<p>x</p>", "Version:2\n<p>x</p>"},
      {"<p>Version:0.9</p>", "<p>Version:0.9</p>"},
      {"", ""},
      // A header without markup after it leaves nothing.
      {"Version:0.9\nStartHTML:0", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripClipboardHtmlHeader(c.Html), c.Expected) << c.Html;
  // Building the content strips the header by itself, so callers pass the Windows form unchanged.
  // The dereference relies on the entry being found.
  EXPECT_EQ(*FindClipboardFormat(ClipboardContentFromFormats({{"HTML Format", windows}}), "text/html"),
            cases[0].Expected);
}

TEST(ClipboardFormats, DropEffectsAreFourBytesLittleEndian) {
  // The explicit length keeps the zero bytes; a plain literal would end after the first byte.
  EXPECT_EQ(EncodeClipboardDropEffect(DROPEFFECT_MOVE), std::string("\x02\0\0\0", 4));
  // The low byte comes first, 0x05 + 0x01 * 256 = 0x105, and the fifth byte is ignored.
  EXPECT_EQ(DecodeClipboardDropEffect(std::string("\x05\x01\0\0\xff", 5)), 0x105u);
  // All four bytes here are 0x80 or above, so widening a signed char without masking would spoil
  // the value.
  EXPECT_EQ(DecodeClipboardDropEffect(EncodeClipboardDropEffect(0xDEADBEEF)), 0xDEADBEEFu);
  // Too short to hold a value: none, and nothing is read past the end.
  EXPECT_EQ(DecodeClipboardDropEffect(std::string("\x02\0\0", 3)), std::nullopt);
  EXPECT_EQ(DecodeClipboardDropEffect(""), std::nullopt);
}

TEST(ClipboardFormats, FileManagersGetCutOrCopyAndTheUris) {
  const std::string uris = "file:///data/a%20b\r\n# a comment\r\nfile:///data/c\r\n";
  // The effect's word comes first, then one URI per line joined by a bare line feed: the comment
  // line, the carriage returns and the final line end are gone.
  EXPECT_EQ(GnomeCopiedFilesText(TQelDropEffect::deMove, uris), "cut\nfile:///data/a%20b\nfile:///data/c");
  EXPECT_EQ(GnomeCopiedFilesText(TQelDropEffect::deCopy, uris), "copy\nfile:///data/a%20b\nfile:///data/c");
  // Without URIs the word stands alone, with no line feed after it.
  EXPECT_EQ(GnomeCopiedFilesText(TQelDropEffect::deDefault, ""), "copy");
  EXPECT_EQ(GnomeCopiedFilesEffect("cut\nfile:///a"), TQelDropEffect::deMove);
  EXPECT_EQ(GnomeCopiedFilesEffect("copy\r\nfile:///a"), TQelDropEffect::deCopy);
  // The first line must match exactly, in lower case; anything else gives no effect rather than a
  // default.
  EXPECT_EQ(GnomeCopiedFilesEffect("Cut\nfile:///a"), std::nullopt);
  EXPECT_EQ(GnomeCopiedFilesEffect("file:///a"), std::nullopt);
  // The leading "cut" line is no file URI and drops out, so the same reader serves both list
  // formats.
  EXPECT_EQ(ClipboardLocalPaths(GnomeCopiedFilesText(TQelDropEffect::deMove, uris)), (Paths{"/data/a b", "/data/c"}));
}

TEST(ClipboardFormats, OnlyLocalFileUrisNamePaths) {
  // Three of the nine lines survive. An empty host and "localhost" count as local; a broken escape
  // or an encoded NUL drops its whole line. Lines are split before escapes are decoded, so %0A
  // ends up inside one path instead of starting another.
  const std::string uris =
      "file:///data/one\r\n"
      "file://localhost/data/two\r\n"
      "file://server/share/three\r\n"
      "https://example.org/four\r\n"
      "smb://server/share/five\r\n"
      "javascript:alert(1)\r\n"
      "file:///data/bad%zz\r\n"
      "file:///data/nul%00byte\r\n"
      "file:///data/%C3%A4%0Aline\r\n";
  EXPECT_EQ(ClipboardLocalPaths(uris), (Paths{"/data/one", "/data/two", "/data/\xC3\xA4\nline"}));
}

TEST(ClipboardFormats, TextLinesAndTabSeparatedFieldsThatArePaths) {
  const struct {
    std::string Text;
    Paths Expected;
  } cases[] = {
      {"/data/a\t/data/b\t/srv/c", {"/data/a", "/data/b", "/srv/c"}},
      {"/data/a\r\n/data/b\n/data/c\r/data/d", {"/data/a", "/data/b", "/data/c", "/data/d"}},
      // Plain words and relative paths are no paths.
      {"just some words\nrelative/path\n\n\t\t", {}},
      {"name\t/data/x\t12 KB", {"/data/x"}},
      // A rooted path with characters no path may contain is taken as it stands.
      {"/data/a|b?\"c\"", {"/data/a|b?\"c\""}},
      {"/data/with  blanks / inside ", {"/data/with  blanks / inside "}},
      {"C:\\Windows\\notepad.exe", {}},
      {"", {}},
  };
  // Tab, CR, LF and CRLF all separate candidates, and a candidate counts when it is rooted with
  // "/". Blanks within and after it belong to the path.
  for (const auto& c : cases) EXPECT_EQ(ClipboardFileNamesFromText(c.Text), c.Expected) << c.Text;
}

TEST(ClipboardFormats, HostileTextIsOnlyData) {
  // Ten megabytes of arbitrary bytes: invalid UTF-8, NUL bytes, tabs, line
  // ends, slashes and escapes, as text and as a uri-list.
  std::mt19937 random(42);
  // The length of 15 keeps the NUL in the alphabet and the characters after it. The fixed seed
  // above makes each run use the same bytes.
  const std::string alphabet("/\t\n\r\0\x7f\x80\xff\xc3 a|*%0", 15);
  const std::string prefixes[] = {"file:///", "file://localhost/", "file://host/", "http://", "file:"};
  std::string block;
  // Each round adds a prefix of 5 to 17 bytes and 40 random ones, so the block ends just past a
  // million bytes.
  while (block.size() < 1'000'000) {
    block += prefixes[random() % 5];
    for (int i = 0; i < 40; ++i) block += alphabet[random() % alphabet.size()];
  }
  std::string text;
  for (int i = 0; i < 10; ++i) text += block;
  const auto start = std::chrono::steady_clock::now();
  const Paths paths = ClipboardFileNamesFromText(text);
  const Paths fromUris = ClipboardLocalPaths(text);
  // The limit covers both calls together.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  // An empty result would let the loop below pass without checking a single path.
  EXPECT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    // Leading blanks stay in the path, so the slash is looked for at the first character that is
    // not a blank.
    ASSERT_EQ(path[path.find_first_not_of(' ')], '/');
    ASSERT_EQ(path.find_first_of("\r\n\t"), std::string::npos);
  }
  EXPECT_FALSE(fromUris.empty());
  for (const std::string& path : fromUris) {
    // Line ends are not ruled out here as they are above, since a URI may carry them as escapes.
    ASSERT_EQ(path.front(), '/');
    ASSERT_EQ(path.find('\0'), std::string::npos);
  }
  // One line of ten megabytes is one candidate.
  EXPECT_EQ(ClipboardFileNamesFromText("/" + std::string(10'000'000, 'x')).size(), 1u);
}

}  // namespace
}  // namespace qel
