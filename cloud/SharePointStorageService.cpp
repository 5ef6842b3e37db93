/*
 * Holds the sign-in state that the SharePoint requests rest on. PerformAuthentication obtains a
 * method and stores it, and CreateHTTPClient later builds clients from that method and the current
 * request digest. Method and digest are read through getters that take fAuthLock shared, while a
 * new method is stored under the exclusive lock. The rest is the order in which a listing moves
 * through its kinds of entries, and the replaceable hooks for clock, sleep, thread test and
 * throttling limit.
 */
#include "cloud/SharePointStorageService.h"

#include <thread>

#include "cloud/RESTErrors.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/xml/Guid.h"
#include "options/global/GlobalOptions.h"
#include "platform/OsError.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace sharepointbase {

using namespace platform::winerror;

std::int32_t ProgramMaxThrottleWaitTime() {
  // The limit is 10 when the global options are not of the disk space kind.
  const auto* options = CachedDynamicCast<TQELDiskSpaceGlobalOptions>(TQelGlobalOptions::Instance());
  return options != nullptr ? options->GetMaxThrottleWaitTime() : 10;
}

}  // namespace sharepointbase

std::string EnumerationTypeToText(const TSharepointEnumerationType pType) {
  switch (pType) {
    case TSharepointEnumerationType::Initializing: return "Initializing";
    case TSharepointEnumerationType::Folders: return "Folders";
    case TSharepointEnumerationType::FoldersFromList: return "Folders from a list";
    case TSharepointEnumerationType::Files: return "Files";
    case TSharepointEnumerationType::FilesNoList: return "Files not part of a list";
    case TSharepointEnumerationType::FilesFromList: return "Files from a list";
    case TSharepointEnumerationType::Webs: return "Webs";
    case TSharepointEnumerationType::WebFailure: return "WebFailure";
    case TSharepointEnumerationType::Invalid: return "Invalid";
    case TSharepointEnumerationType::Versions: return "Versions";
    // Yields the empty text, so a caller that shows the result must cope with no name.
    case TSharepointEnumerationType::SiteCollection: break;
  }
  return {};
}

// A listing runs Initializing, Folders, Files, Webs, Invalid; one started at FoldersFromList goes
// through FilesFromList and then joins at Webs. WebFailure maps to itself, so a loop that advances
// until Invalid must test for it separately.
TSharepointEnumerationType NextEnumerationType(const TSharepointEnumerationType pType) noexcept {
  using enum TSharepointEnumerationType;
  switch (pType) {
    case Initializing: return Folders;
    case Folders: return Files;
    case FoldersFromList: return FilesFromList;
    case Files:
    case FilesNoList:
    case FilesFromList: return Webs;
    case WebFailure: return WebFailure;
    default: return Invalid;
  }
}

// Defined for the folder and file kinds alone: Webs, Versions or Invalid raise
// EUnknownEnumException instead of counting as "no folder".
bool EnumerationTypeIsFolder(const TSharepointEnumerationType pType) {
  using enum TSharepointEnumerationType;
  switch (pType) {
    case Folders:
    case FoldersFromList: return true;
    case Files:
    case FilesNoList:
    case FilesFromList: return false;
    default: throw EUnknownEnumException::CreateFor(pType);
  }
}

TShellColumnId SharePointNodeTypeColumn() {
  return TShellColumnId(GuidLiteral("{3F0AC0D2-A387-48DB-BA9B-150C7EC56F84}"), 0);
}

TSharePointServiceTuning TSharePointServiceTuning::Defaults() {
  TSharePointServiceTuning tuning;
  tuning.Sleep = [](const std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); };
  tuning.Now = [] { return std::chrono::system_clock::now(); };
  tuning.IsMainThread = [] { return qel::IsMainThread(); };
  // Stores the function and not its result, so the option is looked up anew at each call.
  tuning.MaxThrottleWaitTime = &sharepointbase::ProgramMaxThrottleWaitTime;
  return tuning;
}

