#pragma once
// The records of a ZIP archive: the central directory with its end records
// (Zip64 included), the local headers in front of each entry's data, and the
// extra fields that carry 64-bit sizes. Every field comes from outside: each
// length and offset is checked against the archive before it is used, and a
// damaged directory raises EZipFormatError.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/zip/ZipSource.h"

namespace qel {

namespace zipformat {
inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t kEndSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
inline constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndSize = 22;
inline constexpr std::size_t kZip64EndSize = 56;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::uint16_t kZip64ExtraId = 0x0001;
inline constexpr std::uint32_t kMax32 = 0xFFFFFFFF;
inline constexpr std::uint16_t kMax16 = 0xFFFF;

inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagLzmaEndMarker = 0x0002;
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;

inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;
inline constexpr std::uint16_t kMethodBzip2 = 12;
inline constexpr std::uint16_t kMethodLzma = 14;
inline constexpr std::uint16_t kMethodWavPack = 97;
inline constexpr std::uint16_t kMethodPpmd = 98;

inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeArchive = 0x20;
}  // namespace zipformat

// One entry of the central directory.
struct TZipEntry {
  std::string Name;     // UTF-8, "/" between folders, folders end with "/"
  std::string RawName;  // the name's bytes as stored
  std::string Comment;
  std::uint16_t VersionMadeBy = 0;
  std::uint16_t VersionNeeded = 0;
  std::uint16_t Flags = 0;
  std::uint16_t Method = 0;
  std::uint16_t DosTime = 0;
  std::uint16_t DosDate = 0;
  std::uint16_t InternalAttributes = 0;
  std::uint32_t Crc32 = 0;
  std::uint32_t ExternalAttributes = 0;
  std::uint64_t CompressedSize = 0;
  std::uint64_t UncompressedSize = 0;
  std::uint64_t LocalHeaderOffset = 0;
  std::string Extra;  // the central extra fields without the Zip64 field

  // The name ends with "/", or the attributes carry the directory bit.
  [[nodiscard]] bool IsDirectory() const noexcept;
  [[nodiscard]] bool IsEncrypted() const noexcept { return (Flags & zipformat::kFlagEncrypted) != 0; }
};

struct TZipDirectory {
  std::vector<TZipEntry> Entries;
  // Where the central directory starts: every entry's data ends before it.
  std::uint64_t DataEnd = 0;
  std::string Comment;
};

// The entries of the archive in directory order. Raises EZipFormatError when
// the source holds no ZIP archive or its directory does not fit into it.
[[nodiscard]] TZipDirectory ReadZipDirectory(IZipSource& source);

struct TZipLocalHeader {
  std::uint64_t DataOffset = 0;  // where the entry's compressed data start
  std::string Extra;             // the local extra fields without the Zip64 field
};

// The entry's local header. Raises EZipFormatError unless it is one and the
// compressed data behind it end before dataEnd.
[[nodiscard]] TZipLocalHeader ReadZipLocalHeader(IZipSource& source, const TZipEntry& entry, std::uint64_t dataEnd);

// The text of a stored name: UTF-8 when the flags say so or when the bytes are
// valid UTF-8, else code page 437.
[[nodiscard]] std::string DecodeZipName(std::string_view raw, std::uint16_t flags);

// Little-endian fields of ZIP records.
[[nodiscard]] inline std::uint16_t ZipGet16(std::string_view bytes, std::size_t at) noexcept {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}
[[nodiscard]] inline std::uint32_t ZipGet32(std::string_view bytes, std::size_t at) noexcept {
  return std::uint32_t{ZipGet16(bytes, at)} | (std::uint32_t{ZipGet16(bytes, at + 2)} << 16);
}
[[nodiscard]] inline std::uint64_t ZipGet64(std::string_view bytes, std::size_t at) noexcept {
  return std::uint64_t{ZipGet32(bytes, at)} | (std::uint64_t{ZipGet32(bytes, at + 4)} << 32);
}
inline void ZipPut16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}
inline void ZipPut32(std::string& out, std::uint32_t value) {
  ZipPut16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  ZipPut16(out, static_cast<std::uint16_t>(value >> 16));
}
inline void ZipPut64(std::string& out, std::uint64_t value) {
  ZipPut32(out, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  ZipPut32(out, static_cast<std::uint32_t>(value >> 32));
}

// The extra fields without those of the id.
[[nodiscard]] std::string RemoveZipExtraField(std::string_view extra, std::uint16_t id);

}  // namespace qel
