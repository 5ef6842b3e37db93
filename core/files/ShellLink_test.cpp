/*
 * Builds shell links byte by byte in memory and checks what the parser makes of them: whole, cut
 * short, with wrong sizes and with random damage. Small helpers supply the parts that SampleLink
 * joins into one valid link, and the truncation, bad-size and damage tests start from that link,
 * so a change to its layout moves the offsets some of them write to. The desktop entry tests look
 * for the written lines and then read the target back, which holds writer and reader to each
 * other.
 */
#include "core/files/ShellLink.h"

#include <gtest/gtest.h>

#include "core/files/FilesTesting.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

using testing::Put16;
using testing::Put32;

// LinkInfo strings end at a zero unit, while StringData strings have a count in front and no
// terminator; hence the flag.
void PutUtf16(std::string& bytes, std::string_view text, bool terminate) {
  for (const char16_t unit : Utf8ToUtf16(text)) Put16(bytes, unit);
  if (terminate) Put16(bytes, 0);
}

// The fields add up to 4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 2 + 10 = 76 bytes, the 0x4C written
// first. The flags therefore start at 0x14 and the first part after the header at 0x4C, positions
// that RefusesOtherDataAndBadSizes writes to directly.
std::string Header(std::uint32_t flags) {
  std::string bytes;
  Put32(bytes, 0x4C);
  const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  bytes.append(reinterpret_cast<const char*>(clsid), 16);
  Put32(bytes, flags);
  Put32(bytes, 0x20);           // attributes
  bytes.append(24, '\0');       // three times
  Put32(bytes, 0);              // size
  Put32(bytes, 0);              // icon index
  Put32(bytes, 1);              // show command
  Put16(bytes, 0);              // hot key
  bytes.append(10, '\0');       // reserved
  return bytes;
}

// LinkInfo with a local base path (ANSI and Unicode) and a suffix.
std::string LinkInfo(std::string_view basePath, std::string_view suffix) {
  std::string strings;
  // Nine 32-bit fields, 36 bytes. The two Unicode offsets are the last of them, and a header of at
  // least this size is what announces them.
  const std::size_t headerSize = 0x24;
  // Volume ID (minimal).
  const std::size_t volumeOffset = headerSize;
  std::string volume;
  // Four 32-bit fields and an empty label of one zero byte: 17 bytes, with the label at offset
  // 0x10.
  Put32(volume, 0x11);
  Put32(volume, 3);
  Put32(volume, 0);
  Put32(volume, 0x10);
  volume += '\0';
  // Each offset counts from the start of LinkInfo and is the previous offset plus the previous
  // part. For SampleLink: base 36 + 17 = 53, suffix 53 + 9 = 62, Unicode base 62 + 10 = 72,
  // Unicode suffix 72 + 18 = 90, total 108.
  const std::size_t baseOffset = volumeOffset + volume.size();
  std::string base(basePath);
  base += '\0';
  const std::size_t suffixOffset = baseOffset + base.size();
  // The 8-bit form gets the UTF-8 bytes unchanged. Read as Windows-1252 they would give other
  // letters, so a test with an umlaut shows which form the parser took.
  std::string suffixAnsi(suffix);
  suffixAnsi += '\0';
  const std::size_t baseUnicodeOffset = suffixOffset + suffixAnsi.size();
  std::string baseUnicode;
  PutUtf16(baseUnicode, basePath, true);
  const std::size_t suffixUnicodeOffset = baseUnicodeOffset + baseUnicode.size();
  std::string suffixUnicode;
  PutUtf16(suffixUnicode, suffix, true);
  const std::size_t total = suffixUnicodeOffset + suffixUnicode.size();
  std::string info;
  Put32(info, static_cast<std::uint32_t>(total));
  Put32(info, headerSize);
  Put32(info, 1);  // VolumeIDAndLocalBasePath
  Put32(info, static_cast<std::uint32_t>(volumeOffset));
  Put32(info, static_cast<std::uint32_t>(baseOffset));
  // Offset 0: there is no network part, in line with the flags above.
  Put32(info, 0);
  Put32(info, static_cast<std::uint32_t>(suffixOffset));
  Put32(info, static_cast<std::uint32_t>(baseUnicodeOffset));
  Put32(info, static_cast<std::uint32_t>(suffixUnicodeOffset));
  // The parts must be joined in the order in which the offsets were worked out.
  return info + volume + base + suffixAnsi + baseUnicode + suffixUnicode;
}

