#include "options/commandline/ShellItemParsing.h"

#include <utility>

namespace qel {
namespace {

// Start-up installs the parser before the command line is evaluated, all on
// the main thread.
TShellItemParser& InstalledParser() {
  static TShellItemParser parser;
  return parser;
}

}  // namespace

void SetShellItemParser(TShellItemParser parser) { InstalledParser() = std::move(parser); }

std::shared_ptr<IInterface> ParseShellItem(std::string_view text) {
  const auto& parser = InstalledParser();
  return parser ? parser(text) : nullptr;
}

}  // namespace qel
