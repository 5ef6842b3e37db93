#pragma once
// The attribute mask (SFGAO) of an item: what it is (folder, file system,
// stream, link) and what may be done with it. File-system entries are
// described from their status (links not followed); virtual folders and
// drives by their kind.

#include <cstdint>
#include <string_view>

#include "shell/ItemIdList.h"

namespace qel {

inline constexpr std::uint32_t SFGAO_CANCOPY = 0x00000001;
inline constexpr std::uint32_t SFGAO_CANMOVE = 0x00000002;
inline constexpr std::uint32_t SFGAO_CANLINK = 0x00000004;
inline constexpr std::uint32_t SFGAO_STORAGE = 0x00000008;
inline constexpr std::uint32_t SFGAO_CANRENAME = 0x00000010;
inline constexpr std::uint32_t SFGAO_CANDELETE = 0x00000020;
inline constexpr std::uint32_t SFGAO_HASPROPSHEET = 0x00000040;
inline constexpr std::uint32_t SFGAO_DROPTARGET = 0x00000100;
inline constexpr std::uint32_t SFGAO_ISSLOW = 0x00004000;
inline constexpr std::uint32_t SFGAO_LINK = 0x00010000;
inline constexpr std::uint32_t SFGAO_READONLY = 0x00040000;
inline constexpr std::uint32_t SFGAO_HIDDEN = 0x00080000;
inline constexpr std::uint32_t SFGAO_STREAM = 0x00400000;
inline constexpr std::uint32_t SFGAO_REMOVABLE = 0x02000000;
inline constexpr std::uint32_t SFGAO_BROWSABLE = 0x08000000;
inline constexpr std::uint32_t SFGAO_FILESYSANCESTOR = 0x10000000;
inline constexpr std::uint32_t SFGAO_FOLDER = 0x20000000;
inline constexpr std::uint32_t SFGAO_FILESYSTEM = 0x40000000;
inline constexpr std::uint32_t SFGAO_HASSUBFOLDER = 0x80000000;

// The mask of the file-system object at the path; 0 when it cannot be
// examined. A folder is FOLDER | FILESYSTEM | FILESYSANCESTOR | STORAGE,
// with HASSUBFOLDER when it holds a folder (a link to one counts); a file
// FILESYSTEM | STREAM, a ".zip" file a FOLDER besides; a symbolic link LINK
// and the mask of its target (FILESYSTEM | STREAM when that is missing).
// CANRENAME, CANMOVE and CANDELETE when the caller may change the parent
// folder (write access, and in a sticky folder owning the entry or the
// folder); HIDDEN for a name beginning with "."; READONLY for an entry that
// the attribute word marks read-only. Every entry can be copied and linked.
// A mount point cannot be renamed, moved or deleted. The bits that cost
// more than the entry's status (HASSUBFOLDER lists the folder; the three
// above ask about the parent) are given only when requested holds them.
[[nodiscard]] std::uint32_t GetFileSystemItemAttributes(std::string_view path, std::uint32_t requested = ~0u);

// The mask of a list whose path (ItemIdListToPath) is given: a file-system
// path as above; the desktop, the computer and the network folder FOLDER |
// HASSUBFOLDER (FILESYSANCESTOR but for the network); another virtual folder
// FOLDER; a drive without path FOLDER | FILESYSANCESTOR.
[[nodiscard]] std::uint32_t GetItemIdListAttributes(const TItemIdList& list, std::string_view path,
                                                    std::uint32_t requested = ~0u);

}  // namespace qel
