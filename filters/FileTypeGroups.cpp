/*
 * Keeps named groups of file masks in an ordered list, answers which group a file name falls into,
 * and saves and loads the list as settings sections. A group keeps its caption and masks together
 * in one mask list and caches the index of its system icon after a lookup that falls back step by
 * step. The list shares its groups with callers through shared pointers, so an edit made through
 * one holder is seen by the others, while AssignGroups makes separate copies. Groups passed in are
 * checked for null on entry, and the searching, sorting and writing code relies on that.
 */
#include "filters/FileTypeGroups.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>

#include "columns/SystemImageList.h"
#include "core/Exceptions.h"
#include "core/containers/ArgumentOutOfRange.h"
#include "core/text/TextCompare.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

QEL_REGISTER_PERSISTENT_CLASS(TFileTypeGroups);

namespace {

// An extension that no file type registers: the image list answers it with
// the generic file icon.
constexpr std::string_view kFileTypeGroupUnregisteredExtension = "lxvbf_unknown_extension";

constexpr TQelImageListSize kFileTypeGroupIconSize = TQelImageListSize::si_Small;

}  // namespace

std::shared_ptr<IFileTypeGroups> CurrentFileTypeGroups() {
  std::shared_ptr<IFileTypeGroupsProvider> provider;
  // The pointer is used below without a null check, so this answer has to be tested first.
  if (!TQelGlobalContainer::TryResolve(provider)) return nullptr;
  return provider->GetFileTypeGroups();
}

// --- TFileTypeGroup ----------------------------------------------------------

TFileTypeGroup::TFileTypeGroup(const std::string& pCaption, std::string_view pPatterns,
                               const std::string& pDescription, const std::string& pExtensionForIcon)
    : fDescription(pDescription), fExtensionForIcon(pExtensionForIcon), fPatterns(New<TPatterns>(pCaption, false)) {
  // The initialisers have already made the mask list with the caption as its name. The group keeps
  // no caption of its own: GetCaption and SetCaption go through this list.
  fPatterns->AssignFromString(pPatterns);
}

// Looks for an entry that is exactly "*": "*.txt;*" counts as all files, "*.*" does not.
bool TFileTypeGroup::IsAllFiles() const { return fPatterns->IndexOf("*") != std::string::npos; }

int TFileTypeGroup::GetSystemIconIndex() const {
  const int cached = fSystemIconIndex.load(std::memory_order_relaxed);
  // A negative answer is stored too but reads like "not looked up", so the next call asks again.
  // Relaxed order is enough because the number guards no other data; two threads may both look up,
  // and the later store stays.
  if (cached >= 0) return cached;
  const int index = LookUpSystemIconIndex();
  fSystemIconIndex.store(index, std::memory_order_relaxed);
  return index;
}

int TFileTypeGroup::LookUpSystemIconIndex() const {
  // By extension only: the masks and the icon extension name no real file.
  if (!fExtensionForIcon.empty())
    return TQelSystemImageList::GetIndexFromPathByExt(fExtensionForIcon, kFileTypeGroupIconSize);
  // Reached without an icon extension only; an extension that is set decides alone, even with a
  // negative answer.
  for (const std::string& mask : fPatterns->Strings()) {
    const int index = TQelSystemImageList::GetIndexFromPathByExt(mask, kFileTypeGroupIconSize);
    // An index of 0 is passed over like a negative one: with 0 for "*.aaa" and 5 for "*.jpg" the
    // result is 5.
    if (index > 0) return index;
  }
  return TQelSystemImageList::GetIndexFromExtension(kFileTypeGroupUnregisteredExtension, kFileTypeGroupIconSize);
}

// --- TFileTypeGroupComparer --------------------------------------------------

int TFileTypeGroupComparer::Compare(const IFileTypeGroup& pLeft, const IFileTypeGroup& pRight) const {
  return CompareTextFolded(pLeft.GetCaption(), pRight.GetCaption());
}

