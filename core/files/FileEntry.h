#pragma once
// What a folder listing needs of one entry whose own status (statx of the
// entry, a link not followed) it has read already, so that an entry costs
// no second status call.

#include <cstdint>
#include <string_view>

#include "core/dates/FileTime.h"
#include "platform/FileSystem.h"

namespace qel {

// The attribute word that TFile::GetAttributes gives for the entry at path.
[[nodiscard]] std::uint32_t GetEntryAttributes(std::string_view path, const platform::TFileStatus& entryStatus);
// The same for an entry of a folder being listed, when the listing knows
// whether the folder's file system may keep the NTFS attribute word
// (platform::MayKeepNtfsAttributeWord): where it cannot, the entry is not
// asked for it, which saves one failing system call per entry; a mount root
// in the folder is still asked.
[[nodiscard]] std::uint32_t GetEntryAttributes(std::string_view path, const platform::TFileStatus& entryStatus,
                                               bool folderMayKeepNtfsWord);
// A time stamp of a status as a file time; unset when the stamp is absent.
[[nodiscard]] TQelFileTime FileTimeOfTimestamp(const platform::TFileTimestamp& time) noexcept;

}  // namespace qel
