#pragma once
// Questions about paths and the volumes that hold them that the shell layer
// asks before it touches them: does the path exist, is its volume readable,
// how large and how full is it. None of them raises for a missing path, an
// absent volume or a network error: they answer false or -1, and the reason
// as one of the program's error numbers (platform/OsError.h) when asked.

#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

// The part of a path that names its volume: the mount point (with "/") that
// holds an absolute path, the mount point of the share of an smb URL or a
// UNC name ("\\srv\share\x") when that share is mounted, a drive letter with
// its ":" as users type it ("C:\x" gives "C:"); empty for other text.
[[nodiscard]] std::string GetVolumePart(std::string_view path);

// Whether the volume that holds the path can be read: a UNC server name alone
// ("\\srv") is taken as available without asking the network; otherwise the
// volume part (see GetVolumePart; "/" for relative text) must answer a
// statistics query. A share that exists but refuses the user's logon counts
// as available (VolumeQueryError, IsVolumeAvailableAfterError). Nothing here
// signs in to a share: there is no credentials prompt to show, so
// interactive changes nothing; the caller that opens the share meets the
// refusal with its path. reason gets 0 or the error number
// of the failed query (ERROR_BAD_NETPATH for a share that is not mounted,
// ERROR_PATH_NOT_FOUND for a drive letter).
[[nodiscard]] bool IsDriveAvailable(std::string_view path, bool interactive, std::uint32_t* reason = nullptr);

// The error number of a failed statistics query of a volume (errnoValue as
// the query left it): a refused or expired logon key on a network mount is
// ERROR_LOGON_FAILURE (the share is there, the user's credentials are not);
// anything else the usual number of the errno value.
[[nodiscard]] std::uint32_t VolumeQueryError(int errnoValue, bool networkMount);

// Whether a volume whose statistics query failed with the error counts as
// available: only a share that refuses the logon does.
[[nodiscard]] bool IsVolumeAvailableAfterError(std::uint32_t error);

// A root (IsRootPath) exists when its volume is available (interactive only
// on the main thread); any other path when it names something, a link
// whether its target exists or not. One trailing "/" is ignored; wildcards
// are plain characters.
[[nodiscard]] bool PathExists(std::string_view path);

// The size and the space available to the calling user of the file system
// that holds the path; false, with -1 for both, when it cannot be examined.
[[nodiscard]] bool GetDiskSpace(std::string_view path, std::int64_t& total, std::int64_t& free,
                                std::uint32_t* reason = nullptr);

// The size of the file the path names (a link itself, not its target; 0 for
// a folder); -1 when nothing of that name exists.
[[nodiscard]] std::int64_t GetFileSizeByName(std::string_view path);

}  // namespace qel
