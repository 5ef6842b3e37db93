// PPMd (method 98) through libarchive: the entry is handed to libarchive's
// streaming ZIP reader as a one-entry archive of its own, a local header
// followed by the compressed data read block by block from the archive.
#include <archive.h>
#include <archive_entry.h>

#include <array>

#include "fileops/zip/ZipDecoders.h"

namespace qel::zipcodec {

namespace {

// libarchive gets bare pointers into Header and Block, so both are kept here, where they stay
// valid between two calls of the callback.
struct TPpmdFeed {
  TCompressedReader& Input;
  std::string Header;
  bool HeaderGiven = false;
  std::string_view Block;
};

// Gives the made-up header on the first call and one block of compressed data on each later call.
// A return of 0, from an empty block, tells libarchive that the input has ended.
la_ssize_t PpmdFeedRead(struct archive*, void* clientData, const void** buffer) {
  auto& feed = *static_cast<TPpmdFeed*>(clientData);
  if (!feed.HeaderGiven) {
    feed.HeaderGiven = true;
    *buffer = feed.Header.data();
    return static_cast<la_ssize_t>(feed.Header.size());
  }
  // An exception must not travel through libarchive's C code; -1 makes its call fail instead, and
  // DecodePpmd raises an error from that.
  try {
    feed.Block = feed.Input.Next();
  } catch (...) {
    return -1;
  }
  *buffer = feed.Block.data();
  return static_cast<la_ssize_t>(feed.Block.size());
}

std::string PpmdLocalHeader(const TZipEntry& entry) {
  using namespace zipformat;
  // A size equal to kMax32 needs Zip64 too, since that value in a size field refers the reader to
  // the extra field.
  const bool zip64 = entry.CompressedSize >= kMax32 || entry.UncompressedSize >= kMax32;
  std::string header;
  ZipPut32(header, kLocalHeaderSignature);
  ZipPut16(header, 63);
  ZipPut16(header, 0);
  ZipPut16(header, kMethodPpmd);
  ZipPut16(header, entry.DosTime);
  ZipPut16(header, entry.DosDate);
  ZipPut32(header, entry.Crc32);
  ZipPut32(header, zip64 ? kMax32 : static_cast<std::uint32_t>(entry.CompressedSize));
  ZipPut32(header, zip64 ? kMax32 : static_cast<std::uint32_t>(entry.UncompressedSize));
  // A name of one byte, the "x" below; the entry's real name plays no part in decoding.
  ZipPut16(header, 1);
  // The extra field takes 20 bytes: 2 for its id, 2 for its length and 16 for two 8-byte sizes.
  ZipPut16(header, zip64 ? 20 : 0);
  header += 'x';
  if (zip64) {
    ZipPut16(header, kZip64ExtraId);
    ZipPut16(header, 16);
    // Zip64 fixes this order, uncompressed size first, the reverse of the header's two fields
    // above.
    ZipPut64(header, entry.UncompressedSize);
    ZipPut64(header, entry.CompressedSize);
  }
  return header;
}

class TLibArchiveReader {
 public:
  TLibArchiveReader() : fArchive(archive_read_new()) {
    if (fArchive == nullptr) RaiseDamagedData("libarchive cannot start");
  }
  ~TLibArchiveReader() { archive_read_free(fArchive); }
  TLibArchiveReader(const TLibArchiveReader&) = delete;
  TLibArchiveReader& operator=(const TLibArchiveReader&) = delete;
  struct archive* Get() noexcept { return fArchive; }

 private:
  struct archive* fArchive;
};

}  // namespace

void DecodePpmd(TCompressedReader& input, const TZipEntry& entry, TDecodedOutput& output) {
  // Declared before the reader and so destroyed after it, as the open archive keeps a pointer to
  // the feed.
  TPpmdFeed feed{input, PpmdLocalHeader(entry), false, {}};
  TLibArchiveReader reader;
  struct archive* archive = reader.Get();
  archive_read_support_format_zip_streamable(archive);
  if (archive_read_open(archive, &feed, nullptr, &PpmdFeedRead, nullptr) != ARCHIVE_OK)
    RaiseDamagedData("libarchive cannot read the entry");
  struct archive_entry* header = nullptr;
  if (archive_read_next_header(archive, &header) != ARCHIVE_OK) RaiseDamagedData("libarchive cannot read the entry");
  std::array<char, kBlockSize> buffer{};
  for (;;) {
    const la_ssize_t read = archive_read_data(archive, buffer.data(), buffer.size());
    if (read < 0) RaiseDamagedData("damaged PPMd data");
    if (read == 0) return;
    output.Write(buffer.data(), static_cast<std::size_t>(read));
  }
}

}  // namespace qel::zipcodec
