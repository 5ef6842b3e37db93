/*
 * Checks how the login helper stores, finds and asks for credentials, using the temporary store,
 * an options object made for each test and a scripted dialog in place of a real one. Switch
 * values, the no-GUI flag, the dialog handler and the temporary store outlive a single test, so
 * the fixture puts them into a known state before and after each one. Tests compare whole store
 * contents where an extra entry would matter. Arguments set during a test take effect only after
 * TakeSwitchValues has read them.
 */
#include "enumerators/UserLoginHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/logging/SecretMask.h"
#include "core/security/OpenSslCryptProvider.h"
#include "model/UserDialogs.h"
#include "options/commandline/EncryptedPasswordKey.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "platform/OsError.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using TLoginEntries = std::map<std::string, std::string>;

// Copies the store into an ordered map, so that a comparison does not depend on the order in which
// the store enumerates, and an unexpected extra entry fails the test as well as a missing one.
TLoginEntries Entries(TLoginStore& pStore) {
  TLoginEntries entries;
  for (const auto& entry : pStore) entries.emplace(entry.Key, entry.Value);
  return entries;
}

// Goes through UserKey, so expected keys follow the helper's own format: Key("alice", "smb",
// "srv") is alice, smb and srv joined by TABs.
std::string Key(std::string_view user, std::string_view protocol, std::string_view host) {
  return TUserLoginHelper::UserKey(user, protocol, host);
}

// Takes the protocol before the host, the reverse of TURL::Construct. With user and password left
// empty, the result is a target whose credentials the helper still has to find.
TURL Target(std::string_view protocol, std::string_view host, std::string_view user = "",
            std::string_view password = "") {
  return TURL::Construct(host, "/", 0, protocol, user, password, "");
}

// What the sign-in dialog was asked and answers with.
struct TRecordedDialog {
  std::vector<TCredentialsDialogKind> Kinds;
  std::vector<TInputQuerySettings> Shown;
  std::optional<TInputQuerySettings> Answer;  // nothing: the user cancels
};

// Gives each test empty stores, no switches and a dialog that cancels unless the test sets
// fDialog.Answer.
class UserLoginHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The arguments are emptied before TakeSwitchValues, which replaces the values an earlier test
    // may have left behind.
    SetProcessArguments({});
    SetNoGui(false);
    TUserLoginHelper::TakeSwitchValues();
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    // The temporary store lasts as long as the process, so entries of an earlier test would
    // otherwise answer look-ups here.
    TUserLoginHelper::GetTempLogins()->Clear();
    SetCredentialsDialogHandler([this](TCredentialsDialogKind kind, TInputQuerySettings& settings) {
      // The settings are recorded before the answer overwrites them, so Shown holds what the
      // helper offered to the user and not what the user entered.
      fDialog.Kinds.push_back(kind);
      fDialog.Shown.push_back(settings);
      if (!fDialog.Answer) return false;
      settings = *fDialog.Answer;
      return true;
    });
  }
  void TearDown() override {
    // The handler captures this fixture and must be gone before the fixture is destroyed.
    SetCredentialsDialogHandler({});
    SetNoGui(false);
    SetProcessArguments({});
    TUserLoginHelper::TakeSwitchValues();
    TUserLoginHelper::GetTempLogins()->Clear();
  }

  [[nodiscard]] TLoginStore& Persistent() const { return *fOptions->GetUserLogins(); }
  [[nodiscard]] static TLoginStore& Temporary() { return *TUserLoginHelper::GetTempLogins(); }

  // Members are destroyed in reverse order, so the fixture lets go of the options before the
  // folder that holds their settings file and before the registry root.
  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  TRecordedDialog fDialog;
};

