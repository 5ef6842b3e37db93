#include "core/files/ReparseData.h"

#include <gtest/gtest.h>

#include "core/files/File.h"
#include "core/files/FilesTesting.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

using testing::Put16;
using testing::Put32;

std::string Utf16(std::string_view text) {
  std::string bytes;
  for (const char16_t unit : Utf8ToUtf16(text)) Put16(bytes, unit);
  return bytes;
}

// A reparse buffer with the link layout: names placed in the buffer in the
// order given by printFirst.
std::string LinkBuffer(std::uint32_t tag, std::string_view substitute, std::string_view print, bool printFirst = false) {
  const std::string sub = Utf16(substitute);
  const std::string prn = Utf16(print);
  const bool symbolic = tag == IO_REPARSE_TAG_SYMLINK;
  std::string body;
  const std::size_t subOffset = printFirst ? prn.size() : 0;
  const std::size_t prnOffset = printFirst ? 0 : sub.size();
  Put16(body, static_cast<std::uint16_t>(subOffset));
  Put16(body, static_cast<std::uint16_t>(sub.size()));
  Put16(body, static_cast<std::uint16_t>(prnOffset));
  Put16(body, static_cast<std::uint16_t>(prn.size()));
  if (symbolic) Put32(body, 0);
  body += printFirst ? prn + sub : sub + prn;
  std::string bytes;
  Put32(bytes, tag);
  Put16(bytes, static_cast<std::uint16_t>(body.size()));
  Put16(bytes, 0);
  return bytes + body;
}

TEST(ReparseDataTest, SymbolicLinkAndMountPoint) {
  auto data = ParseReparseData(LinkBuffer(IO_REPARSE_TAG_SYMLINK, "\\??\\C:\\Data", "C:\\Data"));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Tag, IO_REPARSE_TAG_SYMLINK);
  EXPECT_TRUE(data->HasNames);
  EXPECT_EQ(data->SubstituteName, "\\??\\C:\\Data");
  EXPECT_EQ(data->PrintName, "C:\\Data");
  EXPECT_EQ(CleanReparseTarget(ReparseTargetOf(*data)), "C:\\Data");

  data = ParseReparseData(LinkBuffer(IO_REPARSE_TAG_MOUNT_POINT, "\\??\\Volume{x}\\", ""));
  ASSERT_TRUE(data);
  EXPECT_EQ(ReparseTargetOf(*data), "\\??\\Volume{x}\\");
}

TEST(ReparseDataTest, SubstituteNameIsReadAtItsOffset) {
  const auto data = ParseReparseData(LinkBuffer(IO_REPARSE_TAG_SYMLINK, "\\??\\D:\\Target", "Shown", true));
  ASSERT_TRUE(data);
  EXPECT_EQ(ReparseTargetOf(*data), "\\??\\D:\\Target");
  EXPECT_EQ(data->PrintName, "Shown");
}

TEST(ReparseDataTest, DeduplicationAndOtherTagsAreNoLinks) {
  const auto dedup = ParseReparseData(LinkBuffer(IO_REPARSE_TAG_DEDUP, "\\??\\C:\\x", ""));
  ASSERT_TRUE(dedup);
  EXPECT_EQ(ReparseTargetOf(*dedup), "");
  std::string other;
  Put32(other, 0x00001234);
  Put16(other, 4);
  Put16(other, 0);
  other += "abcd";
  const auto third = ParseReparseData(other);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Tag, 0x1234u);
  EXPECT_FALSE(third->HasNames);
  EXPECT_EQ(ReparseTargetOf(*third), "");
  // An empty substitute name gives no target.
  const auto empty = ParseReparseData(LinkBuffer(IO_REPARSE_TAG_SYMLINK, "", "x"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(ReparseTargetOf(*empty), "");
}

TEST(ReparseDataTest, EveryLengthAndOffsetIsChecked) {
  EXPECT_FALSE(ParseReparseData(""));
  EXPECT_FALSE(ParseReparseData("\x0C\x00\x00\xA0\x00\x00"));
  const std::string good = LinkBuffer(IO_REPARSE_TAG_SYMLINK, "\\??\\C:\\Data", "C:\\Data");
  // Every truncation of a symbolic link buffer is refused or cut short safely.
  for (std::size_t size = 0; size < good.size(); ++size) EXPECT_FALSE(ParseReparseData(good.substr(0, size))) << size;
  // A data length beyond the bytes.
  std::string longer = good;
  longer[4] = static_cast<char>(0xFF);
  longer[5] = static_cast<char>(0x7F);
  EXPECT_FALSE(ParseReparseData(longer));
  // A substitute name beyond the path buffer.
  std::string offset = good;
  offset[8] = static_cast<char>(0xF0);
  EXPECT_FALSE(ParseReparseData(offset));
  // An odd length.
  std::string odd = good;
  odd[10] = static_cast<char>(odd[10] - 1);
  EXPECT_FALSE(ParseReparseData(odd));
  // Another Microsoft tag whose names do not fit: no names, no target.
  std::string wof;
  Put32(wof, 0x80000017);
  Put16(wof, 8);
  Put16(wof, 0);
  Put16(wof, 0);
  Put16(wof, 200);
  Put16(wof, 0);
  Put16(wof, 0);
  const auto data = ParseReparseData(wof);
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->HasNames);
  EXPECT_EQ(ReparseTargetOf(*data), "");
}

