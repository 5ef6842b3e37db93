/*
 * Walks a folder tree or a list and hands its items, in view order, to the hooks of an export
 * medium. PerformExport sets up progress and goes through the presenters, ExportHierarchical turns
 * each list-like one into a list, columns and a recursion level, and ExportList stores these in
 * the fWalk fields and starts the recursive ExportChildren. Walk state, level and progress budget
 * live in the object, so it can run one export at a time. Initialize and Dispose form a pair
 * around the work; PerformExport calls the first when needed but not the second.
 */
#include "export/BaseExport.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "export/ExportOptionsAccess.h"
#include "model/MetaDataCache.h"
#include "model/ViewTypeColumns.h"
#include "model/results/ExportInformationProvider.h"
#include "model/results/ViewModelBase.h"

namespace qel {

namespace {

constexpr TShellColumnId kFoldersColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Folders);
constexpr TShellColumnId kFilesColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Files);

// Restores a value on every way out of a scope.
class TRestoreOnExit {
 public:
  explicit TRestoreOnExit(std::function<void()> pRestore) : fRestore(std::move(pRestore)) {}
  ~TRestoreOnExit() {
    if (fRestore) fRestore();
  }
  TRestoreOnExit(const TRestoreOnExit&) = delete;
  TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

 private:
  std::function<void()> fRestore;
};

// Progress takes 32-bit values while the counts are 64-bit: 3000000000 becomes 2147483647, and -1
// becomes 0.
std::int32_t ClampToProgress(std::int64_t pValue) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(pValue, 0, std::numeric_limits<std::int32_t>::max()));
}

// A view model's children as a plain list, also where the view model hands
// back the folder itself: the folder is the list's parent, not one of its items.
class TChildrenList final : public TInterfacedObject, public virtual IEnumerable<TExportItem> {
 public:
  explicit TChildrenList(TExportList pChildren) : fChildren(std::move(pChildren)) {}
  [[nodiscard]] std::shared_ptr<IEnumerator<TExportItem>> GetEnumerator() override {
    return fChildren ? fChildren->GetEnumerator() : nullptr;
  }

 private:
  const TExportList fChildren;
};

// The wrapper does not offer IMetaDataFormatter, so ExportList neither exports the folder as a
// root item nor calls BeginChildren for it, and the children sit at level 0.
TExportList ChildrenListOf(TExportList pChildren) { return New<TChildrenList>(std::move(pChildren)); }

}  // namespace

// The children of one item with one item of look-ahead, so that the walk
// knows the last sibling before it exports it.
class TBaseExport::TChildCursor {
 public:
  using TSource = std::function<std::optional<TExportItem>()>;

  // Fetches the first item at once, so enumeration starts with construction and HasCurrent is
  // valid straight away.
  explicit TChildCursor(TSource pSource) : fSource(std::move(pSource)) { Advance(); }
  explicit TChildCursor(std::vector<TExportItem> pItems) : fItems(std::move(pItems)), fFromItems(true) { Advance(); }

  [[nodiscard]] bool HasCurrent() const noexcept { return fHasCurrent; }
  // The reference is to fCurrent, which Advance overwrites; copy the item first if it is needed
  // after advancing.
  [[nodiscard]] const TExportItem& Current() const noexcept { return fCurrent; }
  void Advance() {
    if (fFromItems) {
      fHasCurrent = fNext < fItems.size();
      fCurrent = fHasCurrent ? fItems[fNext++] : TExportItem();
      return;
    }
    std::optional<TExportItem> next = fSource ? fSource() : std::nullopt;
    // Kept apart from the item itself, because a source may deliver a null item that still counts
    // as an entry.
    fHasCurrent = next.has_value();
    fCurrent = fHasCurrent ? std::move(*next) : TExportItem();
  }
  // The rest of the items, for sorting.
  [[nodiscard]] std::vector<TExportItem> TakeRest() {
    std::vector<TExportItem> rest;
    while (fHasCurrent) {
      rest.push_back(fCurrent);
      Advance();
    }
    return rest;
  }

