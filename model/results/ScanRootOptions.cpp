#include "model/results/ScanRootOptions.h"

#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace {

const TQELDiskSpaceGlobalOptions* ScanRootProductOptions() {
  return dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
}

}  // namespace

THierarchicalEnumeratorFlags RootEnumeratorFlagsFromOptions() {
  const auto* options = ScanRootProductOptions();
  return options ? options->GetHierarchicalEnumeratorOptions() : THierarchicalEnumeratorFlags{};
}

bool GroupScansFromOptions() {
  const auto* options = ScanRootProductOptions();
  return options != nullptr && options->GetGroupScans();
}

TSizeFormat RootSizeFormatFromOptions() {
  const auto* options = ScanRootProductOptions();
  return options ? options->GetSizeFormat() : TSizeFormat{};
}

}  // namespace qel