// Follows one target through both stores: first temporary, then permanent, then with a second
// user.
TEST_F(UserLoginHelperTest, StoringWritesTheUserAndTheDefaultUserEntry) {
  TUserLoginHelper::StoreCredentials(Target("smb", "srv", "alice", "pw-a"), false);
  EXPECT_EQ(Entries(Temporary()), (TLoginEntries{{Key("alice", "smb", "srv"), "pw-a"},
                                                 {Key(kDefaultLogonUser, "smb", "srv"), "alice\tpw-a"}}));

  // Stored for good, the entries move from the temporary store to the options.
  TUserLoginHelper::StoreCredentials(Target("smb", "srv", "alice", "pw-a"), true);
  EXPECT_TRUE(Entries(Temporary()).empty());
  // The two entries are alice's own and the default-user entry, the same pair that the temporary
  // store held.
  EXPECT_EQ(Entries(Persistent()).size(), 2u);

  // The last user stored becomes the target's default user.
  TUserLoginHelper::StoreCredentials(Target("smb", "srv", "bob", "pw-b"), true);
  // The look-up names no user, so the default-user entry decides. It is keyed by protocol and host
  // only, which is why storing bob replaces alice there.
  TURL lookup = Target("smb", "srv");
  ASSERT_TRUE(TUserLoginHelper::TryGetPasswordAndUser(lookup, &Persistent()));
  EXPECT_EQ(lookup.Username, "bob");
  EXPECT_EQ(lookup.Password, "pw-b");

  // The exception is caught by hand because its text is checked too; ADD_FAILURE covers the case
  // that nothing is thrown.
  try {
    TUserLoginHelper::StoreCredentials(Target("smb", "srv", "", "pw"), true);
    ADD_FAILURE() << "stored without a user name";
  } catch (const EInvalidArgument& e) {
    EXPECT_STREQ(e.what(), "To store credentials, a username is required.");
  }
}

// With no default-user entry written for this protocol, a look-up without a user has to find the
// account through the protocol and host of its user entry.
TEST_F(UserLoginHelperTest, GoogleDriveKeepsOnlyTheUserEntryAndIsFoundByItsHost) {
  TUserLoginHelper::StoreCredentials(Target("gdrive", "DummyHost", "me@example.org", "token-1"), false);
  EXPECT_EQ(Entries(Temporary()), (TLoginEntries{{Key("me@example.org", "gdrive", "DummyHost"), "token-1"}}));
  TURL lookup = Target("gdrive", "DummyHost");
  ASSERT_TRUE(TUserLoginHelper::TryGetPasswordAndUser(lookup, nullptr));
  EXPECT_EQ(lookup.Username, "me@example.org");

  TUserLoginHelper::StoreCredentials(Target("gdrive", "DummyHost", "me@example.org", "token-1"), true);
  EXPECT_TRUE(Entries(Temporary()).empty());
  // The first removal reports true and empties the store; the second finds nothing and reports
  // false instead of raising.
  EXPECT_TRUE(TUserLoginHelper::TryRemoveGoogleDriveLogin(&Persistent()));
  EXPECT_TRUE(Entries(Persistent()).empty());
  EXPECT_FALSE(TUserLoginHelper::TryRemoveGoogleDriveLogin(&Persistent()));
}

// A store with entries of several kinds, and what each look-up answers.
TEST_F(UserLoginHelperTest, LookUps) {
  // The entries for srv cover ftp and smb but not webdav, so a look-up that ignored the protocol
  // would show up as a wrong password in the cases below.
  Temporary().AddOrSetValue(Key("ann", "ftp", "srv"), "ftp-pw");
  Temporary().AddOrSetValue(Key("sam", "smb", "srv"), "smb-pw");
  Temporary().AddOrSetValue(Key(kDefaultLogonUser, "webdav", "bare"), "onlyuser");
  Temporary().AddOrSetValue(Key("wild", "smb", "*"), "wild-pw");
  // The value "ignored" must not come back: for this user the expected password is empty, while
  // the certificate entry below keeps its password.
  Temporary().AddOrSetValue(Key("auth:MSAL", "sharepoint", "tenant"), "ignored");
  Temporary().AddOrSetValue(Key("certificate:/keys/me.pfx", "sharepoint", "other"), "cert-pw");

  struct TCase {
    const char* Name;
    TURL Url;
    std::optional<std::pair<std::string, std::string>> Expected;  // user, password
  };
  // A missing Expected means that the look-up must return false. The user "nobody" shows that a
  // named user is not replaced by another one: sam's entry for the same host does not answer.
  const std::vector<TCase> cases{
      {"an exact entry of the protocol", Target("smb", "srv"), std::pair{"sam", "smb-pw"}},
      {"a user without exact entry, though others exist", Target("smb", "srv", "nobody"), std::nullopt},
      {"a user with exact entry", Target("ftp", "srv", "ann"), std::pair{"ann", "ftp-pw"}},
      // Entries of ftp and smb on srv are not sent to a WebDAV server there.
      {"another protocol on the same host", Target("webdav", "srv"), std::nullopt},
      {"a default-user value without TAB", Target("webdav", "bare"), std::pair{"onlyuser", ""}},
      {"the wildcard host of the protocol", Target("smb", "elsewhere"), std::pair{"wild", "wild-pw"}},
      {"no wildcard across protocols", Target("ftp", "elsewhere"), std::nullopt},
      {"the user's own account", Target("sharepoint", "tenant"), std::pair{"auth:MSAL", ""}},
      {"a certificate", Target("sharepoint", "other"), std::pair{"certificate:/keys/me.pfx", "cert-pw"}},
  };
  for (const auto& testCase : cases) {
    // The look-up writes into the URL, so each case works on a copy.
    TURL url = testCase.Url;
    const bool found = TUserLoginHelper::TryGetPasswordAndUser(url, nullptr);
    ASSERT_EQ(found, testCase.Expected.has_value()) << testCase.Name;
    if (!found) continue;
    EXPECT_EQ(url.Username, testCase.Expected->first) << testCase.Name;
    EXPECT_EQ(url.Password, testCase.Expected->second) << testCase.Name;
  }
  // The password handed out never reaches a log.
  EXPECT_EQ(MaskSecrets("smb-pw"), kSecretMask);
}

