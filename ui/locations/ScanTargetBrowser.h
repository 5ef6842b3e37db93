#pragma once
// The service that lets the user choose one place to search and hands it
// back as a URL. Callers (the drive-list popup, the drive-list presenter's
// location dialog, the move-options frame) resolve it from the global
// container and configure it with TScanTargetBrowserProperties.
//
// Until the full browser of scan targets exists, the registered service is a
// folder chooser: it offers local folders only and returns a file URL.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/paths/URL.h"
#include "product/CheckableItems.h"

class QString;

namespace qel {

// What a caller tells the browser; members a browser cannot show are kept
// for the full browser.
struct TScanTargetBrowserProperties {
  std::string DialogTitle;
  std::string HeaderTitle;
  std::string HeaderDescription;
  std::string OkButtonCaption;
  std::string TargetGroupTitle;
  std::string TypeGroupTitle;
  std::string LocationGroupTitle;
  // The target to preselect: a URL or a bare folder path.
  std::string InitialURL;
  bool HideScanSharepointSiteCollections = false;
  bool HideOptionalSharepointPathEdit = false;
  std::string SharepointDefaultPath;
  // Scheme prefixes to offer; empty offers all.
  std::vector<std::string> VisibleProtocols;
  // The suggested paths with their check marks; the browser changes this
  // very object, so that the caller sees the user's changes.
  std::shared_ptr<tolvane::ISuggestedPaths> SuggestedPaths;
  bool IsSuggestedCheckboxChecked = false;
  bool IncludeCoreholdinSuggested = false;
  std::vector<std::string> CoreholdSuggestedPaths;
  bool HideZipFiles = false;
};

class IScanTargetBrowser : public virtual IInterface {
 public:
  // Lets the user choose; the confirmed target, or an empty URL
  // (TURL::IsEmpty) when the user cancelled.
  [[nodiscard]] virtual TURL SelectTarget(const TScanTargetBrowserProperties& properties) = 0;

  // The state of the suggested paths after the last selection (also a
  // cancelled one): the check box "Show suggested paths in drive list", the
  // paths, "Include Corehold paths", and whether the user confirmed a change
  // of the check box or of the paths (set by a selection, never cleared).
  [[nodiscard]] virtual bool GetIsSuggestedCheckboxChecked() const = 0;
  [[nodiscard]] virtual std::shared_ptr<tolvane::ISuggestedPaths> GetSuggestedPaths() const = 0;
  [[nodiscard]] virtual bool GetSuggestedCheckboxChanged() const = 0;
  [[nodiscard]] virtual bool GetSuggestedPathsChanged() const = 0;
  [[nodiscard]] virtual bool GetIncludeCoreholdPaths() const = 0;
};

// The folder chooser behind IScanTargetBrowser for now. It leaves the
// suggested paths as the caller handed them in.
class TFolderChooserScanTargetBrowser final : public TInterfacedObject, public virtual IScanTargetBrowser {
 public:
  // Asks the user for a folder: the caption and the folder to start in; the
  // chosen folder, or nullopt when the user cancelled.
  using TFolderQuestion =
      std::function<std::optional<std::string>(const QString& caption, const QString& initialFolder)>;

  // With the program's folder dialog.
  TFolderChooserScanTargetBrowser();
  explicit TFolderChooserScanTargetBrowser(TFolderQuestion question);

  [[nodiscard]] TURL SelectTarget(const TScanTargetBrowserProperties& properties) override;

  [[nodiscard]] bool GetIsSuggestedCheckboxChecked() const override { return fIsSuggestedCheckboxChecked; }
  [[nodiscard]] std::shared_ptr<tolvane::ISuggestedPaths> GetSuggestedPaths() const override { return fSuggestedPaths; }
  [[nodiscard]] bool GetSuggestedCheckboxChanged() const override { return false; }
  [[nodiscard]] bool GetSuggestedPathsChanged() const override { return false; }
  [[nodiscard]] bool GetIncludeCoreholdPaths() const override { return fIncludeCoreholdPaths; }

 private:
  TFolderQuestion fQuestion;
  bool fIsSuggestedCheckboxChecked = true;
  std::shared_ptr<tolvane::ISuggestedPaths> fSuggestedPaths;
  bool fIncludeCoreholdPaths = true;
};

// The folder of a browser's initial target: a bare absolute path, or the
// path of a file URL; empty for anything else.
[[nodiscard]] std::string ScanTargetInitialFolder(const std::string& initialURL);

// The program's folder dialog (not the desktop's own, so that it looks and
// behaves alike everywhere), modal over the active window.
[[nodiscard]] std::optional<std::string> AskForFolderWithDialog(const QString& caption, const QString& initialFolder);

// Registers the folder chooser as the IScanTargetBrowser service (a
// singleton); call before the container is built.
void InstallScanTargetBrowser();

}  // namespace qel
