/*
 * Reads the directory of a ZIP archive from its end towards its entries. FindZipEndRecord locates
 * the end record and lets Zip64 values replace its own; ReadZipDirectory then checks the
 * directory's place, corrects for data in front of the archive and turns the central headers into
 * entries. The DataEnd it returns is the bound that ReadZipLocalHeader later needs to find an
 * entry's data. Damage to the directory raises EZipFormatError, while a bad local header raises
 * EZipItemError and so concerns one entry.
 */
#include "fileops/zip/ZipFormat.h"

#include <algorithm>

#include "core/files/TextEncoding.h"
#include "core/text/Utf8.h"
#include "fileops/zip/ZipErrors.h"

namespace qel {

using namespace zipformat;

namespace {

// The largest end record: the fixed part and a comment of 65535 bytes.
constexpr std::size_t kMaxEndRecordSearch = kEndSize + 0xFFFF;

[[noreturn]] void ZipDirectoryDamaged(std::string_view what) { throw EZipFormatError(std::string(what)); }

// The end record's values in 64 bits, whichever record they came from, so that later code needs
// Zip64 for the entry count's check alone.
struct TZipEndRecord {
  std::uint64_t EntryCount = 0;
  std::uint64_t DirectorySize = 0;
  std::uint64_t DirectoryOffset = 0;
  // Where the central directory must end: the Zip64 end record or the end record.
  std::uint64_t DirectoryLimit = 0;
  bool Zip64 = false;
  std::string Comment;
};

TZipEndRecord FindZipEndRecord(IZipSource& source) {
  const std::uint64_t size = source.Size();
  if (size < kEndSize) ZipDirectoryDamaged("no ZIP archive: too short");
  // No end record can start further from the end than this, so large archives are not searched as
  // a whole.
  const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, kMaxEndRecordSearch));
  const std::uint64_t tailStart = size - tailSize;
  const std::string tail = source.ReadBytesAt(tailStart, tailSize);
  // The last signature whose comment fits behind it; a comment may hold the
  // signature's bytes too, so earlier candidates are tried when one does not fit.
  for (std::size_t at = tailSize - kEndSize + 1; at-- > 0;) {
    // The search starts 22 bytes before the end, the last place with room for a record. The
    // decrement inside the condition lets the unsigned index reach 0 without wrapping.
    if (ZipGet32(tail, at) != kEndSignature) continue;
    const std::size_t commentLength = ZipGet16(tail, at + 20);
    // The comment has to fit but need not reach the end, so bytes behind it are accepted.
    if (at + kEndSize + commentLength > tailSize) continue;
    TZipEndRecord end;
    const std::uint16_t disk = ZipGet16(tail, at + 4);
    const std::uint16_t directoryDisk = ZipGet16(tail, at + 6);
    end.EntryCount = ZipGet16(tail, at + 10);
    end.DirectorySize = ZipGet32(tail, at + 12);
    end.DirectoryOffset = ZipGet32(tail, at + 16);
    end.Comment = tail.substr(at + kEndSize, commentLength);
    end.DirectoryLimit = tailStart + at;
    const std::uint64_t endOffset = tailStart + at;
    // A Zip64 locator stands directly in front of the end record. The size comparison comes first
    // because the subtraction would wrap for an end record in the first 20 bytes.
    if (endOffset >= kZip64LocatorSize &&
        ZipGet32(source.ReadBytesAt(endOffset - kZip64LocatorSize, 4), 0) == kZip64LocatorSignature) {
      const std::string locator = source.ReadBytesAt(endOffset - kZip64LocatorSize, kZip64LocatorSize);
      const std::uint64_t zip64EndOffset = ZipGet64(locator, 8);
      if (ZipGet32(locator, 4) != 0 || ZipGet32(locator, 16) > 1) ZipDirectoryDamaged("archive on several disks");
      // The Zip64 record must end at or before the locator that points to it.
      if (!source.Holds(zip64EndOffset, kZip64EndSize) ||
          zip64EndOffset + kZip64EndSize > endOffset - kZip64LocatorSize)
        ZipDirectoryDamaged("Zip64 end record outside the archive");
      const std::string zip64End = source.ReadBytesAt(zip64EndOffset, kZip64EndSize);
      if (ZipGet32(zip64End, 0) != kZip64EndSignature) ZipDirectoryDamaged("no Zip64 end record");
      // With a locator present these disk numbers count, and those of the plain end record are not
      // looked at.
      if (ZipGet32(zip64End, 16) != 0 || ZipGet32(zip64End, 20) != 0) ZipDirectoryDamaged("archive on several disks");
      end.EntryCount = ZipGet64(zip64End, 32);
      end.DirectorySize = ZipGet64(zip64End, 40);
      end.DirectoryOffset = ZipGet64(zip64End, 48);
      // The directory lies in front of the Zip64 record, so its limit moves forward from the end
      // record to here.
      end.DirectoryLimit = zip64EndOffset;
      end.Zip64 = true;
    } else if (disk != 0 || directoryDisk != 0) {
      ZipDirectoryDamaged("archive on several disks");
    }
    return end;
  }
  ZipDirectoryDamaged("no ZIP archive: no end record");
}

