#pragma once
// For tests: a temporary folder with the process's XDG_RUNTIME_DIR pointing
// into it, a hive made from REGEDIT4 sections, and a program that records
// its arguments, one per line.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace qel::contextmenu::testing {

class TScopedTestFolder {
 public:
  TScopedTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-contextmenu-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) fFolder = pattern;
    if (const char* previous = ::getenv("XDG_RUNTIME_DIR")) fPrevious = previous;
    ::setenv("XDG_RUNTIME_DIR", fFolder.c_str(), 1);
  }
  ~TScopedTestFolder() {
    if (fPrevious.empty())
      ::unsetenv("XDG_RUNTIME_DIR");
    else
      ::setenv("XDG_RUNTIME_DIR", fPrevious.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(fFolder, ignored);
  }
  TScopedTestFolder(const TScopedTestFolder&) = delete;
  TScopedTestFolder& operator=(const TScopedTestFolder&) = delete;

  [[nodiscard]] const std::string& Path() const noexcept { return fFolder; }

 private:
  std::string fFolder;
  std::string fPrevious;
};

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A shell script at `program` that writes its arguments, one per line, to
// `record` (through a temporary name, so that a reader never sees half).
inline void WriteRecordingProgram(const std::string& program, const std::string& record) {
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << ".part'\nmv '" << record << ".part' '"
                         << record << "'\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

// The record once it exists, waiting up to ten seconds; empty when none came.
inline std::string WaitForRecord(const std::string& record) {
  for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return ReadTextFile(record);
}

}  // namespace qel::contextmenu::testing
