#pragma once
// A pattern whose text names a file-type group instead of holding masks:
// "Images" on the "File Group" target matches every file that the masks of
// the group "Images" match.
//
// The group is looked up by name (ignoring the case of A to Z) among the
// current groups of the registered IFileTypeGroupsProvider whenever text,
// target or type change, and by IsValid; its masks then become the text the
// wildcard matching uses. Renaming or editing a group therefore reaches an
// existing pattern at its next update, not before. A name that no group
// has leaves the pattern a plain wildcard pattern of its own text, not valid.
//
// Threads: as every wildcard pattern, matched by many threads at once
// without allocating; updated and validated by the thread that edits it.

#include <string>

#include "core/xml/Component.h"
#include "filters/WildcardPattern.h"

namespace qel {

class TFileGroupPattern : public TWildcardPattern, public virtual IValidate {
  QEL_PERSISTENT_CLASS(TFileGroupPattern, TWildcardPattern)

 public:
  static void DeclareProperties(TPropertyTable<TFileGroupPattern>&) {}

  // No text yet, the "File Group" target, include.
  TFileGroupPattern();
  TFileGroupPattern(const std::string& pGroupName, const TShellColumnId& pPatternTarget, TPatternType pPatternType);

  // --- IValidate ---
  // Updates the pattern from the current groups as a change of its text
  // would; false when no group has the pattern's text.
  [[nodiscard]] bool IsValid() override;
  // "No file group found matching "<text>"" after a failed lookup, else empty.
  [[nodiscard]] std::string ErrorMessage() override { return fLastValidationErrorMessage; }

 protected:
  void UpdateMembers() override;

 private:
  bool LookUpGroup();

  std::string fLastValidationErrorMessage;
};

}  // namespace qel
