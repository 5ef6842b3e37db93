/*
 * Builds an archive from front to back through one memory buffer. Each added or copied entry
 * writes its local header and data and is then remembered with the offset of that header; Finish
 * turns the remembered entries into the central directory and closes with the end records. The
 * logical position includes bytes still in the buffer, so offsets can be taken from it at once.
 * The one step backwards is the local header of a new file, which is rewritten in place when its
 * sizes and checksum are known.
 */
#include "fileops/zip/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "core/Exceptions.h"
#include "core/streams/HandleStream.h"
#include "core/text/Utf8.h"
#include "fileops/zip/ZipErrors.h"
#include "fileops/zip/ZipTimes.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

using namespace zipformat;

namespace {

// Both the fill level at which Write empties the buffer and the largest piece CopyEntry reads at
// once.
constexpr std::size_t kZipWriteBuffer = 1024 * 1024;
// Made by and needed to extract: version 2.0 on MS-DOS/FAT, so that
// readers take the external attributes as the MS-DOS attribute word; 4.5 for
// Zip64 fields.
constexpr std::uint16_t kZipVersionDefault = 20;
// Version 1.0 is enough for entries that are stored, such as folders and empty files.
constexpr std::uint16_t kZipVersionStored = 10;
constexpr std::uint16_t kZipVersionZip64 = 45;
// Deflate may grow incompressible data a little; from this size on a new
// entry gets room for 64-bit sizes in its local header.
constexpr std::uint64_t kZipLocalZip64From = 0xF0000000;
constexpr std::uint16_t kZipUnicodePathExtraId = 0x7075;

// A size equal to kMax32 needs the wide form too, because that value in a 32-bit field is the mark
// that sends readers to the Zip64 field.
bool ZipEntryNeedsZip64Sizes(const TZipEntry& entry) noexcept {
  return entry.CompressedSize >= kMax32 || entry.UncompressedSize >= kMax32;
}

// Sets the UTF-8 flag for names beyond ASCII and clears it for the others, keeping the remaining
// flags. Clearing matters for a copied entry whose new name is plain ASCII.
std::uint16_t ZipNameFlags(std::uint16_t flags, std::string_view name) {
  return IsAscii(name) ? static_cast<std::uint16_t>(flags & ~kFlagUtf8) : static_cast<std::uint16_t>(flags | kFlagUtf8);
}

// Builds the Zip64 extra field, or nothing for an empty list, so that callers can append the
// result unconditionally. Readers tell the values apart by their order alone, which the caller
// must get right.
std::string ZipZip64Field(const std::vector<std::uint64_t>& values) {
  std::string field;
  if (values.empty()) return field;
  ZipPut16(field, kZip64ExtraId);
  // The length leaves out the 4 bytes of id and length: two values give 16, and the whole field
  // takes 20 bytes.
  ZipPut16(field, static_cast<std::uint16_t>(values.size() * 8));
  for (const std::uint64_t value : values) ZipPut64(field, value);
  return field;
}

// Ties the deflate state to a scope, so that zlib's memory is released when AddFile leaves by an
// exception.
class TZipDeflater {
 public:
  TZipDeflater() {
    // Negative window bits select raw deflate data without the zlib header and checksum, which is
    // the form ZIP entries hold.
    if (deflateInit2(&fStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw EZipItemError(TZipErrorClass::ecOther, 1, "deflate cannot start");
  }
  ~TZipDeflater() { deflateEnd(&fStream); }
  TZipDeflater(const TZipDeflater&) = delete;
  TZipDeflater& operator=(const TZipDeflater&) = delete;
  z_stream& Get() noexcept { return fStream; }

 private:
  z_stream fStream{};
};

}  // namespace

TZipWriter::TZipWriter(std::string path) : fPath(std::move(path)) {
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Write;
  options.Disposition = platform::TOpenDisposition::CreateNew;
  if (const std::uint32_t error = platform::OpenFile(fPath, options, fHandle); error != 0)
    throw EFCreateError("Cannot create file \"" + fPath + "\". " + SysErrorMessage(error), error);
}

// Closes without flushing: when Finish has not run, buffered bytes are dropped and the unfinished
// file stays on disk.
TZipWriter::~TZipWriter() { platform::CloseFile(fHandle); }

void TZipWriter::Write(std::string_view bytes) {
  fBuffer.append(bytes);
  // fPosition runs ahead of the file on disk by the bytes still buffered; headers take their
  // offsets from it.
  fPosition += bytes.size();
  if (fBuffer.size() >= kZipWriteBuffer) Flush();
}

void TZipWriter::Flush() {
  if (fBuffer.empty()) return;
  if (const std::uint32_t error = platform::WriteBytes(fHandle, fBuffer.data(), fBuffer.size()); error != 0)
    throw EOSError(error, fPath);
  // Reached after a successful write only, so a failure leaves the bytes in the buffer.
  fBuffer.clear();
}

// Overwrites bytes written earlier and returns to the end. The buffer must go out first: the
// target may still be in it, and the handle has to stand at fPosition when later writes continue.
// fPosition stays as it is, so the bytes must lie within what has been written.
void TZipWriter::WriteAt(std::uint64_t offset, std::string_view bytes) {
  Flush();
  std::uint64_t position = 0;
  std::uint32_t error = platform::SeekFile(fHandle, static_cast<std::int64_t>(offset), 0, position);
  if (error == 0) error = platform::WriteBytes(fHandle, bytes.data(), bytes.size());
  if (error == 0) error = platform::SeekFile(fHandle, static_cast<std::int64_t>(fPosition), 0, position);
  if (error != 0) throw EOSError(error, fPath);
}

// Builds the header without writing it. Its length depends on the name, the extra data and zip64,
// not on the sizes or the checksum; AddFile relies on this when it replaces the header in place.
std::string TZipWriter::LocalHeader(const TZipEntry& entry, std::string_view localExtra, bool zip64) const {
  // The length of the name has to fit the 16-bit field below; a cut-off length would make readers
  // look for the data in the wrong place.
  if (entry.RawName.size() > kMax16) throw EOSError(platform::winerror::ERROR_FILENAME_EXCED_RANGE, entry.Name);
  const bool descriptor = (entry.Flags & kFlagDataDescriptor) != 0;
  std::string header;
  ZipPut32(header, kLocalHeaderSignature);
  ZipPut16(header, zip64 ? std::max(entry.VersionNeeded, kZipVersionZip64) : entry.VersionNeeded);
  ZipPut16(header, entry.Flags);
  ZipPut16(header, entry.Method);
  ZipPut16(header, entry.DosTime);
  ZipPut16(header, entry.DosDate);
  ZipPut32(header, descriptor ? 0 : entry.Crc32);
  // With a data descriptor the real values follow the data and the header holds zeros. Otherwise
  // zip64 puts the mark in both fields, even if just one of the sizes is large.
  const auto size32 = [&](std::uint64_t size) {
    return descriptor ? 0 : zip64 ? kMax32 : static_cast<std::uint32_t>(size);
  };
  ZipPut32(header, size32(entry.CompressedSize));
  ZipPut32(header, size32(entry.UncompressedSize));
  std::string extra(localExtra);
  // The local Zip64 field carries both sizes, the uncompressed one first, which is the reverse of
  // their order in the fixed part of the header.
  if (zip64)
    extra += ZipZip64Field({descriptor ? 0 : entry.UncompressedSize, descriptor ? 0 : entry.CompressedSize});
  ZipPut16(header, static_cast<std::uint16_t>(entry.RawName.size()));
  ZipPut16(header, static_cast<std::uint16_t>(extra.size()));
  header += entry.RawName;
  header += extra;
  return header;
}

// Unlike the local header, this one lists in its Zip64 field just the values that do not fit 32
// bits. Each of them must be matched by a mark in its fixed field: a large offset with small sizes
// gives one 8-byte value and the mark in the offset field alone.
std::string TZipWriter::CentralHeader(const TZipEntry& entry) const {
  std::vector<std::uint64_t> zip64;
  if (entry.UncompressedSize >= kMax32) zip64.push_back(entry.UncompressedSize);
  if (entry.CompressedSize >= kMax32) zip64.push_back(entry.CompressedSize);
  if (entry.LocalHeaderOffset >= kMax32) zip64.push_back(entry.LocalHeaderOffset);
  const std::string extra = entry.Extra + ZipZip64Field(zip64);
  const auto field32 = [](std::uint64_t value) { return value >= kMax32 ? kMax32 : static_cast<std::uint32_t>(value); };
  std::string header;
  ZipPut32(header, kCentralHeaderSignature);
  ZipPut16(header, entry.VersionMadeBy);
  ZipPut16(header, zip64.empty() ? entry.VersionNeeded : std::max(entry.VersionNeeded, kZipVersionZip64));
  ZipPut16(header, entry.Flags);
  ZipPut16(header, entry.Method);
  ZipPut16(header, entry.DosTime);
  ZipPut16(header, entry.DosDate);
  ZipPut32(header, entry.Crc32);
  ZipPut32(header, field32(entry.CompressedSize));
  ZipPut32(header, field32(entry.UncompressedSize));
  ZipPut16(header, static_cast<std::uint16_t>(entry.RawName.size()));
  ZipPut16(header, static_cast<std::uint16_t>(extra.size()));
  ZipPut16(header, static_cast<std::uint16_t>(entry.Comment.size()));
  // The archive is a single volume, so the number of the disk on which the entry starts is 0.
  ZipPut16(header, 0);
  ZipPut16(header, entry.InternalAttributes);
  ZipPut32(header, entry.ExternalAttributes);
  ZipPut32(header, field32(entry.LocalHeaderOffset));
  header += entry.RawName;
  header += extra;
  header += entry.Comment;
  return header;
}

void TZipWriter::CopyEntry(IZipSource& source, const TZipEntry& entry, std::uint64_t dataEnd,
                           std::string_view newName, std::uint32_t addAttributes) {
  // The local header is read as well because its extra data may differ from the central ones, and
  // because the start of the data depends on its lengths.
  const TZipLocalHeader local = ReadZipLocalHeader(source, entry, dataEnd);
  TZipEntry copy = entry;
  std::string localExtra = local.Extra;
  // An entry that keeps its name also keeps its raw name bytes and flags, whatever encoding they
  // use. A new name is written as it is given, with the UTF-8 flag to match.
  if (!newName.empty() && newName != entry.Name) {
    copy.Name = std::string(newName);
    copy.RawName = copy.Name;
    copy.Flags = ZipNameFlags(copy.Flags, copy.Name);
    // A stored Unicode form of the name would stand for the old one.
    copy.Extra = RemoveZipExtraField(copy.Extra, kZipUnicodePathExtraId);
    localExtra = RemoveZipExtraField(localExtra, kZipUnicodePathExtraId);
  }
  // A value of kMax32 is passed on unchanged; the other values get the additional bits.
  if (copy.ExternalAttributes != kMax32) copy.ExternalAttributes |= addAttributes;
  // Taken before the header is written, since Write moves fPosition on.
  copy.LocalHeaderOffset = fPosition;
  const bool zip64 = ZipEntryNeedsZip64Sizes(copy);
  Write(LocalHeader(copy, localExtra, zip64));
  std::string block;
  // The compressed bytes pass through unopened in pieces: 2.5 MiB go as 1, 1 and 0.5 MiB, and an
  // entry without data skips the loop.
  for (std::uint64_t done = 0; done < copy.CompressedSize;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(copy.CompressedSize - done, kZipWriteBuffer));
    block.resize(count);
    source.ReadAt(local.DataOffset + done, block.data(), count);
    Write(block);
    done += count;
  }
  if ((copy.Flags & kFlagDataDescriptor) != 0) {
    std::string descriptor;
    ZipPut32(descriptor, kDataDescriptorSignature);
    ZipPut32(descriptor, copy.Crc32);
    // The width of the sizes follows the same zip64 decision as the local header, from which
    // readers learn how long the descriptor is.
    if (zip64) {
      ZipPut64(descriptor, copy.CompressedSize);
      ZipPut64(descriptor, copy.UncompressedSize);
    } else {
      ZipPut32(descriptor, static_cast<std::uint32_t>(copy.CompressedSize));
      ZipPut32(descriptor, static_cast<std::uint32_t>(copy.UncompressedSize));
    }
    Write(descriptor);
  }
  // Remembered after everything is written, so an entry whose copy failed does not get into the
  // central directory.
  fEntries.push_back(std::move(copy));
}

void TZipWriter::AddFolder(std::string_view name, TQelFileTime modified) {
  TZipEntry entry;
  entry.Name = std::string(name);
  entry.RawName = entry.Name;
  entry.VersionMadeBy = kZipVersionDefault;
  entry.VersionNeeded = kZipVersionStored;
  entry.Flags = ZipNameFlags(0, entry.Name);
  entry.Method = kMethodStored;
  const TZipDosTime dosTime = FileTimeToZipDosTime(modified);
  entry.DosTime = dosTime.Time;
  entry.DosDate = dosTime.Date;
  entry.ExternalAttributes = kAttributeDirectory;
  entry.LocalHeaderOffset = fPosition;
  Write(LocalHeader(entry, {}, false));
  fEntries.push_back(std::move(entry));
}

void TZipWriter::AddFile(std::string_view name, TStream& content, TQelFileTime modified) {
  const std::int64_t start = content.GetPosition();
  // A position behind the end counts as no content instead of wrapping to a huge unsigned size.
  const std::uint64_t expected = static_cast<std::uint64_t>(std::max<std::int64_t>(content.GetSize() - start, 0));
  TZipEntry entry;
  entry.Name = std::string(name);
  entry.RawName = entry.Name;
  entry.VersionMadeBy = kZipVersionDefault;
  entry.VersionNeeded = expected == 0 ? kZipVersionStored : kZipVersionDefault;
  entry.Flags = ZipNameFlags(0, entry.Name);
  // The method stands in the header before the first byte is read, so it is chosen by the expected
  // size; the check after the loop catches a stream that turns out not to be empty.
  entry.Method = expected == 0 ? kMethodStored : kMethodDeflated;
  const TZipDosTime dosTime = FileTimeToZipDosTime(modified);
  entry.DosTime = dosTime.Time;
  entry.DosDate = dosTime.Date;
  entry.ExternalAttributes = kAttributeArchive;
  entry.LocalHeaderOffset = fPosition;
  // Must be settled before any data are written: the Zip64 field makes the header 20 bytes longer,
  // and there is no room to insert it later.
  const bool zip64 = expected >= kZipLocalZip64From;
  // Sizes and CRC are filled in once the data are written.
  const std::string placeholder = LocalHeader(entry, {}, zip64);
  Write(placeholder);

  TZipDeflater deflater;
  z_stream& stream = deflater.Get();
  std::array<unsigned char, 64 * 1024> input{};
  std::array<unsigned char, 64 * 1024> output{};
  std::uint32_t crc = 0;
  bool finished = false;
  while (!finished) {
    const std::size_t read = content.Read(input.data(), input.size());
    // The checksum covers the plain bytes, not the deflated ones; an empty read leaves it
    // unchanged.
    crc = static_cast<std::uint32_t>(crc32_z(crc, input.data(), read));
    entry.UncompressedSize += read;
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(read);
    // An empty read marks the end of the content and asks zlib to finish the stream.
    const int flush = read == 0 ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer means zlib may hold more, so it is called again with the same input.
    // After Z_FINISH the loop goes on until the stream end is reported, otherwise the last block
    // could be missing.
    do {
      stream.next_out = output.data();
      stream.avail_out = static_cast<uInt>(output.size());
      const int result = deflate(&stream, flush);
      if (result == Z_STREAM_ERROR) throw EZipItemError(TZipErrorClass::ecOther, 1, "deflate failed");
      const std::size_t produced = output.size() - stream.avail_out;
      // An empty file is stored: nothing of the deflate stream is written.
      if (entry.Method == kMethodDeflated) {
        Write(std::string_view(reinterpret_cast<const char*>(output.data()), produced));
        entry.CompressedSize += produced;
      }
      finished = result == Z_STREAM_END;
    } while (stream.avail_out == 0 || (flush == Z_FINISH && !finished));
  }
  if (entry.Method == kMethodStored && entry.UncompressedSize != 0)
    throw EZipItemError(TZipErrorClass::ecFilerError, 1, "the file grew while it was added");
  entry.Crc32 = crc;
  // The sizes have outgrown 32 bits, but the header was written without the Zip64 field.
  if (!zip64 && ZipEntryNeedsZip64Sizes(entry))
    throw EZipItemError(TZipErrorClass::ecFilerError, 1, "the file grew while it was added");
  // The same name, flags and zip64 choice give a header as long as the placeholder, so the data
  // behind it stay untouched.
  WriteAt(entry.LocalHeaderOffset, LocalHeader(entry, {}, zip64));
  fEntries.push_back(std::move(entry));
}

// Ends the archive: the central directory, then the Zip64 records if needed, then the plain end
// record. No entries may be added afterwards, as their data would land behind the end record.
void TZipWriter::Finish(std::string_view comment) {
  const std::uint64_t directoryOffset = fPosition;
  for (const TZipEntry& entry : fEntries) Write(CentralHeader(entry));
  const std::uint64_t directorySize = fPosition - directoryOffset;
  const std::uint64_t count = fEntries.size();
  // The largest value of a field is itself the mark for Zip64, so 65,535 entries already need the
  // wide records.
  const bool zip64 = count >= kMax16 || directorySize >= kMax32 || directoryOffset >= kMax32;
  if (zip64) {
    const std::uint64_t zip64EndOffset = fPosition;
    std::string end;
    ZipPut32(end, kZip64EndSignature);
    // The stored size does not count the signature (4 bytes) and the size field itself (8 bytes).
    ZipPut64(end, kZip64EndSize - 12);
    ZipPut16(end, kZipVersionZip64);
    ZipPut16(end, kZipVersionZip64);
    ZipPut32(end, 0);
    ZipPut32(end, 0);
    ZipPut64(end, count);
    ZipPut64(end, count);
    ZipPut64(end, directorySize);
    ZipPut64(end, directoryOffset);
    // The locator has a fixed size and stands directly before the end record, which is how readers
    // find the Zip64 record at the offset given here.
    ZipPut32(end, kZip64LocatorSignature);
    ZipPut32(end, 0);
    ZipPut64(end, zip64EndOffset);
    ZipPut32(end, 1);
    Write(end);
  }
  // The plain end record is written in either case; a value that does not fit is replaced by the
  // mark that refers readers to the Zip64 record.
  const auto field16 = [](std::uint64_t value) { return value >= kMax16 ? kMax16 : static_cast<std::uint16_t>(value); };
  const auto field32 = [](std::uint64_t value) { return value >= kMax32 ? kMax32 : static_cast<std::uint32_t>(value); };
  // The comment's length has 16 bits, so a longer comment is cut instead of being refused.
  const std::string_view kept = comment.substr(0, kMax16);
  std::string end;
  ZipPut32(end, kEndSignature);
  ZipPut16(end, 0);
  ZipPut16(end, 0);
  ZipPut16(end, field16(count));
  ZipPut16(end, field16(count));
  ZipPut32(end, field32(directorySize));
  ZipPut32(end, field32(directoryOffset));
  ZipPut16(end, static_cast<std::uint16_t>(kept.size()));
  end += kept;
  Write(end);
  Flush();
  // Flush hands the bytes to the system; the sync then waits for the disk, so that a write error
  // still surfaces here as an exception.
  if (const std::uint32_t error = platform::SyncFile(fHandle); error != 0) throw EOSError(error, fPath);
}

}  // namespace qel
