#pragma once
// What the column catalogue reads for its statistics columns: the keys and
// file ages that scan roots keep, the file-type group of an extension, and
// the merging of entries into one list.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "columns/ColumnManagerInterfaces.h"
#include "model/FileAges.h"
#include "model/ResultObjects.h"

namespace qel {

// The property id of a statistics column whose name has no number in the
// options' custom-column name mapper yet (all bits set).
inline constexpr std::int32_t kNoCustomColumnIndex = -1;

enum class TRootStatisticsKind { Extensions, Users, FileAges };

// Whether a root's element keeps statistics of the kind.
[[nodiscard]] bool AnyRootKeepsStatistics(const std::vector<std::shared_ptr<IHierarchicalRoot>>& roots,
                                          TRootStatisticsKind kind);
// The extensions or user names the roots' statistics list, root by root.
[[nodiscard]] std::vector<std::string> RootStatisticsKeys(const std::vector<std::shared_ptr<IHierarchicalRoot>>& roots,
                                                          TRootStatisticsKind kind);
// The file ages the roots count, root by root.
[[nodiscard]] std::vector<std::shared_ptr<IFileAges>> RootFileAges(
    const std::vector<std::shared_ptr<IHierarchicalRoot>>& roots);

// An extension without the "*" and "." around it ("*.pdf" gives "pdf").
[[nodiscard]] std::string ExtensionStem(std::string_view text);
// The caption of the options' file-type group whose masks match a file of
// that extension; the first group when none does, empty without groups.
[[nodiscard]] std::string FileGroupOfExtension(std::string_view extension);

// Appends the entry unless the list holds it. Entries whose name has no
// number share the property id -1, so they are the same only when their
// type and caption are.
void AddUnlistedEntry(TColumnInfoArray& entries, TCanonicalColumnInfo entry);

}  // namespace qel
