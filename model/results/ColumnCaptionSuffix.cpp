#include "model/results/ColumnCaptionSuffix.h"

#include "columns/MetaDataHelper.h"
#include "model/Column.h"
#include "model/results/ColumnInfoProviders.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

std::string RelativeViewTypeCaptionSuffix(const TShellColumnId& column) {
  if (!TBaseColumInfoProvider::ShouldIncludeRelativeViewType(column)) return {};
  // Captions are asked for by tests and tools that run without options; they
  // show the bare display name then.
  const auto* options = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  if (options == nullptr) return {};
  return TMetaDataHelper::GetDisplayName(options->GetDefaultViewTypeForPercent());
}

void InstallRelativeViewTypeCaptionSuffix() { SetColumnCaptionSuffixSource(RelativeViewTypeCaptionSuffix); }

}  // namespace qel
