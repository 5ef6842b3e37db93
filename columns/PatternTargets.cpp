/*
 * Keeps one constant entry per pattern target, with its column and its untranslated caption, and
 * answers from it in both directions. The ordinal of a target is the index of its entry, so the
 * entries must stand in the order of the enumeration. A new target needs its entry here and a
 * larger kPatternTargetCount.
 */
#include "columns/PatternTargets.h"

#include <array>
#include <cstdint>

#include "columns/InternalColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"

namespace qel {
namespace {

struct TPatternTargetEntry {
  TShellColumnId Column;
  std::string_view Caption;
};

constexpr TShellColumnId PatternTargetColumn(std::uint32_t pid) { return {PatternTargetFmtid, pid}; }

// In ordinal order.
constexpr std::array<TPatternTargetEntry, kPatternTargetCount> kPatternTargetEntries = {{
    {PatternTargetColumn(54), "File Name"},
    {TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), "Path"},
    {TViewTypeHelper::ToMetaData(TViewType::vt_Owner), "Owner"},
    {PatternTargetColumn(57), "Parent Folder Name"},
    {PatternTargetColumn(58), "Any Parent Folder Name"},
    {PatternTargetColumn(55), "Folder Name"},
    {PatternTargetColumn(61), "File or Folder Name"},
    {PatternTargetColumn(59), "File Content"},
    {PatternTargetColumn(60), "File Content (Case Insensitive)"},
    {PatternTargetColumn(56), "File Group"},
}};

}  // namespace

TShellColumnId TPatternTargetHelper::ToMetaData(TPatternTarget target) {
  const auto ordinal = static_cast<std::size_t>(target);
  // A negative value becomes a very large std::size_t in the cast, so this one comparison covers
  // both ends of the range.
  if (ordinal >= kPatternTargetCount)
    throw EUnknownEnumException("TPatternTarget " + std::to_string(static_cast<int>(target)) +
                                " cannot be converted to TMetaData");
  return kPatternTargetEntries[ordinal].Column;
}

std::string TPatternTargetHelper::GetCaption(TPatternTarget target) {
  const auto ordinal = static_cast<std::size_t>(target);
  if (ordinal >= kPatternTargetCount) throw EUnknownEnumException::CreateFor(target);
  return Translate(kPatternTargetEntries[ordinal].Caption);
}

bool TPatternTargetHelper::TryParse(std::string_view text, TPatternTarget& target) {
  for (std::size_t ordinal = 0; ordinal < kPatternTargetCount; ++ordinal) {
    const auto candidate = static_cast<TPatternTarget>(ordinal);
    // Compares the translated caption, so the accepted text depends on the current language. The
    // target is written only on a match; after false it still holds the caller's value.
    if (GetCaption(candidate) == text) {
      target = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace qel
