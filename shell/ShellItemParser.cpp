/*
 * Makes a shell item from a command-line text and hands that function to the command line when
 * InstallShellItemParser is called. An item that parses but is invalid ends as null like a caught
 * exception, with its own debug line.
 */
#include "shell/ShellItemParser.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/logging/Debug.h"
#include "options/commandline/ShellItemParsing.h"
#include "shell/QelItemIdList.h"

namespace qel {

namespace {

std::shared_ptr<IInterface> ShellItemParserParse(const std::string_view text) {
  try {
    std::shared_ptr<IItemIdList> item = TQelItemIdList::Parse(text);
    if (!item->IsInvalid()) return item;
    TDebug::DebugLog("ParseShellItem: \"" + std::string(text) + "\" names no shell item");
  } catch (const std::exception& exception) {
    TDebug::DebugLogException("ParseShellItem: \"" + std::string(text) + "\"", &exception);
  }
  return nullptr;
}

}  // namespace

void InstallShellItemParser() { SetShellItemParser(ShellItemParserParse); }

}  // namespace qel
