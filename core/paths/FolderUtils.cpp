#include "core/paths/FolderUtils.h"

#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "platform/OsError.h"
#include "platform/PathsFileSystem.h"

namespace qel {

bool PathIsFolder(std::string_view path) { return platform::GetPathKind(path) == platform::TPathKind::Folder; }

bool DirectoryExistsNT(std::string_view pathToObject) { return !pathToObject.empty() && PathIsFolder(pathToObject); }

bool FileExists(std::string_view path) { return platform::GetPathKind(path) == platform::TPathKind::File; }

void CreateFolderPath(std::string_view path) {
  using namespace platform::winerror;
  if (path.empty()) throw EOSError(ERROR_INVALID_PARAMETER);
  const std::string target = TPath::ExcludeTrailingPathDelimiter(path);
  if (target.empty() || PathIsFolder(target)) return;
  // Every prefix that ends before a delimiter, from the top down.
  for (std::size_t end = target.find('/', 1);; end = target.find('/', end + 1)) {
    const std::string folder = target.substr(0, end);
    if (!folder.ends_with('/') && !PathIsFolder(folder)) {
      const std::uint32_t error = platform::CreateSingleFolder(folder);
      // Someone else may have made it meanwhile; only a folder will do.
      if (error != ERROR_SUCCESS && !(error == ERROR_ALREADY_EXISTS && PathIsFolder(folder)))
        throw EOSError(error, path);
    }
    if (end == std::string::npos) break;
  }
}

std::string GetZipArchivePath(std::string_view path) { return TPath::GetContainerBasePath(path, ".zip"); }

bool IsZipFile(std::string_view path) {
  const std::string archive = GetZipArchivePath(path);
  if (archive.empty() || !HasFileExtension(archive, ".zip") || !FileExists(archive)) return false;
  const auto start = platform::ReadFileStart(archive, 4);
  if (!start || start->size() < 4 || !start->starts_with("PK")) return false;
  // A local file header, or the end record of an empty archive.
  return start->substr(2) == "\x03\x04" || start->substr(2) == "\x05\x06";
}

}  // namespace qel
