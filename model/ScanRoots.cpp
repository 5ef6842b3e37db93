#include "model/ScanRoots.h"

#include <set>

#include "core/paths/Path.h"
#include "core/paths/URL.h"

namespace qel {

namespace {

std::string ParentOfRootPath(const std::string& pPath) {
  TURL url;
  if (TURL::TryParse(pPath, url)) return url.GetParentFolderURL().AsUrl();
  return TPath::GetParentFolder(pPath);
}

}  // namespace

std::vector<std::shared_ptr<IHierarchicalRoot>> GetRootsWithPath(IScanRoots& pRoots, const std::string& pPath) {
  std::vector<std::shared_ptr<IHierarchicalRoot>> roots;
  // A URL's top can lead to a form that leads back (a file URL without
  // path), so the walk ends at any text it has seen.
  std::set<std::string> visited;
  std::string path = pPath;
  while (!path.empty() && visited.insert(path).second) {
    if (auto root = pRoots.GetRootForPath(path)) roots.push_back(std::move(root));
    path = ParentOfRootPath(path);
  }
  return roots;
}

}  // namespace qel
