// tolvane-contextmenu <entry name> [<path>...]: what the file managers' actions
// run. Starts the program as the entry of that name says, with the paths as
// separate arguments (or in a list file).

#include <string>
#include <vector>

#include "contextmenu/DebugMessages.h"
#include "contextmenu/Launcher.h"

int main(int argc, char** argv) {
  using namespace qel::contextmenu;
  if (argc < 2) {
    DebugMessage("usage: tolvane-contextmenu <entry name> [<path>...]");
    return kLaunchUsage;
  }
  const std::vector<std::string> paths(argv + 2, argv + argc);
  return RunContextMenuEntry(TUserHive::Load(), argv[1], paths);
}
