#pragma once
// The running totals of one result list: how many objects it shows and their
// total size, and the same for the checked and the selected ones, with the
// one-line summary text that the view title, the status bar and the exports
// show ("1,234 files found (5 MB)").
//
// Result notifications (worker threads) and check or selection changes (the
// main thread) update one summary at once: every change is one atomic
// addition and every read one atomic load, so no caller ever waits. A count
// and its size are separate values; a text taken during a burst may pair
// them from slightly different moments.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "core/Interfaces.h"
#include "core/Object.h"
#include "core/xml/Guid.h"
#include "model/ExportRecords.h"

namespace qel {

class ISearchResultSummary : public virtual IInterface {
 public:
  // ms_All, ms_Checked and ms_Selected; any other state raises
  // sys::ENotImplemented.
  [[nodiscard]] virtual std::int64_t SizeOfItems(TMarkState pMarkState) const = 0;
  [[nodiscard]] virtual std::int32_t NumberOfItems(TMarkState pMarkState) const = 0;
  // Adds to the count or size of ms_All, ms_Checked or ms_Selected (a
  // negative amount takes away); other states are ignored.
  virtual void IncreaseNumberOfItems(TMarkState pMarkState, std::int32_t pAmount) = 0;
  virtual void IncreaseSizeOfItems(TMarkState pMarkState, std::int64_t pAmount) = 0;
  // "<Title>: 1,234 files checked (5 MB)": the title part only with a title,
  // the size only with IncludeSize; the text by mark state and context
  // (files, folders, objects). Raises as SizeOfItems for another state.
  [[nodiscard]] virtual std::string GetSummaryText(const TSummaryFormatOptions& pOptions) const = 0;
  // The presenter identifier of the list the summary belongs to.
  [[nodiscard]] virtual TGUID GetSearchID() const = 0;
};

class TSearchResultSummary final : public TInterfacedObject, public virtual ISearchResultSummary {
 public:
  explicit TSearchResultSummary(const TGUID& pPresenterID) : fSearchID(pPresenterID) {}

  [[nodiscard]] std::int64_t SizeOfItems(TMarkState pMarkState) const override;
  [[nodiscard]] std::int32_t NumberOfItems(TMarkState pMarkState) const override;
  void IncreaseNumberOfItems(TMarkState pMarkState, std::int32_t pAmount) override;
  void IncreaseSizeOfItems(TMarkState pMarkState, std::int64_t pAmount) override;
  [[nodiscard]] std::string GetSummaryText(const TSummaryFormatOptions& pOptions) const override;
  [[nodiscard]] TGUID GetSearchID() const override { return fSearchID; }

 private:
  // Counters of ms_All, ms_Checked and ms_Selected, in this order (the order
  // of the mark states).
  static constexpr std::size_t kCountedStates = 3;

  std::array<std::atomic<std::int32_t>, kCountedStates> fNumbers{};
  std::array<std::atomic<std::int64_t>, kCountedStates> fSizes{};
  const TGUID fSearchID;
};

}  // namespace qel