std::string SampleLink() {
  // HasLinkTargetIDList | HasLinkInfo | HasName | HasArguments | IsUnicode
  std::string bytes = Header(0x1 | 0x2 | 0x4 | 0x20 | 0x80);
  Put16(bytes, 4);
  // The explicit length keeps the zero bytes, at which a plain C string would end. The size before
  // it leaves out its own two bytes.
  bytes += std::string("\x02\x00\x00\x00", 4);  // an ID list of 4 bytes
  bytes += LinkInfo("C:\\Data\\", "K\xC3\xA4se.txt");
  // StringData counts UTF-16 units, not bytes: 4 for "Note", which takes 8 bytes. Name has to come
  // before the arguments.
  Put16(bytes, 4);
  PutUtf16(bytes, "Note", false);
  Put16(bytes, 3);
  PutUtf16(bytes, "-x ", false);
  Put32(bytes, 0);  // terminal block
  return bytes;
}

TEST(ShellLinkTest, ReadsTargetAndStrings) {
  const std::string bytes = SampleLink();
  ASSERT_TRUE(IsShellLinkData(bytes));
  const auto link = ParseShellLink(bytes);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->LocalBasePath, "C:\\Data\\");
  EXPECT_EQ(link->CommonPathSuffix, "K\xC3\xA4se.txt");
  EXPECT_EQ(link->Target(), "C:\\Data\\K\xC3\xA4se.txt");
  EXPECT_EQ(link->Name, "Note");
  EXPECT_EQ(link->Arguments, "-x ");
  EXPECT_EQ(link->ShowCommand, 1u);
}

TEST(ShellLinkTest, EveryTruncationIsRefusedOrReadSafely) {
  const std::string bytes = SampleLink();
  // The sample has 212 bytes, so the loop tries 0 to 207. At 208 just the four bytes of the
  // terminal block are gone, and that link is accepted below.
  for (std::size_t size = 0; size + 4 < bytes.size(); ++size) {
    const auto link = ParseShellLink(bytes.substr(0, size));
    // Cut inside the structure: no answer (the terminal block may be missing).
    EXPECT_FALSE(link) << size;
  }
  EXPECT_TRUE(ParseShellLink(bytes.substr(0, bytes.size() - 4)));
}

TEST(ShellLinkTest, RefusesOtherDataAndBadSizes) {
  EXPECT_FALSE(IsShellLinkData("not a link"));
  std::string bytes = SampleLink();
  bytes[0x14 + 1] = 0;  // flags kept, but the ID list size now huge
  // The ID list size becomes 0xFFFF, 65535 bytes in a link of 212.
  bytes[0x4C] = static_cast<char>(0xFF);
  bytes[0x4D] = static_cast<char>(0xFF);
  EXPECT_FALSE(ParseShellLink(bytes));
  std::string badInfo = SampleLink();
  // LinkInfoSize beyond the data.
  const std::size_t infoStart = 0x4C + 2 + 4;
  // The highest byte of the little-endian size: 108 (0x6C) becomes 0x7F00006C.
  badInfo[infoStart + 3] = 0x7F;
  EXPECT_FALSE(ParseShellLink(badInfo));
}

TEST(ShellLinkTest, NetworkAndEnvironmentTargets) {
  TShellLinkInfo info;
  info.NetName = "\\\\srv\\share";
  info.CommonPathSuffix = "x.txt";
  EXPECT_EQ(info.Target(), "\\\\srv\\share\\x.txt");
  TShellLinkInfo environment;
  environment.EnvironmentTarget = "%windir%\\notepad.exe";
  EXPECT_EQ(environment.Target(), "%windir%\\notepad.exe");

  std::string bytes = Header(0x80);
  // The block size counts itself: 4 + 4 signature + 260 for the 8-bit text + 520 for 260 UTF-16
  // units = 788 = 0x314.
  Put32(bytes, 0x314);
  Put32(bytes, 0xA0000001);
  std::string ansi = "%windir%\\a.exe";
  ansi.resize(260, '\0');
  bytes += ansi;
  std::string unicode;
  // A different program name than in the 8-bit field, so the result tells that the Unicode text
  // wins.
  PutUtf16(unicode, "%windir%\\b.exe", true);
  unicode.resize(520, '\0');
  bytes += unicode;
  Put32(bytes, 0);
  const auto link = ParseShellLink(bytes);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->Target(), "%windir%\\b.exe");
}

