/*
 * Checks that entries whose compressed data unpack to more than their headers declare are refused
 * instead of unpacked in full. Deflate, bzip2 and LZMA entries each go into a one-entry archive,
 * are found again through ReadZipDirectory and ReadZipLocalHeader, and are decoded into a sink
 * that merely counts bytes.
 */
#include "fileops/zip/ZipCodecs.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "fileops/zip/ZipErrors.h"
#include "fileops/zip/ZipTesting.h"

namespace qel {
namespace {

using testing::BuildRawZip;
using testing::LzmaRawZipEntry;
using testing::TRawZipEntry;
using testing::ZipTestCrc;

std::string Bzip2ForZip(const std::string& content) {
  // One percent plus 600 bytes of slack is the bound bzip2 gives for data that do not shrink. The
  // size goes in as the buffer's capacity and comes back as the length written, hence the resize
  // afterwards.
  std::string data(content.size() / 100 + content.size() + 600, '\0');
  auto size = static_cast<unsigned>(data.size());
  BZ2_bzBuffToBuffCompress(data.data(), &size, const_cast<char*>(content.data()),
                           static_cast<unsigned>(content.size()), 9, 0, 0);
  data.resize(size);
  return data;
}

// An entry whose headers declare a small size while its data inflate to far
// more: the decoder stops at the declared size instead of handing out all of it.
TEST(ZipCodecs, DataBeyondTheDeclaredSizeStopAtTheDeclaredSize) {
  constexpr std::uint64_t kDeclared = 1000;
  const std::string content(4u << 20, 'a');
  const auto lying = [&](TRawZipEntry entry) {
    entry.Size = kDeclared;
    // The CRC fits the first 1000 bytes, so the declared size is what disagrees with the data, not
    // the checksum.
    entry.Crc = ZipTestCrc(content.substr(0, kDeclared));
    return entry;
  };
  TRawZipEntry deflated;
  deflated.Name = "deflated.txt";
  deflated.Method = zipformat::kMethodDeflated;
  deflated.Data = testing::ZipTestDeflate(content);
  TRawZipEntry bzip2;
  bzip2.Name = "bzip2.txt";
  bzip2.Method = zipformat::kMethodBzip2;
  bzip2.Data = Bzip2ForZip(content);
  const TRawZipEntry cases[] = {lying(deflated), lying(bzip2), lying(LzmaRawZipEntry("lzma.txt", content, true))};
  for (const TRawZipEntry& entry : cases) {
    const std::string archive = BuildRawZip({entry});
    TZipMemorySource source(archive);
    const TZipDirectory directory = ReadZipDirectory(source);
    ASSERT_EQ(directory.Entries.size(), 1u);
    const TZipEntry& stored = directory.Entries[0];
    const std::uint64_t dataOffset = ReadZipLocalHeader(source, stored, directory.DataEnd).DataOffset;
    std::uint64_t received = 0;
    try {
      DecodeZipEntry(source, stored, dataOffset, [&received](const char*, std::size_t size) { received += size; });
      ADD_FAILURE() << entry.Name << ": decoded without error";
    } catch (const EZipItemError& error) {
      EXPECT_EQ(error.ErrorCode(), static_cast<std::int32_t>(TZipErrorCode::InvalidZip)) << entry.Name;
      EXPECT_EQ(error.Message(), "more data than the entry's size") << entry.Name;
    }
    // An upper bound, not equality: how many of the 1000 bytes reach the sink before the error is
    // left to the decoder.
    EXPECT_LE(received, kDeclared) << entry.Name;
  }
}

}  // namespace
}  // namespace qel
