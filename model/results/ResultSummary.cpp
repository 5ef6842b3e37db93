/*
 * Keeps a count and a size total for each of three mark states and turns one pair into a line of
 * text. A mark state is first mapped to an array slot, and that same slot serves both arrays. For
 * a state without a slot the reading methods throw while the adding methods do nothing. The text
 * builder reads through the same two getters, so it throws for the same states.
 */
#include "model/results/ResultSummary.h"

#include <limits>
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

// The text of a count by mark state and context, in the singular for one;
// empty for a context that names neither files, folders nor objects.
std::string_view ResultSummaryText(const TMarkState pMarkState, const TFilesFolders pContext, const bool pOne) {
  using enum TFilesFolders;
  // The caller leaves out the count altogether when this is empty. With the check here, folders
  // and objects can be told apart below by one test each.
  if (pContext != ffFilesOnly && pContext != ffFoldersOnly && pContext != ffFilesAndFolders) return "";
  const bool files = pContext == ffFilesOnly;
  const bool folders = pContext == ffFoldersOnly;
  switch (pMarkState) {
    case TMarkState::ms_Checked:
      if (pOne) return files ? "{0} file checked" : folders ? "{0} folder checked" : "{0} object checked";
      return files ? "{0} files checked" : folders ? "{0} folders checked" : "{0} objects checked";
    case TMarkState::ms_Selected:
      if (pOne) return files ? "{0} file selected" : folders ? "{0} folder selected" : "{0} object selected";
      return files ? "{0} files selected" : folders ? "{0} folders selected" : "{0} objects selected";
    // Serves ms_All. GetSummaryText has already thrown for states without a slot before it asks
    // for a text.
    default:
      if (pOne) return files ? "{0} file found" : folders ? "{0} folder found" : "{0} object found";
      return files ? "{0} files found" : folders ? "{0} folders found" : "{0} objects found";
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
  // Relaxed order is enough because no counter is used to publish other data; the addition itself
  // is still indivisible.
  if (const auto slot = ResultSummarySlot(pMarkState)) fNumbers[*slot].fetch_add(pAmount, std::memory_order_relaxed);
}

void TSearchResultSummary::IncreaseSizeOfItems(const TMarkState pMarkState, const std::int64_t pAmount) {
  const auto slot = ResultSummarySlot(pMarkState);
  if (!slot) return;
  // Sparse files can claim sizes near the type's limit: the total stops at
  // the limit rather than wrapping round to a small or negative size.
  auto& total = fSizes[*slot];
  std::int64_t current = total.load(std::memory_order_relaxed);
  std::int64_t next = 0;
  // A plain fetch_add could not stop at a limit, hence the loop. When another thread changed the
  // total first, the failed exchange loads the new value into current and the sum is worked out
  // again. With current at max - 1 and an amount of 2 the addition overflows, and the positive
  // amount selects max.
  do {
    if (__builtin_add_overflow(current, pAmount, &next))
      next = pAmount > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  } while (!total.compare_exchange_weak(current, next, std::memory_order_relaxed));
}

std::string TSearchResultSummary::GetSummaryText(const TSummaryFormatOptions& pOptions) const {
  // Read even when the size is not shown, so an unsupported state raises the error of SizeOfItems,
  // not that of NumberOfItems.
  const std::int64_t size = SizeOfItems(pOptions.MarkState);
  const std::int32_t count = NumberOfItems(pOptions.MarkState);
  std::string result;
  if (!pOptions.Title.empty()) result = pOptions.Title + ": ";
  const std::string_view text = ResultSummaryText(pOptions.MarkState, pOptions.Context, count == 1);
  // The text is translated with its {0} still in place, since the number would otherwise become
  // part of the text to look up. Only a count of exactly 1 takes the singular; 0 takes the plural.
  if (!text.empty()) result += FormatPlaceholders(Translate(text), FormatNumber(count, {}));
  if (pOptions.IncludeSize) result += FormatPlaceholders(" ({0})", Format(pOptions.SizeFormat, size));
  return result;
}

}  // namespace qel
