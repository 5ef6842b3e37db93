#include "platform/RegistryLocations.h"

#include <unistd.h>

#include "platform/PathsEnvironment.h"

namespace qel::platform {
namespace {

std::string VariableValue(std::string_view variable) {
  auto value = GetEnvironmentValue(variable);
  return value ? *value : std::string();
}

std::string UserFolder() {
  if (auto root = VariableValue("TOLVANE_REGISTRY_ROOT"); !root.empty()) return root + "/user";
  // Without a configuration folder there is no user hive: reading finds it
  // empty and writing fails.
  const std::string folder = GetProgramConfigFolder();
  return folder.empty() ? std::string() : folder + "/registry";
}

std::string MachineFolder() {
  if (auto root = VariableValue("TOLVANE_REGISTRY_ROOT"); !root.empty()) return root + "/machine";
  return "/etc/tolvane/registry";
}

}  // namespace

TRegHiveFile GetRegHiveFile(TRegHiveId hive) {
  TRegHiveFile file;
  std::string fileName;
  switch (hive) {
    case TRegHiveId::CurrentUser:
      file.Folder = UserFolder();
      file.RootName = "HKEY_CURRENT_USER";
      fileName = "HKEY_CURRENT_USER.reg";
      break;
    case TRegHiveId::LocalMachine:
      file.Folder = MachineFolder();
      file.RootName = "HKEY_LOCAL_MACHINE";
      fileName = "HKEY_LOCAL_MACHINE.reg";
      file.MachineWide = true;
      break;
    case TRegHiveId::DefaultUser:
      file.Folder = MachineFolder();
      file.RootName = "HKEY_USERS\\.DEFAULT";
      fileName = "HKEY_USERS.DEFAULT.reg";
      file.MachineWide = true;
      break;
  }
  if (!file.Folder.empty()) file.Path = file.Folder + "/" + fileName;
  return file;
}

std::string MachineCertificatesFolder() {
  if (auto root = VariableValue("TOLVANE_REGISTRY_ROOT"); !root.empty()) return root + "/certificates";
  return "/etc/tolvane/certificates";
}

std::string RegistryCurrentUserSid() { return "S-1-22-1-" + std::to_string(::geteuid()); }

}  // namespace qel::platform