// Goes through the sources in turn: the URL, the default-user entry, then the switches.
TEST_F(UserLoginHelperTest, SilentSignInTakesTheUrlTheSwitchesAndTheStores) {
  // Complete credentials in the URL: the stores are not asked.
  Temporary().AddOrSetValue(Key(kDefaultLogonUser, "smb", "srv"), "stored\tstored-pw");
  TURL complete = Target("smb", "srv", "given", "given-pw");
  EXPECT_TRUE(TUserLoginHelper::TryAuthenticateSilently(complete, false));
  EXPECT_EQ(complete.Username, "given");

  // The stored value is split at its TAB, giving user "stored" and password "stored-pw".
  TURL fromStore = Target("smb", "srv");
  EXPECT_TRUE(TUserLoginHelper::TryAuthenticateSilently(fromStore, false));
  EXPECT_EQ(fromStore.Username, "stored");

  // Stored values ignored: the dialog follows, filled with what is stored.
  TURL ignoring = Target("smb", "srv", "given", "given-pw");
  EXPECT_FALSE(TUserLoginHelper::TryAuthenticateSilently(ignoring, true));

  SetProcessArguments({"/USERNAME", "switch-user", "/PASSWORD", "switch-pw-77"});
  TUserLoginHelper::TakeSwitchValues();
  // Neither store has an entry for ftp on this host, so the credentials can only come from the
  // switches.
  TURL fromSwitches = Target("ftp", "other");
  EXPECT_TRUE(TUserLoginHelper::TryAuthenticateSilently(fromSwitches, false));
  EXPECT_EQ(fromSwitches.Username, "switch-user");
  EXPECT_EQ(fromSwitches.Password, "switch-pw-77");
  EXPECT_EQ(MaskSecrets("switch-pw-77"), kSecretMask);
}

// The cipher is made at run time with the key from GetEncryptedPasswordKey, so the test holds for
// whichever key is configured. The plain password must end up in the URL and be masked in logs.
TEST_F(UserLoginHelperTest, TheEncryptedPasswordSwitchIsDecipheredWithTheConfiguredKey) {
  // The provider is registered and the container built before the sign-in that has to decipher the
  // switch.
  TQelGlobalContainer::RegisterType<ICryptProvider, TOpenSslCryptProvider>();
  TQelGlobalContainer::Build();
  const std::string cipher = TOpenSslCryptProvider().Encrypt("deciphered-pw", GetEncryptedPasswordKey());
  SetProcessArguments({"/USERNAME", "u", "/ENCRYPTEDPASSWORD", cipher});
  TUserLoginHelper::TakeSwitchValues();
  TURL url = Target("smb", "srv");
  EXPECT_TRUE(TUserLoginHelper::TryAuthenticateSilently(url, false));
  EXPECT_EQ(url.Password, "deciphered-pw");
  EXPECT_EQ(MaskSecrets("deciphered-pw"), kSecretMask);
}

// Without a user interface the silent stage either finds an answer or raises; it does not return
// false to ask for a dialog.
TEST_F(UserLoginHelperTest, WithoutUserInterfaceOnlySharePointFallsBackToTheUsersAccount) {
  SetNoGui(true);
  TURL sharePoint = TURL::Create("https://contoso.sharepoint.com/sites/a");
  EXPECT_TRUE(TUserLoginHelper::TryAuthenticateSilently(sharePoint, false));
  EXPECT_EQ(sharePoint.Username, "auth:MSAL");

  TURL share = Target("smb", "srv");
  try {
    // Called through Authenticate, to show that the error of the silent stage reaches the caller
    // and that the dialog handler is not run on the way.
    TUserLoginHelper::Authenticate(share, false);
    ADD_FAILURE() << "signed in without credentials";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), 1244u);
  }
  EXPECT_TRUE(fDialog.Shown.empty());

  // "ShowAuthGui" asks even so.
  SetProcessArguments({"-showauthgui"});
  TUserLoginHelper::TakeSwitchValues();
  // The no-GUI flag is still set, yet the result is false, meaning that a dialog is needed, where
  // the same target raised 1244 before. The lower-case spelling with a dash is accepted as the
  // switch.
  EXPECT_FALSE(TUserLoginHelper::TryAuthenticateSilently(share, false));
}

