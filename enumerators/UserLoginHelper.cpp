#include "enumerators/UserLoginHelper.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "core/CommandLine.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/containers/ConcurrentDictionary.h"
#include "core/logging/SecretMask.h"
#include "core/security/CryptProvider.h"
#include "core/text/Placeholders.h"
#include "core/text/TextCompare.h"
#include "enumerators/HierarchicalEnumeratorBase.h"
#include "model/UserDialogs.h"
#include "options/commandline/EncryptedPasswordKey.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "platform/OsError.h"

namespace qel {
namespace {

constexpr char kLoginKeySeparator = '\t';
constexpr std::uint32_t kErrorNotAuthenticated = 1244;
constexpr std::string_view kSharePointPrefix = "sharepoint:";

constinit TSlot<std::shared_ptr<ICredentialSource>> gUserLoginCredentialSource;

std::mutex gLoginSwitchLock;
std::optional<TLoginSwitchValues> gLoginSwitchValues;

TLoginSwitchValues ReadLoginSwitchValues() {
  TLoginSwitchValues values;
  values.UserName = FindPathAfterSwitch("USERNAME");
  values.Password = FindPathAfterSwitch("PASSWORD");
  values.EncryptedPassword = FindPathAfterSwitch("ENCRYPTEDPASSWORD");
  values.ShowAuthGui = HasSwitch("ShowAuthGui");
  RegisterSecret(values.Password);
  return values;
}

// The password handed out by a store is a secret of every log from now on.
void KeepLoginSecret(const TURL& pURL) { RegisterSecret(pURL.Password); }

// User and password of a default-user value: split at its first TAB.
void SplitDefaultUserValue(const std::string& pValue, TURL& pURL) {
  const auto tab = pValue.find(kLoginKeySeparator);
  pURL.Username = pValue.substr(0, tab);
  pURL.Password = tab == std::string::npos ? std::string() : pValue.substr(tab + 1);
}

bool IsGoogleDrive(const TURL& pURL) { return SameTextAscii(pURL.Protocol, kGoogleDriveProtocol); }

std::shared_ptr<TLoginStore> PersistentLogins() { return TQELDiskSpaceGlobalOptions::Instance().GetUserLogins(); }

// For look-ups: without the program's options there is nothing stored.
std::shared_ptr<TLoginStore> PersistentLoginsIfAny() {
  const auto* options = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  return options != nullptr ? options->GetUserLogins() : nullptr;
}

// The look-up of a URL without user name in one store (after the
// default-user entry): every entry stored for the URL's protocol and host,
// or for its protocol and the host "*", is a candidate; an entry for exactly
// this protocol and host ends the walk. Entries of other protocols never
// answer, so a password is only sent where it was stored for.
bool FindLoginByHost(TURL& pURL, TLoginStore& pStore) {
  const std::string exactSuffix = std::string(1, kLoginKeySeparator) + pURL.Protocol + kLoginKeySeparator + pURL.Host;
  const std::string wildcardSuffix = std::string(1, kLoginKeySeparator) + pURL.Protocol + kLoginKeySeparator + "*";
  const std::string defaultUserPrefix = std::string(kDefaultLogonUser) + kLoginKeySeparator;
  bool found = false;
  for (const auto& entry : pStore) {
    const bool exact = entry.Key.ends_with(exactSuffix);
    if (!exact && !entry.Key.ends_with(wildcardSuffix)) continue;
    if (entry.Key.starts_with(defaultUserPrefix)) {
      SplitDefaultUserValue(entry.Value, pURL);
    } else if (entry.Key.starts_with(kMsalUser)) {
      pURL.Username = std::string(kMsalUser);
      pURL.Password.clear();
    } else {
      pURL.Username = entry.Key.substr(0, entry.Key.find(kLoginKeySeparator));
      pURL.Password = entry.Value;
    }
    found = true;
    if (exact) break;
  }
  return found;
}

bool LookUpLogin(TURL& pURL, TLoginStore& pStore) {
  if (!pURL.Username.empty()) {
    std::string password;
    if (!pStore.TryGetValue(TUserLoginHelper::UserKey(pURL.Username, pURL.Protocol, pURL.Host), password))
      return false;
    pURL.Password = std::move(password);
    return true;
  }
  std::string defaultUser;
  if (pStore.TryGetValue(TUserLoginHelper::UserKey(kDefaultLogonUser, pURL.Protocol, pURL.Host), defaultUser)) {
    SplitDefaultUserValue(defaultUser, pURL);
    return true;
  }
  return FindLoginByHost(pURL, pStore);
}

void StoreLoginEntries(const TURL& pURL, const bool pPermanent) {
  const std::string userKey = TUserLoginHelper::UserKey(pURL.Username, pURL.Protocol, pURL.Host);
  const auto temporary = TUserLoginHelper::GetTempLogins();
  if (IsGoogleDrive(pURL)) {
    if (pPermanent) {
      PersistentLogins()->AddOrSetValue(userKey, pURL.Password);
      temporary->Remove(userKey);
    } else {
      temporary->AddOrSetValue(userKey, pURL.Password);
    }
    return;
  }
  const std::string defaultKey = TUserLoginHelper::UserKey(kDefaultLogonUser, pURL.Protocol, pURL.Host);
  const std::string defaultValue = pURL.Username + kLoginKeySeparator + pURL.Password;
  if (pPermanent) {
    const auto persistent = PersistentLogins();
    persistent->AddOrSetValue(userKey, pURL.Password);
    persistent->AddOrSetValue(defaultKey, defaultValue);
    temporary->Remove(userKey);
    temporary->Remove(defaultKey);
  } else {
    temporary->AddOrSetValue(userKey, pURL.Password);
    temporary->AddOrSetValue(defaultKey, defaultValue);
  }
}

// The stores and the sign-in dialog.
class TStoredCredentialSource final : public ICredentialSource {
 public:
  void Authenticate(TURL& pURL, const bool pIgnoreStoredValues) override {
    if (!TUserLoginHelper::TryAuthenticateSilently(pURL, pIgnoreStoredValues)) TUserLoginHelper::QueryCredentials(pURL);
  }
  bool TryGetPasswordAndUser(TURL& pURL, TLoginStore* pFromStore) override {
    const auto store = pFromStore != nullptr ? nullptr : TUserLoginHelper::GetTempLogins();
    const bool found = LookUpLogin(pURL, pFromStore != nullptr ? *pFromStore : *store);
    if (found) KeepLoginSecret(pURL);
    return found;
  }
  void StoreCredentials(const TURL& pURL, const bool pPermanent) override {
    if (pURL.Username.empty())
      throw EInvalidArgument(Translate("To store credentials, a username is required."));
    StoreLoginEntries(pURL, pPermanent);
  }
};

std::shared_ptr<ICredentialSource> CurrentUserLoginCredentialSource() {
  std::shared_ptr<ICredentialSource> source = gUserLoginCredentialSource.Get();
  if (source) return source;
  static const std::shared_ptr<ICredentialSource> stored = std::make_shared<TStoredCredentialSource>();
  return stored;
}

}  // namespace

std::string TUserLoginHelper::UserKey(const std::string_view pUser, const std::string_view pProtocol,
                                      const std::string_view pHost) {
  std::string key;
  key.reserve(pUser.size() + pProtocol.size() + pHost.size() + 2);
  key.append(pUser).append(1, kLoginKeySeparator).append(pProtocol).append(1, kLoginKeySeparator).append(pHost);
  return key;
}

void TUserLoginHelper::StoreCredentials(const TURL& pURL, const bool pPermanent) {
  CurrentUserLoginCredentialSource()->StoreCredentials(pURL, pPermanent);
}

bool TUserLoginHelper::TryGetPasswordAndUser(TURL& pURL, TLoginStore* pFromStore) {
  return CurrentUserLoginCredentialSource()->TryGetPasswordAndUser(pURL, pFromStore);
}

bool TUserLoginHelper::TryRemoveGoogleDriveLogin(TLoginStore* pFromStore) {
  TURL account = TURL::Construct(kGoogleDriveHost, "", 0, kGoogleDriveProtocol, "", "", "");
  if (!TryGetPasswordAndUser(account, pFromStore)) return false;
  const std::string key = UserKey(account.Username, kGoogleDriveProtocol, kGoogleDriveHost);
  if (pFromStore != nullptr)
    PersistentLogins()->Remove(key);
  else
    GetTempLogins()->Remove(key);
  return true;
}

void TUserLoginHelper::Authenticate(TURL& pURL, const bool pIgnoreStoredValues) {
  CurrentUserLoginCredentialSource()->Authenticate(pURL, pIgnoreStoredValues);
}

void TUserLoginHelper::Authenticate(const std::string_view pProtocol, const std::string_view pHost,
                                    std::string& pUserName, std::string& pPassword, const bool pIgnoreStoredValues) {
  TURL url = TURL::Construct(pHost, "", 0, pProtocol, pUserName, pPassword, "");
  Authenticate(url, pIgnoreStoredValues);
  pUserName = url.Username;
  pPassword = url.Password;
}

bool TUserLoginHelper::TryAuthenticateSilently(TURL& pURL, const bool pIgnoreStoredValues) {
  if (pURL.Host.empty()) return true;
  if (!pURL.Password.empty() && !pURL.Username.empty() && !pIgnoreStoredValues) return true;
  const TLoginSwitchValues switches = GetSwitchValues();
  if (pURL.Username.empty()) pURL.Username = switches.UserName;
  if (pURL.Username.starts_with(kCertificateUserPrefix) && !pIgnoreStoredValues && pURL.Password.empty() &&
      switches.Password.empty())
    return true;
  if (pURL.Username.starts_with(kMsalUser)) {
    if (!pIgnoreStoredValues) return true;
    pURL.Username.clear();
  }
  if (pURL.Password.empty()) {
    pURL.Password = switches.Password;
    if (pURL.Password.empty() && !switches.EncryptedPassword.empty()) {
      pURL.Password = TQelGlobalContainer::Resolve<ICryptProvider>()->Decrypt(switches.EncryptedPassword,
                                                                              GetEncryptedPasswordKey());
      RegisterSecret(pURL.Password);
    }
  }
  if (!pURL.Username.empty() && !pURL.Password.empty() && !pIgnoreStoredValues) return true;
  // With stored values ignored both look-ups still run, so that the dialog
  // starts with what is stored.
  if (TryGetPasswordAndUser(pURL, nullptr) && !pIgnoreStoredValues) return true;
  const auto persistent = PersistentLoginsIfAny();
  if (persistent && TryGetPasswordAndUser(pURL, persistent.get()) && !pIgnoreStoredValues) return true;
  if (!IsNoGui() || switches.ShowAuthGui) return false;
  if (pIgnoreStoredValues || TBaseHierarchicalEnumerator::GetPrefixFromUrl(pURL) != kSharePointPrefix)
    throw EOSError(kErrorNotAuthenticated);
  pURL.Username = std::string(kMsalUser);
  return true;
}

void TUserLoginHelper::QueryCredentials(TURL& pURL) {
  TInputQuerySettings settings;
  settings.Caption = FormatPlaceholders(Translate("Login to: {0}"), pURL.Host);
  settings.UserName = pURL.Username;
  settings.Password = pURL.Password;
  settings.Persist = true;
  TCredentialsDialogKind kind = TCredentialsDialogKind::Credentials;
  if (SameTextAscii(pURL.Protocol, "s3") || SameTextAscii(pURL.Protocol, "s3c")) {
    settings.UserPrompt = Translate("Access Key");
    settings.PasswordPrompt = Translate("Secret Access Key");
  } else if (SameTextAscii(pURL.Protocol, "azureblob")) {
    settings.UserPrompt = Translate("Storage account name");
    settings.PasswordPrompt = Translate("Access Key");
  }
  const bool googleDrive = IsGoogleDrive(pURL);
  if (googleDrive) {
    kind = TCredentialsDialogKind::GoogleDrive;
    settings.PersistPrompt = Translate("Keep me logged in");
    settings.Persist = TQELDiskSpaceGlobalOptions::Instance().GetSaveGoogleDriveToken();
  } else if (TBaseHierarchicalEnumerator::GetPrefixFromUrl(pURL) == kSharePointPrefix) {
    kind = TCredentialsDialogKind::Certificate;
    settings.UserPrompt = Translate("Username or path to certificate");
  }
  const bool confirmed = ShowCredentialsDialog(kind, settings);
  if (googleDrive && confirmed) {
    TQELDiskSpaceGlobalOptions::Instance().SetSaveGoogleDriveToken(settings.Persist);
    if (!settings.Persist) TryRemoveGoogleDriveLogin(PersistentLogins().get());
  }
  if (!confirmed) throw EOSError(platform::winerror::ERROR_CANCELLED);
  pURL.Username = settings.UserName;
  pURL.Password = pURL.Username.starts_with(kMsalUser) ? std::string("empty") : settings.Password;
  RegisterSecret(pURL.Password);
  StoreCredentials(pURL, settings.Persist);
}

std::shared_ptr<TLoginStore> TUserLoginHelper::GetTempLogins() {
  static const std::shared_ptr<TLoginStore> temporary = New<TConcurrentDictionary<std::string, std::string>>();
  return temporary;
}

void TUserLoginHelper::TakeSwitchValues() {
  TLoginSwitchValues values = ReadLoginSwitchValues();
  const std::lock_guard lock(gLoginSwitchLock);
  gLoginSwitchValues = std::move(values);
}

TLoginSwitchValues TUserLoginHelper::GetSwitchValues() {
  const std::lock_guard lock(gLoginSwitchLock);
  if (!gLoginSwitchValues) gLoginSwitchValues = ReadLoginSwitchValues();
  return *gLoginSwitchValues;
}

void TUserLoginHelper::SetCredentialSource(std::shared_ptr<ICredentialSource> pSource) {
  gUserLoginCredentialSource.Install(std::move(pSource));
}

}  // namespace qel
