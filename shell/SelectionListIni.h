#pragma once
// One INI section of a selection list: every entry is a key with an empty
// value ("/data/*="). A key that an INI line cannot hold as it stands (with
// "=", a leading ";", '"' or "[", blanks at either end, a line break) is
// written in double quotes, with "\" escaping "\", '"', CR and LF inside;
// other keys are written as they are, so that sections written before load
// unchanged.

#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The line of a key ("key=").
[[nodiscard]] std::string SelectionIniKeyLine(std::string_view key);
// The key of a line; false for a comment or an empty line.
[[nodiscard]] bool SelectionIniParseKey(std::string_view line, std::string& key);

// The keys of the section, in file order; none for a missing file or section.
[[nodiscard]] std::vector<std::string> ReadSelectionIniSection(const std::string& fileName,
                                                               const std::string& section);
// Replaces the section (or appends it) and keeps the rest of the file; the
// file is written under a temporary name and renamed over the old one.
// Raises EInOutError when the file cannot be written.
void WriteSelectionIniSection(const std::string& fileName, const std::string& section,
                              const std::vector<std::string>& keys);

}  // namespace qel
