#pragma once
// One export request (what is exported, by which presenters, with which
// progress display, into which file and medium), how a summary line of a
// selection is written, and a count of files and folders. Plain values,
// copied freely; the interfaces in them are shared.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "core/Interfaces.h"
#include "core/containers/Enumerable.h"
#include "filters/ItemExpressions.h"
#include "model/PresenterInterfaces.h"
#include "model/ProgressControl.h"
#include "model/RecursionLevel.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"
#include "options/common/SizeFormat.h"

namespace qel {

using TExportPresenters = std::vector<std::shared_ptr<IPresenter<IHierarchicalObject>>>;
using TExportRoot = std::shared_ptr<IEnumerable<std::shared_ptr<IMetaDataFormatter>>>;

// The progress options of exports: remaining time, no minimise button, shown
// at once; modal when the export runs on the main thread.
inline constexpr TProgressDialogOptions kExportProgressOptions = pdoNoDelay | pdoNoMinimize | pdoAutoTime;
inline constexpr TProgressDialogOptions kModalExportProgressOptions = kExportProgressOptions | pdoModal;

struct TExportSettings {
  TRecursionLevel RecursionLevel;
  // The presenters whose views are exported.
  TExportPresenters Presenter;
  // The exported root as items; empty when the root cannot list its items.
  TExportRoot RootFolder;
  std::shared_ptr<IQelProgressControl> Progress;
  // Take over bold text and colours of the view.
  bool UseBoldTextAndColors = false;
  // The worksheet of workbook exports.
  std::string SheetName;
  // Export as shown.
  bool WYSIWYG = false;

  // A new progress display counts folders when the level includes only
  // folders or collections; it is modal on the main thread unless the export
  // is to run in the background (pExplicitAsync).
  [[nodiscard]] static TExportSettings Create(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                              TRecursionLevel pRecursionLevel, TExportPresenters pPresenters,
                                              bool pExplicitAsync, std::string pSheetName);
  // The root as a result object; empty when it is none.
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> HierarchicalObject() const;
};

struct TExportOptions {
  // Image sizes not set.
  static constexpr std::int32_t kUnsetImageSize = -1;

  TExportSettings Settings;
  // The title of the exported document.
  std::string Title;
  std::string FilePath;
  TMediaType MediaType = TMediaType::cmText;
  // Only items in these mark states; empty: all.
  TMarkStates RequiredStates;
  // The size of an exported chart image and its minimum.
  std::int32_t ImageWidth = kUnsetImageSize;
  std::int32_t ImageHeight = kUnsetImageSize;
  std::int32_t MinImageWidth = kUnsetImageSize;
  std::int32_t MinImageHeight = kUnsetImageSize;

  // The root's folders and collections at every level, as text, in the
  // foreground, without presenters.
  [[nodiscard]] static TExportOptions Create(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                             std::string pFilePath);
  [[nodiscard]] static TExportOptions ChartExportOptions(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                                         std::string pFilePath, std::int32_t pImageWidth,
                                                         std::int32_t pImageHeight);
  [[nodiscard]] static TExportOptions UnattendedExportOptions(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                                              std::string pFilePath, TMediaType pMediaType);
  // A list export without root and without kinds of objects, with a modal
  // display; only selected or checked items when asked.
  [[nodiscard]] static TExportOptions ListExportOptions(std::string pFilePath, TMediaType pMediaType,
                                                        std::string pTitle, bool pSelectedElementsOnly,
                                                        bool pCheckedElementsOnly);
};

// How the summary line of a selection is written.
struct TSummaryFormatOptions {
  TMarkState MarkState = TMarkState::ms_All;
  bool IncludeSize = false;
  TSizeFormat SizeFormat;
  TFilesFolders Context = TFilesFolders::ffFilesAndFolders;
  std::string Title;

  [[nodiscard]] static TSummaryFormatOptions Create(TMarkState pMarkState, TFilesFolders pContext, bool pIncludeSize,
                                                    const TSizeFormat& pSizeFormat, std::string pTitle);
};

// Counts of files and folders; the additions are not atomic.
struct TItemCount {
  std::int64_t Files = 0;
  std::int64_t Folders = 0;

  [[nodiscard]] static TItemCount CreateNew() noexcept { return {}; }
  void IncreaseFilesCount(std::int64_t pAmount) noexcept { Files += pAmount; }
  void IncreaseFolderCount(std::int64_t pAmount) noexcept { Folders += pAmount; }

  friend bool operator==(const TItemCount&, const TItemCount&) = default;
};

}  // namespace qel
