#pragma once
// The SID text of the user this program runs for, kept once asked. Here it
// is the process's Unix account in Samba's form, S-1-22-1-<uid>: the name
// under which HKEY_USERS shows the current user and its class hive. The
// options object holds one and clears it with its defaults.

#include <string>

namespace tolvane {

class TCurrentUserSid {
 public:
  // The cached text; asked for on the first call after construction or Clear.
  [[nodiscard]] const std::string& Get();
  void Clear() noexcept { fSid.clear(); }

 private:
  std::string fSid;
};

}  // namespace tolvane
