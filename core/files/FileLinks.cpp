// TFile's links, shortcuts and reparse points.

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "core/containers/ConcurrentDictionary.h"
#include "core/files/File.h"
#include "core/files/FileInternal.h"
#include "core/files/ReparseData.h"
#include "core/files/ShadowCopy.h"
#include "core/files/ShellLink.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/text/StringUtils.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;
using namespace files_detail;

namespace {

constexpr std::uint32_t kErrorDeviceFeatureNotSupported = 316;
constexpr std::uint32_t kErrorDirectoryNotSupported = 336;
constexpr std::uint32_t kErrorInvalidNetAddress = 1707;
constexpr std::uint32_t kErrorRpcServerUnavailable = 1722;
// Shortcut files larger than this are not read.
constexpr std::size_t kMaxShortcutFileSize = 1024 * 1024;

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view end = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = end[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

std::mutex gReparseSourceLock;
files_detail::TReparseDataSource gReparseSource;

// The reparse data that the NTFS driver exposes for the object, if any.
std::optional<TReparseData> NtfsReparseDataOf(std::string_view path) {
  files_detail::TReparseDataSource source;
  {
    std::lock_guard lock(gReparseSourceLock);
    source = gReparseSource;
  }
  std::string bytes;
  const auto error = source ? source(path, bytes) : platform::ReadNtfsReparseData(path, bytes);
  if (error != ERROR_SUCCESS) return std::nullopt;
  return ParseReparseData(bytes);
}

// The text of a file, up to the limit; nullopt when it cannot be read.
std::optional<std::string> ReadSmallFile(std::string_view path) {
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Read;
  options.NonBlocking = true;
  int handle = -1;
  if (platform::OpenFile(path, options, handle) != ERROR_SUCCESS) return std::nullopt;
  platform::TFileStatus status;
  std::optional<std::string> result;
  if (platform::QueryFileStatus(handle, status) == ERROR_SUCCESS && status.IsRegular() &&
      status.Size <= kMaxShortcutFileSize) {
    std::string data(static_cast<std::size_t>(status.Size), '\0');
    std::size_t read = 0;
    if (platform::ReadBytes(handle, data.data(), data.size(), read) == ERROR_SUCCESS) {
      data.resize(read);
      result = std::move(data);
    }
  }
  platform::CloseFile(handle);
  return result;
}

void WriteTextFile(const std::string& path, std::string_view text, std::uint32_t mode) {
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Write;
  options.Disposition = platform::TOpenDisposition::CreateAlways;
  options.CreateMode = mode;
  int handle = -1;
  if (const auto error = platform::OpenFile(path, options, handle)) throw EOSError(error, path);
  const auto error = platform::WriteBytes(handle, text.data(), text.size());
  platform::CloseFile(handle);
  if (error != ERROR_SUCCESS) throw EOSError(error, path);
}

// Whether a link target has a ".." name, which only the real folders on the
// way can resolve.
bool HasParentStep(std::string_view target) {
  for (std::size_t start = 0; start <= target.size();) {
    const std::size_t end = std::min(target.find('/', start), target.size());
    if (target.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// A relative link target made absolute as the kernel follows it: from the
// link's folder, name by name, where ".." leaves the folder actually reached.
// Through a linked folder that is the parent of the link's target, not of
// the link, so the folder is resolved before each "..". Names that no ".."
// follows stay as they are (a link to a link names the next link).
std::string AbsoluteLinkTarget(const std::string& folder, std::string_view target) {
  std::string current = folder;
  std::size_t start = 0;
  while (start <= target.size()) {
    const std::size_t end = std::min(target.find('/', start), target.size());
    const std::string_view name = target.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name != "..") {
      if (!current.ends_with('/')) current += '/';
      current += name;
      continue;
    }
    // A folder that is missing is left textually: the link's target is
    // missing then anyway.
    if (std::string real; platform::RealPath(current, real) == ERROR_SUCCESS) current = std::move(real);
    const std::size_t slash = current.find_last_of('/');
    current = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : current.substr(0, slash);
  }
  return current;
}

}  // namespace

void files_detail::SetReparseDataSource(TReparseDataSource source) {
  std::lock_guard lock(gReparseSourceLock);
  gReparseSource = std::move(source);
}

// --- Creating links ----------------------------------------------------------------------

void TFile::CreateLink(std::string_view linkPath, std::string_view targetPath, TLinkType& linkType,
                       bool copyTimeStamps) {
  std::string linkName(linkPath);
  const auto makeShortcut = [&] {
    linkName = EnsureShortcutExtension(linkPath);
    CreateShortcut(linkName, targetPath, {}, 1, {}, {});
  };
  switch (linkType) {
    case TLinkType::ltHardLink: CreateHardLink(linkPath, targetPath); break;
    case TLinkType::ltSymbolicLink: CreateSymbolicLink(linkPath, targetPath, false); break;
    case TLinkType::ltShortCut: makeShortcut(); break;
    case TLinkType::ltAuto:
      try {
        linkType = TLinkType::ltHardLink;
        CreateHardLink(linkPath, targetPath);
      } catch (const EOSError&) {
        try {
          linkType = TLinkType::ltSymbolicLink;
          CreateSymbolicLink(linkPath, targetPath, false);
        } catch (const EOSError&) {
          linkType = TLinkType::ltShortCut;
          makeShortcut();
        }
      }
      break;
    default: throw EUnknownEnumException::CreateFor(linkType);
  }
  if (!copyTimeStamps || linkType == TLinkType::ltHardLink) return;
  const TFileTimes times = GetTimes(targetPath);
  if (linkType == TLinkType::ltSymbolicLink) {
    // The link's own times, not those of the file it points to.
    const auto error =
        platform::SetFileTimes(linkName, ToTimestamp(times.LastAccessTime), ToTimestamp(times.LastWriteTime), false);
    if (error != ERROR_SUCCESS) throw EOSError(error, linkName);
  } else {
    SetTimeStamps(linkName, times, false, 0);
  }
}

void TFile::CreateHardLink(std::string_view linkPath, std::string_view existingTarget) {
  std::uint32_t error = platform::CreateHardLink(linkPath, existingTarget);
  if (error == ERROR_SUCCESS) return;
  if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_ACCESS_DENIED) && DirectoryExistsNT(existingTarget))
    error = kErrorDirectoryNotSupported;
  else if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED)
    error = kErrorDeviceFeatureNotSupported;
  throw EOSError(error, linkPath);
}