 private:
  TSource fSource;
  std::vector<TExportItem> fItems;
  std::size_t fNext = 0;
  bool fFromItems = false;
  bool fHasCurrent = false;
  TExportItem fCurrent;
};

// Fills gaps only: a column that already has settings for the medium keeps them. The others get
// defaults, overwritten with the screen's values where those exist, so a column visible on screen
// at order 3 with width 120 is exported with the same order and width.
void CoverMediumWithScreenColumns(IViewTypeColumns& pColumns, TMediaType pMediaType) {
  bool added = false;
  for (const IColumnPtr& column : pColumns) {
    if (!column || column->GetMedia()->ContainsKey(pMediaType)) continue;
    column->AddDefault(pMediaType);
    added = true;
    if (!column->GetMedia()->ContainsKey(TMediaType::cmScreen)) continue;
    const auto screen = column->GetSettings(TMediaType::cmScreen);
    const auto own = column->GetSettings(pMediaType);
    own->SetVisible(screen->GetVisible());
    own->SetOrder(screen->GetOrder());
    own->SetWidth(screen->GetWidth());
  }
  if (added) pColumns.InvalidateOrder();
}

std::shared_ptr<TMediaSettings> TBaseExport::MediaSettingsOf(TMediaType pMediaType) {
  return ExportMediaOptions()->GetItem(pMediaType);
}

bool TBaseExport::IncludeColumnHeaders() const {
  return MediaSettings()->GetHeaderSettings().Contains(THeaderSetting::ColumnHeaders);
}

bool TBaseExport::IsCancelled() const { return fExportSettings.Progress && fExportSettings.Progress->IsCancellationRequested(); }

// Reached for presenters that offer neither export information nor a directory tree; the base has
// no way to write them.
void TBaseExport::ExportPresenter(const std::shared_ptr<IInterface>&) { throw ENotImplemented(); }

void TBaseExport::Initialize() {
  // The dummy control lets the later steps use Progress without testing it for null.
  if (!fExportSettings.Progress) fExportSettings.Progress = New<TDummyProgressControl>();
  fLevel = 0;
  if (!fProgressInitialized) {
    fExportSettings.Progress->SetCaption(TProductInfo::ProductName() + " " + MediaTypeToDisplayName(MediaType()) + " " +
                                         Translate("Export"));
    fExportSettings.Progress->Show();
  }
  TMetaDataCache::BeginNoAsync();
  // Set only after BeginNoAsync has returned, so that Dispose does not call EndNoAsync without a
  // matching begin.
  fWasInitialized = true;
}

void TBaseExport::Dispose() {
  if (!fWasInitialized) return;
  fWasInitialized = false;
  // The guard closes the progress control even when EndNoAsync throws. With fProgressInitialized
  // set the control stays open, as Initialize did not show it either.
  const TRestoreOnExit close([this] {
    if (!fProgressInitialized && fExportSettings.Progress) fExportSettings.Progress->Close();
  });
  TMetaDataCache::EndNoAsync();
}

void TBaseExport::ComputeProgressMaximum() {
  const auto& progress = fExportSettings.Progress;
  progress->SetMarquee(true);
  progress->SetMax(0);
  progress->SetPosition(0);
  const auto rootFolder = fExportSettings.HierarchicalObject();
  std::int64_t maximum = 0;
  for (const auto& presenter : fExportSettings.Presenter) {
    bool fromObject = true;
    if (const auto information = ExportInformationOf<IHierarchicalObject>(presenter)) {
      if (const auto provider = information->GetViewModelProvider())
        maximum += provider->GetItemCount(rootFolder, fExportSettings.RecursionLevel, fromObject);
    } else if (Supports<IDirectoryTreePresenter>(presenter)) {
      maximum += New<TDefaultHierarchicalViewModelProvider>(std::string())
                     ->GetItemCount(rootFolder, fExportSettings.RecursionLevel, fromObject);
    } else {
      // Matches the two steps of 50 that PerformExport makes around ExportPresenter. Two list
      // presenters with 40 and 60 items and one presenter of this kind give a maximum of 200.
      maximum += 100;
    }
  }
  progress->SetMax(ClampToProgress(maximum));
}

