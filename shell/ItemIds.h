#pragma once
// The kinds of ids that the shell layer's own item ID lists hold, after the
// size field: a virtual folder by its class GUID, a drive by its mount point,
// a file-system entry by its name and what a folder listing tells of it
// (the find data), and a search folder by its query and scope. Readers check every field against the id's bytes; an id of
// another kind, or a malformed one, reads as none.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/dates/FileTime.h"
#include "core/xml/Guid.h"
#include "shell/ItemIdList.h"

namespace qel {

// The first payload byte.
enum class TItemIdKind : std::uint8_t {
  VirtualFolder = 0x1F,
  Volume = 0x21,  // the volume id below the computer folder (VolumeItemId.h)
  Drive = 0x2F,
  FileSystemEntry = 0x30,   // a name whose entry was not read (it need not exist)
  FileSystemFolder = 0x31,
  FileSystemFile = 0x32,
  SearchFolder = 0x40,  // a name search below a scope (SearchFolder.h)
};

// The kind byte of a whole id; none for an id without payload.
[[nodiscard]] std::optional<std::uint8_t> ItemIdKindByte(std::span<const std::byte> id) noexcept;

// What a folder listing gives of an entry.
struct TItemIdFindData {
  std::uint32_t Attributes = 0;  // the attribute word
  std::uint64_t Size = 0;
  TQelFileTime CreationTime;
  TQelFileTime LastAccessTime;
  TQelFileTime LastWriteTime;

  friend bool operator==(const TItemIdFindData&, const TItemIdFindData&) = default;
};

struct TFileSystemItemId {
  std::string Name;
  TItemIdFindData FindData;
  // Made from a name alone: the find data is empty and says nothing.
  bool Simple = false;

  [[nodiscard]] bool IsFolder() const noexcept;
  friend bool operator==(const TFileSystemItemId&, const TFileSystemItemId&) = default;
};

// A file-system id; its kind is FileSystemFolder when the attribute word
// marks a folder, else FileSystemFile, or FileSystemEntry when simple. Raises
// EArgumentException for a name that no folder entry can have (empty, ".",
// "..", or holding "/" or NUL).
[[nodiscard]] TItemIdBytes MakeFileSystemItemId(const TFileSystemItemId& entry);
[[nodiscard]] std::optional<TFileSystemItemId> ReadFileSystemItemId(std::span<const std::byte> id);

// A drive id of a mount point (an absolute path without NUL; raises
// EArgumentException otherwise).
[[nodiscard]] TItemIdBytes MakeDriveItemId(std::string_view mountPoint);
[[nodiscard]] std::optional<std::string> ReadDriveItemId(std::span<const std::byte> id);

// A virtual folder's id of its class GUID.
[[nodiscard]] TItemIdBytes MakeVirtualFolderItemId(const TGUID& classId);
[[nodiscard]] std::optional<TGUID> ReadVirtualFolderItemId(std::span<const std::byte> id) noexcept;

// A search folder's id: the query as typed and the scope's own absolute
// list, so the id alone says what to search where.
struct TSearchFolderItemId {
  std::string Query;
  TItemIdList Scope;
  friend bool operator==(const TSearchFolderItemId&, const TSearchFolderItemId&) = default;
};
// Raises EArgumentException for a query holding NUL, or when query and scope
// do not fit one id.
[[nodiscard]] TItemIdBytes MakeSearchFolderItemId(const TSearchFolderItemId& search);
[[nodiscard]] std::optional<TSearchFolderItemId> ReadSearchFolderItemId(std::span<const std::byte> id);

// A name that a folder entry can have.
[[nodiscard]] bool IsItemIdEntryName(std::string_view name) noexcept;

}  // namespace qel
