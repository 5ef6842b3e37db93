#pragma once
// The dialog in which the user picks one place to search: a drive, a folder,
// a suggested path, or a remote store (SharePoint, SSH, S3, Azure blob
// storage, WebDAV, Outlook, Google Drive). A column of kinds on the left, a
// card per kind in the middle, and the chosen target as text beside the
// confirm button. Only kinds whose enumerator is registered (and that the
// caller allows) are offered; Drives and Directory always are.
//
// GUI thread only. A folder typed into "Selected path:" is resolved on a
// worker 100 ms after the last keystroke and then selected in the tree; the
// dialog's cancellation token drops late answers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QDialog>

#include "core/paths/URL.h"
#include "product/CheckableItems.h"
#include "ui/kit/Form.h"
#include "ui/locations/ScanTargetCards.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace qel {

class IItemIdList;
class TCancellationToken;
class TNavigationArea;
class TNavigationPanel;
class TQelCardPanel;
class TQelCustomFileList;
class TQelDriveList;
class TQelShellBreadCrumbBar;
class TQelShellLink;
class TQelShellTree;
struct TScanTargetRemoteControls;

class TScanTargetPopup : public TQELForm<QDialog> {
 public:
  using TStringArrayFunction = std::function<std::vector<std::string>()>;
  // Signs in to Google; answers e-mail address and refresh token, or false.
  // No sign-in is installed yet: the card's button then stays disabled.
  using TGoogleSignIn = std::function<bool(std::string& email, std::string& refreshToken)>;

  explicit TScanTargetPopup(QWidget* parent = nullptr);
  ~TScanTargetPopup() override;
  TScanTargetPopup(const TScanTargetPopup&) = delete;
  TScanTargetPopup& operator=(const TScanTargetPopup&) = delete;

  // The target of the active card; Empty() when it lacks a required part.
  // No port for a "file" target or a scheme's default port.
  [[nodiscard]] TURL ScanTarget() const;
  // Opens the card of the URL and fills it; a URL without scheme or of a kind
  // not offered changes nothing.
  void SetScanTarget(const TURL& target);

  // Scheme prefixes the caller allows ("sharepoint:"); empty allows all.
  void SetVisibleProtocols(std::vector<std::string> protocols);
  [[nodiscard]] const std::vector<std::string>& VisibleProtocols() const noexcept { return fVisibleProtocols; }
  // Whether the kind may be offered now: its enumerator is registered and
  // the caller allows it.
  [[nodiscard]] bool IsKindAvailable(std::string_view prefix) const;
  // The cards whose navigation entry shows, in column order.
  [[nodiscard]] std::vector<TScanTargetCard> OfferedCards() const;
  [[nodiscard]] TScanTargetCard ActiveCard() const;
  void ShowCard(TScanTargetCard card);

  // The suggested paths (the caller's object, changed in place).
  void SetSuggestedPaths(std::shared_ptr<tolvane::ISuggestedPaths> paths);
  [[nodiscard]] const std::shared_ptr<tolvane::ISuggestedPaths>& SuggestedPaths() const noexcept {
    return fSuggestedPaths;
  }
  // The index-server paths that may join the suggestions.
  void SetCoreholdSuggestedPaths(std::shared_ptr<tolvane::ISuggestedPaths> paths);
  [[nodiscard]] bool IsSuggestedCheckboxChecked() const noexcept { return fIsSuggestedCheckboxChecked; }
  void SetIsSuggestedCheckboxChecked(bool value);
  [[nodiscard]] bool IncludeCoreholdPaths() const;
  void SetIncludeCoreholdPaths(bool value);
  [[nodiscard]] bool SuggestedPathsChanged() const noexcept { return fSuggestedPathsChanged; }

  // Whether the active card's save box asks to keep the credentials.
  [[nodiscard]] bool ShouldSaveCredentials() const;

  // Fills the SharePoint card without opening it.
  void SetSharePointDefault(const TURL& url);
  void SetTitleText(const QString& text);
  void SetHideSiteCollections(bool hide);
  void SetHideSharepointPathRow(bool hide);
  void SetHideZipFiles(bool hide);

