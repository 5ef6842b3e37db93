/*
 * Turns the text of a shell address into an item and lists the drives behind the computer item.
 * ParseShellAddress picks a branch by how the text begins and hands the rest to ParseShellName or
 * ParseComputerPath, which end in one of the item builders. Text that names nothing usable yields
 * an sikInvalid item that carries the text, so callers must look at Kind.
 */
#include "enumerators/ShellNamespace.h"

#include <optional>
#include <utility>

#include "core/Core.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/ShellFolder.h"
#include "core/paths/KnownFolderTable.h"
#include "core/text/TextCompare.h"
#include "enumerators/DriveEnumerator.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

constexpr std::string_view kShellAddressPrefix = "shell:";
constexpr std::string_view kShellComputerName = "MyComputerFolder";
constexpr std::string_view kShellNetworkName = "NetworkPlacesFolder";
// The parsing names that stored scan targets of the computer and network folders carry.
constexpr std::string_view kShellComputerParsingName = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
constexpr std::string_view kShellNetworkParsingName = "::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}";
constexpr std::string_view kShellNetworkRoot = "\\\\*";

// Kind keeps its default sikInvalid and FileSystemPath stays empty, so HasFileSystemPath() answers
// false.
TShellItem InvalidShellItem(std::string_view text) {
  TShellItem item;
  item.DisplayName = std::string(text);
  item.DisplayPath = std::string(text);
  return item;
}

// The text without the "/" characters at its start and end.
std::string_view TrimShellDelimiters(std::string_view text) {
  while (text.starts_with('/')) text.remove_prefix(1);
  while (text.ends_with('/')) text.remove_suffix(1);
  return text;
}

// Every query error counts as absence, so a path that cannot be queried is treated like one that
// is gone.
bool ShellPathExists(const std::string& path) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(path, false, status) == platform::winerror::ERROR_SUCCESS;
}

// "Computer/..." below the computer folder: the folder itself, or an
// existing object of the file system (a drive that is gone is invalid).
TShellItem ParseComputerPath(std::string_view text, std::string_view below) {
  const std::string_view relative = TrimShellDelimiters(below);
  if (relative.empty()) return ComputerShellItem();
  // Below "/media/disk/" the trimmed text is "media/disk", the path "/media/disk" and the name
  // "disk". The leading "/" guarantees that rfind finds one, and the trimmed end that the name is
  // not empty.
  std::string path = "/" + std::string(relative);
  if (!ShellPathExists(path)) return InvalidShellItem(text);
  const auto nameStart = path.rfind('/') + 1;
  std::string name = path.substr(nameStart);
  return FileSystemShellItem(std::move(name), std::move(path));
}

// A "shell:" address without its prefix: a name, then "/" and a path below it.
TShellItem ParseShellName(std::string_view text, std::string_view address) {
  const auto delimiter = address.find('/');
  const std::string_view name = address.substr(0, delimiter);
  // "Downloads/a/b" splits into "Downloads" and "/a/b". Without a "/" the whole address is the
  // name; substr(npos) would throw, hence the test.
  const std::string_view below = delimiter == std::string_view::npos ? std::string_view() : address.substr(delimiter);
  if (SameTextAscii(name, kShellComputerName) || SameTextAscii(name, kShellComputerParsingName))
    return ParseComputerPath(text, below);
  if (SameTextAscii(name, kShellNetworkName) || SameTextAscii(name, kShellNetworkParsingName))
    return TrimShellDelimiters(below).empty() ? NetworkShellItem() : InvalidShellItem(text);
  // The special-folder table that the shell layer's items use as well, so a
  // name means one folder for both.
  if (const std::optional<TQelShellFolder> folder = FindSpecialFolderByName(name)) {
    std::string path = SpecialFolderPathOf(*folder, ReadXdgFolders());
    if (path.empty()) return InvalidShellItem(text);
    const std::string_view relative = TrimShellDelimiters(below);
    // The joined path is not looked up on disk, unlike in ParseComputerPath, so the item may name
    // something that does not exist.
    if (!relative.empty()) path += "/" + std::string(relative);
    const auto nameStart = path.rfind('/') + 1;
    // A path that ends in "/" has no last part, so the whole path becomes the name: for "/" both
    // nameStart and the size are 1.
    return FileSystemShellItem(nameStart < path.size() ? path.substr(nameStart) : path, path);
  }
  return InvalidShellItem(text);
}

}  // namespace

TShellItem ComputerShellItem() {
  const std::string name = TDriveEnumerator::ComputerFolderName();
  return {TShellItemKind::sikComputer, name, name, {}};
}

TShellItem NetworkShellItem() {
  return {TShellItemKind::sikNetwork, std::string(kShellNetworkRoot), std::string(kShellNetworkRoot), {}};
}

TShellItem FileSystemShellItem(std::string displayName, std::string path) {
  // Copied first, because path itself is moved into the item below.
  std::string displayPath = path;
  return {TShellItemKind::sikFileSystem, std::move(displayName), std::move(displayPath), std::move(path)};
}

TShellItem ParseShellAddress(std::string_view text) {
  if (text == kShellNetworkRoot) return NetworkShellItem();
  if (StartsTextAscii(text, kShellAddressPrefix)) return ParseShellName(text, text.substr(kShellAddressPrefix.size()));
  // The braces are part of the parsing name, so the whole text is passed on with no prefix
  // removed.
  if (text.starts_with("::{")) return ParseShellName(text, text);
  if (IsBelowComputerFolder(text))
    return ParseComputerPath(text, text.substr(TDriveEnumerator::ComputerFolderName().size()));
  return InvalidShellItem(text);
}

bool IsBelowComputerFolder(std::string_view text) {
  const std::string computer = TDriveEnumerator::ComputerFolderName();
  // The size test comes first because it keeps the index in range. With the name "Computer" (8
  // bytes), "Computer/x" passes, while "Computer" alone and "Computers/x" do not.
  return text.size() > computer.size() && text[computer.size()] == '/' &&
         SameTextLocale(text.substr(0, computer.size()), computer);
}

std::vector<TShellItem> ListShellFolder(const TShellItem& folder) {
  std::vector<TShellItem> items;
  if (folder.Kind != TShellItemKind::sikComputer) return items;
  const auto drives = New<TDriveEnumerator>();
  while (drives->Next()) items.push_back(FileSystemShellItem(drives->GetObjectName(), drives->GetFullPath()));
  return items;
}

}  // namespace qel
