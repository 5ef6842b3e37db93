#pragma once
// The size array keyed by file extension: one size record (size, allocated
// size, file count) per extension as the scan gives it, with its leading dot;
// "." holds the files without extension. Keys ignore case. Lists show a key
// as the wildcard mask of its files ("*.txt"), and an array can be summed
// over the extensions of a file-type group.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "filters/FileTypeGroups.h"
#include "model/ResultModelTypes.h"
#include "model/results/AssocSizeArray.h"
#include "options/common/SizeFormat.h"

namespace qel {

class TExtensionSizeArray : public TCustomAssocSizeArray {
 public:
  // Extension keys are case-insensitive: ".TXT" and ".txt" share one entry.
  [[nodiscard]] static TAssocSizeArrayOptions GetDefaultOptions() noexcept {
    return {TAssocSizeArrayOption::aoToLower};
  }

  TExtensionSizeArray() : TCustomAssocSizeArray(GetDefaultOptions()) {}
  // A copy of the source's entries (none for none).
  explicit TExtensionSizeArray(const std::shared_ptr<ICustomAssocSizeArray>& pSource);

  [[nodiscard]] std::shared_ptr<ICustomAssocSizeArray> Clone() const override;
  // A file without extension (an empty key) counts under ".".
  void AddSizes(std::string_view pKey, const IMetaDataFormatter& pFormattable) override;
  // The mask of the key's files: "*" followed by the key.
  [[nodiscard]] std::string GetKeyCaption(std::string_view pKey) const override;
  // vt_Name is the key itself, or the translated "(none)" for "." and the
  // empty key; other columns as every size array shows them.
  [[nodiscard]] std::string GetFormattedString(std::string_view pKey, const TShellColumnId& pColumn,
                                               const TSizeFormat& pSizeFormat,
                                               const IMetaDataFormatter* pParent) override;

  // The sum of one column over the array's filled keys that belong to the
  // group: those its masks match, or, for a catch-all group, those that no
  // ordinary group of the options' file-type groups matches. 0 when none.
  [[nodiscard]] static std::int64_t CalculateSizeDataForGroup(const ICustomAssocSizeArray& pArray,
                                                              const IFileTypeGroup& pGroup,
                                                              const TShellColumnId& pViewType);
};

}  // namespace qel
