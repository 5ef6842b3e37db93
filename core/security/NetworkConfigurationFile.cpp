#include "core/security/NetworkConfigurationFile.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/text/TextCompare.h"

namespace qel {
namespace {

std::string_view TrimConfigurationBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Blanks anywhere in a key do not count.
std::string NormalisedConfigurationKey(std::string_view key) {
  std::string result;
  for (const char character : key) {
    if (character == ' ' || character == '\t' || character == '\r') continue;
    result += static_cast<char>(character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character);
  }
  return result;
}

}  // namespace

TNetworkConfigurationFile TNetworkConfigurationFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return Parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

TNetworkConfigurationFile TNetworkConfigurationFile::Parse(std::string_view text) {
  TNetworkConfigurationFile file;
  std::istringstream lines{std::string(text)};
  std::string pending;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      pending += line;
      continue;
    }
    const std::string whole = pending + line;
    pending.clear();
    const std::string_view content = TrimConfigurationBlanks(whole);
    if (content.empty() || content.front() == '#' || content.front() == ';') continue;
    if (content.front() == '[') {
      const auto end = content.find(']');
      if (end == std::string_view::npos) continue;
      file.fSections.push_back({std::string(TrimConfigurationBlanks(content.substr(1, end - 1))), {}});
      continue;
    }
    const auto equals = content.find('=');
    if (equals == std::string_view::npos || file.fSections.empty()) continue;
    file.fSections.back().Values[NormalisedConfigurationKey(content.substr(0, equals))] =
        std::string(TrimConfigurationBlanks(content.substr(equals + 1)));
  }
  return file;
}

std::string TNetworkConfigurationFile::Value(std::string_view section, std::string_view key) const {
  for (const auto& candidate : fSections)
    if (SameTextAscii(candidate.Name, section)) return Value(candidate, key);
  return {};
}

std::string TNetworkConfigurationFile::Value(const TSection& section, std::string_view key) {
  const auto found = section.Values.find(NormalisedConfigurationKey(key));
  return found == section.Values.end() ? std::string() : found->second;
}

bool IsNetworkConfigurationTrue(std::string_view value) {
  return SameTextAscii(value, "yes") || SameTextAscii(value, "true") || value == "1" || SameTextAscii(value, "on");
}

}  // namespace qel
