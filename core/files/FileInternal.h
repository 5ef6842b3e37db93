#pragma once
// Helpers that the units of core/files share; not for use outside.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/dates/FileTime.h"
#include "core/files/File.h"
#include "platform/FileSystem.h"

namespace qel::files_detail {

// 100-ns ticks between 1601-01-01 and 1970-01-01.
inline constexpr std::uint64_t kUnixEpochTicks = 116444736000000000ULL;

[[nodiscard]] TQelFileTime ToFileTime(const platform::TFileTimestamp& time) noexcept;
[[nodiscard]] platform::TFileTimestamp ToTimestamp(TQelFileTime time) noexcept;

[[nodiscard]] TFileTimes TimesOf(const platform::TFileStatus& status) noexcept;
// The attribute word of a status; name is the object's path (a name
// beginning with "." is hidden).
[[nodiscard]] std::uint32_t AttributesOf(std::string_view path, const platform::TFileStatus& status) noexcept;

// Sleeps 500 ms plus a random 0 to 999 ms through the injected sleep.
void RandomRetrySleep();

// The folder part of a path for creating or examining it: "/" for "/x",
// empty for a bare name.
[[nodiscard]] std::string FolderOf(std::string_view path);

// Writes an information line about ownership being taken, so that every
// time the program takes a file or folder from its owner is on record.
void LogOwnershipTaken(std::string_view path, std::string_view reason);

// Where the raw NTFS reparse data of an object comes from: the ntfs-3g
// driver's extended attribute (platform::ReadNtfsReparseData) unless a test
// installs another source; empty restores it.
using TReparseDataSource = std::function<std::uint32_t(std::string_view path, std::string& data)>;
void SetReparseDataSource(TReparseDataSource source);

}  // namespace qel::files_detail