// Replaces the 32-bit values that say "see the Zip64 field" by the field's.
void ApplyZip64Field(TZipEntry& entry, std::string_view extra) {
  // Walks the fields: two bytes of id, two of length, then the data. A field that runs past the
  // end stops the walk and leaves the entry's values as they are.
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::uint16_t id = ZipGet16(extra, at);
    const std::size_t length = ZipGet16(extra, at + 2);
    if (at + 4 + length > extra.size()) return;
    if (id == kZip64ExtraId) {
      const std::string_view field = extra.substr(at + 4, length);
      std::size_t next = 0;
      const auto take = [&](std::uint64_t& value) {
        if (next + 8 > field.size()) ZipDirectoryDamaged("Zip64 field too short");
        value = ZipGet64(field, next);
        next += 8;
      };
      // The field holds just the values whose 32-bit form is 0xFFFFFFFF, in this order, so these
      // three lines must not be swapped. If the compressed size alone is marked, the first eight
      // bytes belong to it.
      if (entry.UncompressedSize == kMax32) take(entry.UncompressedSize);
      if (entry.CompressedSize == kMax32) take(entry.CompressedSize);
      if (entry.LocalHeaderOffset == kMax32) take(entry.LocalHeaderOffset);
      return;
    }
    at += 4 + length;
  }
}

bool IsValidUtf8Name(std::string_view raw) noexcept {
  // The loop has no step of its own: Utf8Next moves the position. An empty name counts as valid.
  for (std::size_t at = 0; at < raw.size();)
    if (IsUtf8Escape(Utf8Next(raw, at))) return false;
  return true;
}

}  // namespace

bool TZipEntry::IsDirectory() const noexcept {
  // Attributes of 0xFFFFFFFF include the directory bit like all others, so for that value the name
  // alone decides.
  return Name.ends_with('/') || (ExternalAttributes != kMax32 && (ExternalAttributes & kAttributeDirectory) != 0);
}

std::string DecodeZipName(std::string_view raw, std::uint16_t flags) {
  // Plain ASCII is valid UTF-8 and returns here as well; the code page is for unflagged names with
  // other bytes.
  if ((flags & kFlagUtf8) != 0 || IsValidUtf8Name(raw)) return std::string(raw);
  static const TTextEncoding kOemEncoding = TTextEncoding::FromCodePage(437);
  return kOemEncoding.GetString(raw);
}

std::string RemoveZipExtraField(std::string_view extra, std::uint16_t id) {
  std::string result;
  std::size_t at = 0;
  // The position moves only over fields that fit, so it never passes the end and the final substr
  // cannot throw. Repeated fields of the id are all dropped, and the others keep their four-byte
  // head.
  while (at + 4 <= extra.size()) {
    const std::size_t length = ZipGet16(extra, at + 2);
    if (at + 4 + length > extra.size()) break;
    if (ZipGet16(extra, at) != id) result.append(extra.substr(at, 4 + length));
    at += 4 + length;
  }
  // A damaged tail stays as it was.
  result.append(extra.substr(at));
  return result;
}

