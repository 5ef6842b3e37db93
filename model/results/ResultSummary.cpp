#include "model/results/ResultSummary.h"

#include <optional>
#include <string_view>

#include "columns/SizeFormatting.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/text/Placeholders.h"

namespace qel {
namespace {

// The counter slot of a mark state the summary keeps; none for the others.
std::optional<std::size_t> ResultSummarySlot(const TMarkState pMarkState) {
  switch (pMarkState) {
    case TMarkState::ms_All:
      return 0;
    case TMarkState::ms_Checked:
      return 1;
    case TMarkState::ms_Selected:
      return 2;
    default:
      return std::nullopt;
  }
}

// The text of a count by mark state and context; empty for a context that
// names neither files, folders nor objects.
std::string_view ResultSummaryText(const TMarkState pMarkState, const TFilesFolders pContext) {
  using enum TFilesFolders;
  switch (pMarkState) {
    case TMarkState::ms_Checked:
      return pContext == ffFilesOnly     ? "{0} files checked"
             : pContext == ffFoldersOnly ? "{0} folders checked"
             : pContext == ffFilesAndFolders ? "{0} objects checked"
                                             : "";
    case TMarkState::ms_Selected:
      return pContext == ffFilesOnly     ? "{0} files selected"
             : pContext == ffFoldersOnly ? "{0} folders selected"
             : pContext == ffFilesAndFolders ? "{0} objects selected"
                                             : "";
    default:
      return pContext == ffFilesOnly     ? "{0} files found"
             : pContext == ffFoldersOnly ? "{0} folders found"
             : pContext == ffFilesAndFolders ? "{0} objects found"
                                             : "";
  }
}

}  // namespace

std::int64_t TSearchResultSummary::SizeOfItems(const TMarkState pMarkState) const {
  const auto slot = ResultSummarySlot(pMarkState);
  if (!slot) throw sys::ENotImplemented("TSearchResultSummary.SizeOfItems not implemented for this mark state.");
  return fSizes[*slot].load(std::memory_order_relaxed);
}

std::int32_t TSearchResultSummary::NumberOfItems(const TMarkState pMarkState) const {
  const auto slot = ResultSummarySlot(pMarkState);
  if (!slot) throw sys::ENotImplemented("TSearchResultSummary.NumberOfItems not implemented for this mark state.");
  return fNumbers[*slot].load(std::memory_order_relaxed);
}

void TSearchResultSummary::IncreaseNumberOfItems(const TMarkState pMarkState, const std::int32_t pAmount) {
  if (const auto slot = ResultSummarySlot(pMarkState)) fNumbers[*slot].fetch_add(pAmount, std::memory_order_relaxed);
}

void TSearchResultSummary::IncreaseSizeOfItems(const TMarkState pMarkState, const std::int64_t pAmount) {
  if (const auto slot = ResultSummarySlot(pMarkState)) fSizes[*slot].fetch_add(pAmount, std::memory_order_relaxed);
}

std::string TSearchResultSummary::GetSummaryText(const TSummaryFormatOptions& pOptions) const {
  const std::int64_t size = SizeOfItems(pOptions.MarkState);
  const std::int32_t count = NumberOfItems(pOptions.MarkState);
  std::string result;
  if (!pOptions.Title.empty()) result = pOptions.Title + ": ";
  const std::string_view text = ResultSummaryText(pOptions.MarkState, pOptions.Context);
  if (!text.empty()) result += FormatPlaceholders(Translate(text), FormatNumber(count, {}));
  if (pOptions.IncludeSize) result += FormatPlaceholders(" ({0})", Format(pOptions.SizeFormat, size));
  return result;
}

}  // namespace qel
