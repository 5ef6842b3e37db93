#include "ui/locations/ScanTargetPopup.h"

#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/logging/SecretMask.h"
#include "core/paths/URL.h"
#include "core/security/OpenSslCryptProvider.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/UserLoginHelper.h"
#include "core/CommandLine.h"
#include "options/locator/ServiceLocator.h"
#include "platform/RegistryTesting.h"
#include "product/CheckableItems.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "product/Options.h"
#include "shell/controls/DriveList.h"
#include "shell/controls/FileList.h"
#include "shell/controls/ShellTree.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/locations/ScanTargetBrowser.h"

namespace qel {
namespace {

// Registers enumerator classes that only name their protocol, for as long as
// the test runs.
class TScopedEnumeratorProtocols {
 public:
  explicit TScopedEnumeratorProtocols(const std::vector<std::string>& prefixes) {
    std::vector<THierarchicalEnumeratorClass> classes;
    for (const std::string& prefix : prefixes)
      classes.push_back({"T" + prefix + "Enumerator", [prefix] { return prefix; },
                         [](const std::string&, const THierarchicalEnumeratorOptions&) {
                           return std::shared_ptr<IHierarchicalEnumerator>();
                         }});
    fSaved = THierarchicalEnumeratorFactory::ExchangeRegisteredEnumerators(std::move(classes));
  }
  ~TScopedEnumeratorProtocols() { THierarchicalEnumeratorFactory::ExchangeRegisteredEnumerators(std::move(fSaved)); }
  TScopedEnumeratorProtocols(const TScopedEnumeratorProtocols&) = delete;
  TScopedEnumeratorProtocols& operator=(const TScopedEnumeratorProtocols&) = delete;

 private:
  std::vector<THierarchicalEnumeratorClass> fSaved;
};

// A popup that reads no clipboard unless told to.
std::unique_ptr<TScanTargetPopup> MakePopup(std::string clipboard = {}) {
  auto popup = std::make_unique<TScanTargetPopup>();
  popup->ReadClipboardText = [clipboard] { return clipboard; };
  return popup;
}

void Type(TScanTargetPopup& popup, const std::string& text) {
  popup.UrlEdit().setText(QString::fromStdString(text));
  emit popup.UrlEdit().textEdited(popup.UrlEdit().text());
}

using enum TScanTargetCard;

TEST(ScanTargetPopup, OffersOnlyKindsWithEnumeratorsThatTheCallerAllows) {
  {
    const TScopedEnumeratorProtocols protocols({"file:", "webdav:"});
    auto popup = MakePopup();
    popup->show();
    EXPECT_EQ(popup->OfferedCards(), (std::vector<TScanTargetCard>{Drives, Directory, WebDAV}));
    EXPECT_EQ(popup->ActiveCard(), Drives);
    // A drive's row is the target, shown as its bare path.
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return popup->DriveList().ItemCount() > 0; }));
    const std::string drive = popup->DriveList().GetFullPath(0);
    popup->DriveList().SetSelectedPaths({drive});
    EXPECT_EQ(popup->ScanTarget().Path, drive);
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return popup->UrlEdit().text().toStdString() == drive; },
                                            std::chrono::seconds(3)));
    EXPECT_TRUE(popup->ScanNowButton().isEnabled());
    (void)testing::SaveScreenshot(*popup, "scan-target-popup-drives");
  }
  {
    const TScopedEnumeratorProtocols protocols({"file:", "webdav:", "sharepoint:", "azureblob:"});
    auto popup = MakePopup();
    popup->SetVisibleProtocols({"sharepoint:"});
    popup->show();
    EXPECT_EQ(popup->OfferedCards(), (std::vector<TScanTargetCard>{Drives, Directory, SharePoint}));
    // A kind the caller left out is not opened by its URL either.
    popup->SetScanTarget(TURL::Create("azureblob://container/x"));
    EXPECT_EQ(popup->ActiveCard(), Drives);
  }
  {
    // Suggested paths bring their card, first in the column.
    const TScopedEnumeratorProtocols protocols({"file:"});
    auto popup = MakePopup();
    auto suggested = std::make_shared<tolvane::TSuggestedPathsDictionary>();
    suggested->AddOrSetValue("/srv/b", true);
    suggested->AddOrSetValue("/srv/a", false);
    popup->SetSuggestedPaths(suggested);
    popup->SetVisibleProtocols({"suggested:"});
    popup->show();
    EXPECT_EQ(popup->OfferedCards(), (std::vector<TScanTargetCard>{Suggested, Drives, Directory}));
    popup->ShowCard(Suggested);
    EXPECT_EQ(popup->SuggestedList().Paths(), (std::vector<std::string>{"-/srv/a", "/srv/b"}));
    // Always confirmable there, and without the path row.
    EXPECT_TRUE(popup->ScanNowButton().isEnabled());
    EXPECT_FALSE(popup->UrlEdit().isVisibleTo(popup.get()));
  }
}