void TBaseExport::PerformExport(const TExportSettings& pExportSettings) {
  // Holds the scan root while the export runs.
  std::shared_ptr<IHierarchicalRoot> scanRoot;
  if (const auto rootFolder = pExportSettings.HierarchicalObject()) scanRoot = rootFolder->GetRoot();

  // Must come before Initialize, which puts the dummy control into this copy when Progress is
  // missing.
  fExportSettings = pExportSettings;
  if (!fWasInitialized) Initialize();
  if (!fProgressInitialized) ComputeProgressMaximum();
  fExportSettings.Progress->SetMarquee(false);

  const auto rootFolder = fExportSettings.HierarchicalObject();
  if (MediaSettings()->GetHeaderSettings().Contains(THeaderSetting::SummaryInformation))
    ExportSummaryHeader(rootFolder);

  if (fExportSettings.Presenter.empty()) {
    if (!fExportSettings.RootFolder) return;
    // ComputeProgressMaximum adds up presenters and so leaves 0 when there are none; the root's
    // folder count takes its place here.
    if (rootFolder && !fProgressInitialized)
      fExportSettings.Progress->SetMax(ClampToProgress(rootFolder->GetPlainValue(kFoldersColumn)));
    ExportHierarchical(nullptr);
    return;
  }
  bool first = true;
  for (const auto& presenter : fExportSettings.Presenter) {
    if (!first) SeparatePresenters();
    first = false;
    if (ExportInformationOf<IHierarchicalObject>(presenter) || Supports<IDirectoryTreePresenter>(presenter)) {
      ExportHierarchical(presenter);
    } else {
      fExportSettings.Progress->StepIt(50);
      ExportPresenter(presenter);
      fExportSettings.Progress->StepIt(50);
    }
    if (fExportSettings.Progress->IsCancellationRequested()) break;
  }
}

void TBaseExport::ExportHierarchical(const std::shared_ptr<IInterface>& pPresenter) {
  const TExportRoot& root = fExportSettings.RootFolder;
  const auto rootObject = Supports<IHierarchicalObject>(root);
  const bool listIsFolder = rootObject != nullptr || root == nullptr;

  if (const auto information = ExportInformationOf<IHierarchicalObject>(pPresenter)) {
    const auto provider = information->GetViewModelProvider();
    // A plain list has no folder object to derive a level from, so it gets a fixed one: unlimited
    // depth, with folders and file collections.
    TRecursionLevel level =
        listIsFolder ? information->GetRecursionLevel(rootObject, fExportSettings)
                     : TRecursionLevel::Create(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel),
                                               TRecursionLevel::kUnlimited, false,
                                               {THierarchicalObjectType::htFolder,
                                                THierarchicalObjectType::htFileCollection},
                                               nullptr);
    const auto& requested = fExportSettings.RecursionLevel.QueryablePresenter;
    // When the settings name another presenter for the view states, the states of the presenter
    // being exported replace it, provided it has any.
    if (requested && requested.get() != dynamic_cast<IViewStateProvider<IMetaDataFormatter>*>(pPresenter.get()))
      if (const auto states = Supports<IViewStateProvider<IMetaDataFormatter>>(pPresenter))
        level.QueryablePresenter = states;
    // Both the presenter and the settings must ask for expanded items only; either one can switch
    // the restriction off.
    level.IncludeExpandedOnly = level.IncludeExpandedOnly && fExportSettings.RecursionLevel.IncludeExpandedOnly;
    level.MarkState = fExportSettings.RecursionLevel.MarkState;
    const TExportList list = listIsFolder && provider ? ChildrenListOf(provider->GetChildren(rootObject)) : root;
    IViewTypeColumnsPtr columns = information->GetColumns(MediaType());
    if (columns) CoverMediumWithScreenColumns(*columns, MediaType());
    ExportList(list, columns, level, provider);
    return;
  }
  // A null presenter is allowed: PerformExport passes one when the settings list no presenters.
  if (pPresenter && !Supports<IDirectoryTreePresenter>(pPresenter))
    throw EInvalidOperation(Translate("Could not obtain information for this presenter to export it as list."));
  const auto provider = New<TDefaultHierarchicalViewModelProvider>(std::string());
  TExportList list = root;
  if (listIsFolder)
    if (const auto element = Supports<IHierarchicalElement>(rootObject)) list = ChildrenListOf(provider->GetChildren(element));
  ExportList(list, CreateColumns(), fExportSettings.RecursionLevel, provider);
}