TEST(DesktopEntryTest, LinksAndApplications) {
  TDesktopEntryLink link;
  link.Name = "Report";
  link.Target = "/data/K\xC3\xA4se 100%.txt";
  link.Description = "Line\nbreak";
  const std::string text = MakeDesktopEntry(link);
  EXPECT_NE(text.find("Type=Link\n"), std::string::npos);
  // The percent sign of the name must itself be encoded as %25, or reading the URL back would take
  // it for the start of an escape.
  EXPECT_NE(text.find("URL=file:///data/K%C3%A4se%20100%25.txt\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Comment=Line\\nbreak\n"), std::string::npos);
  EXPECT_EQ(ParseDesktopEntryTarget(text), link.Target);

  TDesktopEntryLink app;
  app.Name = "Run";
  app.Target = "/opt/my tool/run";
  app.Arguments = "--fast 50%";
  app.WorkingDir = "/home/u";
  const std::string appText = MakeDesktopEntry(app);
  EXPECT_NE(appText.find("Type=Application\n"), std::string::npos);
  // Exec uses "%" for field codes, so a literal one is doubled; the quotes keep the path with its
  // space one argument.
  EXPECT_NE(appText.find("Exec=\"/opt/my tool/run\" --fast 50%%\n"), std::string::npos) << appText;
  EXPECT_NE(appText.find("Path=/home/u\n"), std::string::npos);
  EXPECT_EQ(ParseDesktopEntryTarget(appText), app.Target);

  const std::string elevated = DesktopEntryRunAsAdministrator(appText);
  EXPECT_NE(elevated.find("Exec=pkexec \"/opt/my tool/run\" --fast 50%%\n"), std::string::npos) << elevated;
  // A second run must not put another pkexec in front, and a link entry has no Exec line to
  // change.
  EXPECT_EQ(DesktopEntryRunAsAdministrator(elevated), elevated);
  EXPECT_EQ(DesktopEntryRunAsAdministrator(text), text);
  EXPECT_EQ(ParseDesktopEntryTarget("[Other]\nType=Link\nURL=file:///x\n"), "");
}

TEST(DesktopEntryTest, FileUrls) {
  EXPECT_EQ(PathToFileUrl("/a b/c#d"), "file:///a%20b/c%23d");
  EXPECT_EQ(FileUrlToPath("file:///a%20b/c%23d"), "/a b/c#d");
  EXPECT_EQ(FileUrlToPath("FILE://localhost/x"), "/x");
  EXPECT_EQ(FileUrlToPath("file://otherhost/x"), "");
  EXPECT_EQ(FileUrlToPath("https://x/y"), "");
  // An escape cut short is kept as plain text instead of making the whole URL invalid.
  EXPECT_EQ(FileUrlToPath("file:///bad%2"), "/bad%2");
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// Outside input: random damage to a valid link never reads out of bounds
// (the sanitizers watch) and never throws.
TEST(ShellLinkTest, DamagedLinksAreReadSafely) {
  const std::string good = SampleLink();
  std::uint32_t randomState = 12345;
  const auto next = [&] {
    // Unsigned arithmetic wraps around by definition, and the fixed start value makes a failing
    // round repeatable. The shift drops the low bits, which change with short periods in such a
    // generator.
    randomState = randomState * 1103515245 + 12345;
    return randomState >> 8;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = good;
    const int changes = 1 + static_cast<int>(next() % 8);
    for (int i = 0; i < changes; ++i) bytes[next() % bytes.size()] = static_cast<char>(next() & 0xFF);
    // About every fourth round also cuts the link to 0 to 211 bytes, so damage and truncation
    // meet.
    if (next() % 4 == 0) bytes.resize(next() % bytes.size());
    EXPECT_NO_THROW({
      const auto link = ParseShellLink(bytes);
      if (link) (void)link->Target();
    });
  }
}

}  // namespace
}  // namespace qel