TEST(ScanTargetPopup, TypedFolderIsSelectedInTheTreeShortlyAfterAndAQuickReturnKeepsIt) {
  const TScopedEnumeratorProtocols protocols({"file:"});
  const testing::TTemporaryFolder root;
  std::filesystem::create_directories(root / "added");
  const std::string folder = root / "added";
  auto popup = MakePopup();
  popup->show();
  Type(*popup, folder);
  EXPECT_EQ(popup->ActiveCard(), Directory);
  // Before the tree has it, the typed folder is the target.
  EXPECT_EQ(popup->ScanTarget().Path, folder);
  EXPECT_TRUE(popup->ScanNowButton().isEnabled());
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return popup->DirectoryTree().SelectedFolder() == folder; }));
  EXPECT_EQ(popup->ScanTarget().Path, folder);
  EXPECT_EQ(popup->UrlEdit().text().toStdString(), folder);
  (void)testing::SaveScreenshot(*popup, "scan-target-popup-directory");

  popup->Confirm();
  EXPECT_EQ(popup->result(), QDialog::Accepted);
}

// Return in the path row confirms at once, before the tree has the folder.
TEST(ScanTargetPopup, ReturnRightAfterTypingConfirmsTheTypedFolder) {
  const TScopedEnumeratorProtocols protocols({"file:"});
  const testing::TTemporaryFolder root;
  std::filesystem::create_directories(root / "quick");
  auto popup = MakePopup();
  popup->show();
  Type(*popup, root / "quick");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&popup->UrlEdit(), &press);
  EXPECT_EQ(popup->result(), QDialog::Accepted);
  EXPECT_EQ(popup->ScanTarget().Path, root / "quick");
}

TEST(ScanTargetPopup, TypedUrlsOpenTheirCardsAndSecretsNeverReachTheEdit) {
  const TScopedEnumeratorProtocols protocols({"file:", "webdav:", "ssh:"});
  auto popup = MakePopup();
  popup->show();
  Type(*popup, "ssh://me:secret@box:2222/srv");
  EXPECT_EQ(popup->ActiveCard(), SSH);
  const TURL target = popup->ScanTarget();
  EXPECT_EQ(target.AsUrl(), "ssh://me:secret@box:2222/srv");
  // Re-showing the target from the card writes no password into the edit.
  popup->ShowCard(Drives);
  popup->ShowCard(SSH);
  EXPECT_EQ(popup->UrlEdit().text().toStdString(), "ssh://box:2222/srv");
  (void)testing::SaveScreenshot(*popup, "scan-target-popup-ssh");

  Type(*popup, "http://127.0.0.1:8080/dav/");
  EXPECT_EQ(popup->ActiveCard(), WebDAV);
  EXPECT_EQ(popup->ScanTarget().AsUrl(), "http://127.0.0.1:8080/dav/");
  (void)testing::SaveScreenshot(*popup, "scan-target-popup-webdav");

  // A server without host: nothing to confirm.
  Type(*popup, "http://");
  popup->ShowCard(WebDAV);
  auto* server = popup->findChild<QLineEdit*>(QStringLiteral("WebdavServernameEdit"));
  ASSERT_NE(server, nullptr);
  server->setText(QString());
  EXPECT_TRUE(popup->ScanTarget().IsEmpty());
  EXPECT_FALSE(popup->ScanNowButton().isEnabled());
  popup->Confirm();
  EXPECT_NE(popup->result(), QDialog::Accepted);
}