  TStringArrayFunction OnGetAvailableMailBoxes;
  // The Google sign-in behind the card's button; none is installed yet.
  static void SetGoogleSignIn(TGoogleSignIn signIn);
  // Reads the clipboard's text when the dialog shows; the program's
  // clipboard unless a test puts another in place.
  std::function<std::string()> ReadClipboardText;

  // Confirms as the button does when it is enabled.
  void Confirm();

  // The parts, for the tests.
  [[nodiscard]] QLineEdit& UrlEdit() const noexcept { return *fUrlEdit; }
  [[nodiscard]] QPushButton& ScanNowButton() const noexcept { return *fScanNowButton; }
  [[nodiscard]] TQelShellTree& DirectoryTree() const noexcept { return *fTree; }
  [[nodiscard]] TQelDriveList& DriveList() const noexcept { return *fDriveList; }
  [[nodiscard]] TQelCustomFileList& SuggestedList() const noexcept { return *fSuggestedList; }
  [[nodiscard]] QCheckBox& IncludeCoreholdCheckbox() const noexcept { return *fIncludeCoreholdCheckbox; }
  [[nodiscard]] TNavigationPanel* NavigationEntry(TScanTargetCard card) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct TCardEntry {
    TScanTargetCard Kind;
    TNavigationPanel* Entry;
    QWidget* Card;
  };
  void CreateLocalCards();
  void CreateRemoteCards();
  QWidget* AddCard(TScanTargetCard kind, const char* caption, const char* objectName, int image);
  void RefreshSupportedProtocols();
  void ShowAvailableKinds();
  void CardChanged(QWidget* next);
  void UserInputChanged();
  void RefreshUrlEdit();
  void UrlEditEdited(const QString& text);
  void SetLocalTarget(const std::string& path);
  void RequestTreeSelection(const std::string& path);
  void ResolveTreeSelection();
  void FillSuggestedList();
  void SuggestedCheckChanged(const std::string& path, bool checked);
  void IncludeCoreholdClicked();
  void TakeClipboardTarget();
  void UpdateSharePointLogin();
  void UpdateS3Service();
  [[nodiscard]] const TCardEntry* EntryOf(TScanTargetCard card) const;
  [[nodiscard]] bool IsVolumeRoot(std::string_view path) const;
  [[nodiscard]] TURL ReadActiveCard() const;
  void WriteCard(TScanTargetCard card, const TURL& target);

  std::vector<TCardEntry> fCards;
  std::vector<std::string> fSupportedProtocols;
  std::vector<std::string> fVisibleProtocols;
  bool fUpdating = false;
  std::shared_ptr<tolvane::ISuggestedPaths> fSuggestedPaths;
  std::shared_ptr<tolvane::ISuggestedPaths> fCoreholdSuggestedPaths;
  bool fIsSuggestedCheckboxChecked = true;
  bool fSuggestedPathsChanged = false;
  bool fShownOnce = false;
  // The folder typed last, until the tree has selected it; the Directory
  // card's target meanwhile, so that a quick Return confirms what was typed.
  std::string fPendingDirectory;
  std::shared_ptr<TCancellationToken> fCancellationToken;
  std::unique_ptr<TQelShellLink> fShellLink;
  std::unique_ptr<TScanTargetRemoteControls> fRemote;

  QLabel* fTitleLabel = nullptr;
  TNavigationArea* fNavigationArea = nullptr;
  TQelCardPanel* fContentPanel = nullptr;
  QWidget* fUrlPanel = nullptr;
  QLineEdit* fUrlEdit = nullptr;
  QPushButton* fScanNowButton = nullptr;
  TQelDriveList* fDriveList = nullptr;
  TQelShellBreadCrumbBar* fBreadCrumbBar = nullptr;
  TQelShellTree* fTree = nullptr;
  TQelCustomFileList* fSuggestedList = nullptr;
  QCheckBox* fSuggestedCheckbox = nullptr;
  QCheckBox* fIncludeCoreholdCheckbox = nullptr;
  QTimer* fTreeSelectionTimer = nullptr;
};

// Moves the index-server paths into the suggestions (unchecked) or back out
// of them with the check marks they have there.
void ToggleCoreholdSuggestedPaths(bool include, tolvane::ISuggestedPaths& suggested,
                                  tolvane::ISuggestedPaths& corehold);

}  // namespace qel
