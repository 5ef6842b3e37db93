#pragma once
// What the context-menu command reports while it works: to standard error
// and, at debug level, to syslog, since the file manager that runs the
// launcher shows neither.

#include <string_view>

namespace qel::contextmenu {

void DebugMessage(std::string_view text);

}  // namespace qel::contextmenu
