/*
 * Tests the directory and local header readers on a tiny archive whose layout is known byte by
 * byte. Damaged variants are made by overwriting single fields of it through Patched, so each case
 * breaks one thing and the rest stays valid. Further tests cover data in front of the archive and
 * the decoding of names.
 */
#include "fileops/zip/ZipFormat.h"

#include <gtest/gtest.h>

#include "fileops/zip/ZipErrors.h"
#include "fileops/zip/ZipTesting.h"

namespace qel {
namespace {

using testing::BuildRawZip;
using testing::StoredRawZipEntry;

// One stored entry "a.txt" with "hello": local header at 0 (40 bytes with
// name and data), central header at 40 (51 bytes), end record at 91.
std::string OneEntryZip() { return BuildRawZip({StoredRawZipEntry("a.txt", "hello")}); }

std::string Patched(std::string bytes, std::size_t at, std::uint32_t value, int width) {
  // Writes the low bytes first, as ZIP fields are stored: 200 with width 2 becomes C8 00.
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

TEST(ZipFormat, ReadsTheDirectoryOfAnArchive) {
  const std::string bytes = OneEntryZip();
  TZipMemorySource source(bytes);
  const TZipDirectory directory = ReadZipDirectory(source);
  ASSERT_EQ(directory.Entries.size(), 1u);
  EXPECT_EQ(directory.Entries[0].Name, "a.txt");
  EXPECT_EQ(directory.Entries[0].UncompressedSize, 5u);
  EXPECT_EQ(directory.DataEnd, 40u);
  // The data start behind 30 bytes of fixed header and 5 of name.
  EXPECT_EQ(ReadZipLocalHeader(source, directory.Entries[0], directory.DataEnd).DataOffset, 35u);
}

// Every length and offset of the directory is checked before it is used.
TEST(ZipFormat, DamagedDirectoriesAreRefused) {
  const std::string good = OneEntryZip();
  std::string zip64TooShort;
  {
    auto entry = StoredRawZipEntry("a.txt", "hello");
    // This value sends the reader to the Zip64 field, whose length below is 4 where a size needs 8
    // bytes. The explicit length 8 keeps the zero bytes in the string.
    entry.CompressedSizeField = 0xFFFFFFFF;
    entry.CentralExtra = std::string("\x01\x00\x04\x00\x05\x00\x00\x00", 8);
    zip64TooShort = BuildRawZip({entry});
  }
  // Positions are written as record start plus field offset: 91 for the end record, 40 for the
  // central header. A cut end record is missed because the search then starts at 90. A local
  // header at 20 would end at 50, behind the directory's start at 40.
  const struct {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"empty", ""},
      {"no end record", good.substr(0, 91)},
      {"end record cut", good.substr(0, good.size() - 1)},
      {"directory offset beyond the end", Patched(good, 91 + 16, 1000, 4)},
      {"directory size beyond the end", Patched(good, 91 + 12, 500, 4)},
      {"more entries than stored", Patched(Patched(good, 91 + 8, 2, 2), 91 + 10, 2, 2)},
      {"name beyond the directory", Patched(good, 40 + 28, 200, 2)},
      {"local header inside the directory", Patched(good, 40 + 42, 20, 4)},
      {"local header beyond the end", Patched(good, 40 + 42, 0xFFFFFF00, 4)},
      {"archive on two disks", Patched(good, 91 + 4, 1, 2)},
      {"Zip64 field too short", zip64TooShort},
      {"end record signature only", std::string("PK\x05\x06", 4)},
  };
  for (const auto& c : cases) {
    TZipMemorySource source(c.Bytes);
    EXPECT_THROW((void)ReadZipDirectory(source), EZipFormatError) << c.What;
  }
}

TEST(ZipFormat, DamagedLocalHeadersAreRefused) {
  // The name row puts the data far beyond the directory's start at 40; ten extra bytes are enough
  // too, since 30 + 5 + 10 = 45.
  const struct {
    const char* What;
    std::size_t At;
    std::uint32_t Value;
    int Width;
  } cases[] = {
      {"signature", 0, 0x12345678, 4},
      {"name longer than the archive", 26, 0xFFFF, 2},
      {"data behind the directory", 28, 10, 2},
  };
  for (const auto& c : cases) {
    const std::string bytes = Patched(OneEntryZip(), c.At, c.Value, c.Width);
    TZipMemorySource source(bytes);
    // Reading the directory does not look at the local header's bytes, so it still succeeds here
    // and the error comes from ReadZipLocalHeader.
    const TZipDirectory directory = ReadZipDirectory(source);
    EXPECT_THROW((void)ReadZipLocalHeader(source, directory.Entries.at(0), directory.DataEnd), EZipItemError)
        << c.What;
  }
}

// Data in front of the archive (a self-extracting program) move every offset.
TEST(ZipFormat, ArchiveBehindOtherDataIsRead) {
  const std::string bytes = "#!/bin/sh\nexit 0\n" + OneEntryZip();
  TZipMemorySource source(bytes);
  const TZipDirectory directory = ReadZipDirectory(source);
  ASSERT_EQ(directory.Entries.size(), 1u);
  const TZipLocalHeader local = ReadZipLocalHeader(source, directory.Entries[0], directory.DataEnd);
  // The 17 bytes in front move the data from 35 to 52; without the shift other bytes would be
  // read.
  EXPECT_EQ(source.ReadBytesAt(local.DataOffset, 5), "hello");
}

TEST(ZipFormat, NamesAreUtf8WhenFlaggedOrValidElseCodePage437) {
  // The literals are split before "e" because a hex escape would take that letter as a further
  // digit. 0x81 cannot start a UTF-8 character, so that unflagged name falls back to code page
  // 437.
  const struct {
    std::string Raw;
    std::uint16_t Flags;
    std::string Expected;
  } cases[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e.txt", zipformat::kFlagUtf8, "Grüße.txt"},
      {"Gr\xC3\xBC\xC3\x9F" "e.txt", 0, "Grüße.txt"},
      {"Gr\x81\xE1" "e.txt", 0, "Grüße.txt"},
      {"\x9B\xB0\xDB.txt", 0, "¢░█.txt"},
      {"plain/a.txt", 0, "plain/a.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeZipName(c.Raw, c.Flags), c.Expected) << c.Raw;
}

}  // namespace
}  // namespace qel