void TFile::CreateSymbolicLink(std::string_view linkPath, std::string_view targetPath, bool) {
  if (const auto error = platform::CreateSymbolicLink(linkPath, targetPath)) throw EOSError(error, linkPath);
}

std::string TFile::EnsureShortcutExtension(std::string_view path) {
  for (const char* extension : {".desktop", ".pif", ".lnk", ".url"})
    if (EndsWithIgnoringCase(path, extension)) return std::string(path);
  if (EndsWithIgnoringCase(path, ".com")) return std::string(path) + ".pif";
  return std::string(path) + ".desktop";
}

void TFile::CreateShortcut(std::string_view shortcutPath, std::string_view target, std::string_view arguments,
                           int, std::string_view description, std::string_view iconLocation) {
  // No 260-character limit here: the platform's own limits apply.
  const std::string folder = FolderOf(shortcutPath);
  if (!folder.empty()) CreateFolderPath(folder);
  const std::string name = EnsureShortcutExtension(shortcutPath);
  if (EndsWithIgnoringCase(name, ".pif")) {
    Copy(target, name, false, false, false);
    return;
  }
  TDesktopEntryLink link;
  link.Name = TPath::ExtractFileName(name);
  if (EndsWithIgnoringCase(link.Name, ".desktop")) link.Name.resize(link.Name.size() - 8);
  link.Target = std::string(target);
  link.Arguments = std::string(arguments);
  link.WorkingDir = folder;
  link.Description = std::string(description);
  link.Icon = std::string(iconLocation);
  // Launchers are executable, as the desktops expect of trusted ones.
  WriteTextFile(name, MakeDesktopEntry(link), arguments.empty() ? 0644 : 0755);
}

void TFile::SetShortcutRunAsAdministrator(std::string_view path) {
  if (!HasFileExtension(path, ".desktop")) return;
  const auto text = ReadSmallFile(path);
  if (!text) {
    std::uint32_t error = 0;
    const int handle = OpenForReading(path, false, &error);
    platform::CloseFile(handle);
    throw EOSError(error == ERROR_SUCCESS ? ERROR_INVALID_DATA : error, path);
  }
  const std::string changed = DesktopEntryRunAsAdministrator(*text);
  if (changed == *text) return;
  platform::TFileStatus status;
  const std::uint32_t mode = platform::QueryFileStatus(path, true, status) == ERROR_SUCCESS ? status.Permissions() : 0755;
  WriteTextFile(std::string(path), changed, mode);
}

std::string TFile::GetShortcutTarget(std::string_view path) {
  const auto bytes = ReadSmallFile(path);
  if (!bytes) return {};
  if (IsShellLinkData(*bytes)) {
    if (const auto link = ParseShellLink(*bytes)) return link->Target();
    return {};
  }
  if (HasFileExtension(path, ".desktop")) return ParseDesktopEntryTarget(*bytes);
  return {};
}

// --- Reading reparse points --------------------------------------------------------------------

std::uint32_t TFile::GetReparseTag(std::string_view path) {
  std::string_view name = path;
  while (name.size() > 1 && name.ends_with('/')) name.remove_suffix(1);
  platform::TFileStatus status;
  if (platform::QueryFileStatus(name, false, status) != ERROR_SUCCESS) return 0;
  if (const auto data = NtfsReparseDataOf(name)) return data->Tag;
  return status.IsSymbolicLink() ? IO_REPARSE_TAG_SYMLINK : 0;
}

