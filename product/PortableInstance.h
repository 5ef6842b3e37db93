#pragma once
// Copying the program into a folder as a portable installation: the
// program's files and the settings files go there, and a settings file in
// that folder makes the copy run portable.

#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct TPortableCopySources {
  // Full paths, copied under their own names.
  std::vector<std::string> ProgramFiles;
  // Names of files in SettingsFolder.
  std::vector<std::string> SettingsFiles;
  std::string SettingsFolder;
};

// The program's own file.
[[nodiscard]] std::vector<std::string> DefaultPortableProgramFiles();
// The options file's name ("Settings.xml" when none is known).
[[nodiscard]] std::vector<std::string> DefaultPortableSettingsFiles(std::string_view optionsFilePath);
// The options file's folder, else the user's application-data folder.
[[nodiscard]] std::string PortableSettingsFolder(std::string_view optionsFilePath);

// Copies the files into the destination with a progress display. A settings
// file that the destination already holds is kept; one that the settings
// folder lacks is made empty there. An operating-system error stops the
// copying and answers false.
[[nodiscard]] bool CreatePortableInstance(std::string_view destination, const TPortableCopySources& sources);

}  // namespace qel