// Runs three dialogs in one test: S3 keys kept temporarily, a SharePoint account, and a cancelled
// sign-in. The recorded lists keep growing, so the second dialog is found at index 1.
TEST_F(UserLoginHelperTest, TheDialogAsksByProtocolAndStoresWhatWasEntered) {
  TInputQuerySettings answer;
  answer.UserName = "key-id";
  answer.Password = "secret-key-1";
  answer.Persist = false;
  fDialog.Answer = answer;
  TURL s3 = Target("s3", "bucket-host");
  TUserLoginHelper::Authenticate(s3, false);
  // Stops the test if no dialog was shown, since the lines below index the lists.
  ASSERT_EQ(fDialog.Shown.size(), 1u);
  EXPECT_EQ(fDialog.Kinds[0], TCredentialsDialogKind::Credentials);
  EXPECT_EQ(fDialog.Shown[0].Caption, "Login to: bucket-host");
  EXPECT_EQ(fDialog.Shown[0].UserPrompt, "Access Key");
  EXPECT_EQ(fDialog.Shown[0].PasswordPrompt, "Secret Access Key");
  EXPECT_EQ(s3.Username, "key-id");
  EXPECT_EQ(Entries(Temporary()).at(Key("key-id", "s3", "bucket-host")), "secret-key-1");
  EXPECT_TRUE(Entries(Persistent()).empty());

  // The answer still carries "secret-key-1" from the S3 part, but the URL must end up with the
  // literal text "empty" as its password for this user.
  answer.UserName = "auth:MSAL";
  answer.Persist = true;
  fDialog.Answer = answer;
  TURL sharePoint = TURL::Create("https://contoso.sharepoint.com/sites/a");
  TUserLoginHelper::QueryCredentials(sharePoint);
  EXPECT_EQ(fDialog.Kinds[1], TCredentialsDialogKind::Certificate);
  EXPECT_EQ(fDialog.Shown[1].UserPrompt, "Username or path to certificate");
  EXPECT_EQ(sharePoint.Password, "empty");

  // Cancelled: error 1223 and nothing stored.
  fDialog.Answer.reset();
  // Removes the S3 entry stored above, so that the final check sees only what the cancelled
  // sign-in might have written.
  TUserLoginHelper::GetTempLogins()->Clear();
  TURL cancelled = Target("smb", "srv");
  try {
    TUserLoginHelper::Authenticate(cancelled, false);
    ADD_FAILURE() << "a cancelled dialog signed in";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), platform::winerror::ERROR_CANCELLED);
  }
  EXPECT_TRUE(Entries(Temporary()).empty());
}

// Starts with a permanently stored token and answers with Persist off, which must change the
// option, the permanent store and the temporary store together.
TEST_F(UserLoginHelperTest, TheGoogleDriveDialogSetsTheKeepOption) {
  Persistent().AddOrSetValue(Key("me@example.org", "gdrive", "DummyHost"), "old-token");
  TInputQuerySettings answer;
  answer.UserName = "me@example.org";
  answer.Password = "new-token";
  answer.Persist = false;
  fDialog.Answer = answer;
  TURL drive = Target("gdrive", "DummyHost");
  // QueryCredentials is called directly, because the silent stage of Authenticate could be
  // satisfied by the stored token and show no dialog.
  TUserLoginHelper::QueryCredentials(drive);
  EXPECT_EQ(fDialog.Kinds[0], TCredentialsDialogKind::GoogleDrive);
  EXPECT_EQ(fDialog.Shown[0].PersistPrompt, "Keep me logged in");
  EXPECT_TRUE(fDialog.Shown[0].Persist);  // the option's default
  EXPECT_FALSE(fOptions->GetSaveGoogleDriveToken());
  // The old token has to go from the permanent store; otherwise the account would stay signed in
  // after the user declined to be remembered.
  EXPECT_TRUE(Entries(Persistent()).empty());
  EXPECT_EQ(Entries(Temporary()), (TLoginEntries{{Key("me@example.org", "gdrive", "DummyHost"), "new-token"}}));
}

}  // namespace
}  // namespace qel