TBaseSharePointStorageService::TBaseSharePointStorageService(const TURL& pURL, const TAuthTypes pAuthTypesToTest,
                                                             const std::shared_ptr<IRemoteStorageService>& pParentService)
    : TBaseUnixRemoteStorageService(TURL::TrimBrowserURL(pURL)),
      fAuthTypesToTest(pAuthTypesToTest),
      fTuning(TSharePointServiceTuning::Defaults()) {
  // A SharePoint parent hands over its sign-in method, which both services then share. The cast
  // gives null for no parent or one of another type, and the service starts signed out.
  if (const auto* parent = dynamic_cast<const TBaseSharePointStorageService*>(pParentService.get()))
    fSharePointAuthentiontype = parent->GetSharePointAuthenticationType();
  if (fSharePointAuthentiontype) SetAuthenticationState(TAuthenticationState::Authenticated);
}

void TBaseSharePointStorageService::PerformAuthentication(const TURL& pURL) {
  try {
    TSharePointAuthenticator authenticator(pURL, fAuthTypesToTest, GetScope(pURL), fSilentAuth);
    authenticator.Authenticate();
    // When the authenticator yields no method, one stored earlier stays in use.
    if (auto method = authenticator.GetAuthenticator()) SetSharePointAuthenticationType(std::move(method));
  } catch (const ENetException&) {
    // Network and REST failures both surface as ERROR_NOT_AUTHENTICATED, with the cause kept as
    // the inner exception; exceptions of other types pass through unchanged.
    EOSError error(sharepointbase::ERROR_NOT_AUTHENTICATED);
    error.SetInnerException(std::current_exception());
    throw error;
  } catch (const ERESTException&) {
    EOSError error(sharepointbase::ERROR_NOT_AUTHENTICATED);
    error.SetInnerException(std::current_exception());
    throw error;
  }
}

// The argument is ignored: the address comes from the sign-in method, and without one the base URL
// stays as it was.
void TBaseSharePointStorageService::SetBaseURL(const TURL&) {
  if (const auto method = GetSharePointAuthenticationType())
    TBaseUnixRemoteStorageService::SetBaseURL(method->GetBaseURL());
}

std::unique_ptr<TSharePointHTTPClient> TBaseSharePointStorageService::CreateHTTPClient(const std::string&) {
  CheckAuthenticated();
  return GetSharePointAuthenticationType()->CreateHTTPClient(GetXRequestDigest());
}

std::string TBaseSharePointStorageService::GetScope(const TURL& pURL) const { return pURL.Protocol + "://" + pURL.Host; }

std::string TBaseSharePointStorageService::GetXRequestDigest() const {
  const std::shared_lock lock(fAuthLock);
  return fXRequestDigest;
}

void TBaseSharePointStorageService::CheckAuthenticated() const {
  if (!GetSharePointAuthenticationType()) throw EOSError(sharepointbase::ERROR_NOT_AUTHENTICATED);
}

// Returns a counted reference, so the caller's method stays alive even if another thread stores a
// new one meanwhile.
std::shared_ptr<IAuthenticationType> TBaseSharePointStorageService::GetSharePointAuthenticationType() const {
  const std::shared_lock lock(fAuthLock);
  return fSharePointAuthentiontype;
}

void TBaseSharePointStorageService::SetSharePointAuthenticationType(std::shared_ptr<IAuthenticationType> pMethod) {
  const std::unique_lock lock(fAuthLock);
  fSharePointAuthentiontype = std::move(pMethod);
}

// Empty hooks are filled from the defaults, so a caller may set just one and fTuning can be called
// without checks. The whole tuning is replaced: a hook set by an earlier call and left empty now
// returns to its default.
void TBaseSharePointStorageService::SetTuning(TSharePointServiceTuning pTuning) {
  const TSharePointServiceTuning defaults = TSharePointServiceTuning::Defaults();
  if (!pTuning.Sleep) pTuning.Sleep = defaults.Sleep;
  if (!pTuning.Now) pTuning.Now = defaults.Now;
  if (!pTuning.IsMainThread) pTuning.IsMainThread = defaults.IsMainThread;
  if (!pTuning.MaxThrottleWaitTime) pTuning.MaxThrottleWaitTime = defaults.MaxThrottleWaitTime;
  fTuning = std::move(pTuning);
}

}  // namespace qel
