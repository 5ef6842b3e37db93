#pragma once
// The one table of special folders: per folder its names after "shell:"
// (and plain forms of them, such as "Documents"), its old numeric folder id
// and its known-folder id. The shell enumerator and the shell layer's item
// model both find folders by name here, so "shell:Downloads" names the same
// folder for both. The rows that carry names come first.

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "core/paths/ShellFolder.h"

namespace qel {

struct TSpecialFolderRow {
  TQelShellFolder Folder = TQelShellFolder::SF_INVALID;
  // The names a "shell:" address or a user gives the folder; empty: none.
  std::array<std::string_view, 2> Names;
  // The numeric folder id of older interfaces; -1: none.
  int Csidl = -1;
  // The known-folder id as "{...}" text; empty: none.
  std::string_view KnownFolderId;
};

// Every row; each folder has exactly one.
[[nodiscard]] std::span<const TSpecialFolderRow> SpecialFolderRows() noexcept;

// The row of a folder.
[[nodiscard]] const TSpecialFolderRow& SpecialFolderRowOf(TQelShellFolder folder) noexcept;

// The folder of a name (letter case of A to Z ignored); none for a name no
// row carries.
[[nodiscard]] std::optional<TQelShellFolder> FindSpecialFolderByName(std::string_view name) noexcept;

// The folder of a known-folder id ("{...}", letter case ignored): a few
// older ids of the same folders first, then the first row with that id
// (SF_FILESYSTEMFOLDER is never the answer). None for an unknown id.
[[nodiscard]] std::optional<TQelShellFolder> FindSpecialFolderByKnownFolderId(std::string_view id) noexcept;

}  // namespace qel
