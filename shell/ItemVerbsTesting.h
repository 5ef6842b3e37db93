#pragma once
// What tests of the item verbs share: the programs the verbs would start are
// recorded instead (by file name, with their arguments and working folder),
// the clipboard is an in-process one, no modifier key is held, and the
// freedesktop trash is read back with trash-list (trash-cli).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "enumerators/ShellPathCommands.h"
#include "model/ClipboardAccess.h"
#include "model/KeyboardModifiers.h"
#include "platform/OsError.h"

namespace qel::testing {

struct TRecordedStart {
  std::string Program;
  std::vector<std::string> Arguments;
  std::string WorkingFolder;
  bool operator==(const TRecordedStart&) const = default;
};

class TItemVerbSession {
 public:
  TItemVerbSession() {
    SetClipboardAccess(Clipboard);
    SetKeyboardModifiersQuery([] { return 0u; });
    SetProgramStarter([this](const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder) {
      Starts.push_back({std::filesystem::path(program).filename().string(), arguments, folder});
      return platform::winerror::ERROR_SUCCESS;
    });
  }
  ~TItemVerbSession() {
    SetProgramStarter(nullptr);
    SetClipboardAccess(nullptr);
    SetKeyboardModifiersQuery(nullptr);
  }
  TItemVerbSession(const TItemVerbSession&) = delete;
  TItemVerbSession& operator=(const TItemVerbSession&) = delete;

  const std::shared_ptr<TInProcessClipboard> Clipboard = New<TInProcessClipboard>();
  std::vector<TRecordedStart> Starts;
};

// The output of a command line the test runs itself (the oracle programs).
inline std::string RunTestCommand(const std::string& command, int& status) {
  std::string output;
  FILE* const pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[512];
  while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
  status = ::pclose(pipe);
  return output;
}

// What trash-list shows of the trash of the current XDG_DATA_HOME; the
// system's PATH, since a test's PATH may hold its own programs only.
inline std::string TrashListing(int& status) {
  return RunTestCommand("/usr/bin/env PATH=/usr/local/bin:/usr/bin:/bin trash-list 2>/dev/null", status);
}

}  // namespace qel::testing
