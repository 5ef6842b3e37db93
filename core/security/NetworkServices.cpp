#include "core/security/NetworkServices.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/paths/PathForms.h"
#include "core/security/NetworkConfigurationFile.h"
#include "core/logging/CommonMessageManager.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "platform/OsError.h"
#include "platform/SmbClient.h"
#include "platform/SmbDnsLookup.h"

namespace qel {
namespace {

using namespace platform::winerror;

constexpr std::string_view kServicesSmbScheme = "smb://";
constexpr std::string_view kDefaultUsersharePath = "/var/lib/samba/usershares";

std::string LowerAscii(std::string_view text) {
  std::string result(text);
  for (char& character : result)
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  return result;
}

// smb://host/share/... for \\host\share\... and smb:// URLs, without a trailing delimiter.
std::string ServicesSmbUrl(std::string_view resource) {
  std::string url;
  if (resource.starts_with("\\\\")) {
    url = std::string(kServicesSmbScheme) + std::string(resource.substr(2));
    for (char& character : url)
      if (character == '\\') character = '/';
  } else {
    url = std::string(resource);
  }
  while (url.size() > kServicesSmbScheme.size() && (url.back() == '/' || url.back() == '\\')) url.pop_back();
  return url;
}

// The server of a path as host[:port] in lower case, user information left
// out; empty for a path that is no SMB path.
std::string ServicesServerKey(std::string_view path) {
  const std::string url = ServicesSmbUrl(path);
  if (!StartsTextAscii(url, kServicesSmbScheme)) return {};
  std::string_view authority = std::string_view(url).substr(kServicesSmbScheme.size());
  authority = authority.substr(0, authority.find('/'));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return LowerAscii(authority);
}

// The host alone, as libsmbclient names the server it signs in to.
std::string ServicesHostOfKey(std::string_view key) {
  if (key.starts_with('[')) return std::string(key.substr(1, key.find(']') - 1));
  return std::string(key.substr(0, key.find(':')));
}

bool IsThisComputer(std::string_view computerName) {
  return computerName.empty() || SameTextAscii(computerName, "localhost") ||
         SameTextAscii(computerName, paths_detail::LocalHostName());
}

}  // namespace

std::vector<std::string> ResolveNetworkService(const std::string& serviceName) {
  std::vector<std::string> hosts;
  for (auto& record : platform::LookupDnsServiceRecords(serviceName)) hosts.push_back(std::move(record.Target));
  return hosts;
}

TNetJoinInformation ReadNetJoinInformation(const std::string& configurationFolder) {
  const auto sssd = TNetworkConfigurationFile::Load(configurationFolder + "/sssd/sssd.conf");
  for (const auto& name : SplitAndTrim(sssd.Value("sssd", "domains"), ",", true)) {
    const std::string section = "domain/" + name;
    const bool activeDirectory = SameTextAscii(sssd.Value(section, "id_provider"), "ad") ||
                                 SameTextAscii(sssd.Value(section, "auth_provider"), "ad") ||
                                 SameTextAscii(sssd.Value(section, "access_provider"), "ad");
    if (!activeDirectory) continue;
    const std::string adDomain = sssd.Value(section, "ad_domain");
    return {LowerAscii(adDomain.empty() ? name : adDomain), TNetSetupJoinStatus::jsNetSetupDomainName};
  }
  const auto samba = TNetworkConfigurationFile::Load(configurationFolder + "/samba/smb.conf");
  if (samba.Sections().empty()) return {{}, TNetSetupJoinStatus::jsNetSetupUnjoined};
  const std::string realm = samba.Value("global", "realm");
  if (SameTextAscii(samba.Value("global", "security"), "ads") && !realm.empty())
    return {LowerAscii(realm), TNetSetupJoinStatus::jsNetSetupDomainName};
  const std::string workgroup = samba.Value("global", "workgroup");
  return {workgroup.empty() ? std::string("WORKGROUP") : workgroup, TNetSetupJoinStatus::jsNetSetupWorkgroupName};
}

std::vector<TLocalShare> ReadLocalSambaShares(const std::string& configurationFolder) {
  std::vector<TLocalShare> shares;
  const std::string host = paths_detail::LocalHostName();
  const auto addShare = [&shares, &host](const std::string& name, const std::string& path) {
    if (!name.empty() && !path.empty()) shares.push_back({path, std::string(kServicesSmbScheme) + host + "/" + name});
  };
  const auto samba = TNetworkConfigurationFile::Load(configurationFolder + "/samba/smb.conf");
  for (const auto& section : samba.Sections()) {
    if (SameTextAscii(section.Name, "global") || SameTextAscii(section.Name, "homes") ||
        SameTextAscii(section.Name, "printers"))
      continue;
    if (IsNetworkConfigurationTrue(TNetworkConfigurationFile::Value(section, "printable")) ||
        IsNetworkConfigurationTrue(TNetworkConfigurationFile::Value(section, "print ok")))
      continue;
    addShare(section.Name, TNetworkConfigurationFile::Value(section, "path"));
  }
  std::string usersharePath = samba.Value("global", "usershare path");
  if (usersharePath.empty()) usersharePath = kDefaultUsersharePath;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(usersharePath, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!entry->is_regular_file(error)) continue;
    // A user share file: "key=value" lines without a section.
    std::ifstream in(entry->path(), std::ios::binary);
    const auto file = TNetworkConfigurationFile::Parse("[share]\n" + std::string(std::istreambuf_iterator<char>(in), {}));
    addShare(entry->path().filename().string(), file.Value("share", "path"));
  }
  return shares;
}

