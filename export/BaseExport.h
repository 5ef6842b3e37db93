#pragma once
// The base of every exporter: it sets up and ends an export, computes the
// progress budget, writes the summary block through an overridable step,
// decides per presenter whether its view is exported as a list, and walks a
// list's tree under a level, calling overridable steps for each list, item
// and level. A concrete exporter names its medium and writes items; the text
// building blocks every medium shares are here too (ExportReportLines.cpp).

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/Interfaces.h"
#include "core/containers/Enumerable.h"
#include "core/threading/ThreadingTypes.h"
#include "model/ColumnSetInterfaces.h"
#include "model/ExportRecords.h"
#include "model/RecursionLevel.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"
#include "model/results/ViewModelProvider.h"
#include "product/MediaOptions.h"

namespace qel {

class TDefaultHierarchicalViewModelProvider;

// What an export front end holds of an exporter: one PerformExport, then Dispose.
class IExportMaster : public virtual IDisposable {
 public:
  virtual void PerformExport(const TExportSettings& pExportSettings) = 0;
};

// Passed with every item.
struct TExportItemFlags {
  // First of its siblings (after leading siblings that are not exported).
  bool IsFirst = false;
  bool IsLast = false;
  // No child passes the level: none will be exported.
  bool IsLeaf = false;
  // Last of its siblings below a parent that was the last branch (the root is).
  bool IsLastBranch = false;
};

using TExportItem = std::shared_ptr<IMetaDataFormatter>;
using TExportList = std::shared_ptr<IEnumerable<TExportItem>>;
using TExportViewModel = std::shared_ptr<IViewModelProviderBase>;

// A view's column set may know only the screen: a medium without settings
// takes the screen's, so that an export shows the columns the user sees.
void CoverMediumWithScreenColumns(IViewTypeColumns& pColumns, TMediaType pMediaType);

class TBaseExport : public TDisposableObject, public virtual IExportMaster {
 public:
  TBaseExport() = default;

  // Runs one export; called once per exporter. Failures reach the caller;
  // cancellation ends the walk without one.
  void PerformExport(const TExportSettings& pExportSettings) override;
  // Ends the export; may be called more than once.
  void Dispose() override;

  [[nodiscard]] virtual TMediaType MediaType() const = 0;

  // --- report lines, worded alike for every medium ---
  // The options' export title, or "<product> Report, <date>  <time>".
  [[nodiscard]] static std::string GetExportTitleLine();
  // The root's title and its scan root's description and exclusions.
  [[nodiscard]] static std::string GetExportHeaderLine(const std::shared_ptr<IHierarchicalObject>& pRootFolder);
  // The drive (or quota) sizes of the root; empty when neither is known.
  [[nodiscard]] static std::string GetDriveInformationString(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                                             const std::string& pDivider);
  [[nodiscard]] std::string GetDriveInformationLine(const std::string& pDivider) const;
  // The caption; a size column in a fixed unit without unit texts tells its unit.
  [[nodiscard]] std::string GetColumnCaption(const IColumnPtr& pColumn) const;
  // The captions of the medium's visible columns; pSeparator empty: the medium's.
  [[nodiscard]] std::string GetColumnHeaderLine(const IViewTypeColumnsPtr& pColumns, const std::string& pSeparator) const;
  [[nodiscard]] std::string GetCellText(const TExportItem& pItem, const TShellColumnId& pColumn,
                                        const TExportViewModel& pViewModelProvider,
                                        const std::shared_ptr<IHierarchicalObject>& pRootFolder) const;
  // The cells of the medium's visible columns joined; CSV quotes text columns.
  [[nodiscard]] virtual std::string GetItemLine(const TExportItem& pItem, TMediaType pMediaType,
                                                const IViewTypeColumnsPtr& pColumns,
                                                const TExportViewModel& pViewModelProvider,
                                                const std::string& pSeparator) const;
  // Folders always, the level's kinds of objects, no limit.
  [[nodiscard]] static TRecursionLevel GetUnrestrictedLevel(const TRecursionLevel& pLevel);

  // The settings of this exporter's medium (from the options, or defaults without options).
  [[nodiscard]] std::shared_ptr<TMediaSettings> MediaSettings() const { return MediaSettingsOf(MediaType()); }
  [[nodiscard]] static std::shared_ptr<TMediaSettings> MediaSettingsOf(TMediaType pMediaType);

