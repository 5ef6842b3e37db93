#include "contextmenu/DebugMessages.h"

#include <syslog.h>

#include <cstdio>
#include <string>

namespace qel::contextmenu {

void DebugMessage(std::string_view text) {
  const std::string line(text);
  std::fprintf(stderr, "tolvane-contextmenu: %s\n", line.c_str());
  ::syslog(LOG_USER | LOG_DEBUG, "tolvane-contextmenu: %s", line.c_str());
}

}  // namespace qel::contextmenu