TSmbNetworkServices::TSmbNetworkServices(TNetworkServicesSettings settings) : fSettings(std::move(settings)) {}

std::uint32_t TSmbNetworkServices::ConnectToNetworkResource(std::string_view resourceName, std::string_view userName,
                                                            std::string_view password, std::string_view localMapping,
                                                            std::uint32_t /*additionalFlags*/) {
  if (!localMapping.empty()) return ERROR_NOT_SUPPORTED;
  const std::string key = ServicesServerKey(resourceName);
  if (key.empty()) return ERROR_BAD_NETPATH;
  const TNetworkCredentials credentials{std::string(userName), std::string(password)};
  const std::string host = ServicesHostOfKey(key);
  platform::TSmbClient client(
      [&credentials, &host](const std::string& server, const std::string&) -> std::optional<platform::TSmbCredentials> {
        if (!SameTextAscii(server, host) || credentials.UserName.empty()) return std::nullopt;
        return platform::TSmbCredentials{credentials.UserName, credentials.Password, {}};
      });
  std::vector<platform::TSmbEntry> entries;
  const std::uint32_t result = client.List(ServicesSmbUrl(resourceName), entries);
  if (result != ERROR_SUCCESS) return result;
  const std::lock_guard lock(fLock);
  fCredentials[key] = credentials;
  return ERROR_SUCCESS;
}

std::uint32_t TSmbNetworkServices::DisconnectNetworkResource(std::string_view resourceName, bool /*force*/,
                                                             std::uint32_t /*additionalFlags*/) {
  const std::lock_guard lock(fLock);
  fCredentials.erase(ServicesServerKey(resourceName));
  return ERROR_NOT_CONNECTED;
}

std::string TSmbNetworkServices::GetDomainController(std::string_view system) {
  if (system.empty()) {
    const std::lock_guard lock(fLock);
    if (fOwnDomainController) return *fOwnDomainController;
  }
  const std::string domain = system.empty() ? GetMachineDomainName({}) : std::string(system);
  std::string answer;
  if (!domain.empty() && fSettings.ResolveService) {
    const auto hosts = fSettings.ResolveService("_ldap._tcp.dc._msdcs." + domain);
    if (!hosts.empty()) answer = "\\\\" + hosts.front();
  }
  if (system.empty()) {
    const std::lock_guard lock(fLock);
    fOwnDomainController = answer;
  }
  return answer;
}

std::string TSmbNetworkServices::GetMachineDomainName(std::string_view computerName) {
  try {
    const auto information = GetJoinInformation(computerName);
    return information.JoinStatus == TNetSetupJoinStatus::jsNetSetupDomainName ? information.DomainOrWorkgroupName
                                                                                : std::string();
  } catch (const EOSError& error) {
    TCommonMessageManager::WriteError(error.what());
    return {};
  }
}

TNetJoinInformation TSmbNetworkServices::GetJoinInformation(std::string_view computerName) {
  const std::string key(computerName);
  {
    const std::lock_guard lock(fLock);
    if (const auto found = fJoinCache.find(key); found != fJoinCache.end()) return found->second;
  }
  // Another computer's membership cannot be asked for here.
  if (!IsThisComputer(computerName)) throw EOSError(ERROR_NOT_SUPPORTED, computerName);
  const auto information = ReadNetJoinInformation(fSettings.ConfigurationFolder);
  const std::lock_guard lock(fLock);
  return fJoinCache.emplace(key, information).first->second;
}

std::optional<TNetworkCredentials> TSmbNetworkServices::FindConnectionCredentials(std::string_view path) {
  const std::string key = ServicesServerKey(path);
  const std::lock_guard lock(fLock);
  const auto found = fCredentials.find(key);
  if (key.empty() || found == fCredentials.end()) return std::nullopt;
  return found->second;
}

void InstallNetworkServices(TNetworkServicesSettings settings) {
  if (!settings.ResolveService) settings.ResolveService = &ResolveNetworkService;
  const std::string configurationFolder = settings.ConfigurationFolder;
  TNetwork::Install(New<TSmbNetworkServices>(std::move(settings)));
  SetLocalSharesSource([configurationFolder] { return ReadLocalSambaShares(configurationFolder); });
}

}  // namespace qel
