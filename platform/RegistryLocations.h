#pragma once
// Where the hive files lie. The user's hive is in the program's configuration
// folder (GetProgramConfigFolder: $XDG_CONFIG_HOME/Tolvane, then registry); the
// machine-wide hives are in a folder that an administrator owns
// (/etc/tolvane/registry), readable by everyone. TOLVANE_REGISTRY_ROOT, when
// set, moves all of them below one folder: "user/" and "machine/" in it.

#include <string>

namespace qel::platform {

enum class TRegHiveId {
  CurrentUser,   // HKEY_CURRENT_USER, also HKEY_USERS\<current user's SID>
  LocalMachine,  // HKEY_LOCAL_MACHINE
  DefaultUser,   // HKEY_USERS\.DEFAULT
};

struct TRegHiveFile {
  std::string Folder;
  std::string Path;      // the hive file in Folder; empty when Folder is
  std::string RootName;  // the key path that the file's sections begin with
  bool MachineWide = false;
};

[[nodiscard]] TRegHiveFile GetRegHiveFile(TRegHiveId hive);

// The folder of the program's machine-wide certificate stores, beside the
// machine's hives: /etc/tolvane/certificates, or "certificates/" below
// TOLVANE_REGISTRY_ROOT when that is set.
[[nodiscard]] std::string MachineCertificatesFolder();

// The SID text under which HKEY_USERS shows the current user:
// "S-1-22-1-" and the effective user id, the form Samba gives Unix accounts
// (and SecurityAccounts.h's CurrentUserSid).
[[nodiscard]] std::string RegistryCurrentUserSid();

}  // namespace qel::platform
