#include "ui/locations/ScanTargetBrowser.h"

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/files/ShellLink.h"
#include "options/locator/ServiceLocator.h"
#include "shell/controls/BrowseForFolder.h"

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

void InstallScanTargetBrowser() {
  TQelGlobalContainer::RegisterType<IScanTargetBrowser, TFolderChooserScanTargetBrowser>().AsSingleton();
}

}  // namespace qel
