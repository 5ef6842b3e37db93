#pragma once
// The program's custom actions in Thunar's "uca.xml": merged into the
// user's file, whose own actions stay exactly as they were (whitespace
// included). Ours carry a unique id that begins with "tolvane-contextmenu-".

#include <span>
#include <string>

#include "contextmenu/ExplorerCommand.h"

namespace tolvane {

inline constexpr std::string_view kThunarActionIdPrefix = "tolvane-contextmenu-";

// Replaces our actions in the file with those of the entries (none removes
// them). A missing file is made only when there are entries. A file that
// does not parse, or whose root is not "actions", is left as it is: false,
// with the reason in `failure`. Raises std::filesystem::filesystem_error
// when the file cannot be written.
[[nodiscard]] bool MergeThunarActions(const std::string& path,
                                      std::span<const qel::contextmenu::TEntryDescription> entries,
                                      std::string_view launcher, std::string& failure);

}  // namespace tolvane
