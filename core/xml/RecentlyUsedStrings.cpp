/*
 * Keeps texts with time stamps in a vector and works out age order only when asked, by comparing
 * stamps. Add looks for an existing entry first, and only for a new one calls AddItem and then
 * evicts. ReadProperties feeds AddItem directly, so a list read back may exceed its maximum until
 * the next new entry or SetMaxEntries. Derived lists change the behaviour through the virtual
 * SameEntry, used in each search, and AddItem, used for each new or restored entry.
 */
#include "core/xml/RecentlyUsedStrings.h"

#include <algorithm>

#include "core/containers/DeletionSafeEnumerator.h"
#include "core/dates/FileTime.h"
#include "core/text/TextCompare.h"
#include "core/xml/SerializableContainers.h"

namespace qel {

namespace {
constexpr std::string_view kItem = "Item";
constexpr std::string_view kPath = "Path";
constexpr std::string_view kTimeStamp = "TimeStamp";
}  // namespace

namespace recently_used_detail {
// Orders entries by time stamp, oldest first.
constexpr auto kStampedEarlier = [](const auto& a, const auto& b) { return a.TimeStamp < b.TimeStamp; };
}  // namespace recently_used_detail

TRecentlyUsedStrings::TRecentlyUsedStrings(int pMaxEntries) : fMaxEntries(pMaxEntries) {}

TRecentlyUsedStrings::TRecentlyUsedStrings(const TRecentlyUsedStrings& pSource)
    : TInterfacedObject(), fMaxEntries(pSource.fMaxEntries), fPathList(pSource.fPathList) {}

TDateTime TRecentlyUsedStrings::Now() { return TQelFileTime::Now().ToLocal(); }

bool TRecentlyUsedStrings::SameEntry(std::string_view a, std::string_view b) const {
  return SameTextFolded(a, b);
}

std::vector<TRecentlyUsedStrings::TEntry>::iterator TRecentlyUsedStrings::Find(std::string_view text) {
  return std::find_if(fPathList.begin(), fPathList.end(),
                      [&](const TEntry& entry) { return SameEntry(entry.Text, text); });
}

// Does not evict; callers that must respect the maximum call EvictOverflow afterwards.
void TRecentlyUsedStrings::AddItem(std::string_view pString, TDateTime pTimeStamp) {
  if (pString.empty()) return;
  if (const auto found = Find(pString); found != fPathList.end())
    found->TimeStamp = pTimeStamp;
  else
    fPathList.push_back({std::string(pString), pTimeStamp});
}

void TRecentlyUsedStrings::Add(std::string_view pString) {
  if (const auto found = Find(pString); found != fPathList.end()) {
    // The stored spelling stays, and AddItem is not called: a derived list that would now refuse
    // the text still renews an entry it already holds.
    found->TimeStamp = Now();
    return;
  }
  AddItem(pString, Now());
  // With a maximum of zero or less the entry just stored is removed again here.
  EvictOverflow();
}

void TRecentlyUsedStrings::Delete(std::string_view pString) {
  if (const auto found = Find(pString); found != fPathList.end()) fPathList.erase(found);
}

// Removes the oldest entry itself rather than Delete(GetOldest()): a derived
// list's Delete may look for another form of the text (paths canonicalised)
// and miss an entry read back as it was written, or hit a newer one. Stops at
// an empty list, so that a negative MaxEntries cannot loop forever either.
void TRecentlyUsedStrings::EvictOverflow() {
  while (!fPathList.empty() && Count() > fMaxEntries)
    fPathList.erase(std::min_element(fPathList.begin(), fPathList.end(), recently_used_detail::kStampedEarlier));
}

void TRecentlyUsedStrings::SetMaxEntries(int value) {
  fMaxEntries = value;
  EvictOverflow();
}

std::string TRecentlyUsedStrings::GetNewest() const {
  // The reversed comparison makes min_element return the largest stamp, and among equal ones the
  // first in the vector.
  const auto newest = std::min_element(fPathList.begin(), fPathList.end(), [](const TEntry& a, const TEntry& b) {
    return a.TimeStamp > b.TimeStamp;
  });
  return newest == fPathList.end() ? std::string() : newest->Text;
}

std::string TRecentlyUsedStrings::GetOldest() const {
  const auto oldest = std::min_element(fPathList.begin(), fPathList.end(), recently_used_detail::kStampedEarlier);
  return oldest == fPathList.end() ? std::string() : oldest->Text;
}

std::shared_ptr<IEnumerator<std::string>> TRecentlyUsedStrings::GetEnumerator() {
  std::vector<TEntry> sorted = fPathList;
  // The sort must be stable: entries with equal stamps then keep the order in which they were
  // stored.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TEntry& a, const TEntry& b) { return a.TimeStamp > b.TimeStamp; });
  std::vector<std::string> texts;
  texts.reserve(sorted.size());
  for (auto& entry : sorted) texts.push_back(std::move(entry.Text));
  return std::make_shared<TDeletionSafeEnumerator<std::string>>(std::move(texts));
}

void TRecentlyUsedStrings::Assign(const TRecentlyUsedStrings& pSource) {
  if (&pSource != this) fPathList = pSource.fPathList;
}

std::shared_ptr<IRecentlyUsedStrings> TRecentlyUsedStrings::Clone() const {
  return std::make_shared<TRecentlyUsedStrings>(*this);
}

void TRecentlyUsedStrings::WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) {
  const TSectionScope section(pWriter, pPrefix, TCreationOption::coIfNotExists);
  // Each entry below goes into a new Item section, so without erasing first, the items of an
  // earlier write would stay beside the new ones.
  pWriter.EraseCurrentSection();
  pWriter.WriteObjectType(ClassName());
  for (const auto& entry : fPathList) {
    pWriter.MoveToChildSection(kItem, TCreationOption::coAlways);
    try {
      pWriter.WriteString(kPath, entry.Text);
      pWriter.WriteFloat(kTimeStamp, entry.TimeStamp, false);
    } catch (...) {
      // Steps back out of the Item before passing the exception on, so that the store stands in
      // the prefix section again when the section scope ends.
      pWriter.MoveToParentSection();
      throw;
    }
    pWriter.MoveToParentSection();
  }
}

bool TRecentlyUsedStrings::ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  const TSectionScope section(pReader, pPrefix, TCreationOption::coNever);
  if (!section.Entered()) return false;
  // Cleared only once the section is known to exist, but before its children are looked for: a
  // missing section leaves the list alone, an empty one empties it.
  fPathList.clear();
  if (!pReader.MoveToFirstChild()) return false;
  bool read = false;
  do {
    std::string text;
    TDateTime timeStamp = 0;
    // An item lacking its path or its time stamp is skipped, and reading goes on with the next.
    if (pReader.ReadString(kPath, text) && pReader.ReadFloat(kTimeStamp, timeStamp, false)) {
      AddItem(text, timeStamp);
      // Set for each complete item, even if AddItem then declines to store it.
      read = true;
    }
  } while (pReader.MoveToNextSibling());
  pReader.MoveToParentSection();
  return read;
}

}  // namespace qel
