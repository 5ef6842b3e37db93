#pragma once
// What a filter pattern is tested against, with the column that names each
// target and its caption.

#include <string>
#include <string_view>

#include "columns/ShellColumnId.h"
#include "core/EnumTexts.h"

namespace qel {

// The order is persisted (saved filters): append only.
QEL_ENUM(TPatternTarget, ptaFileName, ptaFullPath, ptaOwner, ptaParentFolderName, ptaAnyParentFolderName,
         ptaFolderName, ptaObjectName, ptaFileContent, ptaFileContentCaseInsensitive, ptaFileType);

inline constexpr std::size_t kPatternTargetCount = static_cast<std::size_t>(TPatternTarget::ptaFileType) + 1;

class TPatternTargetHelper {
 public:
  TPatternTargetHelper() = delete;

  // The target's column: ptaFullPath and ptaOwner are the view types
  // vt_DisplayPath and vt_Owner, the others columns of PatternTargetFmtid.
  // An ordinal outside the enumeration raises EUnknownEnumException.
  [[nodiscard]] static TShellColumnId ToMetaData(TPatternTarget target);
  // The translated caption ("File Name"); raises as ToMetaData.
  [[nodiscard]] static std::string GetCaption(TPatternTarget target);
  // The first target whose caption is the text, case and all.
  [[nodiscard]] static bool TryParse(std::string_view text, TPatternTarget& target);
};

}  // namespace qel
