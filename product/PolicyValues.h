#pragma once
// Policy values that an administrator fixes per machine in the registry or
// per call on the command line: the Azure AD application and its redirect
// address, and whether SharePoint site collections are left out. They are not
// held by the options object: every read asks the command line and the
// registry again. Values lie under the program's key (DefaultRegPath) in
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.

#include <string>
#include <string_view>

namespace qel {

inline constexpr std::string_view kAADApplicationIDName = "AADApplicationID";
inline constexpr std::string_view kAADRedirectURIName = "AADRedirectURI";
inline constexpr std::string_view kDisableSiteCollectionsName = "DisableSharePointSiteCollections";
// The maker's servers (TProductInfoData), by policy value name.
inline constexpr std::string_view kStatisticsServerName = "StatisticsServer";
inline constexpr std::string_view kAnalyticsServerName = "AnalyticsServer";
inline constexpr std::string_view kUpdateServerName = "UpdateServer";
inline constexpr std::string_view kCustomerAreaServerName = "CustomerAreaServer";
inline constexpr std::string_view kBugReportServerName = "BugReportServer";
inline constexpr std::string_view kSurveyServerName = "SurveyServer";

// The Microsoft Online services of the SharePoint sign-in; a switch or a
// registry value points them elsewhere (a test's own server).
inline constexpr std::string_view kSharePointSTSAddressName = "SharePointSTSAddress";
inline constexpr std::string_view kSharePointUserRealmAddressName = "SharePointUserRealmAddress";
inline constexpr std::string_view kDefaultSharePointSTSAddress = "https://login.microsoftonline.com/extSTS.srf";
inline constexpr std::string_view kDefaultSharePointUserRealmAddress =
    "https://login.microsoftonline.com/GetUserRealm.srf";
// The Microsoft Graph service root (scheme and host) of the SharePoint search.
inline constexpr std::string_view kMicrosoftGraphRootName = "MicrosoftGraphRoot";
inline constexpr std::string_view kDefaultMicrosoftGraphRoot = "https://graph.microsoft.com";

// The OAuth 2 services of the Azure AD and Google sign-ins, and how long a
// browser sign-in waits (seconds); a switch or a registry value points them
// elsewhere (a test's own server).
inline constexpr std::string_view kAADAuthorityAddressName = "AADAuthorityAddress";
inline constexpr std::string_view kDefaultAADAuthorityAddress = "https://login.microsoftonline.com";
inline constexpr std::string_view kGoogleAuthorizationAddressName = "GoogleAuthorizationAddress";
inline constexpr std::string_view kDefaultGoogleAuthorizationAddress = "https://accounts.google.com/o/oauth2/v2/auth";
inline constexpr std::string_view kGoogleTokenAddressName = "GoogleTokenAddress";
inline constexpr std::string_view kDefaultGoogleTokenAddress = "https://oauth2.googleapis.com/token";
inline constexpr std::string_view kGoogleDriveAPIAddressName = "GoogleDriveAPIAddress";
inline constexpr std::string_view kDefaultGoogleDriveAPIAddress = "https://www.googleapis.com";
inline constexpr std::string_view kOAuthSignInTimeoutName = "OAuthSignInTimeout";

// The value after the switch of that name, else the per-user registry
// value, else the machine-wide one.
[[nodiscard]] std::string ReadPolicyString(std::string_view name);
// Machine-wide when the program's machine key opens for writing, and then a
// non-empty per-user value of that name is removed so the new one shows;
// otherwise per user.
void WritePolicyString(std::string_view name, std::string_view value);

[[nodiscard]] inline std::string GetAADApplicationID() { return ReadPolicyString(kAADApplicationIDName); }
inline void SetAADApplicationID(std::string_view value) { WritePolicyString(kAADApplicationIDName, value); }
[[nodiscard]] inline std::string GetAADRedirectURI() { return ReadPolicyString(kAADRedirectURIName); }
inline void SetAADRedirectURI(std::string_view value) { WritePolicyString(kAADRedirectURIName, value); }
[[nodiscard]] inline std::string GetSharePointSTSAddress() {
  std::string value = ReadPolicyString(kSharePointSTSAddressName);
  return value.empty() ? std::string(kDefaultSharePointSTSAddress) : value;
}
[[nodiscard]] inline std::string GetSharePointUserRealmAddress() {
  std::string value = ReadPolicyString(kSharePointUserRealmAddressName);
  return value.empty() ? std::string(kDefaultSharePointUserRealmAddress) : value;
}
// Without a "/" at the end.
[[nodiscard]] inline std::string GetMicrosoftGraphRoot() {
  std::string value = ReadPolicyString(kMicrosoftGraphRootName);
  if (value.empty()) value = kDefaultMicrosoftGraphRoot;
  while (value.ends_with('/')) value.pop_back();
  return value;
}

// The policy value, else the built-in address.
[[nodiscard]] inline std::string ReadPolicyAddress(std::string_view name, std::string_view builtIn) {
  std::string value = ReadPolicyString(name);
  return value.empty() ? std::string(builtIn) : value;
}
[[nodiscard]] inline std::string GetAADAuthorityAddress() {
  return ReadPolicyAddress(kAADAuthorityAddressName, kDefaultAADAuthorityAddress);
}
[[nodiscard]] inline std::string GetGoogleAuthorizationAddress() {
  return ReadPolicyAddress(kGoogleAuthorizationAddressName, kDefaultGoogleAuthorizationAddress);
}
[[nodiscard]] inline std::string GetGoogleTokenAddress() {
  return ReadPolicyAddress(kGoogleTokenAddressName, kDefaultGoogleTokenAddress);
}
[[nodiscard]] inline std::string GetGoogleDriveAPIAddress() {
  return ReadPolicyAddress(kGoogleDriveAPIAddressName, kDefaultGoogleDriveAPIAddress);
}

// True when any of the switch's boolean, the per-user value or the
// machine-wide value says true: a false on the command line cannot lift a
// true that the registry holds.
[[nodiscard]] bool GetDisableSiteCollections();
// Machine-wide when writable, and then a per-user value that does not read
// true is removed (a per-user true stays); otherwise per user.
void SetDisableSiteCollections(bool value);

// Puts every maker's server that a policy value names into the product
// information; the others keep their built-in addresses. Called once at the
// start, before any of the services asks for its server.
void ApplyServerPolicyValues();

}  // namespace qel
