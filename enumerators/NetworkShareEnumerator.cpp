#include "enumerators/NetworkShareEnumerator.h"

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/text/TextCompare.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/NetworkFolderEnumerator.h"
#include "enumerators/NetworkPaths.h"
#include "platform/OsError.h"

namespace qel {
namespace {

constexpr std::uint32_t kShareFolderAttribute = 0x10;
constexpr std::uint32_t kShareHiddenAttribute = 0x2;

std::string ShareServerWithoutPrefix(std::string name) {
  if (name.starts_with("\\\\")) {
    name.erase(0, 2);
  } else if (StartsTextAscii(name, kSmbScheme)) {
    name.erase(0, kSmbScheme.size());
  }
  while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
  return name;
}

bool IsListedShare(const platform::TSmbEntry& entry) {
  switch (entry.Type) {
    case platform::TSmbEntryType::FileShare:
    case platform::TSmbEntryType::PrinterShare:
    case platform::TSmbEntryType::CommsShare:
    case platform::TSmbEntryType::IpcShare:
      break;
    default:
      return false;
  }
  std::string_view name = entry.Name;
  if (name.ends_with('\\')) name.remove_suffix(1);
  return !EndsTextAscii(name, "IPC$");
}

}  // namespace

TShareEnumerator::TShareEnumerator(const std::string& serverName, THierarchicalEnumeratorOptions options,
                                   std::optional<platform::TSmbCredentials> credentials)
    : TBaseVisualHierarchicalEnumerator(std::move(options)) {
  TSmbUrlSignIn signIn = SplitSmbSignIn(std::string(kSmbScheme) + ShareServerWithoutPrefix(serverName));
  fServerName = signIn.Url.substr(kSmbScheme.size());
  fCredentials = signIn.Credentials ? std::move(signIn.Credentials) : std::move(credentials);
  if (fServerName.empty()) throw EArgumentNilException("pServerName");
  TDebug::DebugLog("TShareEnumerator created for path: " + GetEnumeratedPath());
}

std::shared_ptr<TShareEnumerator> TShareEnumerator::CreateForPath(const std::string& path,
                                                                  const THierarchicalEnumeratorOptions& options) {
  const std::string server = NetworkServerOfPath(path);
  if (server.empty()) return nullptr;
  return New<TShareEnumerator>(server, options, SplitSmbSignIn(path).Credentials);
}

std::string TShareEnumerator::GetEnumeratedPath() const { return std::string(kSmbScheme) + fServerName; }

void TShareEnumerator::QueryShares() {
  fIterator = -1;
  platform::TSmbClient client(SmbCredentialsLookup(GetEnumeratedPath(), fCredentials));
  std::vector<platform::TSmbEntry> entries;
  const std::uint32_t error = client.List(GetEnumeratedPath(), entries);
  if (error != platform::winerror::ERROR_SUCCESS) {
    TDebug::DebugLogFmt("TShareEnumerator: listing the shares of \"%s\" failed with error %d: %s",
                        {GetEnumeratedPath(), error, platform::SystemErrorText(error)});
    throw EOSError(error, GetEnumeratedPath());
  }
  fShares.clear();
  for (auto& entry : entries)
    if (IsListedShare(entry)) fShares.push_back(std::move(entry));
  fQueried = true;
  TDebug::DebugLogFmt("TShareEnumerator.QueryShares() was successful. Entries read: %d",
                      {static_cast<std::int64_t>(fShares.size())});
}

bool TShareEnumerator::Next() {
  if (!fQueried) QueryShares();
  if (fIterator < static_cast<std::int64_t>(fShares.size())) ++fIterator;
  return fIterator < static_cast<std::int64_t>(fShares.size());
}

void TShareEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  TBaseVisualHierarchicalEnumerator::Reset(flags);
  fIterator = -1;
}

std::shared_ptr<IHierarchicalEnumerator> TShareEnumerator::GetChildHierarchicalEnumerator() {
  // A share reached with a sign-in is read with it; the path never carries it.
  if (fCredentials) return TSmbFolderEnumerator::CreateForPath(GetFullPath(), GetChildOptions(), fCredentials);
  return THierarchicalEnumeratorFactory::CreateForPath(GetFullPath(), GetChildOptions(), true);
}

std::string TShareEnumerator::GetObjectName() const {
  if (fIterator < 0 || fIterator >= static_cast<std::int64_t>(fShares.size())) return {};
  return fShares[static_cast<std::size_t>(fIterator)].Name;
}

TAttributes TShareEnumerator::GetAttributes() const {
  const std::string name = GetObjectName();
  return TAttributes::FromBits(name.ends_with('$') ? kShareFolderAttribute | kShareHiddenAttribute
                                                   : kShareFolderAttribute);
}

}  // namespace qel