void TBaseExport::ExportList(const TExportList& pList, const IViewTypeColumnsPtr& pColumns,
                             const TRecursionLevel& pRecursionLevel, const TExportViewModel& pViewModelProvider) {
  fWalkLevel = pRecursionLevel;
  fWalkViewModel = pViewModelProvider;
  fWalkColumns = pColumns;
  fListCache = {};
  fLevel = 0;
  fCountFromObject = true;
  // The budget is the number of progress steps this list may take. Exported and skipped items draw
  // on it, and EndList is followed by a step for whatever is left, so progress receives the full
  // count even when filters drop items. Without a view model there is no count, and the limit is
  // set out of reach.
  fRemainingBudget = pViewModelProvider ? pViewModelProvider->GetItemCount(fExportSettings.HierarchicalObject(),
                                                                           fExportSettings.RecursionLevel,
                                                                           fCountFromObject)
                                        : std::numeric_limits<std::int64_t>::max();

  BeginList(pColumns, pViewModelProvider);

  const TExportItemFlags rootFlags{true, true, false, true};
  const auto listItem = Supports<IMetaDataFormatter>(pList);
  // A list that is itself an item forms level 0 and its children level 1. Otherwise fLevel starts
  // at -1, so that the increment in ExportChildren puts the top items at level 0.
  if (listItem) {
    if (fWalkLevel.ShouldInclude(listItem, false)) {
      ExportItem(listItem, rootFlags, pColumns, pViewModelProvider);
      StepBudget(1);
    }
    BeginChildren(listItem, rootFlags);
  } else {
    fLevel = -1;
  }

  {
    // Throttling would slow the export for nothing: the user waits for it.
    TQELDiskSpaceGlobalOptions* options = ExportProgramOptions();
    std::optional<std::int32_t> savedThrottle;
    // Only a value of 10 is replaced; other settings stay in force. The optional records whether a
    // change was made, so the guard writes back nothing it did not replace.
    if (options != nullptr && options->GetMaxThrottleWaitTime() == 10) {
      savedThrottle = 10;
      options->SetMaxThrottleWaitTime(-1);
    }
    const TRestoreOnExit restoreThrottle([options, savedThrottle] {
      if (savedThrottle) options->SetMaxThrottleWaitTime(*savedThrottle);
    });
    {
      // EndChildren has to answer the BeginChildren above even when the walk throws, and has to
      // come before EndList; the inner scope ensures both.
      const TRestoreOnExit endRoot([&] {
        if (listItem) EndChildren(listItem, rootFlags);
      });
      // Comes before the cursor is made, because the cursor's constructor already fetches the
      // first item.
      StartPreparation(pList, pColumns);
      TChildCursor top([enumerator = pList ? pList->GetEnumerator() : nullptr]() -> std::optional<TExportItem> {
        if (enumerator && enumerator->MoveNext()) return enumerator->GetCurrent();
        return std::nullopt;
      });
      ExportChildren(listItem, &top, rootFlags);
    }
  }
  EndList(pColumns);
  if (pViewModelProvider) StepBudget(fRemainingBudget);
}

