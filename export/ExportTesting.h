/*
 * Test doubles that stand in for the parts around an export run and keep what reached them in
 * plain public members. The recording exporter turns each overridden step into one line of text,
 * so a test can compare a whole run with an expected list. The presenters supply what is exported:
 * the list presenter through a view model over a fixed set of items, the panels through a text or
 * a picture file. Groups are built heading first, because a member takes its heading in the
 * constructor and is added to it afterwards.
 */
#pragma once
// For tests: a progress display that records its steps, and an exporter that
// records every step the framework calls, with the items' names, flags and
// levels, and can cancel its own export at a named item; list and chart
// presenters; and a group of equal files under its heading.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/DeletionSafeEnumerator.h"
#include "export/BaseExport.h"
#include "model/ProgressControl.h"
#include "model/ResultGroups.h"
#include "model/ResultObjectsTesting.h"
#include "model/results/ExportInformationProvider.h"
#include "model/results/PresenterExports.h"

namespace qel::testing {

// The lock covers fSteps alone, so steps may arrive on a worker thread while the test reads them
// through Steps().
class TRecordingProgress final : public TDummyProgressControl {
 public:
  void StepIt(std::int32_t pDelta, const std::string& pLine1, const std::string& pLine2) override {
    {
      // The inner block gives the lock back before the base class is called, so nothing the base
      // does runs while fLock is held.
      const std::lock_guard lock(fLock);
      fSteps.push_back(pDelta);
    }
    TDummyProgressControl::StepIt(pDelta, pLine1, pLine2);
  }
  void SetMarquee(bool pValue) override { fMarquee = pValue; }
  [[nodiscard]] bool GetMarquee() const override { return fMarquee; }
  // Counted and not passed on to the base class, so a test can tell one close from two.
  void Close() override { ++Closes; }
  // Returns a copy made under the lock; the caller can walk through it while further steps are
  // added.
  [[nodiscard]] std::vector<std::int32_t> Steps() const {
    const std::lock_guard lock(fLock);
    return fSteps;
  }
  int Closes = 0;

 private:
  mutable std::mutex fLock;
  std::vector<std::int32_t> fSteps;
  bool fMarquee = false;
};

// The last part of an item's path.
inline std::string ItemName(const TExportItem& pItem) {
  const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(pItem);
  // An item that is no IHierarchicalObject has no path to cut, so it shows up as "?" in the
  // recorded lines.
  if (!object) return "?";
  const std::string path = object->GetFullPath();
  // "/data/a.txt" gives "a.txt". Without a slash find_last_of returns npos, and npos + 1 wraps to
  // 0, so the whole path is the name.
  return path.substr(path.find_last_of('/') + 1);
}

// The letters come in a fixed order and differ by case: "F" is the first item, "f" a leaf. A
// single leaf that is both first and last gives "FLf"; no flag set gives an empty text.
inline std::string FlagsText(const TExportItemFlags& pFlags) {
  std::string text;
  if (pFlags.IsFirst) text += "F";
  if (pFlags.IsLast) text += "L";
  if (pFlags.IsLeaf) text += "f";
  if (pFlags.IsLastBranch) text += "B";
  return text;
}

// The using declarations are in the public part, so a test can call ExportList and GetLevel
// directly. Set CancelAfter, FailAt and OnItem before the run, as ExportItem looks at them for
// each item.
class TRecordingExport final : public TBaseExport {
 public:
  explicit TRecordingExport(TMediaType pMediaType = TMediaType::cmText) : fMediaType(pMediaType) {}

  [[nodiscard]] TMediaType MediaType() const override { return fMediaType; }
  using TBaseExport::ExportList;
  using TBaseExport::GetLevel;

  // One entry per step in the order of the calls; entries from several runs of the same exporter
  // follow one another, as nothing here clears them.
  std::vector<std::string> Calls;
  // The export is cancelled right after this item is written.
  std::string CancelAfter;
  // ExportItem raises at this item.
  std::string FailAt;
  // Called with every written item.
  std::function<void(const TExportItem&)> OnItem;

