#pragma once
// The program's context-menu entries as the options hold them, and the record
// that describes one entry of the file managers' context menus.

#include <string>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"

namespace qel {

// Persisted by ordinal: append only. Main opens the program on a folder,
// FileSearch starts a file search in it.
QEL_ENUM(TContextMenuEntry, None, Main, FileSearch);
// The empty set means "not decided yet"; None means switched off on purpose.
using TContextMenuEntries = EnumSet<TContextMenuEntry>;

// One context-menu entry: the verb's key name, its caption, the command's
// identifier, what follows the quoted program path on its command line, the
// kind of selection it applies to, and whether only the new-style menus show it.
struct TContextMenuData {
  std::string CommandName;
  std::string Caption;
  std::string CommandGUID;
  std::string CommandLineParams;
  std::string SelectionType;
  bool Windows11Only = false;

  friend bool operator==(const TContextMenuData&, const TContextMenuData&) = default;
};

}  // namespace qel
