#pragma once
// What the log files need from the path and file layers, which are built on
// the logging and so cannot be called from here: the user's folders, the
// repair of invalid names and numbered backups. The program installs them at
// start-up; until then the home folder stands in for both user folders,
// names stay as given and no backups are made.

#include <functional>
#include <string>
#include <string_view>

namespace qel {

struct TLogFileServices {
  // An empty answer means the home folder.
  std::function<std::string()> DocumentsFolder;
  std::function<std::string()> DesktopFolder;
  // The path with characters that are invalid in file names replaced by "_".
  std::function<std::string(std::string_view path)> ValidFilePath;
  // Numbered backup copies of the file with the extension "bak", keeping
  // count of them; raises EOSError when that fails.
  std::function<void(const std::string& path, int count)> CreateBackup;
};

// Installs the services; members left empty keep the defaults.
void SetLogFileServices(TLogFileServices services);
[[nodiscard]] TLogFileServices LogFileServices();

}  // namespace qel
