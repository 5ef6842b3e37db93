// Comparison of paths and the relations between them.
#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"

namespace qel {

bool TPath::Equals(std::string_view path1, std::string_view path2, bool makeCanonic, bool checkAllPathConventions) {
  const std::string a = ExcludeTrailingPathDelimiter(makeCanonic ? MakeCanonic(path1) : std::string(path1));
  const std::string b = ExcludeTrailingPathDelimiter(makeCanonic ? MakeCanonic(path2) : std::string(path2));
  if (!checkAllPathConventions) return a == b;
  return ToLocal(a) == ToLocal(b) || ToUNC(a) == ToUNC(b);
}

bool TPath::IsContainedIn(std::span<const std::string> paths, std::string_view path, bool makeCanonic,
                          bool checkAllPathConventions) {
  for (const auto& entry : paths)
    if (Equals(entry, path, makeCanonic, checkAllPathConventions)) return true;
  return false;
}

bool TPath::AreEqual(std::span<const std::string> paths1, std::span<const std::string> paths2, bool makeCanonic,
                     bool checkAllPathConventions) {
  if (paths1.size() != paths2.size()) return false;
  for (const auto& path : paths1)
    if (!IsContainedIn(paths2, path, makeCanonic, checkAllPathConventions)) return false;
  return true;
}

bool TPath::IsSubPathOf(std::string_view path, std::string_view subPath, bool unifyGivenPaths) {
  if (path.empty() || ExcludeTrailingPathDelimiter(subPath).empty()) return false;
  std::string parent(path), child(subPath);
  if (unifyGivenPaths) {
    // A local path and a network form of the same place meet in the local form.
    if (TURL::IsURL(path) != TURL::IsURL(subPath)) {
      parent = ToLocal(path);
      child = ToLocal(subPath);
    } else {
      parent = MakeCanonic(path);
      child = MakeCanonic(subPath);
    }
  }
  const std::string parentWithoutTrailing = ExcludeTrailingPathDelimiter(parent);
  return child.starts_with(parent) && !Equals(child, parent) && child.size() > parentWithoutTrailing.size() &&
         child[parentWithoutTrailing.size()] == '/';
}

bool TPath::IsSubPathOf(std::span<const std::string> paths, std::string_view subPath, bool unifyGivenPaths) {
  for (const auto& path : paths)
    if (IsSubPathOf(path, subPath, unifyGivenPaths)) return true;
  return false;
}

bool TPath::IsSubPathOf(const std::shared_ptr<ISimpleList<std::string>>& paths, std::string_view subPath,
                        bool unifyGivenPaths) {
  if (!paths) return false;
  for (int i = 0; i < paths->GetCount(); ++i)
    if (IsSubPathOf(paths->GetItem(i), subPath, unifyGivenPaths)) return true;
  return false;
}

bool TPath::ArePathsRelated(std::string_view path1, std::string_view path2) {
  const std::string a = MakeCanonic(path1), b = MakeCanonic(path2);
  return Equals(a, b) || IsSubPathOf(a, b, false) || IsSubPathOf(b, a, false);
}

bool TPath::ContainsRelatedPath(const std::shared_ptr<ISimpleList<std::string>>& paths, std::string_view path) {
  if (!paths) throw EArgumentException("pPaths must be assigned but was not.");
  if (path.empty()) throw EArgumentException("pPath must not be empty.");
  const auto isRelated = [&](std::string_view candidate) {
    for (int i = 0; i < paths->GetCount(); ++i) {
      const std::string entry = paths->GetItem(i);
      if (IsSamePath(entry, candidate) || IsSubPathOf(entry, candidate, false)) return true;
    }
    return false;
  };
  return isRelated(path) || isRelated(ToUNC(path));
}

bool TPath::GetSuperiorPath(std::string_view path1, std::string_view path2, bool pathsAreFiles,
                            std::string& superiorPath) {
  superiorPath.clear();
  if (path1.empty() || path2.empty()) return false;
  const std::string a = pathsAreFiles ? ExtractFilePath(path1) : std::string(path1);
  const std::string b = pathsAreFiles ? ExtractFilePath(path2) : std::string(path2);
  if (IsSamePath(a, b)) {
    superiorPath = a;
    return true;
  }
  const std::string& shorter = a.size() < b.size() ? a : b;
  const std::string& longer = a.size() < b.size() ? b : a;
  if (!IsSubPathOf(shorter, longer, false)) return false;
  superiorPath = shorter;
  return true;
}

// The running superior path is a folder already; each further entry is
// taken as file or folder as the flag says.
bool TPath::GetSuperiorPath(std::span<const std::string> paths, bool pathsAreFiles, std::string& superiorPath) {
  superiorPath.clear();
  if (paths.empty()) return false;
  std::string superior = pathsAreFiles ? ExtractFilePath(paths.front()) : paths.front();
  for (const auto& path : paths.subspan(1)) {
    const std::string folder = pathsAreFiles ? ExtractFilePath(path) : path;
    std::string pairSuperior;
    if (!GetSuperiorPath(superior, folder, false, pairSuperior)) return false;
    superior = std::move(pairSuperior);
  }
  superiorPath = std::move(superior);
  return true;
}

bool TPath::InSameFolder(std::string_view path1, std::string_view path2) {
  return !path1.empty() && !path2.empty() && Equals(GetParentFolder(path1), GetParentFolder(path2), true, false);
}

bool TPath::ShareSameRoot(std::string_view path1, std::string_view path2) {
  return GetDrive(path1, false) == GetDrive(path2, false);
}

bool TPath::ShareSameRoot(std::span<const std::string> paths) {
  if (paths.size() < 2) return true;
  std::size_t index = 0;
  std::string reference;
  for (; index < paths.size() && reference.empty(); ++index) reference = GetDrive(paths[index], false);
  for (; index < paths.size(); ++index)
    if (GetDrive(paths[index], false) != reference) return false;
  return true;
}

}  // namespace qel
