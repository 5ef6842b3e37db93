#pragma once
// NTFS reparse data (REPARSE_DATA_BUFFER) read from bytes that come from an
// NTFS volume - outside input: every length and offset is checked before
// anything is read. The link resolution takes a link's target from it.
//
//   0  ULONG  ReparseTag
//   4  USHORT ReparseDataLength   (bytes after this 8-byte header)
//   6  USHORT Reserved
//   symbolic link (IO_REPARSE_TAG_SYMLINK):
//   8  USHORT SubstituteNameOffset, 10 SubstituteNameLength,
//   12 USHORT PrintNameOffset, 14 PrintNameLength, 16 ULONG Flags,
//   20 WCHAR  PathBuffer[]        (offsets count from PathBuffer)
//   mount point and the other Microsoft tags (bit 31):
//   8..15 the four USHORTs as above, 16 WCHAR PathBuffer[]
//   other tags: a GUID (16 bytes) and the data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct TReparseData {
  std::uint32_t Tag = 0;
  std::uint16_t DataLength = 0;
  // The names, when the tag has the symbolic-link or mount-point layout and
  // they lie inside the data; UTF-8.
  bool HasNames = false;
  std::string SubstituteName;
  std::string PrintName;
  std::uint32_t Flags = 0;  // symbolic links: 1 = relative target
};

// The header and, for the layouts with names, both names; nullopt when the
// header or any offset or length does not fit the bytes (names of a
// Microsoft tag other than the symbolic link that do not fit leave HasNames
// false instead).
[[nodiscard]] std::optional<TReparseData> ParseReparseData(std::string_view bytes);

// The raw target of a link: the substitute name, for the symbolic-link
// tag and every other Microsoft tag except deduplication; empty otherwise.
// The substitute name is read at its offset (not assumed to start the
// buffer).
[[nodiscard]] std::string ReparseTargetOf(const TReparseData& data);

// A leading "\??\Global\" removed (ignoring case), then every "\??\".
[[nodiscard]] std::string CleanReparseTarget(std::string_view rawTarget);

// A local drive path on a server as the server's administrative share:
// "C:\Data" on "srv" gives "\\srv\C$\Data"; a UNC path stays as it is;
// other text is unchanged.
[[nodiscard]] std::string ToAdministrativeShare(std::string_view target, std::string_view server);

}  // namespace qel
