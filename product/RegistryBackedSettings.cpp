#include "product/RegistryBackedSettings.h"

#include "core/registry/RegUtils.h"
#include "core/text/TextCompare.h"
#include "options/commandline/CommandLineParser.h"
#include "options/global/GlobalOptions.h"

namespace tolvane {
namespace {

using qel::TRegUtils;

constexpr std::string_view kRegBackedSharepointValue = "SharepointDefaultPath";
constexpr std::string_view kRegBackedServerNameValue = "DefaultIndexServerName";
constexpr std::string_view kRegBackedServerPortValue = "DefaultIndexServerPort";
constexpr std::string_view kRegBackedAnyCertificateValue = "IndexServerAcceptAnyCertificate";
constexpr std::string_view kRegBackedThumbprintValue = "IndexServerCertificateThumbprint";
constexpr std::string_view kRegBackedRunAsAdminValue = "AlwaysStartAsAdministrator";

std::string RegBackedValuePath(std::string_view valueName) {
  return qel::TQelGlobalOptions::DefaultRegPath() + "\\" + std::string(valueName);
}

std::string RegBackedString(std::string_view valueName, qel::HKEY root) {
  return TRegUtils::GetKeyString(RegBackedValuePath(valueName), root);
}

std::string ThumbprintWithoutNone(std::string value) {
  return qel::SameTextAscii(value, kThumbprintNone) ? std::string() : value;
}

}  // namespace

bool TRegistryBackedSettings::MachineKeyWritable() {
  return TRegUtils::HasAccess(qel::TQelGlobalOptions::DefaultRegPath(), qel::KEY_WRITE, qel::HKEY_LOCAL_MACHINE);
}

std::string TRegistryBackedSettings::SharepointDefaultPath() {
  std::string path = qel::TQelCommandLineParser::FindPathAfterSwitch("SharepointDefault");
  if (path.empty()) path = RegBackedString(kRegBackedSharepointValue, qel::HKEY_CURRENT_USER);
  if (path.empty()) path = RegBackedString(kRegBackedSharepointValue, qel::HKEY_LOCAL_MACHINE);
  return path;
}

void TRegistryBackedSettings::SetSharepointDefaultPath(std::string_view pValue) {
  const std::string path = RegBackedValuePath(kRegBackedSharepointValue);
  const qel::HKEY target = MachineKeyWritable() ? qel::HKEY_LOCAL_MACHINE : qel::HKEY_CURRENT_USER;
  if (pValue.empty())
    TRegUtils::DeleteKey(path, target);
  else
    TRegUtils::SetKeyString(path, pValue, target);
  // A machine-wide path replaces the user's own.
  if (target == qel::HKEY_LOCAL_MACHINE && !TRegUtils::GetKeyString(path, qel::HKEY_CURRENT_USER).empty())
    TRegUtils::DeleteKey(path, qel::HKEY_CURRENT_USER);
}

std::string TRegistryBackedSettings::DefaultIndexServerName() {
  return RegBackedString(kRegBackedServerNameValue, qel::HKEY_LOCAL_MACHINE);
}

void TRegistryBackedSettings::SetDefaultIndexServerName(std::string_view pValue) {
  if (MachineKeyWritable())
    TRegUtils::SetKeyString(RegBackedValuePath(kRegBackedServerNameValue), pValue, qel::HKEY_LOCAL_MACHINE);
}

std::int32_t TRegistryBackedSettings::DefaultIndexServerPort() {
  return TRegUtils::GetKeyValue(RegBackedValuePath(kRegBackedServerPortValue), kDefaultIndexServerPort,
                                qel::HKEY_LOCAL_MACHINE);
}

void TRegistryBackedSettings::SetDefaultIndexServerPort(std::int32_t pValue) {
  if (MachineKeyWritable())
    TRegUtils::SetKeyValue(RegBackedValuePath(kRegBackedServerPortValue), pValue, qel::HKEY_LOCAL_MACHINE);
}

bool TRegistryBackedSettings::IndexServerAllowInsecureCertificates() {
  return TRegUtils::GetKeyBool(RegBackedValuePath(kRegBackedAnyCertificateValue), qel::HKEY_LOCAL_MACHINE);
}

void TRegistryBackedSettings::SetIndexServerAllowInsecureCertificates(bool pValue) {
  if (MachineKeyWritable())
    TRegUtils::SetKeyBool(RegBackedValuePath(kRegBackedAnyCertificateValue), pValue, qel::HKEY_LOCAL_MACHINE);
}

std::string TRegistryBackedSettings::IndexServerCertificateThumbprint() {
  // A machine value decides, "none" included; only without one the user's counts.
  if (std::string machine = RegBackedString(kRegBackedThumbprintValue, qel::HKEY_LOCAL_MACHINE); !machine.empty())
    return ThumbprintWithoutNone(std::move(machine));
  std::string user = RegBackedString(kRegBackedThumbprintValue, qel::HKEY_CURRENT_USER);
  if (user.empty()) return std::string(kThumbprintAcceptFirst);
  return ThumbprintWithoutNone(std::move(user));
}

bool TRegistryBackedSettings::SetIndexServerCertificateThumbprint(std::string_view pValue) {
  const std::string path = RegBackedValuePath(kRegBackedThumbprintValue);
  if (!TRegUtils::GetKeyString(path, qel::HKEY_LOCAL_MACHINE).empty()) {
    if (MachineKeyWritable()) TRegUtils::SetKeyString(path, pValue, qel::HKEY_LOCAL_MACHINE);
    return false;
  }
  TRegUtils::SetKeyString(path, pValue, qel::HKEY_CURRENT_USER);
  return true;
}

std::string TAlwaysStartAsAdministratorSetting::RegistryPath(std::string_view pSid) {
  return std::string(pSid) + "_Classes\\" + RegBackedValuePath(kRegBackedRunAsAdminValue);
}

bool TAlwaysStartAsAdministratorSetting::Get(std::string_view pSid) {
  if (!fCache) fCache = TRegUtils::GetKeyBool(RegistryPath(pSid), qel::HKEY_USERS);
  return *fCache;
}

void TAlwaysStartAsAdministratorSetting::Set(bool pValue, std::string_view pSid) {
  TRegUtils::SetKeyBool(RegistryPath(pSid), pValue, qel::HKEY_USERS);
  fCache = pValue;
}

TIndexServerStoreInputs TIndexServerStoreInputs::Gather(std::string_view pName, std::int32_t pPort, bool pUse) {
  using qel::TQelCommandLineParser;
  TIndexServerStoreInputs inputs;
  inputs.IndexServerName = std::string(pName);
  inputs.IndexServerPort = pPort;
  inputs.UseIndexServer = pUse;
  inputs.DefaultIndexServerName = TRegistryBackedSettings::DefaultIndexServerName();
  inputs.DefaultIndexServerPort = TRegistryBackedSettings::DefaultIndexServerPort();
  inputs.DefaultNameSwitch = TQelCommandLineParser::FindSwitch("DefaultIndexServerName");
  inputs.NameSwitch = TQelCommandLineParser::FindSwitch("IndexServerName");
  inputs.DefaultPortSwitch = TQelCommandLineParser::FindSwitch("DefaultIndexServerPort");
  inputs.PortSwitch = TQelCommandLineParser::FindSwitch("IndexServerPort");
  return inputs;
}

namespace {

// No server chosen at all: nothing of the index server goes into the file.
bool RegBackedIndexServerUnset(const TIndexServerStoreInputs& inputs) {
  return inputs.IndexServerName.empty() && inputs.IndexServerPort == kDefaultIndexServerPort;
}

}  // namespace

bool IsIndexServerNameStored(const TIndexServerStoreInputs& pInputs) {
  if (pInputs.DefaultNameSwitch && !pInputs.NameSwitch) return false;
  if (RegBackedIndexServerUnset(pInputs)) return false;
  return pInputs.IndexServerName != pInputs.DefaultIndexServerName;
}

bool IsIndexServerPortStored(const TIndexServerStoreInputs& pInputs) {
  if (pInputs.DefaultPortSwitch && !pInputs.PortSwitch) return false;
  if (RegBackedIndexServerUnset(pInputs)) return false;
  return pInputs.IndexServerPort != pInputs.DefaultIndexServerPort;
}

bool IsUseIndexServerStored(const TIndexServerStoreInputs& pInputs) {
  if (RegBackedIndexServerUnset(pInputs)) return false;
  return pInputs.UseIndexServer != !pInputs.DefaultIndexServerName.empty();
}

}  // namespace tolvane
