/*
 * Keeps sizes per file extension and totals them for a file type group. Files without extension go
 * in under the key "." and appear as "(none)" in the name column; the base class does the
 * remaining adding and formatting. A group total goes through the keys and matches them against
 * patterns, and only a catch-all group has to consult the other groups as well.
 */
#include "model/results/ExtensionSizeArray.h"

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Translate.h"
#include "model/SizeData.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

// The key of the files without extension.
constexpr std::string_view kNoExtensionKey = ".";

// The options' groups; while there are no options, those of the provider
// registered in the service container (none without one).
std::shared_ptr<IFileTypeGroups> ExtensionArrayFileTypeGroups() {
  // The cast gives null both for missing options and for options of another type, so either case
  // falls through to the registered provider.
  if (auto* options = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance()))
    return options->GetFileTypes();
  return CurrentFileTypeGroups();
}

// Whether an ordinary group (no catch-all) of the groups takes the key.
bool ExtensionMatchesOrdinaryGroup(const IFileTypeGroups* groups, const std::string& key) {
  // Without groups no key is taken, so a catch-all group then counts every key.
  if (groups == nullptr) return false;
  for (const auto& group : groups->ToArray()) {
    // Catch-all groups are passed over, since one that matched here would take away the very keys
    // it is meant to collect.
    if (group && !group->IsAllFiles() && group->GetPatterns().Matches(key)) return true;
  }
  return false;
}

}  // namespace

TExtensionSizeArray::TExtensionSizeArray(const std::shared_ptr<ICustomAssocSizeArray>& pSource)
    : TCustomAssocSizeArray(GetDefaultOptions()) {
  Assign(pSource);
}

std::shared_ptr<ICustomAssocSizeArray> TExtensionSizeArray::Clone() const {
  // Creates the same derived class, so that the copy keeps the key and caption rules of this one.
  auto copy = New<TExtensionSizeArray>();
  copy->CopyFrom(*this);
  return copy;
}

void TExtensionSizeArray::AddSizes(std::string_view pKey, const IMetaDataFormatter& pFormattable) {
  TCustomAssocSizeArray::AddSizes(pKey.empty() ? kNoExtensionKey : pKey, pFormattable);
}

// Turns the key into a mask: ".pdf" becomes "*.pdf", and the key of files without extension
// becomes "*.".
std::string TExtensionSizeArray::GetKeyCaption(std::string_view pKey) const { return "*" + std::string(pKey); }

std::string TExtensionSizeArray::GetFormattedString(std::string_view pKey, const TShellColumnId& pColumn,
                                                    const TSizeFormat& pSizeFormat, const IMetaDataFormatter* pParent) {
  if (pColumn == TViewTypeHelper::ToMetaData(TViewType::vt_Name)) {
    if (pKey.empty() || pKey == kNoExtensionKey) return Translate("(none)");
    return std::string(pKey);
  }
  return TCustomAssocSizeArray::GetFormattedString(pKey, pColumn, pSizeFormat, pParent);
}

std::int64_t TExtensionSizeArray::CalculateSizeDataForGroup(const ICustomAssocSizeArray& pArray,
                                                            const IFileTypeGroup& pGroup,
                                                            const TShellColumnId& pViewType) {
  // Only a catch-all group needs the other groups.
  const auto groups = pGroup.IsAllFiles() ? ExtensionArrayFileTypeGroups() : nullptr;
  std::int64_t sum = 0;
  for (const std::string& key : pArray.GetKeys(true)) {
    const bool counts =
        pGroup.IsAllFiles() ? !ExtensionMatchesOrdinaryGroup(groups.get(), key) : pGroup.GetPatterns().Matches(key);
    // A key is added at most once, however many patterns match it, and the sum stops at the limit
    // instead of wrapping. With .pdf 10, .txt 5 and .xyz 3 and one ordinary group "*.pdf;*.txt",
    // that group gets 15 and the catch-all 3.
    if (counts) sum = SizeDataSaturatingAdd(sum, pArray.GetPlainValue(key, pViewType, nullptr));
  }
  return sum;
}

}  // namespace qel