bool TFile::IsInCloudFolder(std::string_view path) {
  std::string current(path);
  while (!current.empty()) {
    if (IsCloudReparseTag(GetReparseTag(current))) return true;
    current = TPath::GetParentFolder(current);
  }
  return false;
}

TLinkResolutionResult TFile::ResolveReparsePoint(std::string_view path, bool tryShortcut, bool withParents) {
  const std::string key(path);
  const auto cache = GetLinkResolutionCache();
  if (withParents) {
    TLinkResolutionResult cached;
    if (cache->TryGetValue(key, cached)) return cached;
  }

  TLinkResolutionResult result;
  bool resolveParents = true;
  platform::TFileStatus status;
  if (IsCloudReparseTag(GetReparseTag(path))) {
    // A cloud placeholder is no link.
    result = {{}, ERROR_SUCCESS};
    resolveParents = false;
  } else if (const auto error = platform::QueryFileStatus(path, false, status)) {
    result = {{}, error};
    resolveParents = false;
  } else {
    bool readAsReparsePoint = false;
    bool shortData = false;
    if (status.IsSymbolicLink()) {
      std::string target;
      const auto linkError = platform::ReadSymbolicLink(path, target);
      readAsReparsePoint = linkError == ERROR_SUCCESS;
      shortData = target.empty();
      if (readAsReparsePoint && !target.empty() && !target.starts_with('/')) {
        // A relative link target, made absolute against the link's folder;
        // without ".." the folder's path as reached names the same place.
        const std::string folder = FolderOf(path);
        if (!folder.empty() && HasParentStep(target))
          target = AbsoluteLinkTarget(folder, target);
        else
          target = TPath::RemoveRelativeParts(folder.empty() ? target : TPath::Combine(folder, target));
      }
      result = {target, linkError};
    } else if (const auto data = NtfsReparseDataOf(path)) {
      readAsReparsePoint = true;
      std::string target = CleanReparseTarget(ReparseTargetOf(*data));
      shortData = !data->HasNames;
      if (!target.empty() && IsUNCPath(path)) target = ToAdministrativeShare(target, TPath::GetServerName(path));
      result = {target, ERROR_SUCCESS};
    } else {
      result = GetDfsTarget(path);
      if (result.Destination.empty() && tryShortcut) {
        if (std::string target = GetShortcutTarget(path); !target.empty()) result = {target, ERROR_SUCCESS};
      }
    }
    // A link inside a snapshot resolves inside the same snapshot.
    if (readAsReparsePoint && (!result.Destination.empty() || shortData) && TPath::IsShadowCopy(path) &&
        TCustomShadowCopyProvider::ContainsShadowCopy(TPath::GetDrive(path, true), result.Destination)) {
      const std::string targetDrive = TPath::GetDrive(result.Destination, true);
      result.Destination = TPath::GetDrive(path, true) + result.Destination.substr(targetDrive.size());
    }
  }

  if (withParents && resolveParents && result.Destination.empty()) {
    const std::string parent = path.empty() ? std::string() : TPath::GetParentFolder(path);
    if (!parent.empty() && parent != key) {
      const TLinkResolutionResult parentResult = ResolveReparsePoint(parent, tryShortcut, true);
      if (!parentResult.Destination.empty())
        result = {TPath::Combine(parentResult.Destination, TPath::ExtractFileName(path)), parentResult.ErrorCode};
    }
  }
  if (withParents) cache->AddOrSetValue(key, result);
  return result;
}

TLinkResolutionResult TFile::ResolveLinkTarget(std::string_view path, bool tryShortcut) {
  const TLinkResolutionResult first = ResolveReparsePoint(path, tryShortcut, false);
  const std::uint32_t error = first.ErrorCode;
  if (error != ERROR_NOT_FOUND && error != kErrorInvalidNetAddress && error != kErrorRpcServerUnavailable)
    return first;
  const TLinkResolutionResult throughParents = ResolveReparsePoint(path, tryShortcut, true);
  if (throughParents.Destination.empty()) return throughParents;
  if (throughParents.Destination != path) return ResolveReparsePoint(throughParents.Destination, tryShortcut, false);
  return first;
}

TLinkResolutionResult TFile::GetDfsTarget(std::string_view) { return {{}, ERROR_NOT_FOUND}; }

std::shared_ptr<ISimpleDictionary<std::string, TLinkResolutionResult>> TFile::GetLinkResolutionCache() {
  // Created once, on first use, by whichever thread comes first.
  static const std::shared_ptr<ISimpleDictionary<std::string, TLinkResolutionResult>> cache =
      New<TConcurrentDictionary<std::string, TLinkResolutionResult>>();
  return cache;
}

}  // namespace qel
