#pragma once
// The dialogs that the result data model and the file operations need and
// that are no window of their own: the confirmations before deleting, the
// lists of paths that could not be read or processed, and plain error
// messages. Stateless; the confirmations answer yes without showing anything
// in runs without user interface (NOGUI).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/logging/TaskDialog.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"
#include "model/UserDialogs.h"
#include "model/SaveDialogProperties.h"
#include "model/ViewTypeColumns.h"
#include "model/search/SearchInterfaces.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/views/ResultListPresenter.h"

#include <QtWidgets/QDialog>

class QAction;
class QLabel;

namespace qel {

class TVirtualStringTreeEx;

inline constexpr const char* kModelDialogsConfirmDelete = "Confirm Delete Operation";
inline constexpr const char* kModelDialogsNoRecycleBin = "Some of the items can not be moved to the recycle bin.";
inline constexpr const char* kModelDialogsRemoveFromDisk = "Do you want to remove these items from the disk?";
inline constexpr const char* kModelDialogsScanErrors = "Errors detected within the last scan.";
inline constexpr const char* kModelDialogsPathsSkipped = "The path(s) could not be accessed and will be skipped.";
inline constexpr const char* kModelDialogsFurtherInformation = "Click the button below for further information.";
inline constexpr const char* kModelDialogsPathsArticle = "7695";
inline constexpr const char* kModelDialogsPath = "Path";
inline constexpr const char* kModelDialogsClose = "&Close";
inline constexpr const char* kModelDialogsCopy = "&Copy";
// The presenter id of the item list dialog's list (its stored column set).
inline constexpr TGUID kItemListDialogPresenterId{0x0317B356, 0xD0A6, 0x4EED, {0x9B, 0xDA, 0xDC, 0x2C, 0x92, 0xDD, 0xE9, 0x50}};
// The list dialog's panel at 96 DPI.
inline constexpr int kItemListDialogWidth = 620;
inline constexpr int kItemListDialogHeight = 400;
// Longer messages are cut for display, so that no text can stall the layout.
inline constexpr std::size_t kItemListDialogMaxMessage = 2000;

inline constexpr const char* kSaveDialogExpandableExcel = "Generate &expandable/collapsible Excel export";
inline constexpr const char* kSaveDialogExpandedOnly = "Export expanded ele&ments only";

// The export settings of single media that the save dialog offers as its
// first check box.
struct TExportCheckSettings {
  bool ExcelExpandableReport = false;
  bool HtmlIncludeExpandedOnly = false;
};

// The items to delete, grouped by their root.
// Commands offered as buttons beside Close; not owned.
using TItemListActions = std::vector<QAction*>;

// The modal list of items: the message above, a result list of the items
// with the given columns sorted by display path, the actions and Close
// below; its menu copies the rows. The list is a view over the items (no
// widget per row), so very long lists open at once.
class TItemListDialog final : public QDialog {
 public:
  TItemListDialog(QWidget* pParent, const PResultList& pItems, IViewTypeColumnsPtr pColumns,
                  const std::string& pMessageText, const std::string& pTitle, const TItemListActions& pActions);
  ~TItemListDialog() override;
  TItemListDialog(const TItemListDialog&) = delete;
  TItemListDialog& operator=(const TItemListDialog&) = delete;

  [[nodiscard]] TVirtualStringTreeEx& Tree() const { return *fTree; }
  [[nodiscard]] QLabel* MessageLabel() const { return fMessage; }
  [[nodiscard]] const std::shared_ptr<TQelResultListPresenter<IHierarchicalObject>>& Presenter() const {
    return fPresenter;
  }
  // The shown rows' cells, tab-separated, one line per row; what Copy puts
  // on the clipboard.
  [[nodiscard]] std::string RowsAsText() const;
  void CopyRows() const;

 private:
  TVirtualStringTreeEx* fTree = nullptr;
  QLabel* fMessage = nullptr;
  std::shared_ptr<TQelResultListPresenter<IHierarchicalObject>> fPresenter;
};

class TDSMDialog {
 public:
  TDSMDialog() = delete;

  // The save dialog of an export to the media, filled from the options: the
  // proposed name and title, the check boxes of the media and their states,
  // the file types with the last one chosen preselected where offered.
  [[nodiscard]] static TQelSaveDialogProperties AssignGlobalSettings(TMediaTypes pMediaTypes,
                                                                     const TQELDiskSpaceGlobalOptions& pOptions,
                                                                     const TExportCheckSettings& pMedia);
  // The user's choices in that dialog back into the options.
  static void ExtractGlobalSettings(const TQelSaveDialogProperties& pDialogProperties, TMediaTypes pMediaTypes,
                                    TQELDiskSpaceGlobalOptions& pOptions, TExportCheckSettings& pMedia);

  // Asks before deleting (for good with pNoUndo).
  [[nodiscard]] static bool ShowDeleteConfirmation(const THierarchicalObjects& pSource, bool pNoUndo);
  // Asks once whether to remove items for good when a root cannot move its
  // items to the recycle bin; true when none needs the question.
  [[nodiscard]] static bool ShowForceDeleteConfirmation(const TItemsByRoot& pSource);
  // Asks before an operation on system-critical folders.
  [[nodiscard]] static bool WarnForSystemFolders(const THierarchicalObjects& pObjects, TFileOperationType pOperation);

  // The scan errors of the last scan (a copy: the list may change meanwhile).
  static void ShowErrors(const PResultList& pScanErrors);
  // The same with the message above the list; empty: the default message.
  static void ShowScanErrors(const PResultList& pScanErrors, const std::string& pMessageText);
  // The items with their display path and error.
  static void ShowErrors(const PResultList& pPathErrors, const std::string& pMessageText, const std::string& pTitle,
                         const TItemListActions& pActions = {});
  // The items in a modal list. From any thread: off the main thread the call
  // is queued (not waited for), and the items' roots are kept alive until it
  // has run, since items do not keep their roots.
  static void ShowHierarchicalObjects(const PResultList& pItems, IViewTypeColumnsPtr pColumns,
                                      const std::string& pMessageText, const std::string& pTitle,
                                      const TItemListActions& pActions = {});

  // The paths as a warning with a link to the knowledge base; drNone and
  // nothing shown without paths.
  static TQelDialogResult ShowPathsNotFoundError(const std::vector<std::string>& pPaths);
  static TQelDialogResult ShowErrorMessage(const std::string& pMessage, const std::string& pPath,
                                           TQelDialogButtons pDialogButtons);

  // "Path "p": message", unless the message names the path already (without
  // its trailing delimiter, in any letter case) or there is no path.
  [[nodiscard]] static std::string ErrorMessageText(const std::string& pMessage, const std::string& pPath);
  // The paths as a string list's comma text: quoted where they hold a blank,
  // a comma or a quote (doubled inside).
  [[nodiscard]] static std::string PathsCommaText(const std::vector<std::string>& pPaths);
};

}  // namespace qel