// --- TFileTypeGroups ---------------------------------------------------------

TFileTypeGroups::TFileTypeGroups(std::shared_ptr<IFileTypeGroupComparer> pComparer)
    : fComparer(pComparer ? std::move(pComparer) : New<TFileTypeGroupComparer>()) {}

std::shared_ptr<IFileTypeGroup> TFileTypeGroups::AddGroup(const std::string& pCaption, std::string_view pPatterns,
                                                          const std::string& pDescription,
                                                          const std::string& pExtensionForIcon) {
  auto group = New<TFileTypeGroup>(pCaption, pPatterns, pDescription, pExtensionForIcon);
  fGroups.push_back(group);
  // The caller gets the very group that is in the list, so later changes to it show there.
  return group;
}

std::size_t TFileTypeGroups::CheckedPosition(int index) const {
  // Tested before the cast, which would turn a negative index into a huge position. For an empty
  // list the upper bound reported is -1.
  if (index < 0 || index >= Count()) RaiseListIndexError(index, "TFileTypeGroups", Count() - 1);
  return static_cast<std::size_t>(index);
}

// With three groups, -1 reads position 1 and -3 becomes 3, which raises. SetItem and Delete do not
// fold the sign.
std::shared_ptr<IFileTypeGroup> TFileTypeGroups::GetItem(int index) const {
  // Reading takes the absolute value of the index (INT_MIN has none and is out of range).
  return fGroups[CheckedPosition(index < 0 && index != INT_MIN ? -index : index)];
}

void TFileTypeGroups::SetItem(int index, const std::shared_ptr<IFileTypeGroup>& pGroup) {
  // Keeps null out of the list, since Sort, FindGroup and others dereference the entries
  // unchecked.
  if (!pGroup) throw EArgumentNilException("pGroup");
  fGroups[CheckedPosition(index)] = pGroup;
}

int TFileTypeGroups::Add(const std::shared_ptr<IFileTypeGroup>& pGroup) {
  if (!pGroup) throw EArgumentNilException("pGroup");
  fGroups.push_back(pGroup);
  return Count() - 1;
}

void TFileTypeGroups::Insert(int index, const std::shared_ptr<IFileTypeGroup>& pGroup) {
  if (!pGroup) throw EArgumentNilException("pGroup");
  // Has its own range test because Count() is valid here, while CheckedPosition refuses it.
  if (index < 0 || index > Count()) RaiseListIndexError(index, "TFileTypeGroups", Count());
  fGroups.insert(fGroups.begin() + index, pGroup);
}

void TFileTypeGroups::Delete(int index) {
  fGroups.erase(fGroups.begin() + static_cast<std::ptrdiff_t>(CheckedPosition(index)));
}

int TFileTypeGroups::IndexOf(const std::shared_ptr<IFileTypeGroup>& pGroup) const {
  const auto found = std::find(fGroups.begin(), fGroups.end(), pGroup);
  return found == fGroups.end() ? -1 : static_cast<int>(found - fGroups.begin());
}

void TFileTypeGroups::Sort() {
  // Groups that compare equal, such as "images" and "IMAGES", keep their relative order.
  std::stable_sort(fGroups.begin(), fGroups.end(),
                   [this](const std::shared_ptr<IFileTypeGroup>& left, const std::shared_ptr<IFileTypeGroup>& right) {
                     return fComparer->Compare(*left, *right) < 0;
                   });
}

void TFileTypeGroups::AddGroupBeforeLast(const std::shared_ptr<IFileTypeGroup>& pGroup) {
  // With 18 groups the new one goes to 17 and the old last moves to 18. For an empty list Count()
  // - 1 would be -1 and raise.
  Insert(fGroups.empty() ? 0 : Count() - 1, pGroup);
}

