#pragma once
// Moving files and folders to the freedesktop trash, so that a file manager
// can show and restore them: the home trash for items on the file system of
// the user's data folder, a trash in the top folder of the item's mount for
// everything else. Items are renamed into the trash, never copied, so that
// a trash on another mount is never filled behind the user's back; paths of
// any length go straight in, never through the temporary folder. Every
// function that changes something answers the program's error number
// (platform/OsError.h), 0 on success, and never raises.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalTime.h"
#include "platform/VolumeSource.h"

namespace qel::platform {

// Where one trashed item went.
struct TTrashedItem {
  std::string TrashFolder;  // the trash that holds files/ and info/
  std::string Name;         // its name in files/ (unique in that trash)
  std::string FilePath;     // TrashFolder/files/Name
  std::string InfoPath;     // TrashFolder/info/Name.trashinfo
};

// $XDG_DATA_HOME/Trash when XDG_DATA_HOME holds an absolute path, else
// .local/share/Trash in the home folder; empty when the home folder is unknown.
[[nodiscard]] std::string HomeTrashFolder();

// The trash for an absolute, link-free path, given the mount table and the
// home trash: the home trash when the path lies on the home trash's mount
// (or either mount is unknown); otherwise, on the mount with top folder T,
// T/.Trash/<userId> when T/.Trash is a real folder with the sticky bit set,
// else T/.Trash-<userId>. Nothing is created.
[[nodiscard]] std::string ChooseTrashFolder(std::string_view path, std::string_view homeTrash,
                                            const std::vector<TMountEntry>& mounts, std::uint32_t userId);

// The path as the trash info's Path key writes it: every byte except
// letters, digits, "-", ".", "_", "~" and "/" as %XX.
[[nodiscard]] std::string EncodeTrashInfoPath(std::string_view absolutePath);

// The content of a .trashinfo file for an item that was at absolutePath and
// was deleted at the given local time.
[[nodiscard]] std::string FormatTrashInfo(std::string_view absolutePath, const TCivilTime& deletedAt);

// Moves a file, folder or link (not followed) to its trash under the
// calling process's mount table: the trash's info/<name>.trashinfo is
// created first (exclusively, so that concurrent deleters never share a
// name), then the item is renamed to files/<name>. A taken name becomes
// "<name>.2", "<name>.3", ...; a name too long for the info file is
// shortened. A mount point cannot be trashed (ERROR_NOT_SUPPORTED); a trash
// on another file system gives ERROR_NOT_SAME_DEVICE. On failure nothing of
// the attempt is left behind.
[[nodiscard]] std::uint32_t MoveToTrash(std::string_view path, TTrashedItem& trashed);
// The same with the given mount table.
[[nodiscard]] std::uint32_t MoveToTrash(std::string_view path, const std::vector<TMountEntry>& mounts,
                                        TTrashedItem& trashed);

}  // namespace qel::platform
