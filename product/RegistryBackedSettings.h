#pragma once
// Settings of the product's options that live in the registry instead of the
// options file, all under the program's key (TQelGlobalOptions::DefaultRegPath):
// machine-wide defaults of the index-server connection and the SharePoint
// path that an administrator or installer sets in HKEY_LOCAL_MACHINE, and the
// "always start as administrator" choice in the user's class hive. Machine
// values are written only when the machine key opens for writing; without
// that right nothing changes and no error is shown. A failing write raises
// ERegistryException.
//
// Also the rules that keep the index-server properties out of the options
// file while they equal the machine defaults, so that a changed machine
// default reaches every user who did not choose otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

inline constexpr std::int32_t kDefaultIndexServerPort = 5149;
// What the thumbprint setting reads when neither the machine nor the user chose one.
inline constexpr std::string_view kThumbprintAcceptFirst = "acceptfirst";
// A stored thumbprint of this text (any case) means: no thumbprint.
inline constexpr std::string_view kThumbprintNone = "none";

class TRegistryBackedSettings {
 public:
  // The program's key in HKEY_LOCAL_MACHINE opens for writing.
  [[nodiscard]] static bool MachineKeyWritable();

  // The path after the switch "SharepointDefault", else the per-user value,
  // else the machine value.
  [[nodiscard]] static std::string SharepointDefaultPath();
  // To the machine (removing a per-user value) when writable, else per user;
  // an empty path deletes the value instead.
  static void SetSharepointDefaultPath(std::string_view pValue);

  // Machine values; writing them needs the machine key to be writable.
  [[nodiscard]] static std::string DefaultIndexServerName();
  static void SetDefaultIndexServerName(std::string_view pValue);
  // 5149 without a value.
  [[nodiscard]] static std::int32_t DefaultIndexServerPort();
  static void SetDefaultIndexServerPort(std::int32_t pValue);
  // The machine value "IndexServerAcceptAnyCertificate" is 1.
  [[nodiscard]] static bool IndexServerAllowInsecureCertificates();
  static void SetIndexServerAllowInsecureCertificates(bool pValue);

  // The machine value, else the per-user value, "none" reading as empty;
  // "acceptfirst" when neither holds a value.
  [[nodiscard]] static std::string IndexServerCertificateThumbprint();
  // A machine thumbprint is overwritten (when writable) and otherwise left
  // alone; without one the value goes to the user. True when the user's
  // value was written, which the options announce as an index-server change.
  [[nodiscard]] static bool SetIndexServerCertificateThumbprint(std::string_view pValue);
};

// "AlwaysStartAsAdministrator" in the user's class hive
// (HKEY_USERS\<SID>_Classes\<program key>), read once and then kept.
class TAlwaysStartAsAdministratorSetting {
 public:
  // The value's path below HKEY_USERS for the user of that SID.
  [[nodiscard]] static std::string RegistryPath(std::string_view pSid);

  [[nodiscard]] bool Get(std::string_view pSid);
  void Set(bool pValue, std::string_view pSid);
  void Clear() noexcept { fCache.reset(); }

 private:
  std::optional<bool> fCache;
};

// What decides whether the index-server properties are written to the
// options file.
struct TIndexServerStoreInputs {
  std::string IndexServerName;
  std::int32_t IndexServerPort = kDefaultIndexServerPort;
  bool UseIndexServer = false;
  std::string DefaultIndexServerName;
  std::int32_t DefaultIndexServerPort = kDefaultIndexServerPort;
  // The switches "/DefaultIndexServerName", "/IndexServerName",
  // "/DefaultIndexServerPort" and "/IndexServerPort" were given.
  bool DefaultNameSwitch = false;
  bool NameSwitch = false;
  bool DefaultPortSwitch = false;
  bool PortSwitch = false;

  // The option values given, the machine defaults from the registry and the
  // switches from the process's command line.
  [[nodiscard]] static TIndexServerStoreInputs Gather(std::string_view pName, std::int32_t pPort, bool pUse);
};

[[nodiscard]] bool IsIndexServerNameStored(const TIndexServerStoreInputs& pInputs);
[[nodiscard]] bool IsIndexServerPortStored(const TIndexServerStoreInputs& pInputs);
[[nodiscard]] bool IsUseIndexServerStored(const TIndexServerStoreInputs& pInputs);

}  // namespace tolvane
