// The file routines of the selection lists and the Windows long-path forms.
#include <cctype>

#include "core/Exceptions.h"
#include "core/paths/ShellPaths.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "shell/SelectionList.h"

namespace qel {

namespace {

// Takes off one delimiter at most, so "/" becomes empty; ForceDirectories tells the root by that.
std::string SelPathsWithoutTrailingDelimiter(std::string path) {
  if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

// "C:..." or "\\...": the text forms of Windows paths.
bool SelPathsIsWindowsDriveOrUnc(const std::string_view path) {
  if (path.starts_with("\\\\")) return true;
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':';
}

}  // namespace

std::unique_ptr<TSelectionFindHandle> TQelSelectionList::FindFirstFile(const std::string_view path,
                                                                       TSelectionFindData& findData) {
  return TSelectionFindHandle::FindFirst(path, findData);
}

bool TQelSelectionList::IsFile(const std::string_view path) {
  TSelectionFindData findData;
  // When FindEntry fails, IsFile and IsFolder both answer false, so a false from one does not
  // imply the other.
  return TSelectionFindHandle::FindEntry(path, findData) && !findData.IsFolder();
}

bool TQelSelectionList::IsFolder(const std::string_view path) {
  if (path.empty()) return false;
  if (path == "/") return true;
  TSelectionFindData findData;
  return TSelectionFindHandle::FindEntry(path, findData) && findData.IsFolder();
}

bool TQelSelectionList::ForceDirectories(const std::string_view fullPath) {
  if (fullPath.empty()) throw EInvalidOperation("QelForceDirectories() cannot be called with an empty path.");
  const std::string path = SelPathsWithoutTrailingDelimiter(std::string(fullPath));
  if (path.empty()) return true;  // the root
  platform::TFileStatus status;
  // The status follows links, so a link that leads to a folder counts as the folder.
  if (platform::QueryFileStatus(path, true, status) == 0 && status.IsFolder()) return true;
  const std::size_t slash = path.rfind('/');
  // Parents are made first, by recursion: "/a/b" has its last slash at 2 and asks for "/a", whose
  // slash at 0 ends the descent. A relative name without a slash is created directly.
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(path.substr(0, slash))) return false;
  const std::uint32_t error = platform::CreateFolder(path, 0777);
  // Made by someone else meanwhile: there all the same.
  return error == 0 || (platform::QueryFileStatus(path, true, status) == 0 && status.IsFolder());
}

bool TQelSelectionList::CreateFile(const std::string_view fullPath) {
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::ReadWrite;
  options.Disposition = platform::TOpenDisposition::CreateAlways;
  int handle = -1;
  if (platform::OpenFile(fullPath, options, handle) != 0 || handle < 0) return false;
  platform::CloseFile(handle);
  return true;
}

std::string TQelSelectionList::GetLongPathForm(const std::string_view path) {
  std::string result;
  // Up to three characters are too short for a server path and just get the prefix. A longer one
  // loses its two leading backslashes: "\\srv\share" becomes "\\?\UNC\srv\share".
  if (path.size() <= 3 || !path.starts_with("\\\\"))
    result = "\\\\?\\" + std::string(path);
  else if (path.starts_with("\\\\?\\"))
    result = std::string(path);
  else
    result = "\\\\?\\UNC\\" + std::string(path.substr(2));
  // Cut after the prefix is added, so "C:\" ends as "\\?\C:".
  return SelPathsWithoutTrailingDelimiter(std::move(result));
}

std::string TQelSelectionList::GetUnicodeAPICallPath(const std::string_view path) {
  std::string result(path);
  // Unlike in GetLongPathForm, a path that is neither a drive nor a server path gets no prefix:
  // "/home/u/" gives "/home/u".
  if (SelPathsIsWindowsDriveOrUnc(path)) {
    if (path.size() > 3 && path.starts_with("\\\\")) {
      // A path that has the prefix already must not get it twice.
      if (!path.starts_with("\\\\?\\")) result = "\\\\?\\UNC\\" + std::string(path.substr(2));
    } else {
      result = "\\\\?\\" + std::string(path);
    }
  }
  return SelPathsWithoutTrailingDelimiter(std::move(result));
}

}  // namespace qel
