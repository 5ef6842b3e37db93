/*
 * Moves a file out of the way by renaming it within its folder to a time-stamped name, and reports
 * the outcome, with the system's error text on failure, in the returned struct.
 */
#include "core/xml/UnreadableFile.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <cstdint>
#include <ctime>

#include "platform/FileSystem.h"
#include "platform/OsError.h"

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
  using namespace platform::winerror;
  TKeptAsideFile result;
  const std::string stamp = TimeStampForFileName();
  result.CopyName = fileName + ".corrupt-" + stamp;
  // Never over an earlier copy, also not one that another instance makes in the same second.
  std::uint32_t error = platform::RenamePath(fileName, result.CopyName, false);
  // The unnumbered name counts as the first, so the next ones end in "-2", "-3" and so on; an
  // error other than a taken name ends the search.
  for (int number = 2; error == ERROR_ALREADY_EXISTS; ++number) {
    result.CopyName = fmt::format("{}.corrupt-{}-{}", fileName, stamp, number);
    error = platform::RenamePath(fileName, result.CopyName, false);
  }
  if (error == ERROR_SUCCESS)
    result.Kept = true;
  else
    result.ErrorText = platform::SystemErrorText(error);
  return result;
}

}  // namespace qel