  [[nodiscard]] TExportSettings GetExportSettings() const { return fExportSettings; }
  [[nodiscard]] bool IncludeColumnHeaders() const;
  // The caller runs the progress display; the exporter leaves its texts and counts alone.
  void SetProgressInitialized(bool pValue) noexcept { fProgressInitialized = pValue; }

 protected:
  virtual void Initialize();
  virtual void ExportSummaryHeader(const std::shared_ptr<IHierarchicalObject>& /*pRootFolder*/) {}
  virtual void BeginChildren(const TExportItem& /*pItem*/, const TExportItemFlags& /*pFlags*/) {}
  virtual void EndChildren(const TExportItem& /*pItem*/, const TExportItemFlags& /*pFlags*/) {}
  virtual void BeginList(const IViewTypeColumnsPtr& /*pColumns*/, const TExportViewModel& /*pViewModelProvider*/) {}
  virtual void EndList(const IViewTypeColumnsPtr& /*pColumns*/) {}
  virtual void ExportItem(const TExportItem& pItem, const TExportItemFlags& pFlags,
                          const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) = 0;
  [[nodiscard]] virtual bool IsCancelled() const;
  // Charts and panels; the base raises ENotImplemented.
  virtual void ExportPresenter(const std::shared_ptr<IInterface>& pPresenter);
  virtual void SeparatePresenters() {}
  // A copy of the options' columns, shaped for the medium.
  [[nodiscard]] virtual IViewTypeColumnsPtr CreateColumns();

  // Exports one list: BeginList, the walk, EndList.
  void ExportList(const TExportList& pList, const IViewTypeColumnsPtr& pColumns, const TRecursionLevel& pRecursionLevel,
                  const TExportViewModel& pViewModelProvider);

  // The depth of the items being exported: 0 for the top items.
  [[nodiscard]] std::int32_t GetLevel() const noexcept { return fLevel; }
  [[nodiscard]] bool WasInitialized() const noexcept { return fWasInitialized; }
  [[nodiscard]] bool ProgressInitialized() const noexcept { return fProgressInitialized; }
  [[nodiscard]] const std::shared_ptr<IQelProgressControl>& Progress() const noexcept {
    return fExportSettings.Progress;
  }
  // The exporter's own pool for reading slow columns ahead, made on first use.
  [[nodiscard]] std::shared_ptr<IWorkerThreadPool> GetPrefetchPool();

  // A visible column of a list with what its cells need of it.
  struct TVisibleColumn {
    IColumnPtr Column;
    TShellColumnId Id;
    int Width = 0;  // in the medium's unit; 0 without settings
    TAlignment Alignment = TAlignment::taLeftJustify;
    bool QuotedInCsv = false;  // a text column, whose CSV cells are quoted
  };
  // The visible columns in their order for the medium. Every row of a list
  // asks, so they are read once per list (ExportList starts afresh).
  [[nodiscard]] const std::vector<TVisibleColumn>& VisibleColumnsOf(const IViewTypeColumnsPtr& pColumns,
                                                                    TMediaType pMediaType) const;

 private:
  class TChildCursor;

  void ExportHierarchical(const std::shared_ptr<IInterface>& pPresenter);
  void ExportChildren(const TExportItem& pParent, TChildCursor* pChildren, const TExportItemFlags& pParentFlags);
  [[nodiscard]] std::shared_ptr<TChildCursor> ChildrenOf(const TExportItem& pItem) const;
  // Warms the metadata cache for the list's slow columns in the background
  // (ExportPreparation.cpp).
  void StartPreparation(const TExportList& pList, const IViewTypeColumnsPtr& pColumns);
  void StepBudget(std::int64_t pAmount);
  void AccountSkipped(const TExportItem& pItem);
  void ComputeProgressMaximum();

  // What rows read again and again, kept for the list being walked.
  struct TListCache {
    const IViewTypeColumns* Columns = nullptr;
    TMediaType Media = TMediaType::cmScreen;
    bool HasColumns = false;
    std::vector<TVisibleColumn> Visible;
    std::optional<TSizeFormat> SizeFormat;
  };

  std::shared_ptr<IWorkerThreadPool> fPrefetchPool;
  mutable TListCache fListCache;
  TExportSettings fExportSettings;
  bool fWasInitialized = false;
  std::int32_t fLevel = 0;
  bool fProgressInitialized = false;

  // State of the list being walked.
  TRecursionLevel fWalkLevel;
  TExportViewModel fWalkViewModel;
  IViewTypeColumnsPtr fWalkColumns;
  std::int64_t fRemainingBudget = 0;
  bool fCountFromObject = true;
};

}  // namespace qel