// Null means that the item is no container, while an empty container gives a cursor without a
// current item. ExportChildren exports no children in either case.
std::shared_ptr<TBaseExport::TChildCursor> TBaseExport::ChildrenOf(const TExportItem& pItem) const {
  std::shared_ptr<TChildCursor> cursor;
  const auto element = Supports<IHierarchicalElement>(pItem);
  if (element && element->GetObjectType() != THierarchicalObjectType::htFile) {
    // A local copy, adjusted to the item. If folders, files and file collections are wanted, a
    // folder with 3 subfolders is asked for folders and file collections, and one without
    // subfolders for all three.
    TRecursionLevel level = GetUnrestrictedLevel(fWalkLevel);
    if (element->GetObjectType() == THierarchicalObjectType::htFileCollection) {
      // A file collection is asked for files alone, or for no type at all when the walk leaves
      // files out.
      level.HierarchicalObjectTypes = fWalkLevel.HierarchicalObjectTypes.Contains(THierarchicalObjectType::htFile)
                                          ? THierarchicalObjectTypes{THierarchicalObjectType::htFile}
                                          : THierarchicalObjectTypes{};
    } else if (level.HierarchicalObjectTypes.Contains(THierarchicalObjectType::htFileCollection) &&
               element->GetPlainValue(kFoldersColumn) > 0) {
      // The files of such a folder come through its file collection.
      level.HierarchicalObjectTypes.Exclude(THierarchicalObjectType::htFile);
    }
    const auto future = element->GetEnumeratorFiltered(level);
    auto enumerator = future ? future->GetValue() : nullptr;
    cursor = std::make_shared<TChildCursor>([enumerator]() -> std::optional<TExportItem> {
      if (enumerator && enumerator->MoveNext()) return TExportItem(enumerator->GetCurrent());
      return std::nullopt;
    });
  } else if (const auto enumerable = Supports<IEnumerable<TExportItem>>(pItem)) {
    cursor = std::make_shared<TChildCursor>([enumerator = enumerable->GetEnumerator()]() -> std::optional<TExportItem> {
      if (enumerator && enumerator->MoveNext()) return enumerator->GetCurrent();
      return std::nullopt;
    });
  }
  return cursor;
}

void TBaseExport::ExportChildren(const TExportItem& pParent, TChildCursor* pChildren,
                                 const TExportItemFlags& pParentFlags) {
  ++fLevel;
  const TRestoreOnExit leaveLevel([this] { --fLevel; });

  // Owns a cursor made in this method; one passed in stays with the caller and may already have
  // moved past excluded items.
  std::shared_ptr<TChildCursor> own;
  TChildCursor* children = pChildren;
  if (children == nullptr) {
    own = ChildrenOf(pParent);
    children = own.get();
  }
  if (children == nullptr) return;
  // Sorted as the view: by the view model's comparison times its direction.
  if (fWalkViewModel && fWalkViewModel->GetSortColumn().IsValid() && fWalkViewModel->GetSortDirection() != 0) {
    std::vector<TExportItem> items = children->TakeRest();
    const auto rootFolder = fExportSettings.HierarchicalObject();
    const int direction = fWalkViewModel->GetSortDirection();
    std::stable_sort(items.begin(), items.end(), [&](const TExportItem& left, const TExportItem& right) {
      // With direction -1 a comparison of 1 becomes -1, so the left item goes first. Equal items
      // give 0 and keep their enumerated order.
      return fWalkViewModel->CompareItems(left, right, rootFolder) * direction < 0;
    });
    own = std::make_shared<TChildCursor>(std::move(items));
    children = own.get();
  }
  if (!children->HasCurrent()) return;

  TExportItemFlags flags{true, false, false, false};
  // Copied before advancing, after which HasCurrent tells whether another sibling follows.
  TExportItem current = children->Current();
  children->Advance();
  for (;;) {
    // Cancelling returns normally through the guards, so each BeginChildren on the way still gets
    // its EndChildren.
    if (IsCancelled()) return;
    if (!children->HasCurrent()) {
      flags.IsLast = true;
      // An item is on the last branch only if its parent is too: the last child of a parent that
      // has later siblings gets IsLast true and IsLastBranch false.
      flags.IsLastBranch = pParentFlags.IsLastBranch;
    }
    std::shared_ptr<TChildCursor> grandChildren = fWalkLevel.FlatListOnly ? nullptr : ChildrenOf(current);
    flags.IsLeaf = true;
    // Looks for the first child to be exported, since ExportItem is told whether the item is a
    // leaf before its children are walked. With children a and b, of which a is excluded, a is
    // accounted for, the cursor stops at b, and the recursion below continues from there.
    while (grandChildren && grandChildren->HasCurrent()) {
      const TExportItem& child = grandChildren->Current();
      if (!child || fWalkLevel.ShouldInclude(child, false)) {
        flags.IsLeaf = false;
        break;
      }
      AccountSkipped(child);
      grandChildren->Advance();
    }
    if (fWalkLevel.ShouldInclude(current, false)) {
      ExportItem(current, flags, fWalkColumns, fWalkViewModel);
      StepBudget(1);
    } else {
      AccountSkipped(current);
    }
    if (!flags.IsLeaf) {
      // Also called when the item itself was excluded, so that included children of an excluded
      // parent are still written.
      BeginChildren(current, flags);
      const TRestoreOnExit end([&] { EndChildren(current, flags); });
      ExportChildren(current, grandChildren.get(), flags);
    }
    if (flags.IsLast) return;
    current = children->Current();
    children->Advance();
    flags.IsFirst = false;
  }
}

