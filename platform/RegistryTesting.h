/*
 * Points the environment variable at a fresh folder on construction, and on destruction puts the
 * earlier value back before deleting the folder. Tests check IsReady first, take hive paths from
 * the object and plant or inspect files there. The environment belongs to the whole process, so
 * such objects must nest, not overlap.
 */
#pragma once
// For tests: a registry of its own in a new temporary folder, through
// TOLVANE_REGISTRY_ROOT, while the object lives.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace qel::platform::testing {

class TScopedRegistryRoot {
 public:
  TScopedRegistryRoot() {
    if (const char* previous = ::getenv(kVariable)) fPrevious = previous;
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-registry-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, hence the writable pattern.data(). On
    // failure fFolder stays empty, which IsReady reports.
    if (::mkdtemp(pattern.data()) != nullptr) fFolder = pattern;
    ::setenv(kVariable, fFolder.c_str(), 1);
  }
  ~TScopedRegistryRoot() {
    if (fPrevious)
      ::setenv(kVariable, fPrevious->c_str(), 1);
    else
      ::unsetenv(kVariable);
    // Removing entries from a folder needs write permission on it. The iterator enters a folder
    // only on the step after visiting it, so the rights added here already count.
    std::error_code ignored;
    // Tests may leave folders read-only.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fFolder, ignored))
      if (entry.is_directory(ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    if (!fFolder.empty()) std::filesystem::remove_all(fFolder, ignored);
  }
  TScopedRegistryRoot(const TScopedRegistryRoot&) = delete;
  TScopedRegistryRoot& operator=(const TScopedRegistryRoot&) = delete;

  [[nodiscard]] bool IsReady() const { return !fFolder.empty(); }
  [[nodiscard]] std::string UserHive() const { return fFolder + "/user/HKEY_CURRENT_USER.reg"; }
  [[nodiscard]] std::string MachineFolder() const { return fFolder + "/machine"; }
  [[nodiscard]] std::string MachineHive() const { return MachineFolder() + "/HKEY_LOCAL_MACHINE.reg"; }

  // A missing file reads as an empty string, the same as an empty file.
  static std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  // Mode bits do not stop the superuser.
  static bool ModeBitsApply() { return ::geteuid() != 0; }

 private:
  static constexpr const char* kVariable = "TOLVANE_REGISTRY_ROOT";
  std::string fFolder;
  std::optional<std::string> fPrevious;
};

}  // namespace qel::platform::testing
