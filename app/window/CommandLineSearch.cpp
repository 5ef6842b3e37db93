#include "app/window/CommandLineSearch.h"

#include <algorithm>
#include <array>

#include "core/CommandLine.h"
#include "core/files/ShellLink.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "enumerators/NetworkPaths.h"
#include "platform/NtfsImageFile.h"

namespace qel {

namespace {

// The switches whose next word is their value, without the leading "/".
constexpr std::array<std::string_view, 20> kCommandLineValueSwitches = {
    "AADApplicationID",        "AADRedirectURI",
    "SharepointDefault",       "UseIndexServer",
    "IndexServerPort",         "IndexServerName",
    "DefaultIndexServerName",  "DefaultIndexServerPort",
    "IndexServerCertificate",  "IndexServerCertificatePassword",
    "IndexServerAcceptAnyCertificate", "IndexServerCertificateThumbprint",
    "SharePointSTSAddress",    "SharePointUserRealmAddress",
    "AADAuthorityAddress",     "GoogleAuthorizationAddress",
    "GoogleTokenAddress",      "GoogleDriveAPIAddress",
    "OAuthSignInTimeout",      "MicrosoftGraphRoot",
};

bool CommandLineTakesValue(std::string_view pSwitch) {
  if (!StartsWithSwitchIndicator(pSwitch)) return false;
  const std::string name = RemoveSwitchIndicator(pSwitch);
  return std::any_of(kCommandLineValueSwitches.begin(), kCommandLineValueSwitches.end(),
                     [name](std::string_view candidate) { return SameTextAscii(candidate, name); });
}

// The URL schemes an enumerator reads. A query word looks like a URL to the
// parser ("content:x", "size:>1mb", "path:/tmp"); only these schemes make a
// word a location.
constexpr std::array<std::string_view, 5> kCommandLineLocationSchemes = {"file", "http", "https", "smb", "shell"};

bool IsCommandLineLocationURL(std::string_view pWord) {
  if (!TURL::IsURL(pWord)) return false;
  const std::string_view scheme = pWord.substr(0, pWord.find(':'));
  return std::any_of(kCommandLineLocationSchemes.begin(), kCommandLineLocationSchemes.end(),
                     [scheme](std::string_view known) { return SameTextAscii(known, scheme); });
}

void CommandLineAddOnce(std::vector<std::string>& pList, const std::string& pWord) {
  const std::string trimmed = Trim(pWord);
  if (std::find(pList.begin(), pList.end(), trimmed) == pList.end()) pList.push_back(pWord);
}

}  // namespace

TCommandLineSearch SplitCommandLineSearch(std::string_view pCommandLine,
                                          const std::function<bool(const std::string&)>& pIsSearchPath) {
  TCommandLineSearch search;
  std::string previous;
  for (const std::string& word : SplitQuoted(pCommandLine, ' ', '"', sqfSkipEmpty)) {
    // An absolute path starts like a switch: a word that names an existing
    // place is a search path first.
    const bool isPath = !CommandLineTakesValue(previous) && pIsSearchPath(word);
    if (!isPath && (StartsWithSwitchIndicator(word) || CommandLineTakesValue(previous))) {
      previous = word;
      continue;
    }
    if (isPath) {
      CommandLineAddOnce(search.SearchPaths, CommandLineSearchPath(word));
    } else {
      std::string pattern = word;
      std::replace(pattern.begin(), pattern.end(), '\'', '"');
      CommandLineAddOnce(search.Patterns, pattern);
    }
    previous = word;
  }
  return search;
}

std::string CommandLineSearchPath(const std::string& pWord) {
  std::string local = FileUrlToPath(pWord);
  // A sign-in in an smb:// URL is kept for its server and leaves the path
  // before the strip, the settings or a log line see it.
  return local.empty() ? TakeSmbSignIn(pWord) : local;
}

bool IsCommandLineSearchPath(const std::string& pWord) {
  // An NTFS volume image is searched as the volume it holds; the engine
  // takes it by its absolute path.
  return PathIsFolder(pWord) || IsRootPath(pWord) || IsCommandLineLocationURL(pWord) ||
         (pWord.starts_with('/') && platform::IsNtfsImageFile(pWord));
}

}  // namespace qel
