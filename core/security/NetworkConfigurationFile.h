#pragma once
// The INI-style configuration files of Samba (smb.conf) and SSSD
// (sssd.conf): sections in brackets, "key = value" lines, comments after
// "#" or ";", a trailing "\" continues a line. Section names and keys are
// compared ignoring case, and blanks in keys do not count.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class TNetworkConfigurationFile {
 public:
  struct TSection {
    std::string Name;  // as written
    std::map<std::string, std::string> Values;  // by normalised key
  };

  // An unreadable or missing file gives no sections.
  [[nodiscard]] static TNetworkConfigurationFile Load(const std::string& path);
  [[nodiscard]] static TNetworkConfigurationFile Parse(std::string_view text);

  [[nodiscard]] const std::vector<TSection>& Sections() const noexcept { return fSections; }
  // The value of key in the first section of that name; empty when there is none.
  [[nodiscard]] std::string Value(std::string_view section, std::string_view key) const;
  [[nodiscard]] static std::string Value(const TSection& section, std::string_view key);

 private:
  std::vector<TSection> fSections;
};

// "yes", "true", "1" and "on", ignoring case.
[[nodiscard]] bool IsNetworkConfigurationTrue(std::string_view value);

}  // namespace qel
