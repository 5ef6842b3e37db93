#include "core/xml/UnreadableFile.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/files/File.h"

namespace qel {
namespace {

std::string TimeStampForFileName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return fmt::format("{:%Y%m%d-%H%M%S}", local);
}

}  // namespace

TKeptAsideFile KeepUnreadableFileAside(const std::string& fileName) {
  TKeptAsideFile result;
  const std::string stamp = TimeStampForFileName();
  result.CopyName = fileName + ".corrupt-" + stamp;
  for (int number = 2; TFile::Exists(result.CopyName); ++number)
    result.CopyName = fmt::format("{}.corrupt-{}-{}", fileName, stamp, number);
  std::error_code error;
  std::filesystem::rename(fileName, result.CopyName, error);
  if (error)
    result.ErrorText = error.message();
  else
    result.Kept = true;
  return result;
}

}  // namespace qel