 protected:
  void ExportSummaryHeader(const std::shared_ptr<IHierarchicalObject>&) override { Calls.push_back("Summary"); }
  void BeginChildren(const TExportItem& pItem, const TExportItemFlags&) override {
    Calls.push_back("Begin " + ItemName(pItem));
  }
  void EndChildren(const TExportItem& pItem, const TExportItemFlags&) override {
    Calls.push_back("End " + ItemName(pItem));
  }
  void BeginList(const IViewTypeColumnsPtr&, const TExportViewModel&) override { Calls.push_back("BeginList"); }
  void EndList(const IViewTypeColumnsPtr&) override { Calls.push_back("EndList"); }
  void ExportItem(const TExportItem& pItem, const TExportItemFlags& pFlags, const IViewTypeColumnsPtr&,
                  const TExportViewModel&) override {
    const std::string name = ItemName(pItem);
    // Raised before the item is recorded, so the failing item is missing from Calls and the last
    // entry is the step before it.
    if (name == FailAt) throw EInvalidOperation("failed at " + name);
    // Name, flags and level parted by blanks: a first leaf "a.txt" at level 1 gives "a.txt Ff 1".
    // Without flags both blanks remain, so expected texts need two in a row.
    Calls.push_back(name + " " + FlagsText(pFlags) + " " + std::to_string(GetLevel()));
    if (OnItem) OnItem(pItem);
    // Comes after the record and the callback, so the named item still counts as written. Without
    // a progress control there is nothing to cancel and the run goes on.
    if (name == CancelAfter && Progress()) Progress()->Cancel();
  }
  void ExportPresenter(const std::shared_ptr<IInterface>&) override { Calls.push_back("Presenter"); }
  void SeparatePresenters() override { Calls.push_back("Separate"); }

 private:
  const TMediaType fMediaType;
};

// A chart: exported through ExportPresenter.
class TFakeChartPresenter : public TInterfacedObject, public virtual IPresenter<IHierarchicalObject> {
 public:
  void Update(const std::shared_ptr<IHierarchicalObject>&, TUpdateLevel) override {}
  // No manager by default; TFakePanelPresenter overrides this with one that the test can set.
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  void Dispose() override {}
};

// A list whose view shows the given items at every level.
class TFakeListPresenter final : public TFakeChartPresenter,
                                 public virtual IExportInformationProvider<IHierarchicalObject> {
 public:
  // pColumns may stay null; GetColumns then returns null for every medium.
  explicit TFakeListPresenter(std::vector<TExportItem> pItems, IViewTypeColumnsPtr pColumns = nullptr)
      : fItems(std::move(pItems)), fColumns(std::move(pColumns)) {}
  [[nodiscard]] std::shared_ptr<IViewModelProvider<IHierarchicalObject>> GetViewModelProvider() override {
    return fViewModel;
  }
  [[nodiscard]] TRecursionLevel GetRecursionLevel(const std::shared_ptr<IHierarchicalObject>&,
                                                  const TExportSettings&) override {
    // The same unlimited level, showing folders and files, whatever object and settings are passed
    // in.
    return TRecursionLevel::Create(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited,
                                   false, {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile}, nullptr);
  }
  [[nodiscard]] IViewTypeColumnsPtr GetColumns(TMediaType) override { return fColumns; }

 private:
  class TViewModel final : public TBaseViewModelProvider<IHierarchicalObject> {
   public:
    explicit TViewModel(std::vector<TExportItem> pItems)
        : TBaseViewModelProvider<IHierarchicalObject>("list"), fItems(std::move(pItems)) {}
    // The parent is ignored, and each call hands out a new enumerator, so one walk does not use up
    // the items of the next.
    [[nodiscard]] TViewModelChildren GetChildren(const std::shared_ptr<IHierarchicalObject>&) const override {
      return New<TDeletionSafeEnumerator<TExportItem>>(fItems);
    }
    // The size of the whole list, whichever item is asked about; the out parameter is set on every
    // call, so the caller need not initialise it.
    [[nodiscard]] std::int64_t GetItemCount(const TViewModelItem&, const TRecursionLevel&, bool& pFromObject) const override {
      pFromObject = false;
      return static_cast<std::int64_t>(fItems.size());
    }
    [[nodiscard]] std::shared_ptr<IViewModelProvider<IHierarchicalObject>> Clone() const override {
      // The clone gets its own copy of the vector but shares the items themselves with this view
      // model.
      return New<TViewModel>(fItems);
    }

   private:
    const std::vector<TExportItem> fItems;
  };

  // Must stay declared before fViewModel: members are initialised in the order of declaration, and
  // the initialiser of fViewModel reads fItems.
  const std::vector<TExportItem> fItems;
  const IViewTypeColumnsPtr fColumns;
  const std::shared_ptr<TViewModel> fViewModel = New<TViewModel>(fItems);
};

// A panel with a title that renders itself as text or saves its picture
// (as the test allows), and records what it was shown and asked.
class TFakePanelPresenter : public TFakeChartPresenter, public virtual IHasTitle {
 public:
  explicit TFakePanelPresenter(std::string pTitle) : fTitle(std::move(pTitle)) {}
  void Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel) override {
    // Every call is kept, null objects and repeats included, so the order of what was shown can be
    // checked.
    Shown.push_back(pToDisplay);
  }
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return Manager;
  }
  [[nodiscard]] std::string GetTitle() const override { return fTitle; }

  // Null until the test sets it; GetPresenterManager returns whatever is here at the time of the
  // call.
  std::shared_ptr<IPresenterManager<IHierarchicalObject>> Manager;
  // Strong references: whatever was shown lives at least as long as this presenter.
  std::vector<std::shared_ptr<IHierarchicalObject>> Shown;

 private:
  const std::string fTitle;
};

