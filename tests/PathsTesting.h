#pragma once
// Fixtures for tests of the path helpers: a fresh temporary folder, removed
// with its contents when the object ends, and environment variables set for
// the lifetime of an object.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qel::testing {

class TTemporaryFolder {
 public:
  TTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-paths-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    fPath = pattern;
  }
  ~TTemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
  }
  TTemporaryFolder(const TTemporaryFolder&) = delete;
  TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

  [[nodiscard]] const std::string& Path() const { return fPath; }
  [[nodiscard]] std::string operator/(std::string_view relative) const { return fPath + "/" + std::string(relative); }

  // Writes a file (its folder must exist) and answers its path.
  std::string WriteFile(std::string_view relative, std::string_view content) const {
    const std::string path = *this / relative;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

 private:
  std::string fPath;
};

// Sets (or, with nullopt, unsets) an environment variable; the previous
// state comes back when the object ends.
class TScopedEnvironment {
 public:
  TScopedEnvironment(std::string name, std::optional<std::string> value) : fName(std::move(name)) {
    if (const char* previous = std::getenv(fName.c_str())) fPrevious = previous;
    Apply(value);
  }
  ~TScopedEnvironment() { Apply(fPrevious); }
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value)
      ::setenv(fName.c_str(), value->c_str(), 1);
    else
      ::unsetenv(fName.c_str());
  }
  std::string fName;
  std::optional<std::string> fPrevious;
};

}  // namespace qel::testing
