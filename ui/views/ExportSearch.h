#pragma once
// Saving the search results: the save dialog over the window's result lists
// (current or all lists, only checked items, open after saving), the
// append-or-replace question for an existing file and the warning while a
// search still runs. The export itself runs on the worker pool. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "core/EnumTexts.h"
#include "core/Interfaces.h"
#include "model/PresenterInterfaces.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"

class QWidget;

namespace qel {

class TQELCheckBoxSaveDialog;

QEL_ENUM(TFileExistsUserSelection, Abort, Append, Overwrite);

inline constexpr std::string_view kAppendOverrideQuestionId = "{A0B9CDBA-11F4-42EE-85B5-A22C0A3F1085}";
inline constexpr std::string_view kScanRunningWarningId = "{EF228E79-F8C1-43C3-B847-2D16C8F737CD}";

// Append, replace or abort; a remembered answer without asking. Files that
// cannot be appended to offer only Replace; workbooks are always appended to.
[[nodiscard]] TFileExistsUserSelection ShowAppendOverrideDialog(const std::string& pFileName);
// True: export anyway.
[[nodiscard]] bool ShowScanIsStillRunningWarning(std::string_view pUniqueId);

// What the save dialog was prepared with.
struct TExportSearchChoice {
  int ListsWithResults = 0;
  bool OffersCheckedOnly = false;
};

// Fills the dialog as the save command shows it, from the options and the
// manager's result lists.
TExportSearchChoice PrepareExportSearchDialog(TQELCheckBoxSaveDialog& pDialog,
                                              IPresenterManager<IHierarchicalObject>& pPresenterManager,
                                              TFileFilters pAvailableFileTypes, TFileFilter pSelectedFileType);

// The type a save dialog's answer is exported as, with the file name to
// write. A type the exporters do not know (such as "All Files") gives way to
// the name's extension; a name without one takes the first offered type and
// its extension. A name whose extension no offered type has raises
// EInvalidArgumentValue.
struct TResolvedExportFile {
  TFileFilter FileType = TFileFilter::ffUndefined;
  std::string FileName;
};
[[nodiscard]] TResolvedExportFile ResolveExportFile(TFileFilter pChosenFileType, const std::string& pFileName,
                                                    TFileFilters pAvailableFileTypes);

// The save command: the dialog, then the export on the worker pool.
// pShowHint shows the progress texts of the command (may be empty).
void UIExportSearch(QWidget* pOwner, IPresenterManager<IHierarchicalObject>& pPresenterManager,
                    TFileFilters pAvailableFileTypes, TFileFilter pSelectedFileType, bool pPathsOnly,
                    std::function<void(const std::string&)> pShowHint = {});

}  // namespace qel
