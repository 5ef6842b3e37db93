#include "ui/locations/ScanTargetBrowser.h"

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/Translate.h"
#include "core/files/ShellLink.h"
#include "core/text/TextCompare.h"
#include "enumerators/HierarchicalEnumeratorBase.h"
#include "enumerators/UserLoginHelper.h"
#include "model/results/RootCollection.h"
#include "options/global/GlobalOptions.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/BrowseForFolder.h"
#include "ui/locations/ScanTargetCards.h"
#include "ui/locations/ScanTargetPopup.h"

namespace qel {

std::string ScanTargetInitialFolder(const std::string& initialURL) {
  if (initialURL.starts_with('/')) return initialURL;
  // A broken escape stays as written; another host gives no preselection.
  if (initialURL.starts_with("file://")) return FileUrlToPath(initialURL);
  return {};
}

std::optional<std::string> AskForFolderWithDialog(const QString& caption, const QString& initialFolder) {
  // The folder browser over the shell tree: the folders of This PC (and
  // Quick access, Network), an edit box for a typed path, local folders only.
  TQelBrowseForFolder browser;
  browser.SetOptions(TQelBrowseFlags{TQelBrowseFlag::bfEditBox, TQelBrowseFlag::bfFileSystemOnly});
  browser.SetWindowTitle(caption.toStdString());
  if (!initialFolder.isEmpty()) browser.SetPath(initialFolder.toStdString());
  if (!browser.Execute(QApplication::activeWindow())) return std::nullopt;
  const std::string chosen = browser.Path();
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

TFolderChooserScanTargetBrowser::TFolderChooserScanTargetBrowser()
    : TFolderChooserScanTargetBrowser(AskForFolderWithDialog) {}

TFolderChooserScanTargetBrowser::TFolderChooserScanTargetBrowser(TFolderQuestion question)
    : fQuestion(std::move(question)) {}

TURL TFolderChooserScanTargetBrowser::SelectTarget(const TScanTargetBrowserProperties& properties) {
  // The suggested-path state is the caller's, whatever the user answers:
  // this chooser offers no way to change it.
  fSuggestedPaths = properties.SuggestedPaths;
  fIsSuggestedCheckboxChecked = properties.IsSuggestedCheckboxChecked;
  fIncludeCoreholdPaths = properties.IncludeCoreholdinSuggested;

  const std::string& caption = properties.DialogTitle.empty() ? properties.HeaderTitle : properties.DialogTitle;
  // Nothing chosen before (or no local folder to start in): the user's home
  // folder, not the program's working folder.
  QString initialFolder = QString::fromStdString(ScanTargetInitialFolder(properties.InitialURL));
  if (initialFolder.isEmpty()) initialFolder = QDir::homePath();
  const auto folder = fQuestion(QString::fromStdString(caption), initialFolder);
  TURL target;
  if (folder && !folder->empty()) target.Assign(*folder);
  return target;
}

void TFolderChooserScanTargetBrowser::Execute(const std::shared_ptr<IScanRoots>& pRoots,
                                              const std::string& pInitialURL) {
  TScanTargetBrowserProperties properties;
  properties.InitialURL = pInitialURL;
  Execute(pRoots, properties);
}

void TFolderChooserScanTargetBrowser::Execute(const std::shared_ptr<IScanRoots>& pRoots,
                                              const TScanTargetBrowserProperties& pProperties) {
  const TURL target = SelectTarget(pProperties);
  if (!target.IsEmpty()) ScanTargetInRoots(pRoots, target);
}

// ---- The scan-target dialog as the browser

namespace {

TLoginStore* StoredLogins() {
  auto* options = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  return options != nullptr ? options->GetUserLogins().get() : nullptr;
}

}  // namespace

std::optional<TURL> ScanTargetInitialTarget(const std::string& initialURL) {
  if (initialURL.empty()) return std::nullopt;
  TURL target;
  try {
    if (!TURL::IsURL(initialURL) || !TURL::TryParse(initialURL, target)) target.Assign(initialURL);
  } catch (const EEncodingError&) {
    return std::nullopt;
  }
  if (target.IsEmpty()) return std::nullopt;
  // The logins of this run first, then the stored ones.
  if (target.Protocol != "file" && !TUserLoginHelper::TryGetPasswordAndUser(target, nullptr)) {
    if (TLoginStore* stored = StoredLogins()) (void)TUserLoginHelper::TryGetPasswordAndUser(target, stored);
  }
  return target;
}

void StoreScanTargetCredentials(const TURL& target, bool permanent) {
  const bool certificate = StartsTextAscii(target.Username, kCertificateUserPrefix);
  if (target.Username.empty() || (target.Password.empty() && !certificate)) return;
  TURL stored = target;
  const bool googleWeb = SameTextAscii(target.Host, kUrlPrefixGoogleDriveWebHost);
  if (googleWeb || (SameTextAscii(target.Protocol, kGoogleDriveProtocol) && target.Host.empty())) {
    stored = TURL::Empty();
    stored.Protocol = std::string(kGoogleDriveProtocol);
    stored.Host = std::string(kGoogleDriveHost);
    stored.Username = target.Username;
    stored.Password = target.Password;
  }
  TUserLoginHelper::StoreCredentials(stored, permanent);
}

TScanTargetScanRequest ScanRequestForTarget(const TURL& target) {
  if (!SameTextAscii(target.Protocol, "file")) return {false, ScanTargetTextWithoutPassword(target)};
  const std::shared_ptr<IItemIdList> item = TQelItemIdList::Parse(target.Path);
  if (item == nullptr || item->IsInvalid()) return {false, target.Path};
  if (item->IsSpecialFolder(TQelShellFolder::SF_DESKTOP)) return {true, {}};
  if (item->IsSpecialFolder(TQelShellFolder::SF_NETHOOD) || item->IsSpecialFolder(TQelShellFolder::SF_NETWORK))
    return {false, "\\\\*"};
  const std::string path = item->Path();
  return {false, path.empty() ? item->DisplayPath() : path};
}

void ScanTargetInRoots(const std::shared_ptr<IScanRoots>& pRoots, const TURL& target) {
  const TScanTargetScanRequest request = ScanRequestForTarget(target);
  if (request.AllDrives)
    TDSMCustomRoots::ScanAllDrives(pRoots, true);
  else
    (void)TDSMCustomRoots::Scan(request.Path, pRoots, true);
}

TScanTargetPopupBrowser::TScanTargetPopupBrowser()
    : TScanTargetPopupBrowser([](TScanTargetPopup& popup) { return popup.exec() == QDialog::Accepted; }) {}

TScanTargetPopupBrowser::TScanTargetPopupBrowser(TShowModal showModal) : fShowModal(std::move(showModal)) {}

TURL TScanTargetPopupBrowser::SelectTarget(const TScanTargetBrowserProperties& properties) {
  // Centred on the window it serves.
  TScanTargetPopup popup(QApplication::activeWindow());
  popup.OnGetAvailableMailBoxes = [this] { return GetAvailableMailBoxes(); };
  popup.ScanNowButton().setText(QString::fromStdString(Translate("&Confirm selection")));
  popup.SetHideSiteCollections(properties.HideScanSharepointSiteCollections);
  popup.SetHideSharepointPathRow(properties.HideOptionalSharepointPathEdit);
  popup.SetHideZipFiles(properties.HideZipFiles);
  TURL sharePoint;
  try {
    if (!properties.SharepointDefaultPath.empty() && TURL::TryParse(properties.SharepointDefaultPath, sharePoint))
      popup.SetSharePointDefault(sharePoint);
  } catch (const EEncodingError&) {
  }
  popup.setWindowTitle(QString::fromStdString(properties.DialogTitle));
  popup.SetTitleText(QString::fromStdString(properties.HeaderTitle));
  popup.SetVisibleProtocols(properties.VisibleProtocols);
  popup.SetSuggestedPaths(properties.SuggestedPaths);
  popup.SetIsSuggestedCheckboxChecked(properties.IsSuggestedCheckboxChecked);
  popup.SetIncludeCoreholdPaths(properties.IncludeCoreholdinSuggested);
  if (!properties.CoreholdSuggestedPaths.empty()) {
    // Offered unchecked until the user ticks one: an index-server path is
    // searched through the server, not added as a root by surprise.
    auto corehold = std::make_shared<tolvane::TSuggestedPathsDictionary>();
    for (const std::string& path : properties.CoreholdSuggestedPaths) corehold->AddOrSetValue(path, false);
    popup.SetCoreholdSuggestedPaths(std::move(corehold));
  }
  if (const auto initial = ScanTargetInitialTarget(properties.InitialURL)) popup.SetScanTarget(*initial);

  TURL target;
  target.Protocol.clear();
  if (fShowModal(popup)) {
    target = popup.ScanTarget();
    StoreScanTargetCredentials(target, popup.ShouldSaveCredentials());
    if (popup.SuggestedPathsChanged()) fSuggestedPathsChanged = true;
    if (popup.IsSuggestedCheckboxChecked() != properties.IsSuggestedCheckboxChecked) fSuggestedCheckboxChanged = true;
  }
  fSuggestedPaths = popup.SuggestedPaths();
  fIsSuggestedCheckboxChecked = popup.IsSuggestedCheckboxChecked();
  fIncludeCoreholdPaths = popup.IncludeCoreholdPaths();
  return target;
}

void TScanTargetPopupBrowser::Execute(const std::shared_ptr<IScanRoots>& pRoots, const std::string& pInitialURL) {
  TScanTargetBrowserProperties properties;
  properties.InitialURL = pInitialURL;
  Execute(pRoots, properties);
}

void TScanTargetPopupBrowser::Execute(const std::shared_ptr<IScanRoots>& pRoots,
                                      const TScanTargetBrowserProperties& pProperties) {
  const TURL target = SelectTarget(pProperties);
  if (!target.IsEmpty()) ScanTargetInRoots(pRoots, target);
}

void InstallScanTargetBrowser() {
  TQelGlobalContainer::RegisterType<IScanTargetBrowser, TScanTargetPopupBrowser>().AsSingleton();
}

}  // namespace qel