TZipDirectory ReadZipDirectory(IZipSource& source) {
  const TZipEndRecord end = FindZipEndRecord(source);
  // The offset is compared first, so that the subtraction cannot wrap below zero.
  if (end.DirectoryOffset > end.DirectoryLimit || end.DirectorySize > end.DirectoryLimit - end.DirectoryOffset)
    ZipDirectoryDamaged("central directory outside the archive");
  // Data in front of the archive (a self-extracting program) moves every
  // offset by its length; the directory then ends that much before its limit.
  std::uint64_t shift = 0;
  // With 17 bytes in front of an archive whose directory has offset 40 and size 51, the end record
  // lies at 108 and the gap is 108 - 40 - 51 = 17. The header signature is then missing at 40 and
  // found at 57, so the shift is 17. A gap alone proves nothing, hence both signature tests.
  const std::uint64_t gap = end.DirectoryLimit - end.DirectoryOffset - end.DirectorySize;
  if (gap > 0 && end.DirectorySize >= 4 &&
      ZipGet32(source.ReadBytesAt(end.DirectoryOffset, 4), 0) != kCentralHeaderSignature &&
      ZipGet32(source.ReadBytesAt(end.DirectoryOffset + gap, 4), 0) == kCentralHeaderSignature)
    shift = gap;

  TZipDirectory directory;
  directory.Comment = end.Comment;
  directory.DataEnd = end.DirectoryOffset + shift;
  // A header takes at least 46 bytes, so a directory of 51 bytes cannot hold two entries. This
  // also keeps a false count from reserving huge amounts of memory below.
  if (end.EntryCount > end.DirectorySize / kCentralHeaderSize) ZipDirectoryDamaged("more entries than fit");
  const std::string records =
      source.ReadBytesAt(directory.DataEnd, static_cast<std::size_t>(end.DirectorySize));
  directory.Entries.reserve(static_cast<std::size_t>(end.EntryCount));
  std::size_t at = 0;
  // Read to the end of the directory: archives of more than 65535 entries
  // without Zip64 records give only the count's low 16 bits.
  while (at + kCentralHeaderSize <= records.size() && ZipGet32(records, at) == kCentralHeaderSignature) {
    const std::size_t nameLength = ZipGet16(records, at + 28);
    const std::size_t extraLength = ZipGet16(records, at + 30);
    const std::size_t commentLength = ZipGet16(records, at + 32);
    const std::size_t next = at + kCentralHeaderSize + nameLength + extraLength + commentLength;
    // Once this holds, the name, extra field and comment all lie inside the records, and the
    // substr calls below stay in range.
    if (next > records.size()) ZipDirectoryDamaged("central header beyond the directory");
    TZipEntry entry;
    entry.VersionMadeBy = ZipGet16(records, at + 4);
    entry.VersionNeeded = ZipGet16(records, at + 6);
    entry.Flags = ZipGet16(records, at + 8);
    entry.Method = ZipGet16(records, at + 10);
    entry.DosTime = ZipGet16(records, at + 12);
    entry.DosDate = ZipGet16(records, at + 14);
    entry.Crc32 = ZipGet32(records, at + 16);
    entry.CompressedSize = ZipGet32(records, at + 20);
    entry.UncompressedSize = ZipGet32(records, at + 24);
    entry.InternalAttributes = ZipGet16(records, at + 36);
    entry.ExternalAttributes = ZipGet32(records, at + 38);
    entry.LocalHeaderOffset = ZipGet32(records, at + 42);
    std::size_t field = at + kCentralHeaderSize;
    entry.RawName = records.substr(field, nameLength);
    field += nameLength;
    const std::string_view extra = std::string_view(records).substr(field, extraLength);
    // Must come before the offset is checked, as the real offset may be in the Zip64 field. Its
    // values are in the entry afterwards, so the field is left out of Extra.
    ApplyZip64Field(entry, extra);
    entry.Extra = RemoveZipExtraField(extra, kZip64ExtraId);
    field += extraLength;
    entry.Comment = DecodeZipName(std::string_view(records).substr(field, commentLength), entry.Flags);
    entry.Name = DecodeZipName(entry.RawName, entry.Flags);
    // Compares the stored offset with the directory's stored offset, before the shift is added, so
    // that the sum stays within DataEnd.
    if (entry.LocalHeaderOffset > directory.DataEnd - shift) ZipDirectoryDamaged("local header outside the archive");
    entry.LocalHeaderOffset += shift;
    if (!source.Holds(entry.LocalHeaderOffset, kLocalHeaderSize) ||
        entry.LocalHeaderOffset + kLocalHeaderSize > directory.DataEnd)
      ZipDirectoryDamaged("local header outside the archive");
    directory.Entries.push_back(std::move(entry));
    at = next;
  }
  const std::uint64_t found = directory.Entries.size();
  // The loop above ends without an error at a missing signature; the count is what notices a
  // directory that breaks off. Without Zip64, 70000 entries pass with a count of 4464, which is
  // 70000 - 65536; with Zip64 the numbers must be equal.
  if (found != end.EntryCount && (end.Zip64 || found % 0x10000 != end.EntryCount))
    ZipDirectoryDamaged("entry count does not match the directory");
  return directory;
}

TZipLocalHeader ReadZipLocalHeader(IZipSource& source, const TZipEntry& entry, std::uint64_t dataEnd) {
  const auto damaged = [] { throw EZipItemError(TZipErrorCode::InvalidZip, "damaged local header"); };
  // Again compared before subtracting, to keep the unsigned difference from wrapping.
  if (entry.LocalHeaderOffset > dataEnd || dataEnd - entry.LocalHeaderOffset < kLocalHeaderSize) damaged();
  const std::string header = source.ReadBytesAt(entry.LocalHeaderOffset, kLocalHeaderSize);
  if (ZipGet32(header, 0) != kLocalHeaderSignature) damaged();
  // These lengths come from the local header, because its name and extra field may differ in
  // length from the central ones. The compressed size is the central directory's.
  const std::uint64_t nameLength = ZipGet16(header, 26);
  const std::uint64_t extraLength = ZipGet16(header, 28);
  TZipLocalHeader local;
  local.DataOffset = entry.LocalHeaderOffset + kLocalHeaderSize + nameLength + extraLength;
  if (local.DataOffset > dataEnd || entry.CompressedSize > dataEnd - local.DataOffset) damaged();
  const std::string extra =
      source.ReadBytesAt(entry.LocalHeaderOffset + kLocalHeaderSize + nameLength, static_cast<std::size_t>(extraLength));
  local.Extra = RemoveZipExtraField(extra, kZip64ExtraId);
  return local;
}

}  // namespace qel
