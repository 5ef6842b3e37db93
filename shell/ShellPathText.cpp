/*
 * Sorts a path text by its prefix into computer folder, file-system path, virtual folder or
 * nothing. Volume GUID paths take the longest way: the GUID is cut out, looked up as a file system
 * UUID in the mount table, and replaced by the mount point. Along that way an empty GUID or an
 * empty string means "not found", and ShellPathOf finally turns an empty path into the kind
 * spkNone.
 */
#include "shell/ShellPathText.h"

#include <algorithm>
#include <optional>

#include "core/files/ShellLink.h"
#include "core/text/TextCompare.h"
#include "platform/VolumeDevices.h"
#include "platform/VolumeProbe.h"

namespace qel {

namespace {

// Lower case, as ShellPathStartsWithNoCase needs. The opening brace belongs to the prefix, so the
// GUID's text starts at size() - 1, which is 10.
constexpr std::string_view kShellPathVolumePrefix = R"(\\?\volume{)";
constexpr std::size_t kShellPathGuidLength = 38;  // "{8-4-4-4-12}"

// Lowers only the text, so the prefix must be given in lower case.
bool ShellPathStartsWithNoCase(const std::string_view text, const std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiLowerCase(text.substr(0, prefix.size())) == prefix;
}

// The GUID's text as file systems show their UUIDs: lower case, no braces.
std::string ShellPathUuidText(const TGUID& guid) {
  const std::string braced = GUIDToString(guid);
  return AsciiLowerCase(std::string_view(braced).substr(1, braced.size() - 2));
}

// "{GUID}" and what follows ("\rest", "/rest" or nothing) as a virtual
// folder; none when the text is not of that form.
std::optional<TShellPathTarget> ShellPathVirtualFolder(const std::string_view text) {
  if (text.size() < kShellPathGuidLength) return std::nullopt;
  const std::optional<TGUID> guid = TryStringToGUID(text.substr(0, kShellPathGuidLength));
  if (!guid) return std::nullopt;
  std::string_view rest = text.substr(kShellPathGuidLength);
  if (!rest.empty()) {
    // Without a delimiter, "{GUID}x" is not a virtual folder. Just one delimiter is dropped, so
    // "{GUID}\a\b" leaves "a\b".
    if (rest.front() != '\\' && rest.front() != '/') return std::nullopt;
    rest.remove_prefix(1);
  }
  TShellPathTarget target;
  target.Kind = TShellPathKind::spkVirtualFolder;
  target.ClassId = *guid;
  target.Rest = std::string(rest);
  return target;
}

// Callers can pass the result of a failed conversion straight in: an empty path leaves the kind at
// spkNone.
TShellPathTarget ShellPathOf(std::string path) {
  TShellPathTarget target;
  if (!path.empty()) {
    target.Kind = TShellPathKind::spkPath;
    target.Path = std::move(path);
  }
  return target;
}

// Mounts without a device under /dev, such as tmpfs or proc, give an empty text, which can't equal
// a GUID's 36 characters.
std::string ShellPathMountUuid(const platform::TMountEntry& mount) {
  if (!mount.Source.starts_with("/dev/")) return {};
  return platform::BlockDeviceTag(mount.Source, "UUID");
}

}  // namespace

TGUID ExtractVolumeGuid(const std::string_view path) {
  if (!ShellPathStartsWithNoCase(path, kShellPathVolumePrefix)) return {};
  // substr stops at the end of a short path, so a cut-off GUID merely fails to convert and yields
  // the empty GUID.
  const std::string_view braced = path.substr(kShellPathVolumePrefix.size() - 1, kShellPathGuidLength);
  return TryStringToGUID(braced).value_or(TGUID{});
}

std::string MountPointOfVolume(const TGUID& volume, const TMountEntries& mounts, const TMountUuidSource& uuidOf) {
  if (volume == TGUID{}) return {};
  const std::string uuid = ShellPathUuidText(volume);
  // Searched from the end because a later mount lies on top of an earlier one. ShowsVolumeRoot()
  // comes first, so uuidOf, which may have to probe a device, isn't called for bind mounts of
  // subfolders.
  const auto found = std::find_if(mounts.rbegin(), mounts.rend(), [&](const platform::TMountEntry& mount) {
    return mount.ShowsVolumeRoot() && AsciiLowerCase(uuidOf(mount)) == uuid;
  });
  return found == mounts.rend() ? std::string() : found->MountPoint;
}

std::string MountPointOfVolume(const TGUID& volume) {
  if (volume == TGUID{}) return {};
  // Holding the pointer keeps the table alive, and both searches below see the same mounts.
  const std::shared_ptr<const TMountEntries> mounts = CurrentMountTable();
  // The udev link names the device at once; libblkid is asked only when
  // there is no such link (file systems without a block device of their own).
  const std::optional<platform::TDeviceNumber> device =
      platform::BlockDeviceNumber("/dev/disk/by-uuid/" + ShellPathUuidText(volume));
  // A device found here need not match a mount by its numbers; the search then goes on to the
  // comparison by UUID.
  if (device) {
    const auto found = std::find_if(mounts->rbegin(), mounts->rend(), [&](const platform::TMountEntry& mount) {
      return mount.ShowsVolumeRoot() && mount.Major == device->Major && mount.Minor == device->Minor;
    });
    if (found != mounts->rend()) return found->MountPoint;
  }
  return MountPointOfVolume(volume, *mounts, ShellPathMountUuid);
}

std::string VolumeGuidPathToPath(const std::string_view path) {
  const TGUID volume = ExtractVolumeGuid(path);
  if (volume == TGUID{}) return {};
  std::string mountPoint = MountPointOfVolume(volume);
  if (mountPoint.empty()) return {};
  // The rest starts after the delimiter that follows the GUID.
  const std::size_t restStart = kShellPathVolumePrefix.size() - 1 + kShellPathGuidLength + 1;
  if (restStart >= path.size()) return mountPoint;
  std::string rest(path.substr(restStart));
  std::replace(rest.begin(), rest.end(), '\\', '/');
  // The root mount "/" already ends in a slash; "/data" needs one, so that "a\b" gives
  // "/data/a/b".
  if (mountPoint.back() != '/') mountPoint += '/';
  return mountPoint + rest;
}

TShellPathTarget ResolveShellPathText(const std::string_view text) {
  if (text.empty()) return {TShellPathKind::spkComputer, {}, {}, {}};
  // Once the text starts with "file:", it is never tried as a plain path: a URL that can't be
  // converted names nothing.
  if (ShellPathStartsWithNoCase(text, "file:")) {
    std::string path = FileUrlToPath(text);
    if (path.find('\0') != std::string::npos) return {};
    return ShellPathOf(std::move(path));
  }
  for (const std::string_view prefix : {std::string_view("shell:::"), std::string_view("::")}) {
    if (ShellPathStartsWithNoCase(text, prefix)) {
      // If no GUID follows the prefix, the loop ends and the whole text, prefix included, goes on
      // as a path text.
      if (auto target = ShellPathVirtualFolder(text.substr(prefix.size()))) return *target;
      break;
    }
  }
  // A volume that isn't mounted gives spkNone here, not the text as a path.
  if (ShellPathStartsWithNoCase(text, kShellPathVolumePrefix)) return ShellPathOf(VolumeGuidPathToPath(text));
  return ShellPathOf(std::string(text));
}

}  // namespace qel
