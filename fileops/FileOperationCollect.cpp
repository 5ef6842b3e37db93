#include "fileops/FileOperation.h"

#include "core/paths/Path.h"
#include "enumerators/FolderHelpers.h"
#include "model/results/HierarchicalObject.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

THierarchicalEnumeratorFlags EnumeratorFlags() {
  THierarchicalEnumeratorFlags flags;
  if (const auto* options = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance()))
    flags = options->GetHierarchicalEnumeratorOptions();
  return flags.Include(THierarchicalEnumeratorFlag::heoNoCaching);
}

// The folder's own enumerator from its root; empty for an object without
// root, which the file layer lists instead.
std::shared_ptr<IHierarchicalEnumerator> EnumeratorOf(const std::shared_ptr<IHierarchicalObject>& pFolder) {
  const auto root = pFolder->GetRoot();
  return root ? root->GetItemEnumerator(EnumeratorFlags(), pFolder) : nullptr;
}

void StepMaximum(const std::shared_ptr<IQelProgressControl>& pProgress, int pBy) {
  if (pProgress && pBy > 0) pProgress->SetMax(pProgress->GetMax() + pBy);
}

}  // namespace

void TFileOperation::GetFiles(const std::shared_ptr<IHierarchicalObject>& pFolder, THierarchicalObjects& pResult) {
  const auto root = pFolder->GetRoot();
  bool any = false;
  if (const auto enumerator = EnumeratorOf(pFolder)) {
    while (enumerator->Next()) {
      any = true;
      if (!enumerator->IsFolder())
        pResult.push_back(THierarchicalObject::Create(std::static_pointer_cast<IHierarchicalBase>(enumerator), root));
    }
  } else {
    const auto entries = GetFileListRecursive(pFolder->GetFullPath(), true, false, true);
    any = !entries.empty();
    for (const auto& path : GetFileListRecursive(pFolder->GetFullPath(), true, false, false))
      pResult.push_back(CreateFileSystemObject(path, nullptr));
  }
  if (!any) pResult.push_back(pFolder);
}

void TFileOperation::GetAllFolders(const std::shared_ptr<IHierarchicalObject>& pFolder,
                                   const std::shared_ptr<IHierarchicalEnumerator>& pEnumerator,
                                   const std::shared_ptr<IQelProgressControl>& pProgress,
                                   THierarchicalObjects& pResult) {
  const auto root = pFolder->GetRoot();
  const auto enumerator = pEnumerator ? pEnumerator : EnumeratorOf(pFolder);
  if (!enumerator) {
    // Without a root: the file layer, walked without recursion.
    std::vector<std::string> pending{pFolder->GetFullPath()};
    while (!pending.empty()) {
      const std::string folder = pending.back();
      pending.pop_back();
      StepMaximum(pProgress, static_cast<int>(GetFileListRecursive(folder, true, false, false).size()));
      auto subFolders = GetSubFolderList(folder, true);
      for (auto it = subFolders.rbegin(); it != subFolders.rend(); ++it) {
        std::string path = TPath::ExcludeTrailingPathDelimiter(*it);
        pending.push_back(path);
      }
      for (auto& path : subFolders) pResult.push_back(CreateObjectForPath(TPath::ExcludeTrailingPathDelimiter(path), nullptr, true));
    }
    return;
  }
  while (enumerator->Next()) {
    if (enumerator->IsFolder()) {
      auto folder = THierarchicalObject::Create(std::static_pointer_cast<IHierarchicalBase>(enumerator), root);
      pResult.push_back(folder);
      GetAllFolders(folder, enumerator->GetChildHierarchicalEnumerator(), pProgress, pResult);
    } else {
      StepMaximum(pProgress, 1);
    }
  }
}

THierarchicalObjects TFileOperation::Collect(const THierarchicalObjects& pObjects,
                                             const std::shared_ptr<IQelProgressControl>& pProgress) {
  THierarchicalObjects files;
  for (const auto& object : pObjects) {
    if (!object->IsFolder()) {
      files.push_back(object);
      continue;
    }
    THierarchicalObjects folders{object};
    GetAllFolders(object, nullptr, pProgress, folders);
    for (const auto& folder : folders) GetFiles(folder, files);
  }
  return files;
}

}  // namespace qel
