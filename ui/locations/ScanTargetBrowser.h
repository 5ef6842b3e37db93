#pragma once
// The service that lets the user choose one place to search and hands it
// back as a URL. Callers (the drive-list popup, the drive-list presenter's
// location dialog, the move-options frame) resolve it from the global
// container and configure it with TScanTargetBrowserProperties.
//
// The registered service shows the scan-target dialog (ScanTargetPopup.h);
// the plain folder chooser remains for callers that want local folders only.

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

class IScanRoots;
class TScanTargetPopup;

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
  // Lets the user choose (starting at the target) and scans the confirmed
  // target in the roots; nothing when the user cancelled.
  virtual void Execute(const std::shared_ptr<IScanRoots>& pRoots, const std::string& pInitialURL) = 0;
  virtual void Execute(const std::shared_ptr<IScanRoots>& pRoots, const TScanTargetBrowserProperties& pProperties) = 0;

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
  void Execute(const std::shared_ptr<IScanRoots>& pRoots, const std::string& pInitialURL) override;
  void Execute(const std::shared_ptr<IScanRoots>& pRoots, const TScanTargetBrowserProperties& pProperties) override;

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

// The scan-target dialog behind IScanTargetBrowser: every kind of target
// that has an enumerator; it stores the credentials the user confirmed.
class TScanTargetPopupBrowser : public TInterfacedObject, public virtual IScanTargetBrowser {
 public:
  // Shows the dialog; true when the user confirmed. Tests answer in its place.
  using TShowModal = std::function<bool(TScanTargetPopup& popup)>;

  TScanTargetPopupBrowser();
  explicit TScanTargetPopupBrowser(TShowModal showModal);

  [[nodiscard]] TURL SelectTarget(const TScanTargetBrowserProperties& properties) override;
  void Execute(const std::shared_ptr<IScanRoots>& pRoots, const std::string& pInitialURL) override;
  void Execute(const std::shared_ptr<IScanRoots>& pRoots, const TScanTargetBrowserProperties& pProperties) override;

  [[nodiscard]] bool GetIsSuggestedCheckboxChecked() const override { return fIsSuggestedCheckboxChecked; }
  [[nodiscard]] std::shared_ptr<tolvane::ISuggestedPaths> GetSuggestedPaths() const override { return fSuggestedPaths; }
  [[nodiscard]] bool GetSuggestedCheckboxChanged() const override { return fSuggestedCheckboxChanged; }
  [[nodiscard]] bool GetSuggestedPathsChanged() const override { return fSuggestedPathsChanged; }
  [[nodiscard]] bool GetIncludeCoreholdPaths() const override { return fIncludeCoreholdPaths; }

  // The mailbox names of the Outlook card; none here.
  [[nodiscard]] virtual std::vector<std::string> GetAvailableMailBoxes() { return {}; }

 private:
  TShowModal fShowModal;
  bool fIsSuggestedCheckboxChecked = true;
  std::shared_ptr<tolvane::ISuggestedPaths> fSuggestedPaths;
  bool fSuggestedCheckboxChanged = false;
  bool fSuggestedPathsChanged = false;
  bool fIncludeCoreholdPaths = true;
};

// What scanning a confirmed target means: every drive, or one path (a
// remote target as its URL without password).
struct TScanTargetScanRequest {
  bool AllDrives = false;
  std::string Path;
  friend bool operator==(const TScanTargetScanRequest&, const TScanTargetScanRequest&) = default;
};
[[nodiscard]] TScanTargetScanRequest ScanRequestForTarget(const TURL& target);
// Scans the request's target in the roots.
void ScanTargetInRoots(const std::shared_ptr<IScanRoots>& pRoots, const TURL& target);

// The target a browser starts with: a URL, else a local path; with the
// credentials kept for it filled in. nullopt for an empty or broken text.
[[nodiscard]] std::optional<TURL> ScanTargetInitialTarget(const std::string& initialURL);

// Keeps a confirmed target's credentials (the Google Drive account under its
// fixed host), permanently or for this run; targets without them are left.
void StoreScanTargetCredentials(const TURL& target, bool permanent);

// The folder of a browser's initial target: a bare absolute path, or the
// path of a file URL; empty for anything else.
[[nodiscard]] std::string ScanTargetInitialFolder(const std::string& initialURL);

// The program's folder dialog (not the desktop's own, so that it looks and
// behaves alike everywhere), modal over the active window.
[[nodiscard]] std::optional<std::string> AskForFolderWithDialog(const QString& caption, const QString& initialFolder);

// Registers the scan-target dialog as the IScanTargetBrowser service (a
// singleton); call before the container is built.
void InstallScanTargetBrowser();

}  // namespace qel
