#include "enumerators/EnumeratorFactory.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "core/text/Placeholders.h"
#include "core/text/RegExUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "enumerators/FilterEnumerator.h"
#include "platform/PathsFileSystem.h"

namespace qel {

namespace {

// An IPv4 address whose last number may hold "*" and "?" (192.168.1.*): a
// network class-C range that its enumerator takes whole.
constexpr std::string_view kIpV4WildcardAddress =
    R"(^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3})"
    R"((?:25[0-5\?\*]|2[0-4\?][0-9\?\*]|[01\?]?[0-9\?][0-9\?\*]|[012]\*|\*?|\?)$)";
constexpr std::string_view kFactoryGoogleDriveWebHost = "drive.google.com";
constexpr std::string_view kFactoryShellAddressPrefix = "shell:";

std::vector<THierarchicalEnumeratorClass>& EnumeratorFactoryRegistrations() {
  static std::vector<THierarchicalEnumeratorClass> registrations;
  return registrations;
}

std::string FactoryWithoutSurroundingBackslashes(std::string_view path) {
  const auto first = path.find_first_not_of('\\');
  if (first == std::string_view::npos) return {};
  const auto last = path.find_last_not_of('\\');
  return std::string(path.substr(first, last - first + 1));
}

// Google Drive addresses name items by id, not by a folder path with a mask.
bool FactoryKeepsGoogleDriveUrlWhole(const TURL& url) {
  return SameTextAscii(url.Host, kFactoryGoogleDriveWebHost) ||
         (url.Path == "//" && SameTextAscii(url.Protocol, "gdrive"));
}

std::string FactorySplitUrlWildcards(const std::string& path, std::string& wildcardPart) {
  TURL url;
  if (TURL::TryParse(path, url) && FactoryKeepsGoogleDriveUrlWhole(url)) return path;
  try {
    return TURL::SplitPathWithWildCards(path, wildcardPart);
  } catch (const EConvertError& error) {
    ENotSupportedException unsupported(error.Message());
    unsupported.SetInnerException(std::current_exception());
    throw unsupported;
  }
}

// A name may hold "*" and "?" here, so a local path that exists is a path,
// whatever it holds. Of one that does not exist, a last component with
// wildcards behind an existing folder is the mask; otherwise the path splits
// before its first component with a wildcard.
std::string FactorySplitLocalPathWildcards(const std::string& path, std::string& wildcardPart) {
  if (!ContainsWildcard(path) || platform::GetPathKind(path) != platform::TPathKind::Missing) return path;
  const auto slash = path.rfind('/');
  if (slash != std::string::npos && slash + 1 < path.size()) {
    std::string folder = path.substr(0, slash + 1);
    std::string mask = path.substr(slash + 1);
    if (ContainsWildcard(mask) && platform::GetPathKind(folder) == platform::TPathKind::Folder) {
      wildcardPart = std::move(mask);
      return folder;
    }
  }
  return TPath::SplitPathWithWildcards(path, wildcardPart);
}

}  // namespace

void THierarchicalEnumeratorFactory::RegisterEnumerator(THierarchicalEnumeratorClass enumeratorClass,
                                                        bool priorityHigh) {
  auto& registrations = EnumeratorFactoryRegistrations();
  if (priorityHigh)
    registrations.insert(registrations.begin(), std::move(enumeratorClass));
  else
    registrations.push_back(std::move(enumeratorClass));
}

void THierarchicalEnumeratorFactory::RegisterEnumeratorAfter(THierarchicalEnumeratorClass enumeratorClass,
                                                             std::string_view predecessorName) {
  auto& registrations = EnumeratorFactoryRegistrations();
  auto position = std::find_if(registrations.begin(), registrations.end(),
                               [&](const auto& registered) { return registered.ClassName == predecessorName; });
  position = position == registrations.end() ? registrations.begin() : std::next(position);
  registrations.insert(position, std::move(enumeratorClass));
}

const std::vector<THierarchicalEnumeratorClass>& THierarchicalEnumeratorFactory::GetRegisteredEnumerators() {
  return EnumeratorFactoryRegistrations();
}

std::vector<THierarchicalEnumeratorClass> THierarchicalEnumeratorFactory::ExchangeRegisteredEnumerators(
    std::vector<THierarchicalEnumeratorClass> enumeratorClasses) {
  return std::exchange(EnumeratorFactoryRegistrations(), std::move(enumeratorClasses));
}

bool IsIpV4WildcardAddress(std::string_view path) {
  return IsRegExMatch(kIpV4WildcardAddress, FactoryWithoutSurroundingBackslashes(path));
}

std::string THierarchicalEnumeratorFactory::SplitWildcards(const std::string& path, std::string& wildcardPart) {
  wildcardPart.clear();
  // The "*" of the network folder as typed (\\*) names every computer, no mask.
  if (IsIpV4WildcardAddress(path) || path == "\\\\*") return path;
  // Shell addresses name folders by name ("shell:Local AppData",
  // "shell:::{...}"), not by host and encoded path: split as a path.
  if (StartsTextAscii(path, kFactoryShellAddressPrefix)) return TPath::SplitPathWithWildcards(path, wildcardPart);
  if (TURL::IsURL(path)) return FactorySplitUrlWildcards(path, wildcardPart);
  return FactorySplitLocalPathWildcards(path, wildcardPart);
}

std::shared_ptr<IHierarchicalEnumerator> THierarchicalEnumeratorFactory::CreateForPath(
    const std::string& path, const THierarchicalEnumeratorOptions& options, bool handleWildcards) {
  if (path.empty()) throw EInvalidArgumentValue("pPath", "", "Path may not be empty");
  std::string wildcardPart;
  const std::string pathPart = SplitWildcards(path, wildcardPart);

  std::shared_ptr<IHierarchicalEnumerator> result;
  for (const auto& enumeratorClass : GetRegisteredEnumerators()) {
    result = enumeratorClass.CreateForPath(pathPart, options);
    if (!result) continue;
    auto& enumerator = *result;
    TDebug::DebugLog("Matching Enumerator for path: " + enumeratorClass.ClassName + " (" +
                     ShortTypeName(typeid(enumerator)) + ")");
    break;
  }
  if (!result) {
    const std::string shownPath = TURL::StripCredentials(path);
    TDebug::DebugLog("No enumerator found for given path: " + shownPath);
    throw ENotSupportedException(FormatPlaceholders(Translate("This path type is not supported: {0}"), shownPath));
  }

  if (handleWildcards && ContainsWildcard(wildcardPart) && wildcardPart != "*")
    result = New<TFileFilterEnumerator>(result, TPatternList::CreateFor(wildcardPart, ""));
  return result;
}

void THierarchicalEnumeratorFactory::GetKnownEnumeratorsProtocols(std::vector<std::string>& protocols) {
  protocols.clear();
  for (const auto& enumeratorClass : GetRegisteredEnumerators()) {
    std::string prefix = enumeratorClass.ProtocolPrefix();
    if (std::find(protocols.begin(), protocols.end(), prefix) == protocols.end()) protocols.push_back(std::move(prefix));
  }
}

std::vector<std::string> THierarchicalEnumeratorFactory::GetKnownEnumeratorsProtocols() {
  std::vector<std::string> protocols;
  GetKnownEnumeratorsProtocols(protocols);
  return protocols;
}

}  // namespace qel
