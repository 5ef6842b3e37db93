#pragma once
// For tests of the keyed size arrays: a small concrete array with
// lower-cased keys, an item with sizes, and the product options with chosen
// file-type groups and chart colours while a scope lives.

#include <cstdint>
#include <memory>
#include <string>

#include "columns/PropertyValueProviders.h"
#include "columns/ViewTypes.h"
#include "core/CommandLine.h"
#include "core/Core.h"
#include "model/results/AssocSizeArray.h"
#include "options/global/GlobalOptionsConfig.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

// Keys per file extension, lower-cased as the program's extension array keeps them.
class TTestSizeArray : public TCustomAssocSizeArray {
 public:
  [[nodiscard]] static TAssocSizeArrayOptions GetDefaultOptions() noexcept {
    return {TAssocSizeArrayOption::aoToLower};
  }
  explicit TTestSizeArray(TAssocSizeArrayOptions options = GetDefaultOptions()) : TCustomAssocSizeArray(options) {}

  [[nodiscard]] std::shared_ptr<ICustomAssocSizeArray> Clone() const override {
    auto copy = New<TTestSizeArray>(GetOptions());
    copy->CopyFrom(*this);
    return copy;
  }
};

// An item of the given size, allocated size and file count.
class TSizeArrayTestItem : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  TSizeArrayTestItem(std::int64_t size, std::int64_t allocated, std::int64_t files)
      : fSize(size), fAllocated(allocated), fFiles(files) {}

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& /*viewType*/) const override { return {}; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override {
    if (viewType == TViewTypeHelper::ToMetaData(TViewType::vt_Size)) return fSize;
    if (viewType == TViewTypeHelper::ToMetaData(TViewType::vt_Allocated)) return fAllocated;
    if (viewType == TViewTypeHelper::ToMetaData(TViewType::vt_Files)) return fFiles;
    return 0;
  }

 private:
  std::int64_t fSize;
  std::int64_t fAllocated;
  std::int64_t fFiles;
};

[[nodiscard]] inline TShellColumnId SizeArrayColumn(TViewType viewType) {
  return TViewTypeHelper::ToMetaData(viewType);
}

// The product's options object (the process's options instance) on a
// private registry and folder, neither read nor saved.
class TScopedSizeArrayOptions {
 public:
  TScopedSizeArrayOptions() {
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  }
  TScopedSizeArrayOptions(const TScopedSizeArrayOptions&) = delete;
  TScopedSizeArrayOptions& operator=(const TScopedSizeArrayOptions&) = delete;

  [[nodiscard]] TQELDiskSpaceGlobalOptions& Options() const { return *fOptions; }
  [[nodiscard]] bool IsInstance() const { return TQelGlobalOptions::Instance() == fOptions.get(); }

 private:
  platform::testing::TScopedRegistryRoot fRegistry;
  TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
};

}  // namespace qel::testing
