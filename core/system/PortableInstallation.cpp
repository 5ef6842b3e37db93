#include <filesystem>
#include <mutex>

#include "core/system/SysUtils.h"
#include "platform/FileSystem.h"

namespace qel {
namespace {

constexpr std::string_view kUninstallDataFile = "unins000.dat";

bool IsExistingFile(const std::string& path) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(path, true, status) == 0 && !status.IsFolder();
}

std::string WithoutTrailingSlash(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return std::string(folder);
}

std::mutex gQueryLock;
TSystem::TOptionsFileQuery& OptionsFileQuery() {
  static TSystem::TOptionsFileQuery query;
  return query;
}

std::string AskOptionsFileName() {
  TSystem::TOptionsFileQuery query;
  {
    std::lock_guard lock(gQueryLock);
    query = OptionsFileQuery();
  }
  return query ? query() : std::string();
}

}  // namespace

bool TSystem::IsPortableInstallation(std::string_view programDir, std::string_view optionsFileName) {
  if (programDir.empty()) return false;
  const std::string folder = WithoutTrailingSlash(programDir);
  if (IsExistingFile(folder + "/" + std::string(kUninstallDataFile))) return false;
  if (optionsFileName.empty()) return true;
  const std::filesystem::path options = std::filesystem::path(optionsFileName).lexically_normal();
  const std::filesystem::path optionsFolder = options.parent_path();
  return optionsFolder == std::filesystem::path(folder).lexically_normal() && IsExistingFile(options.string());
}

bool TSystem::IsPortable() {
  static const bool portable = IsPortableInstallation(GetExecutingDir(), AskOptionsFileName());
  return portable;
}

void TSystem::SetOptionsFileQuery(TOptionsFileQuery query) {
  std::lock_guard lock(gQueryLock);
  OptionsFileQuery() = std::move(query);
}

}  // namespace qel