TEST(ReparseDataTest, CleaningAndAdministrativeShares) {
  EXPECT_EQ(CleanReparseTarget("\\??\\Global\\C:\\x"), "C:\\x");
  EXPECT_EQ(CleanReparseTarget("\\??\\GLOBAL\\C:\\x"), "C:\\x");
  EXPECT_EQ(CleanReparseTarget("\\??\\C:\\a\\??\\b"), "C:\\ab");
  EXPECT_EQ(CleanReparseTarget("..\\rel"), "..\\rel");
  EXPECT_EQ(ToAdministrativeShare("C:\\Data", "srv"), "\\\\srv\\C$\\Data");
  EXPECT_EQ(ToAdministrativeShare("d:", "srv"), "\\\\srv\\d$");
  EXPECT_EQ(ToAdministrativeShare("\\\\other\\share\\x", "srv"), "\\\\other\\share\\x");
  EXPECT_EQ(ToAdministrativeShare("relative", "srv"), "relative");
}

TEST(ReparseDataTest, CloudAndMicrosoftTags) {
  EXPECT_TRUE(TFile::IsCloudReparseTag(0x9000001A));
  EXPECT_TRUE(TFile::IsCloudReparseTag(0x9000F01A));
  EXPECT_TRUE(TFile::IsCloudReparseTag(0x9000101A));
  EXPECT_FALSE(TFile::IsCloudReparseTag(0x9000001B));
  EXPECT_FALSE(TFile::IsCloudReparseTag(IO_REPARSE_TAG_SYMLINK));
  EXPECT_TRUE(TFile::IsMicrosoftReparseTag(IO_REPARSE_TAG_MOUNT_POINT));
  EXPECT_FALSE(TFile::IsMicrosoftReparseTag(0x1234));
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// Outside input: random damage never reads out of bounds (the sanitizers
// watch) and never throws.
TEST(ReparseDataTest, DamagedBuffersAreReadSafely) {
  const std::string good = LinkBuffer(IO_REPARSE_TAG_SYMLINK, "\\??\\C:\\Data", "C:\\Data");
  const std::string mount = LinkBuffer(IO_REPARSE_TAG_MOUNT_POINT, "\\??\\C:\\Data", "C:\\Data");
  std::uint32_t randomState = 777;
  const auto next = [&] {
    randomState = randomState * 1103515245 + 12345;
    return randomState >> 8;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = round % 2 ? good : mount;
    const int changes = 1 + static_cast<int>(next() % 6);
    for (int i = 0; i < changes; ++i) bytes[next() % bytes.size()] = static_cast<char>(next() & 0xFF);
    if (next() % 4 == 0) bytes.resize(next() % bytes.size());
    EXPECT_NO_THROW({
      if (const auto data = ParseReparseData(bytes)) (void)CleanReparseTarget(ReparseTargetOf(*data));
    });
  }
}

}  // namespace
}  // namespace qel
