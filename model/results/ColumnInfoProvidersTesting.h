#pragma once
// For tests of the column-information providers: options of the scanning
// layer as the process's options object (on a private registry and folder),
// and the providers registered and built in the service container.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "columns/ShellColumnId.h"
#include "core/CommandLine.h"
#include "core/Core.h"
#include "model/results/ColumnInfoProviders.h"
#include "options/global/GlobalOptions.h"
#include "options/global/GlobalOptionsConfig.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

class ColumnInfoProvidersFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    ASSERT_EQ(TQelGlobalOptions::Instance(), nullptr);
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    RegisterColumnInfoProviders();
    TQelGlobalContainer::Build();
  }
  void TearDown() override {
    fOptions.reset();
    SetProcessArguments({});
  }

  // The column of a custom set whose property id is the name's number.
  [[nodiscard]] TShellColumnId NamedColumn(const TGUID& fmtid, const std::string& name) const {
    return {fmtid, static_cast<std::uint32_t>(fOptions->GetCustomColumnsMapper()->NameToIndex(name))};
  }

  platform::testing::TScopedRegistryRoot fRegistry;
  TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
};

}  // namespace qel::testing
