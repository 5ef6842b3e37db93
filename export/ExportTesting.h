#pragma once
// For tests: a progress display that records its steps, and an exporter that
// records every step the framework calls, with the items' names, flags and
// levels, and can cancel its own export at a named item.

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/DeletionSafeEnumerator.h"
#include "export/BaseExport.h"
#include "model/ProgressControl.h"
#include "model/results/ExportInformationProvider.h"

namespace qel::testing {

class TRecordingProgress final : public TDummyProgressControl {
 public:
  void StepIt(std::int32_t pDelta, const std::string& pLine1, const std::string& pLine2) override {
    {
      const std::lock_guard lock(fLock);
      fSteps.push_back(pDelta);
    }
    TDummyProgressControl::StepIt(pDelta, pLine1, pLine2);
  }
  void SetMarquee(bool pValue) override { fMarquee = pValue; }
  [[nodiscard]] bool GetMarquee() const override { return fMarquee; }
  void Close() override { ++Closes; }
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
  if (!object) return "?";
  const std::string path = object->GetFullPath();
  return path.substr(path.find_last_of('/') + 1);
}

inline std::string FlagsText(const TExportItemFlags& pFlags) {
  std::string text;
  if (pFlags.IsFirst) text += "F";
  if (pFlags.IsLast) text += "L";
  if (pFlags.IsLeaf) text += "f";
  if (pFlags.IsLastBranch) text += "B";
  return text;
}

class TRecordingExport final : public TBaseExport {
 public:
  explicit TRecordingExport(TMediaType pMediaType = TMediaType::cmText) : fMediaType(pMediaType) {}

  [[nodiscard]] TMediaType MediaType() const override { return fMediaType; }
  using TBaseExport::ExportList;
  using TBaseExport::GetLevel;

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
    if (name == FailAt) throw EInvalidOperation("failed at " + name);
    Calls.push_back(name + " " + FlagsText(pFlags) + " " + std::to_string(GetLevel()));
    if (OnItem) OnItem(pItem);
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
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  void Dispose() override {}
};

// A list whose view shows the given items at every level.
class TFakeListPresenter final : public TFakeChartPresenter,
                                 public virtual IExportInformationProvider<IHierarchicalObject> {
 public:
  explicit TFakeListPresenter(std::vector<TExportItem> pItems, IViewTypeColumnsPtr pColumns = nullptr)
      : fItems(std::move(pItems)), fColumns(std::move(pColumns)) {}
  [[nodiscard]] std::shared_ptr<IViewModelProvider<IHierarchicalObject>> GetViewModelProvider() override {
    return fViewModel;
  }
  [[nodiscard]] TRecursionLevel GetRecursionLevel(const std::shared_ptr<IHierarchicalObject>&,
                                                  const TExportSettings&) override {
    return TRecursionLevel::Create(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited,
                                   false, {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile}, nullptr);
  }
  [[nodiscard]] IViewTypeColumnsPtr GetColumns(TMediaType) override { return fColumns; }

 private:
  class TViewModel final : public TBaseViewModelProvider<IHierarchicalObject> {
   public:
    explicit TViewModel(std::vector<TExportItem> pItems)
        : TBaseViewModelProvider<IHierarchicalObject>("list"), fItems(std::move(pItems)) {}
    [[nodiscard]] TViewModelChildren GetChildren(const std::shared_ptr<IHierarchicalObject>&) const override {
      return New<TDeletionSafeEnumerator<TExportItem>>(fItems);
    }
    [[nodiscard]] std::int64_t GetItemCount(const TViewModelItem&, const TRecursionLevel&, bool& pFromObject) const override {
      pFromObject = false;
      return static_cast<std::int64_t>(fItems.size());
    }
    [[nodiscard]] std::shared_ptr<IViewModelProvider<IHierarchicalObject>> Clone() const override {
      return New<TViewModel>(fItems);
    }

   private:
    const std::vector<TExportItem> fItems;
  };

  const std::vector<TExportItem> fItems;
  const IViewTypeColumnsPtr fColumns;
  const std::shared_ptr<TViewModel> fViewModel = New<TViewModel>(fItems);
};

}  // namespace qel::testing
