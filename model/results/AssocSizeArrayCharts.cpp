// Chart colours of keys and the sorting of keys into file-type groups.

#include <memory>
#include <string>

#include "core/streams/HashUtils.h"
#include "filters/FileTypeGroups.h"
#include "model/results/AssocSizeArray.h"
#include "options/common/CommonGlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

// The options' groups; while there are no options, those of the provider
// registered in the service container (none without one).
std::shared_ptr<IFileTypeGroups> SizeArrayFileTypeGroups() {
  if (auto* options = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance()))
    return options->GetFileTypes();
  return CurrentFileTypeGroups();
}

}  // namespace

TColor TCustomAssocSizeArray::GetColorForKey(std::string_view pKey) {
  const TQELCommonGlobalOptions* options = TQELCommonGlobalOptions::Instance();
  if (options != nullptr) {
    const auto& custom = options->GetCustomSliceColors()->Items();
    if (const auto found = custom.find(std::string(pKey)); found != custom.end()) return found->second;
  }
  // The hash's bits read as a signed index: the list takes its magnitude.
  const auto index = static_cast<int>(THashUtils::FNV1a32(pKey));
  if (options != nullptr && options->GetChartColor()) return options->GetChartColor()->Item(index);
  return TQelColorList().Item(index);
}

void TCustomAssocSizeArray::FillCustomAssocSizeArrayGrouped(const ICustomAssocSizeArray& pArray,
                                                            const TKeyMatchesGroup& pKeyMatchesGroup,
                                                            bool pIgnoreEmptyEntries) {
  const auto fileTypes = SizeArrayFileTypeGroups();
  if (!fileTypes || !pKeyMatchesGroup) return;
  const TFileTypeGroupArray groups = fileTypes->ToArray();
  for (const std::string& key : pArray.GetKeys(pIgnoreEmptyEntries)) {
    bool matched = false;
    int catchAll = -1;
    for (std::size_t index = 0; index < groups.size(); ++index) {
      const auto& group = groups[index];
      if (!group || !group->GetPatterns().Matches(key)) continue;
      // A catch-all group only takes keys that no other group takes; the
      // last one that matches wins.
      if (group->IsAllFiles()) {
        catchAll = static_cast<int>(index);
        continue;
      }
      pKeyMatchesGroup(key, static_cast<int>(index), matched);
      matched = true;
    }
    if (!matched && catchAll >= 0) pKeyMatchesGroup(key, catchAll, false);
  }
}

}  // namespace qel
