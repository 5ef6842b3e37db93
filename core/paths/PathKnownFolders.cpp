// Special folders and their placeholders, the application-data folder and
// the classification of folders that must not be touched.
#include <algorithm>
#include <mutex>
#include <utility>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/system/SysUtils.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/KnownFolders.h"
#include "core/text/StringUtils.h"
#include "platform/OsError.h"
#include "platform/PathsEnvironment.h"

namespace qel {
namespace {

constexpr std::string_view kCompanyFolder = "QEL Software";
constexpr std::string_view kApplicationTitleName = "APPLICATION.TITLE";

// The folders of the operating system itself; temporary files within them
// are no concern.
constexpr std::string_view kSystemFolders[] = {"/bin",    "/boot", "/dev",  "/etc",  "/lib", "/lib32", "/lib64",
                                               "/libx32", "/opt",  "/proc", "/sbin", "/sys", "/usr",   "/var/lib"};

std::string Placeholder(TQelShellFolder folder) { return "%" + EnumToString(folder) + "%"; }

// The path equals the folder or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view folder) {
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// Special-folder paths, sorted and without duplicates, and the folder each one stands for.
struct TSpecialFolderTable {
  std::vector<std::pair<std::string, TQelShellFolder>> Entries;
};

const TSpecialFolderTable& SpecialFolderTable() {
  static const TSpecialFolderTable table = [] {
    TSpecialFolderTable built;
    const TXdgFolders folders = ReadXdgFolders();
    // From the last value down, so that of folders sharing a path the later value names it.
    for (int ordinal = kQelShellFolderCount - 1; ordinal >= 0; --ordinal) {
      const auto folder = static_cast<TQelShellFolder>(ordinal);
      std::string path = SpecialFolderPathOf(folder, folders);
      if (path.empty()) continue;
      const bool known = std::any_of(built.Entries.begin(), built.Entries.end(),
                                     [&](const auto& entry) { return entry.first == path; });
      if (!known) built.Entries.emplace_back(std::move(path), folder);
    }
    std::sort(built.Entries.begin(), built.Entries.end());
    return built;
  }();
  return table;
}

struct TAppDataCache {
  std::mutex Lock;
  std::string Path;
};

TAppDataCache& AppDataCache() {
  static TAppDataCache cache;
  return cache;
}

bool IsCompanyFolderBase(TQelShellFolder folder) {
  using enum TQelShellFolder;
  switch (folder) {
    case SF_APPDATA:
    case SF_COMMON_APPDATA:
    case SF_LOCAL_APPDATA:
    case SF_PROGRAM_FILES:
    case SF_PROGRAM_FILES_COMMON:
    case SF_PROGRAM_FILESX86:
    case SF_PROGRAM_FILES_COMMONX86:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void RaiseNoAppDataBase(TQelShellFolder folder) {
  throw EOSError(FormatPlaceholders("GetPathFromSpecialFolder returned emtpy string for {0}", EnumToString(folder)),
                 platform::winerror::ERROR_PATH_NOT_FOUND);
}

}  // namespace

// Only a whole leading folder is replaced: the placeholder must give the
// same path back wherever that folder lies on another computer, and a
// folder name that merely starts like a special folder is none of it.
std::string TPath::NormalizeSpecialFolder(std::string_view path) {
  if (path.empty()) return {};
  const auto& entries = SpecialFolderTable().Entries;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    if (IsAtOrBelow(path, entry->first))
      return Placeholder(entry->second) + std::string(path.substr(entry->first.size()));
  return std::string(path);
}

std::string TPath::ExpandSpecialFolder(std::string_view path) {
  std::string result(path);
  if (result.empty()) return result;
  for (int ordinal = 0; ordinal < kQelShellFolderCount; ++ordinal) {
    const auto folder = static_cast<TQelShellFolder>(ordinal);
    const std::string placeholder = Placeholder(folder);
    if (result.find(placeholder) != std::string::npos)
      ReplaceAllIgnoreCase(result, placeholder, GetSpecialFolderPath(folder));
  }
  return result;
}

std::string TPath::GetAppDataPath(std::string_view appName, bool allUserPath, bool forceDirectory) {
  const TQelShellFolder folder = allUserPath ? TQelShellFolder::SF_COMMON_APPDATA : TQelShellFolder::SF_APPDATA;
  const std::string base = GetSpecialFolderPath(folder);
  if (base.empty()) RaiseNoAppDataBase(folder);
  const std::string application = appName.empty() ? TProductInfo::Title() : std::string(appName);
  const std::string result =
      TPathUtils::IncludeTrailingPathDelimiter(Combine(base, ExcludeTrailingPathDelimiter(application)));
  if (forceDirectory && !DirectoryExistsNT(result)) CreateFolderPath(result);
  return result;
}

std::string TPath::GetAppDataPath() {
  auto& cache = AppDataCache();
  std::lock_guard lock(cache.Lock);
  if (cache.Path.empty()) {
    const std::string folder = platform::GetProgramConfigFolder();
    if (folder.empty()) RaiseNoAppDataBase(TQelShellFolder::SF_APPDATA);
    cache.Path = TPathUtils::IncludeTrailingPathDelimiter(folder);
  }
  return cache.Path;
}

void TPath::InvalidateCommonAppDataPath() {
  auto& cache = AppDataCache();
  std::lock_guard lock(cache.Lock);
  cache.Path.clear();
}

std::string TPath::GetProductPathForSpecialFolder(TQelShellFolder folder, std::string_view appName,
                                                  bool forceDirectories) {
  std::string result = GetSpecialFolderPath(folder);
  if (result.empty()) return {};
  if (IsCompanyFolderBase(folder)) result = Combine(result, kCompanyFolder);
  const std::string product = appName == kApplicationTitleName ? TProductInfo::ProductName() : std::string(appName);
  result = TPathUtils::IncludeTrailingPathDelimiter(Combine(result, product));
  if (forceDirectories && !DirectoryExistsNT(result)) CreateFolderPath(result);
  return result;
}

std::string TPath::GetExecutingModuleDir() {
  const std::string executable = TSystem::GetExecutingFile();
  return executable.empty() ? std::string() : ExtractFilePath(executable);
}

bool TPath::IsSystemCriticalFolder(std::string_view path) {
  const bool candidate = IsSystemVolumeInformationFolder(path) ||
                         std::any_of(std::begin(kSystemFolders), std::end(kSystemFolders),
                                     [&](std::string_view folder) { return IsAtOrBelow(path, folder); });
  if (!candidate) return false;
  return path.find("/tmp/") == std::string_view::npos && !HasFileExtension(path, ".OLD") &&
         !HasFileExtension(path, ".TMP");
}

bool TPath::IsSystemVolumeInformationFolder(std::string_view path) {
  return FindTextUpper(path, "/SYSTEM VOLUME INFORMATION") != std::string::npos;
}

// The recycle bin of NTFS volumes, the per-volume trash folders (.Trash,
// .Trash-<uid>) and the user's home trash.
bool TPath::IsRecycleBinFolder(std::string_view path) {
  if (FindTextUpper(path, "/$RECYCLE") != std::string::npos) return true;
  for (const auto& component : SplitQuoted(path, '/', '\0', sqfSkipEmpty))
    if (component == ".Trash" || component.starts_with(".Trash-")) return true;
  const std::string dataHome = GetSpecialFolderPath(TQelShellFolder::SF_LOCAL_APPDATA);
  return !dataHome.empty() && IsAtOrBelow(path, dataHome + "/Trash");
}

}  // namespace qel
