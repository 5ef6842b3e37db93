#pragma once
// What a path text given to the shell layer names, before the item model
// makes an item of it: the computer folder (an empty text), a file-system
// path (also from a file:// URL or a volume GUID path), a virtual folder by
// its class GUID ("shell:::{GUID}", "::{GUID}"), or nothing.

#include <functional>
#include <string>
#include <string_view>

#include "core/EnumTexts.h"
#include "core/paths/MountTable.h"
#include "core/xml/Guid.h"

namespace qel {

QEL_ENUM(TShellPathKind, spkComputer, spkPath, spkVirtualFolder, spkNone);

struct TShellPathTarget {
  TShellPathKind Kind = TShellPathKind::spkNone;
  // spkPath: the path to parse (a text that is no special form, as given).
  std::string Path;
  // spkVirtualFolder: the folder's class and what follows it ("a\b" of
  // "::{GUID}\a\b"; empty for the folder itself).
  TGUID ClassId;
  std::string Rest;

  friend bool operator==(const TShellPathTarget&, const TShellPathTarget&) = default;
};

// The target of a path text:
// - "" is the computer folder;
// - "file://" URLs (host empty or "localhost", scheme in any case) give their
//   percent-decoded path; other hosts, and paths that decode to a NUL, give
//   nothing;
// - "shell:::{GUID}" and "::{GUID}", optionally followed by "\" or "/" and a
//   rest, give the virtual folder; a text whose braces hold no GUID is left
//   as a path text, for the special-folder names to try;
// - "\\?\Volume{GUID}\rest" gives the path below the mount point of the file
//   system with that UUID (rest's "\" become "/"); nothing when no mounted
//   file system has it;
// - every other text is a path text, as given.
[[nodiscard]] TShellPathTarget ResolveShellPathText(std::string_view text);

// The GUID of a volume GUID path ("\\?\Volume{GUID}...", prefix in any
// case); the empty GUID for any other text and for braces that hold no GUID.
[[nodiscard]] TGUID ExtractVolumeGuid(std::string_view path);

// The file system's UUID of a mount; empty when it has none or it is unknown.
using TMountUuidSource = std::function<std::string(const platform::TMountEntry& mount)>;

// The mount point of the mounted file system whose UUID (letter case
// ignored) is the GUID's text, among the mounts that show a volume's root;
// of several the last (mounted on top). Empty when none has it.
[[nodiscard]] std::string MountPointOfVolume(const TGUID& volume, const TMountEntries& mounts,
                                             const TMountUuidSource& uuidOf);
// The same for the current mount table, asking libblkid for the UUIDs.
[[nodiscard]] std::string MountPointOfVolume(const TGUID& volume);

// The path that a volume GUID path names: the volume's mount point and the
// rest after the GUID; empty when it is no volume GUID path or no mounted
// file system has the GUID.
[[nodiscard]] std::string VolumeGuidPathToPath(std::string_view path);

}  // namespace qel
