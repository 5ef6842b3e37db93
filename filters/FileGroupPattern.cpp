#include "filters/FileGroupPattern.h"

#include <memory>

#include "core/Translate.h"
#include "core/text/Format.h"
#include "filters/FileTypeGroups.h"

namespace qel {

QEL_REGISTER_PERSISTENT_CLASS(TFileGroupPattern);

TFileGroupPattern::TFileGroupPattern() { SetTarget(TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileType)); }

TFileGroupPattern::TFileGroupPattern(const std::string& pGroupName, const TShellColumnId& pPatternTarget,
                                     TPatternType pPatternType) {
  // Here, not in the base's constructor, so that this class's update runs.
  Initialize(pGroupName, pPatternTarget, pPatternType);
}

void TFileGroupPattern::UpdateMembers() {
  TWildcardPattern::UpdateMembers();
  // A pattern without text (still being made or read) names no group yet.
  if (!GetPattern().empty()) LookUpGroup();
}

bool TFileGroupPattern::IsValid() {
  // The wildcard update first, so that a group gone since the last update
  // leaves the pattern with its own text, not with the masks it had.
  TWildcardPattern::UpdateMembers();
  return LookUpGroup();
}

bool TFileGroupPattern::LookUpGroup() {
  const std::shared_ptr<IFileTypeGroups> groups = CurrentFileTypeGroups();
  const std::shared_ptr<IFileTypeGroup> group = groups ? groups->FindGroup(GetPattern()) : nullptr;
  if (!group) {
    fLastValidationErrorMessage = Format(Translate("No file group found matching \"%s\""), {GetPattern()});
    return false;
  }
  std::string masks;
  for (const std::string& mask : group->GetPatterns().Strings()) {
    if (!masks.empty()) masks += ';';
    masks += mask;
  }
  UseConvertedMasks(std::move(masks));
  fLastValidationErrorMessage.clear();
  return true;
}

}  // namespace qel