std::shared_ptr<IFileTypeGroup> TFileTypeGroups::FindGroup(std::string_view pCaption) const {
  for (const auto& group : fGroups)
    if (SameTextAscii(group->GetCaption(), pCaption)) return group;
  return nullptr;
}

int TFileTypeGroups::IndexOfMatchingGroup(std::string_view pFileName) const {
  for (std::size_t index = 0; index < fGroups.size(); ++index)
    if (fGroups[index]->GetPatterns().Matches(pFileName)) return static_cast<int>(index);
  return 0;
}

void TFileTypeGroups::AssignGroups(const IFileTypeGroups* pSource) {
  // Taken first: the source may be this list.
  const TFileTypeGroupArray sourceGroups = pSource ? pSource->ToArray() : TFileTypeGroupArray();
  // The copies are finished before the list is replaced, so an exception on the way leaves the old
  // groups in place.
  TFileTypeGroupArray copies;
  copies.reserve(sourceGroups.size());
  for (const auto& source : sourceGroups) {
    auto copy = New<TFileTypeGroup>(source->GetCaption(), std::string_view(), source->GetDescription(),
                                    source->GetExtensionForIcon());
    // Hands over the masks as a list instead of joining them to text and splitting them again.
    copy->GetPatterns().Assign(source->GetPatterns());
    copies.push_back(std::move(copy));
  }
  fGroups = std::move(copies);
}

bool TFileTypeGroups::SameGroups(const IFileTypeGroups* pOther) const {
  if (!pOther || pOther->Count() != Count()) return false;
  const TFileTypeGroupArray others = pOther->ToArray();
  return std::all_of(others.begin(), others.end(), [this](const auto& group) { return Contains(group); });
}

void TFileTypeGroups::WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) {
  const TSectionScope section(pWriter, pPrefix, TCreationOption::coIfNotExists);
  // Items are appended below, so old ones have to go first or they would be read back along with
  // the new.
  pWriter.EraseCurrentSection();
  pWriter.WriteObjectType(GetClassInfo().Name());
  for (const auto& group : fGroups) {
    const TSectionScope item(pWriter, "Item", TCreationOption::coAlways);
    pWriter.WriteString("Caption", group->GetCaption());
    pWriter.WriteString("Description", group->GetDescription());
    pWriter.WriteString("ExtensionForIcon", group->GetExtensionForIcon());
    const TSectionScope patterns(pWriter, "Patterns", TCreationOption::coIfNotExists);
    pWriter.WriteStrings(group->GetPatterns().Strings());
  }
}

bool TFileTypeGroups::ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  const TSectionScope section(pReader, pPrefix, TCreationOption::coNever);
  if (!section.Entered()) return false;
  // Comes after the section test and before the child test: a missing section keeps the groups, an
  // empty one clears them.
  fGroups.clear();
  if (!pReader.MoveToFirstChild()) return false;
  bool read = false;
  do {
    std::string caption;
    std::string description;
    std::string extensionForIcon;
    pReader.ReadString("Caption", caption);
    pReader.ReadString("Description", description);
    pReader.ReadString("ExtensionForIcon", extensionForIcon);
    std::string masks;
    {
      // The inner block leaves "Patterns" before MoveToNextSibling, which has to start from the
      // item.
      const TSectionScope patterns(pReader, "Patterns", TCreationOption::coNever);
      std::vector<std::string> strings;
      // One group with readable masks is enough for a true result.
      if (patterns.Entered() && pReader.ReadStrings(strings)) read = true;
      // Rebuilds the text the group constructor splits: "*.log" and "*.1" give "*.log;*.1;", and
      // the empty part after the last separator is dropped.
      for (const std::string& mask : strings) masks.append(mask).append(1, ';');
    }
    AddGroup(caption, masks, description, extensionForIcon);
  } while (pReader.MoveToNextSibling());
  // Undoes MoveToFirstChild, so that the section scope leaves from the level it entered.
  pReader.MoveToParentSection();
  return read;
}

}  // namespace qel