void TBaseExport::StepBudget(std::int64_t pAmount) {
  if (fRemainingBudget <= 0 || pAmount <= 0 || !fExportSettings.Progress) return;
  // With 5 steps left an amount of 8 takes only 5, so a list cannot step past its own count.
  const std::int64_t step = std::min(pAmount, fRemainingBudget);
  fRemainingBudget -= step;
  fExportSettings.Progress->StepIt(ClampToProgress(step));
}

void TBaseExport::AccountSkipped(const TExportItem& pItem) {
  const auto object = Supports<IHierarchicalObject>(pItem);
  if (fCountFromObject && object && object->GetObjectType() == THierarchicalObjectType::htFolder) {
    // A skipped folder pays for its contents: with counts of 4 folders and 20 files it takes 24
    // steps when the walk includes files, otherwise 4.
    std::int64_t amount = object->GetPlainValue(kFoldersColumn);
    if (fWalkLevel.HierarchicalObjectTypes.Contains(THierarchicalObjectType::htFile))
      amount += object->GetPlainValue(kFilesColumn);
    StepBudget(amount);
    return;
  }
  StepBudget(1);
}

IViewTypeColumnsPtr TBaseExport::CreateColumns() {
  const auto* options = ExportProgramOptions();
  IViewTypeColumnsPtr columns = options != nullptr && options->GetColumns()
                                    ? IViewTypeColumnsPtr(New<TViewTypeColumns>(options->GetColumns()))
                                    : IViewTypeColumnsPtr(New<TViewTypeColumns>());
  if (!MediaSettings()->GetUseDetailsViewColumns()) return columns;
  const TMediaType medium = MediaType();
  if (const auto mapper = columns->AsColumnsMapper()) mapper->SetCurrentMediaType(medium);
  const auto settingsOf = [&](TViewType pViewType) -> IColumnSettingsPtr {
    IColumnPtr column;
    if (!columns->TryGetValue(TViewTypeHelper::ToMetaData(pViewType), column) || !column) return nullptr;
    // A column can lack settings for this medium, so defaults are added before they are read.
    if (!column->GetMedia()->ContainsKey(medium)) column->AddDefault(medium);
    return column->GetSettings(medium);
  };
  switch (medium) {
    case TMediaType::cmPrinter:
    case TMediaType::cmHTML:
    case TMediaType::cmPDF:
      if (const auto name = settingsOf(TViewType::vt_Name)) name->SetVisible(true);
      break;
    case TMediaType::cmExcel:
    case TMediaType::cmText:
    case TMediaType::cmCSV:
    case TMediaType::cmMail:
      // For these media the path takes the place of the name: with the name at order 2, the path
      // is shown at order 2 and the name is hidden. A path that is already visible leaves both
      // columns as they are.
      if (const auto path = settingsOf(TViewType::vt_DisplayPath); path && !path->GetVisible()) {
        path->SetVisible(true);
        if (const auto name = settingsOf(TViewType::vt_Name)) {
          name->SetVisible(false);
          path->SetOrder(name->GetOrder());
        }
      }
      break;
    default: break;
  }
  columns->InvalidateOrder();
  return columns;
}

}  // namespace qel
