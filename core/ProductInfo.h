#pragma once
// The product's name and version, as logs, reports and titles show them. The
// application may replace the defaults at start-up (SetProductInfo).

#include <string>

namespace qel {

struct TProductInfoData {
  std::string Name = "Tolvane";
  std::string NameSuffix;
  std::string Title = "Tolvane";
  std::string Version;  // defaults to the version compiled into the program
};

class TProductInfo {
 public:
  enum Flags : unsigned { pnWithSuffix = 1, pnWithVersion = 2, pnWithOutdated = 4 };

  // The product's name; with pnWithSuffix followed by a blank and the suffix
  // (trimmed), with pnWithVersion by " V" and the version.
  static std::string ProductName(unsigned flags = 0);
  static std::string Version();
  // The program's title shown in windows and reports.
  static std::string Title();
  // The edition by the program's own bitness: "64-bit Edition" or
  // "32-bit Edition", translated.
  static std::string Bitness();
  static void Set(TProductInfoData data);
};

}  // namespace qel
