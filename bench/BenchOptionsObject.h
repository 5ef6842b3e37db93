#pragma once
// The program's options object for benchmarks whose code reads it (term
// builders, cell texts, column sets): default options kept in a temporary
// folder and a registry of their own, both removed at the end.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "options/global/GlobalOptionsConfig.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace bench {

class TBenchOptionsObject {
 public:
  // folderPrefix names the temporary folder ("tolvane-qbench").
  explicit TBenchOptionsObject(const std::string& folderPrefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (folderPrefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    fFolder = pattern;
    qel::SetProcessArguments({});
    fOptions = qel::New<qel::TQELDiskSpaceGlobalOptions>(qel::TGlobalOptionsConfig::Create(
        (fFolder / "Settings.xml").string(), qel::TSaveBeforeDestroy::sbdNever, 0, false));
  }
  ~TBenchOptionsObject() {
    fOptions.reset();
    std::error_code ignored;
    std::filesystem::remove_all(fFolder, ignored);
  }
  TBenchOptionsObject(const TBenchOptionsObject&) = delete;
  TBenchOptionsObject& operator=(const TBenchOptionsObject&) = delete;

 private:
  qel::platform::testing::TScopedRegistryRoot fRegistry;
  std::filesystem::path fFolder;
  std::shared_ptr<qel::TQELDiskSpaceGlobalOptions> fOptions;
};

}  // namespace bench
