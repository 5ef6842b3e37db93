#pragma once
// The program's options object for benchmarks whose code reads it (term
// builders, cell texts, column sets, the search box): default options kept in
// a temporary folder and a registry of their own, both removed at the end.
// TOptions is the options class made: the disk-space options, or the
// product's TGlobalOptions where the code under test takes that.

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

template <class TOptions>
class TBenchOptions {
 public:
  // folderPrefix names the temporary folder ("tolvane-qbench").
  explicit TBenchOptions(const std::string& folderPrefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (folderPrefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    fFolder = pattern;
    qel::SetProcessArguments({});
    fOptions = qel::New<TOptions>(qel::TGlobalOptionsConfig::Create(
        (fFolder / "Settings.xml").string(), qel::TSaveBeforeDestroy::sbdNever, 0, false));
  }
  ~TBenchOptions() {
    fOptions.reset();
    std::error_code ignored;
    std::filesystem::remove_all(fFolder, ignored);
  }
  TBenchOptions(const TBenchOptions&) = delete;
  TBenchOptions& operator=(const TBenchOptions&) = delete;

  [[nodiscard]] const std::shared_ptr<TOptions>& Options() const { return fOptions; }

 private:
  qel::platform::testing::TScopedRegistryRoot fRegistry;
  std::filesystem::path fFolder;
  std::shared_ptr<TOptions> fOptions;
};

using TBenchOptionsObject = TBenchOptions<qel::TQELDiskSpaceGlobalOptions>;

}  // namespace bench
