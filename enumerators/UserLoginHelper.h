#pragma once
// The user names and passwords of scan targets that need a sign-in (network
// shares, WebDAV servers, SharePoint, cloud stores, the Google Drive account).
//
// Two stores with one entry format, both dictionaries from text to text:
// the persistent store is the options' user logins (kept enciphered in the
// options file), the temporary store lives until the process ends. Keys are
// user TAB protocol TAB host; a user entry's value is the password, the
// default-user entry (user "%QEL_DEFAULT_LOGON_USER%") holds user TAB
// password, and the host "*" serves every host of its protocol.
//
// A sign-in takes the credentials from the URL, the command line
// ("USERNAME", "PASSWORD", "ENCRYPTEDPASSWORD"), the stores, or the sign-in
// dialog that the user interface installs (model/UserDialogs.h); without a
// user interface it fails rather than ask. Every password handed out is
// registered as a secret, so that no log shows it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "core/containers/DictionaryInterfaces.h"
#include "core/paths/URL.h"

namespace qel {

QEL_EXCEPTION_CLASS(EInvalidArgument, EArgumentException);

using TLoginStore = ISimpleDictionary<std::string, std::string>;

inline constexpr std::string_view kDefaultLogonUser = "%QEL_DEFAULT_LOGON_USER%";
inline constexpr std::string_view kMsalUser = "auth:MSAL";
inline constexpr std::string_view kCertificateUserPrefix = "certificate:";
inline constexpr std::string_view kGoogleDriveProtocol = "gdrive";
inline constexpr std::string_view kGoogleDriveHost = "DummyHost";

// Where the credentials come from. The stores and the dialog are the
// standard source; tests put a scripted one in its place.
class ICredentialSource {
 public:
  virtual ~ICredentialSource() = default;

  // Makes sure pURL carries usable user name and password. With
  // pIgnoreStoredValues the stores must not answer on their own (the user is
  // asked). Raises EOSError ERROR_CANCELLED when the user cancels, another
  // EOSError when no credentials can be had.
  virtual void Authenticate(TURL& pURL, bool pIgnoreStoredValues) = 0;

  // Fills pURL's user name and password from pFromStore, or from the
  // temporary store when pFromStore is null; false when not found there.
  virtual bool TryGetPasswordAndUser(TURL& pURL, TLoginStore* pFromStore) = 0;

  // Keeps pURL's user name and password, in the options' stored logins when
  // pPermanent, else in the temporary store.
  virtual void StoreCredentials(const TURL& pURL, bool pPermanent) = 0;
};

// The switches a sign-in reads, taken from the command line at one moment:
// the switch registry of the command-line parser has no lock, and sign-ins
// run on worker threads.
struct TLoginSwitchValues {
  std::string UserName;           // after "USERNAME"
  std::string Password;           // after "PASSWORD"
  std::string EncryptedPassword;  // after "ENCRYPTEDPASSWORD"
  bool ShowAuthGui = false;       // "ShowAuthGui" given
};

class TUserLoginHelper {
 public:
  // Raises EInvalidArgument when pURL has no user name.
  static void StoreCredentials(const TURL& pURL, bool pPermanent);
  [[nodiscard]] static bool TryGetPasswordAndUser(TURL& pURL, TLoginStore* pFromStore);
  // Removes the stored Google Drive account from pFromStore's counterpart:
  // the persistent store when pFromStore is given, else the temporary one.
  static bool TryRemoveGoogleDriveLogin(TLoginStore* pFromStore);

  static void Authenticate(TURL& pURL, bool pIgnoreStoredValues);
  static void Authenticate(std::string_view pProtocol, std::string_view pHost, std::string& pUserName,
                           std::string& pPassword, bool pIgnoreStoredValues);
  // The first stage of Authenticate: true when no dialog is needed. Raises
  // EOSError 1244 when a dialog would be needed but the program runs
  // without user interface.
  [[nodiscard]] static bool TryAuthenticateSilently(TURL& pURL, bool pIgnoreStoredValues);
  // The second stage: the sign-in dialog. Raises EOSError 1223 when cancelled.
  static void QueryCredentials(TURL& pURL);

  // The temporary store, made on first use and kept until the process ends.
  [[nodiscard]] static std::shared_ptr<TLoginStore> GetTempLogins();

  // Reads the sign-in switches from the command line now; the program does
  // so once its switches are registered. Until then the first sign-in does.
  static void TakeSwitchValues();
  [[nodiscard]] static TLoginSwitchValues GetSwitchValues();

  // Replaces the credential source for every thread; null brings the stores
  // and the dialog back.
  static void SetCredentialSource(std::shared_ptr<ICredentialSource> pSource);

  // The store keys of the three entry kinds.
  [[nodiscard]] static std::string UserKey(std::string_view pUser, std::string_view pProtocol,
                                           std::string_view pHost);
};

}  // namespace qel
