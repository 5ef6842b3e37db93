/*
 * Keeps the user's saved searches in order, finds them by title or by criteria, and loads them
 * from the options. AddAndSave, RemoveByTitle and SetAll each request a save after their change;
 * ReadProperties does not, as it only takes in what is stored.
 */
#include "product/FileMatchOptionsList.h"

#include <algorithm>

#include "core/Core.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/text/TextCompare.h"
#include "core/xml/OptionsWalker.h"
#include "product/FileMatchOptions.h"
#include "product/ProductOptionsSlots.h"

namespace tolvane {

// Titles are not checked for duplicates; of two equal ones the lookups find the first.
void TXQTFileMatchOptionsList::AddAndSave(const TFileMatchOptionsPtr& pOptions) {
  Items().push_back(pOptions);
  RequestOptionsSave();
}

void TXQTFileMatchOptionsList::RemoveByTitle(const std::string& pTitle) {
  const auto found = FindByTitle(pTitle);
  // An unknown title changes nothing, so no save is requested.
  if (found == Items().end()) return;
  Items().erase(found);
  RequestOptionsSave();
}

void TXQTFileMatchOptionsList::SetAll(const std::vector<TFileMatchOptionsPtr>& pItems) {
  Items() = pItems;
  RequestOptionsSave();
}

bool TXQTFileMatchOptionsList::TryGetByTitle(const std::string& pTitle, TFileMatchOptionsPtr& pOptions) const {
  const auto found = FindByTitle(pTitle);
  // On a miss the caller's pointer is set to null, whatever it held before.
  pOptions = found == Items().end() ? nullptr : *found;
  return pOptions != nullptr;
}

bool TXQTFileMatchOptionsList::Contains(const IXQTFileMatchOptions& pOptionSet) const {
  std::string title;
  return FindTitle(pOptionSet, title);
}

bool TXQTFileMatchOptionsList::FindTitle(const IXQTFileMatchOptions& pOptions, std::string& pTitle) const {
  const auto found = std::find_if(Items().begin(), Items().end(),
                                  [&](const TFileMatchOptionsPtr& item) { return item && item->EqualsTo(pOptions); });
  // A search may itself have an empty title, so the return value tells whether one was found, not
  // the text.
  pTitle = found == Items().end() ? std::string() : (*found)->GetTitle();
  return found != Items().end();
}

std::shared_ptr<qel::IEnumerator<TFileMatchOptionsPtr>> TXQTFileMatchOptionsList::GetEnumerator() {
  return qel::New<qel::TDeletionSafeEnumerator<TFileMatchOptionsPtr>>(Items());
}

bool TXQTFileMatchOptionsList::ReadProperties(qel::IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  const qel::TSectionScope section(pReader, pPrefix, qel::TCreationOption::coNever);
  if (!section.Entered()) return false;
  // A missing section leaves the list as it was, while a section without children empties it.
  Items().clear();
  if (!pReader.MoveToFirstChild()) return false;
  const qel::detail::TBackToParent items(pReader);
  bool read = false;
  do {
    const TFileMatchOptionsPtr item = CreateItem();
    Items().push_back(item);
    // The read stands before the "||" so that it runs for each item; the other way round, the
    // first success would skip the rest. An item that fails to read stays in the list.
    read = qel::ReadObjectFromReader(item, pReader, {}) || read;
  } while (pReader.MoveToNextSibling());
  return read;
}

// The list holds interface pointers, so the concrete class of loaded items is decided here.
TFileMatchOptionsPtr TXQTFileMatchOptionsList::CreateItem() { return qel::New<TXQTFileMatchOptions>(); }

std::vector<TFileMatchOptionsPtr>::const_iterator TXQTFileMatchOptionsList::FindByTitle(
    const std::string& pTitle) const {
  return std::find_if(Items().begin(), Items().end(), [&](const TFileMatchOptionsPtr& item) {
    return item && qel::SameTextAscii(item->GetTitle(), pTitle);
  });
}

}  // namespace tolvane
