// The workbook reader on the parts of a package: the input is a list of
// parts, each "name\n" and its text, separated by bytes 0x01. Any failure
// must be a clean EStreamError.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "export/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> parts;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\x01', start), input.size());
    const std::string_view part = input.substr(start, end - start);
    const std::size_t newline = part.find('\n');
    if (newline != std::string_view::npos) parts[std::string(part.substr(0, newline))] = std::string(part.substr(newline + 1));
    start = end + 1;
  }
  qel::TXlsxPackage package;
  for (const auto& [name, text] : parts) package.PartNames.push_back(name);
  package.ReadPart = [&parts](const std::string& name) {
    const auto found = parts.find(name);
    if (found == parts.end()) qel::FailXlsxRead("missing " + name);
    return found->second;
  };
  try {
    (void)qel::ReadXlsxPackage(package);
  } catch (const qel::EStreamError&) {
  }
  return 0;
}