TEST(ScanTargetPopup, ClipboardPreselectsCloudTargetsOnly) {
  const TScopedEnumeratorProtocols protocols({"file:", "webdav:", "azureblob:", "s3:"});
  SetConvertToInternalURL([](const TURL&, TURL& internal) {
    internal = TURL::Create("azureblob://account@container/dir");
    return true;
  });
  {
    auto popup = MakePopup("https://account.blob.core.windows.net/container/dir");
    popup->show();
    EXPECT_EQ(popup->ActiveCard(), Azure);
  }
  {
    auto popup = MakePopup("s3://bucket/prefix");
    popup->show();
    EXPECT_EQ(popup->ActiveCard(), S3);
  }
  {
    auto popup = MakePopup("http://example.org/page");
    popup->show();
    EXPECT_EQ(popup->ActiveCard(), Drives);
  }
  SetConvertToInternalURL(nullptr);
}

TEST(ScanTargetPopup, GoogleSignInIsOfferedOnlyWhenOneIsInstalled) {
  const TScopedEnumeratorProtocols protocols({"file:", "gdrive:"});
  {
    auto popup = MakePopup();
    popup->show();
    popup->ShowCard(GoogleDrive);
    auto* button = popup->findChild<QPushButton*>(QStringLiteral("GoogleAuthButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Sign-in is not available");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(popup->ScanNowButton().isEnabled());
  }
  TScanTargetPopup::SetGoogleSignIn([](std::string& email, std::string& token) {
    email = "me@example.org";
    token = "refresh-token";
    return true;
  });
  {
    auto popup = MakePopup();
    popup->show();
    popup->ShowCard(GoogleDrive);
    auto* button = popup->findChild<QPushButton*>(QStringLiteral("GoogleAuthButton"));
    EXPECT_EQ(button->text(), "Sign in to Google account");
    button->click();
    EXPECT_EQ(button->text(), "Sign out of Google account");
    EXPECT_TRUE(popup->ScanNowButton().isEnabled());
    const TURL target = popup->ScanTarget();
    EXPECT_EQ(target.Protocol, "gdrive");
    EXPECT_EQ(target.Username, "me@example.org");
    EXPECT_EQ(popup->UrlEdit().text().toStdString().find("refresh-token"), std::string::npos);
  }
  TScanTargetPopup::SetGoogleSignIn(nullptr);
}

TEST(ScanTargetPopup, LeavingOutIndexServerPathsRemembersTheirCheckMarks) {
  tolvane::TSuggestedPathsDictionary suggested;
  tolvane::TSuggestedPathsDictionary corehold;
  suggested.AddOrSetValue("/home/me", true);
  corehold.AddOrSetValue("/srv/index", false);
  corehold.AddOrSetValue("/srv/other", false);
  ToggleCoreholdSuggestedPaths(true, suggested, corehold);
  EXPECT_EQ(suggested.GetCount(), 3);
  EXPECT_EQ(suggested.GetChecked(), (std::vector<std::string>{"/home/me"}));
  suggested.AddOrSetValue("/srv/index", true);
  ToggleCoreholdSuggestedPaths(false, suggested, corehold);
  EXPECT_EQ(suggested.GetCount(), 1);
  ToggleCoreholdSuggestedPaths(true, suggested, corehold);
  EXPECT_EQ(suggested.GetChecked(), (std::vector<std::string>{"/home/me", "/srv/index"}));
  EXPECT_EQ(suggested.GetUnchecked(), (std::vector<std::string>{"/srv/other"}));
}

TEST(ScanTargetPopup, IncludeCoreholdBoxChangesTheListAndMarksAChange) {
  const TScopedEnumeratorProtocols protocols({"file:"});
  auto popup = MakePopup();
  auto suggested = std::make_shared<tolvane::TSuggestedPathsDictionary>();
  suggested->AddOrSetValue("/home/me", true);
  auto corehold = std::make_shared<tolvane::TSuggestedPathsDictionary>();
  corehold->AddOrSetValue("/srv/index", false);
  popup->SetSuggestedPaths(suggested);
  popup->SetCoreholdSuggestedPaths(corehold);
  popup->SetIncludeCoreholdPaths(false);
  popup->show();
  popup->ShowCard(Suggested);
  EXPECT_TRUE(popup->IncludeCoreholdCheckbox().isVisibleTo(popup.get()));
  EXPECT_FALSE(popup->SuggestedPathsChanged());
  popup->IncludeCoreholdCheckbox().click();
  EXPECT_TRUE(popup->SuggestedPathsChanged());
  std::vector<std::string> listed = popup->SuggestedList().Paths();
  std::ranges::sort(listed);
  EXPECT_EQ(listed, (std::vector<std::string>{"-/srv/index", "/home/me"}));
  EXPECT_TRUE(suggested->ContainsKey("/srv/index"));
  popup->IncludeCoreholdCheckbox().click();
  EXPECT_FALSE(suggested->ContainsKey("/srv/index"));
}

// ---- The browser over the dialog

class ScanTargetBrowserTest : public ::testing::Test {
 protected:
  ScanTargetBrowserTest() {
    // The stored logins are enciphered when the settings are written.
    TQelGlobalContainer::RegisterType<ICryptProvider, TOpenSslCryptProvider>();
    TQelGlobalContainer::Build();
    SetProcessArguments({});
    fOptions = New<tolvane::TGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  }
  ~ScanTargetBrowserTest() override { TUserLoginHelper::GetTempLogins()->Clear(); }

  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
};

TEST_F(ScanTargetBrowserTest, ConfirmedCredentialsAreKeptWhereTheSaveBoxSays) {
  const TScopedEnumeratorProtocols protocols({"file:", "ssh:"});
  for (const bool save : {false, true}) {
    TScanTargetPopupBrowser browser([&](TScanTargetPopup& popup) {
      EXPECT_EQ(popup.ActiveCard(), SSH);
      popup.findChild<QLineEdit*>(QStringLiteral("SSHPasswordEdit"))->setText(QStringLiteral("  secret\t"));
      popup.findChild<QCheckBox*>(QStringLiteral("SSHPersistCredentialsCheckBox"))->setChecked(save);
      EXPECT_EQ(popup.UrlEdit().text().toStdString().find("secret"), std::string::npos);
      popup.Confirm();
      return popup.result() == QDialog::Accepted;
    });
    TScanTargetBrowserProperties properties;
    properties.InitialURL = "ssh://me@box/srv";
    const TURL target = browser.SelectTarget(properties);
    EXPECT_EQ(target.Password, "secret") << "trimmed on confirmation";
    TURL permanent = TURL::Create("ssh://me@box/");
    EXPECT_EQ(TUserLoginHelper::TryGetPasswordAndUser(permanent, fOptions->GetUserLogins().get()), save) << save;
    TURL temporary = TURL::Create("ssh://me@box/");
    EXPECT_EQ(TUserLoginHelper::TryGetPasswordAndUser(temporary, nullptr), !save) << save;
    EXPECT_EQ((save ? permanent : temporary).Password, "secret");
    // The settings file names the account only when it was to be kept, and
    // never holds the password as typed.
    fOptions->WriteOptions();
    std::ifstream file(fFolder / "Settings.xml");
    const std::string settings((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(settings.empty());
    EXPECT_EQ(settings.find("secret"), std::string::npos);
    EXPECT_EQ(settings.find("box") != std::string::npos, save) << save;
    // A log line that names the password shows the mask instead.
    EXPECT_EQ(MaskSecrets("secret"), kSecretMask);

    fOptions->GetUserLogins()->Clear();
    TUserLoginHelper::GetTempLogins()->Clear();
  }
}

TEST_F(ScanTargetBrowserTest, InitialTargetTakesStoredPasswordAndCancelStoresNothing) {
  const TScopedEnumeratorProtocols protocols({"file:", "ssh:"});
  TUserLoginHelper::StoreCredentials(TURL::Create("ssh://me:kept@box/"), false);
  bool shown = false;
  TScanTargetPopupBrowser browser([&](TScanTargetPopup& popup) {
    shown = true;
    EXPECT_EQ(popup.findChild<QLineEdit*>(QStringLiteral("SSHPasswordEdit"))->text(), "kept");
    return false;
  });
  TScanTargetBrowserProperties properties;
  properties.InitialURL = "ssh://me@box/srv";
  properties.IsSuggestedCheckboxChecked = false;
  EXPECT_TRUE(browser.SelectTarget(properties).IsEmpty());
  EXPECT_TRUE(shown);
  EXPECT_EQ(fOptions->GetUserLogins()->GetCount(), 0);
  EXPECT_FALSE(browser.GetSuggestedCheckboxChanged());
  EXPECT_FALSE(browser.GetIsSuggestedCheckboxChecked());
}

TEST_F(ScanTargetBrowserTest, BareFolderPreselectsTheDirectoryCard) {
  const TScopedEnumeratorProtocols protocols({"file:"});
  const testing::TTemporaryFolder root;
  TScanTargetPopupBrowser browser([&](TScanTargetPopup& popup) {
    EXPECT_EQ(popup.ActiveCard(), Directory);
    EXPECT_EQ(popup.windowTitle(), "Search location selection");
    EXPECT_EQ(popup.ScanNowButton().text(), "&Confirm selection");
    popup.Confirm();
    return popup.result() == QDialog::Accepted;
  });
  TScanTargetBrowserProperties properties;
  properties.DialogTitle = "Search location selection";
  properties.InitialURL = root.Path();
  EXPECT_EQ(browser.SelectTarget(properties).Path, root.Path());
}

TEST_F(ScanTargetBrowserTest, TheSuggestedPathsEntryOpensTheSuggestedCard) {
  const TScopedEnumeratorProtocols protocols({"file:"});
  auto suggested = std::make_shared<tolvane::TSuggestedPathsDictionary>();
  suggested->AddOrSetValue("/srv/a", true);
  TScanTargetPopupBrowser browser([&](TScanTargetPopup& popup) {
    EXPECT_EQ(popup.ActiveCard(), Suggested);
    popup.Confirm();
    return popup.result() == QDialog::Accepted;
  });
  TScanTargetBrowserProperties properties;
  properties.InitialURL = "Suggested paths";
  properties.SuggestedPaths = suggested;
  properties.VisibleProtocols = {"suggested:"};
  properties.IsSuggestedCheckboxChecked = true;
  // Confirmed there, it names no target; the suggestions are the answer.
  EXPECT_TRUE(browser.SelectTarget(properties).IsEmpty());
  EXPECT_EQ(browser.GetSuggestedPaths(), suggested);
  EXPECT_FALSE(browser.GetSuggestedCheckboxChanged());
}

TEST_F(ScanTargetBrowserTest, GoogleDriveAccountsAreStoredUnderTheirFixedHost) {
  StoreScanTargetCredentials(TURL::Create("https://me%40example.org:token@drive.google.com/drive/my-drive"), false);
  TURL account = TURL::Empty();
  account.Protocol = "gdrive";
  account.Host = "DummyHost";
  EXPECT_TRUE(TUserLoginHelper::TryGetPasswordAndUser(account, nullptr));
  EXPECT_EQ(account.Username, "me@example.org");
  EXPECT_EQ(account.Password, "token");
  // Without a password (and no certificate) nothing is stored.
  TUserLoginHelper::GetTempLogins()->Clear();
  StoreScanTargetCredentials(TURL::Create("ssh://me@box/"), true);
  EXPECT_EQ(TUserLoginHelper::GetTempLogins()->GetCount(), 0);
  EXPECT_EQ(fOptions->GetUserLogins()->GetCount(), 0);
}

TEST(ScanTargetScan, RemoteTargetsAreScannedWithoutTheirPassword) {
  EXPECT_EQ(ScanRequestForTarget(TURL::Create("ssh://me:secret@box/srv")),
            (TScanTargetScanRequest{false, "ssh://me@box/srv"}));
  TURL network;
  network.Assign("\\\\*");
  EXPECT_EQ(ScanRequestForTarget(network), (TScanTargetScanRequest{false, "\\\\*"}));
  const testing::TTemporaryFolder root;
  TURL folder;
  folder.Assign(root.Path());
  EXPECT_EQ(ScanRequestForTarget(folder), (TScanTargetScanRequest{false, root.Path()}));
}

}  // namespace
}  // namespace qel