class TFakeTextualPresenter final : public TFakePanelPresenter, public virtual IHasTextualRepresentation {
 public:
  TFakeTextualPresenter(std::string pTitle, std::string pText)
      : TFakePanelPresenter(std::move(pTitle)), fText(std::move(pText)) {}
  [[nodiscard]] std::string GetTextualRepresentation(TFileFilter pFileType) override {
    FileTypes.push_back(pFileType);
    // What it was shown while its text was taken.
    ShownWhileTaken = Shown.empty() ? nullptr : Shown.back();
    return fText;
  }

  std::vector<TFileFilter> FileTypes;
  // Taken at the moment of the request and not changed by a later Update, so a test can tell what
  // was displayed for the text from what was displayed afterwards. Null when nothing had been
  // shown yet.
  std::shared_ptr<IHierarchicalObject> ShownWhileTaken;

 private:
  const std::string fText;
};

// Copies a picture file to the file it is asked for; draws nothing without one.
class TFakeImagePresenter final : public TFakePanelPresenter, public virtual IImageFileExportable {
 public:
  TFakeImagePresenter(std::string pTitle, std::string pPicture)
      : TFakePanelPresenter(std::move(pTitle)), fPicture(std::move(pPicture)) {}
  bool ExportImage(const TExportOptions& pOptions) override {
    // Recorded before the check for a picture, so requests that end in false are listed too.
    Files.push_back(pOptions.FilePath);
    if (fPicture.empty()) return false;
    // Replaces a target that already exists, where copy_file would otherwise fail. A picture that
    // is named but missing raises filesystem_error instead of returning false.
    std::filesystem::copy_file(fPicture, pOptions.FilePath, std::filesystem::copy_options::overwrite_existing);
    return true;
  }

  std::vector<std::string> Files;

 private:
  const std::string fPicture;
};

