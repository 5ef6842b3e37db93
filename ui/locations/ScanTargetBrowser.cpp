#include "ui/locations/ScanTargetBrowser.h"

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/files/ShellLink.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

std::string ScanTargetInitialFolder(const std::string& initialURL) {
  if (initialURL.starts_with('/')) return initialURL;
  // A broken escape stays as written; another host gives no preselection.
  if (initialURL.starts_with("file://")) return FileUrlToPath(initialURL);
  return {};
}

std::optional<std::string> AskForFolderWithDialog(const QString& caption, const QString& initialFolder) {
  QFileDialog dialog(QApplication::activeWindow(), caption, initialFolder);
  dialog.setObjectName("ScanTargetFolderDialog");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return chosen.front().toStdString();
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
