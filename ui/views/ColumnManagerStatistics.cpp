/*
 * Collects the raw material for statistics columns from scan roots and merges the resulting
 * entries. Extension and user keys are read from a root's element, file ages from the root itself,
 * and a root lacking either is skipped without an error. The key and age collectors keep
 * duplicates; AddUnlistedEntry removes them once entries exist.
 */
#include "ui/views/ColumnManagerStatistics.h"

#include <algorithm>

#include "model/RootStatistics.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

std::shared_ptr<IRootStatistics> StatisticsOf(const std::shared_ptr<IHierarchicalRoot>& root) {
  // Null passes through each step: a null root, a root without an element and an element without
  // statistics all give null.
  const auto element = root ? root->GetRootElement() : nullptr;
  return element ? Supports<IRootStatistics>(element) : nullptr;
}

std::shared_ptr<IRootKeyStatistics> KeyStatisticsOf(const IRootStatistics& statistics, TRootStatisticsKind kind) {
  // Each kind other than Extensions is answered with user statistics, so callers must deal with
  // FileAges first, as AnyRootKeepsStatistics does.
  return kind == TRootStatisticsKind::Extensions ? statistics.GetExtensionStatistics() : statistics.GetUserStatistics();
}

bool SameEntry(const TCanonicalColumnInfo& left, const TCanonicalColumnInfo& right) {
  constexpr auto kUnnumbered = static_cast<std::uint32_t>(kNoCustomColumnIndex);
  // With {user format, -1} for both "alice" and "dave", comparing ids would drop dave, so the
  // caption decides. Two numbered entries are compared by id alone, whatever their captions.
  if (left.ColumnID.GetPid() == kUnnumbered || right.ColumnID.GetPid() == kUnnumbered)
    return left.ColumnID.Fmtid() == right.ColumnID.Fmtid() && left.Caption == right.Caption;
  return left.ColumnID == right.ColumnID;
}

}  // namespace

bool AnyRootKeepsStatistics(const std::vector<std::shared_ptr<IHierarchicalRoot>>& roots, TRootStatisticsKind kind) {
  return std::ranges::any_of(roots, [kind](const std::shared_ptr<IHierarchicalRoot>& root) {
    const auto statistics = StatisticsOf(root);
    if (!statistics) return false;
    if (kind == TRootStatisticsKind::FileAges) return statistics->GetFileAgeStatistics() != nullptr;
    return KeyStatisticsOf(*statistics, kind) != nullptr;
  });
}

std::vector<std::string> RootStatisticsKeys(const std::vector<std::shared_ptr<IHierarchicalRoot>>& roots,
                                            TRootStatisticsKind kind) {
  std::vector<std::string> result;
  for (const auto& root : roots) {
    const auto statistics = StatisticsOf(root);
    const auto keys = statistics ? KeyStatisticsOf(*statistics, kind) : nullptr;
    if (!keys) continue;
    for (auto& key : keys->GetKeys()) result.push_back(std::move(key));
  }
  return result;
}

std::vector<std::shared_ptr<IFileAges>> RootFileAges(const std::vector<std::shared_ptr<IHierarchicalRoot>>& roots) {
  std::vector<std::shared_ptr<IFileAges>> result;
  for (const auto& root : roots) {
    const auto source = Supports<IRootFileAges>(root);
    if (auto fileAges = source ? source->GetFileAges() : nullptr) result.push_back(std::move(fileAges));
  }
  return result;
}

std::string ExtensionStem(std::string_view text) {
  const auto first = text.find_first_not_of("*.");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of("*.");
  // Only the ends are trimmed: "*.tar.gz" has first 2 and last 7, so six characters remain,
  // "tar.gz". Text made up of stars and dots alone gives an empty stem.
  return std::string(text.substr(first, last - first + 1));
}

std::string FileGroupOfExtension(std::string_view extension) {
  const auto groups = TQELDiskSpaceGlobalOptions::Instance().GetFileTypes();
  // Leaves before GetItem is asked for an index that an empty group list cannot supply.
  if (!groups || groups->Count() == 0) return {};
  // The groups' masks match file names ("*.pdf"): ask for a name that is the
  // bare extension.
  const auto group = groups->GetItem(groups->IndexOfMatchingGroup("." + ExtensionStem(extension)));
  return group ? group->GetCaption() : std::string();
}

void AddUnlistedEntry(TColumnInfoArray& entries, TCanonicalColumnInfo entry) {
  // The first entry wins, so the order in which callers add their sources decides which caption
  // stays.
  if (std::ranges::none_of(entries, [&entry](const TCanonicalColumnInfo& listed) { return SameEntry(listed, entry); }))
    entries.push_back(std::move(entry));
}

}  // namespace qel