// The heading row of a group of equal files; its members are its children.
// The list shows its title in the name column, as for any row.
class TFakeGroupHeading final : public TInterfacedObject,
                                public virtual IMetaDataFormatter,
                                public virtual IResultGroup,
                                public virtual IEnumerable<TExportItem> {
 public:
  explicit TFakeGroupHeading(const std::string& pName) {
    fTexts[TViewTypeHelper::ToMetaData(TViewType::vt_Name)] = pName;
    fTexts[TViewTypeHelper::ToMetaData(TViewType::vt_Title)] = pName;
  }
  void SetText(TViewType pViewType, std::string pText) { fTexts[TViewTypeHelper::ToMetaData(pViewType)] = std::move(pText); }
  void SetPlain(TViewType pViewType, std::int64_t pValue) { fPlain[TViewTypeHelper::ToMetaData(pViewType)] = pValue; }
  void AddMember(TExportItem pMember) { fMembers.push_back(std::move(pMember)); }

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pColumn) const override {
    // A set text wins over a number. With only SetPlain(vt_Size, 3000) the column reads "3000";
    // after SetText(vt_Size, "3 KB") it reads "3 KB", while GetPlainValue still returns 3000. A
    // column with neither is empty.
    if (const auto text = fTexts.find(pColumn); text != fTexts.end()) return text->second;
    const auto plain = fPlain.find(pColumn);
    return plain == fPlain.end() ? std::string() : std::to_string(plain->second);
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& pColumn) const override {
    const auto plain = fPlain.find(pColumn);
    // A column that has only a text also gives 0, as texts are never parsed.
    return plain == fPlain.end() ? 0 : plain->second;
  }
  [[nodiscard]] std::shared_ptr<IEnumerator<TExportItem>> GetEnumerator() override {
    return New<TDeletionSafeEnumerator<TExportItem>>(fMembers);
  }

 private:
  std::map<TShellColumnId, std::string> fTexts;
  std::map<TShellColumnId, std::int64_t> fPlain;
  std::vector<TExportItem> fMembers;
};

// A file of a group; it holds its heading weakly, the heading holds it.
class TFakeGroupMember final : public TFakeResultObjectBase, public virtual IGroupedItem {
 public:
  TFakeGroupMember(const std::string& pFullPath, const std::shared_ptr<TFakeGroupHeading>& pGroup)
      : TFakeResultObjectBase(THierarchicalObjectType::htFile, pFullPath, std::weak_ptr<IHierarchicalRoot>()),
        fGroup(pGroup) {
    const std::string name = pFullPath.substr(pFullPath.find_last_of('/') + 1);
    SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), name);
    SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), name);
  }
  // Null once the heading is gone, so a test has to hold the heading for as long as it uses the
  // members' group.
  [[nodiscard]] std::shared_ptr<IResultGroup> GetGroup() const override { return fGroup.lock(); }

 private:
  // A strong pointer here would close a cycle with the heading's fMembers, and neither side would
  // ever be freed.
  const std::weak_ptr<TFakeGroupHeading> fGroup;
};

// A heading named pName over members at pPaths, each of pSize bytes and
// changed at pDate; the heading sums their sizes.
inline std::shared_ptr<TFakeGroupHeading> FakeDuplicateGroup(const std::string& pName,
                                                             const std::vector<std::string>& pPaths,
                                                             std::int64_t pSize, const std::string& pDate) {
  auto heading = New<TFakeGroupHeading>(pName);
  // Three paths of 100 bytes give 300; no paths give 0 and a heading without members. The cast
  // keeps the product signed.
  heading->SetPlain(TViewType::vt_Size, pSize * static_cast<std::int64_t>(pPaths.size()));
  for (const auto& path : pPaths) {
    auto member = New<TFakeGroupMember>(path, heading);
    member->SetPlain(TViewType::vt_Size, pSize);
    // The date is stored as text only; no plain value is set for this column here.
    member->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_LastChange), pDate);
    heading->AddMember(std::move(member));
  }
  // The caller gets the only lasting strong reference to the heading, and through it the members
  // stay alive.
  return heading;
}

}  // namespace qel::testing
