/*
 * Keeps a sorted, repeat-free list of masks and tells whether a name or path matches it. Changes
 * to the entries go through Changed(), which refreshes two cached flags, drops the compiled masks
 * and calls the change handler; a TChangeBatch holds that back so a bulk change does it once.
 * TPatterns answers from the flags where it can, and otherwise from masks compiled on first use
 * and kept until the next change. Insertion and lookup must share one comparison, since both are
 * binary searches.
 */
#include "filters/Patterns.h"

#include <algorithm>
#include <stdexcept>

#include "core/paths/ShellPaths.h"
#include "core/text/PatternMatching.h"
#include "core/text/TextCompare.h"

namespace qel {

QEL_REGISTER_PERSISTENT_CLASS(TPatterns);

// --- TCustomPatterns ---------------------------------------------------------

void TCustomPatterns::DeclareProperties(TPropertyTable<TCustomPatterns>& table) {
  table.Add("EmptyPatternsMatchAll", &TCustomPatterns::EmptyPatternsMatchAll,
            &TCustomPatterns::SetEmptyPatternsMatchAll);
  table.Add("Name", &TCustomPatterns::fName);
  table.AddReadOnly("MatchesNothing", &TCustomPatterns::MatchesNothing);
  table.AddReadOnly("SpaceText", &TCustomPatterns::SpaceText);
  table.AddReadOnly("DelimitedTextNoUnchecked", &TCustomPatterns::DelimitedTextNoUnchecked);
}

// The setter fills both flags for the still empty list. Changed() cannot be used here: it calls
// ClearConvertedPatterns, which is pure virtual and has no override while the base is being
// constructed.
TCustomPatterns::TCustomPatterns(std::string aName, bool pEmptyPatternsMatchAll) : fName(std::move(aName)) {
  SetEmptyPatternsMatchAll(pEmptyPatternsMatchAll);
  fMatchesAll = pEmptyPatternsMatchAll;
}

TCustomPatterns::TChangeBatch::~TChangeBatch() {
  // Batches nest: ReadProperties holds one while ReplaceItems opens another, so the notification
  // waits for the outermost. The count must reach 0 first, or Changed() would only record the
  // change again.
  if (--fOwner.fUpdateCount == 0 && fOwner.fChangedInBatch) {
    fOwner.fChangedInBatch = false;
    fOwner.Changed();
  }
}

std::size_t TCustomPatterns::IndexOf(std::string_view text) const {
  const auto place = std::lower_bound(fItems.begin(), fItems.end(), text, [](const std::string& item, std::string_view value) {
    return CompareTextLocale(item, value) < 0;
  });
  if (place == fItems.end() || CompareTextLocale(*place, text) != 0) return std::string::npos;
  return static_cast<std::size_t>(place - fItems.begin());
}

std::size_t TCustomPatterns::Add(std::string_view text) {
  if (text.empty()) return fItems.size();
  const auto place = std::lower_bound(fItems.begin(), fItems.end(), text, [](const std::string& item, std::string_view value) {
    return CompareTextLocale(item, value) < 0;
  });
  // Taken before the insertion, which invalidates the iterator. With just "A.txt" and "b.txt" in
  // the list, "B.TXT" finds "b.txt", returns 1 and inserts nothing.
  const auto index = static_cast<std::size_t>(place - fItems.begin());
  if (place != fItems.end() && CompareTextLocale(*place, text) == 0) return index;
  fItems.emplace(place, text);
  Changed();
  return index;
}

void TCustomPatterns::AddStrings(std::span<const std::string> strings) {
  const TChangeBatch batch(*this);
  for (const std::string& text : strings) Add(text);
}

void TCustomPatterns::Delete(std::size_t index) {
  if (index >= fItems.size()) throw std::out_of_range("TCustomPatterns::Delete: index out of range");
  fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(index));
  Changed();
}

void TCustomPatterns::Clear() {
  if (fItems.empty()) return;
  fItems.clear();
  Changed();
}

// Entries go back in through Add, so unsorted or repeated input ends up sorted and unique, the
// first spelling winning. Taking the list by value lets callers pass texts that belong to this
// list.
void TCustomPatterns::ReplaceItems(std::vector<std::string> items) {
  const TChangeBatch batch(*this);
  fItems.clear();
  for (const std::string& text : items) Add(text);
  Changed();
}

void TCustomPatterns::Assign(const TCustomPatterns& source) {
  if (&source == this || Equals(&source)) return;
  // Name and rule are set before the entries, because the notification that ends ReplaceItems
  // computes the flags from the new rule.
  fName = source.fName;
  fEmptyPatternsMatchAll = source.fEmptyPatternsMatchAll;
  ReplaceItems(source.fItems);
}

void TCustomPatterns::Assign(std::span<const std::string> strings) {
  ReplaceItems(std::vector<std::string>(strings.begin(), strings.end()));
}

void TCustomPatterns::AssignWithoutUnchecked(const TCustomPatterns& source) {
  // Collected before anything is changed, so source may be this list itself.
  std::vector<std::string> checked;
  for (const std::string& item : source.fItems)
    if (!PatternIsUnchecked(item)) checked.push_back(item);
  fName = source.fName;
  fEmptyPatternsMatchAll = source.fEmptyPatternsMatchAll;
  ReplaceItems(std::move(checked));
}

void TCustomPatterns::AssignFromString(std::string_view text) { ReplaceItems(SplitMaskText(text)); }

bool TCustomPatterns::Equals(const TCustomPatterns* pPatterns) const {
  if (!pPatterns) return false;
  if (pPatterns->Count() != Count() || pPatterns->fEmptyPatternsMatchAll != fEmptyPatternsMatchAll) return false;
  // Looking one way is enough: neither list holds repeats and the counts agree, so nothing can be
  // left over in the other.
  return std::all_of(fItems.begin(), fItems.end(),
                     [pPatterns](const std::string& item) { return pPatterns->IndexOf(item) != std::string::npos; });
}

void TCustomPatterns::SetEmptyPatternsMatchAll(bool value) {
  fEmptyPatternsMatchAll = value;
  if (fItems.empty()) {
    fMatchesAll = value;
    fMatchesNothing = !value;
  }
}

void TCustomPatterns::Changed() {
  if (fUpdateCount > 0) {
    fChangedInBatch = true;
    return;
  }
  // all_of is true for an empty list, so the rule covers that as well as a list of unchecked
  // entries. {"<||*.txt"} with the rule off sets neither flag, and the masks decide.
  const bool allUnchecked = std::all_of(fItems.begin(), fItems.end(), &TCustomPatterns::PatternIsUnchecked);
  fMatchesAll = (fItems.size() == 1 && fItems.front() == "*") || (allUnchecked && fEmptyPatternsMatchAll);
  fMatchesNothing = fItems.empty() && !fEmptyPatternsMatchAll;
  ClearConvertedPatterns();
  if (fOnChange) fOnChange();
}

bool TCustomPatterns::PatternIsUnchecked(std::string_view pPattern) {
  return StartsTextLocale(pPattern, kUncheckedPatternMark);
}

std::string TCustomPatterns::GetMatchingPattern(std::string_view pString) const {
  for (const std::string& item : fItems)
    if (MatchesFileSpec(pString, item)) return item;
  return {};
}

std::string TCustomPatterns::SpaceText() const {
  std::string text;
  for (const std::string& item : fItems) {
    if (!text.empty()) text += ' ';
    // The explicit length 3 keeps the zero character in the set, so an entry holding one is quoted
    // too.
    if (item.find_first_of(std::string_view(" \"\0", 3)) == std::string::npos) {
      text += item;
      continue;
    }
    text += '"';
    for (const char c : item) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

std::string TCustomPatterns::DelimitedTextNoUnchecked() const {
  std::string text;
  for (const std::string& item : fItems)
    if (!PatternIsUnchecked(item)) text += item + ';';
  if (!text.empty()) text.pop_back();
  return text;
}

void TCustomPatterns::WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) {
  const TSectionScope section(pWriter, pPrefix, TCreationOption::coIfNotExists);
  pWriter.WriteStrings(fItems);  // replaces every child, so it goes first
  WritePublishedProperties(*this, pWriter, {});
}

bool TCustomPatterns::ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  const TSectionScope section(pReader, pPrefix, TCreationOption::coNever);
  if (!section.Entered()) return false;
  std::vector<std::string> items;
  const TChangeBatch batch(*this);
  // The stored entries replace the current ones, also when there are none.
  bool read = pReader.ReadStrings(items);
  ReplaceItems(std::move(items));
  // The call stands left of || so that it runs even when the entries were already read.
  read = ReadPublishedProperties(*this, pReader, {}) || read;
  Changed();  // the empty-list rule may have changed under the entries
  return read;
}

// --- TPatterns -----------------------------------------------------------------

void TPatterns::DeclareProperties(TPropertyTable<TPatterns>& table) {
  table.Add("AutoWildcard", &TPatterns::AutoWildcard, &TPatterns::SetAutoWildcard);
}

TPatterns::TPatterns(std::string pName, bool pEmptyPatternsMatchAll)
    : TCustomPatterns(std::move(pName), pEmptyPatternsMatchAll) {}

TPatterns::TPatterns(const TCustomPatterns& pSource, bool pExcludeUnchecked) : TCustomPatterns({}, false) {
  if (pExcludeUnchecked)
    AssignWithoutUnchecked(pSource);
  else
    Assign(pSource);
}

TPatterns::TPatterns(std::span<const std::string> pSource) : TCustomPatterns({}, false) { Assign(pSource); }

void TPatterns::Assign(const TCustomPatterns& source) {
  const auto* patterns = dynamic_cast<const TPatterns*>(&source);
  // Must come before the base call: afterwards the lists would be equal and the setting would not
  // be copied.
  if (patterns && patterns != this && !Equals(patterns)) SetAutoWildcard(patterns->fAutoWildcard);
  TCustomPatterns::Assign(source);
}

// Neither flag depends on this setting, so only the compiled masks are dropped and the change
// handler is not called.
void TPatterns::SetAutoWildcard(bool value) {
  if (fAutoWildcard == value) return;
  fAutoWildcard = value;
  ClearConvertedPatterns();
}

bool TPatterns::Matches(std::string_view pString) const {
  // The flags must come first: unchecked entries with the rule on match everything, although their
  // masks match no ordinary name.
  if (MatchesAll()) return true;
  if (MatchesNothing()) return false;
  return Converted().Masks.Matches(pString);
}

void TPatterns::ClearConvertedPatterns() {
  const std::lock_guard lock(fConvertedBuildLock);
  // Unpublished before the owner frees the object. A reference got from Converted() must not be
  // kept across a change.
  fConverted.store(nullptr, std::memory_order_release);
  fConvertedOwner.reset();
}

const TPatterns::TConverted& TPatterns::Converted() const {
  // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
  // finished object.
  if (const TConverted* converted = fConverted.load(std::memory_order_acquire)) return *converted;
  const std::lock_guard lock(fConvertedBuildLock);
  // Checked again under the lock, because another thread may have built the masks while this one
  // waited.
  if (!fConvertedOwner) {
    std::string maskText = BuildConvertedSpec();
    TMaskList masks(maskText);
    fConvertedOwner = std::make_unique<const TConverted>(TConverted{std::move(maskText), std::move(masks)});
    fConverted.store(fConvertedOwner.get(), std::memory_order_release);
  }
  return *fConvertedOwner;
}

std::string TPatterns::BuildConvertedSpec() const {
  std::string maskText;
  for (const std::string& item : Strings()) {
    std::string mask = item;
    // Done before variables are expanded, so it looks at the entry as typed: "x*.*" becomes
    // "x*.*.*".
    if (EndsTextLocale(mask, "*.*")) mask += ".*";
    mask = ExpandPathVariables(mask);
    if (!maskText.empty()) maskText += ';';
    maskText += mask;
    // A plain name also matches as a folder anywhere in a path or as its last component.
    if (fAutoWildcard && mask.find_first_of("*?") == std::string::npos) maskText += ";*/" + mask + "/*;*/" + mask;
  }
  return maskText;
}

}  // namespace qel
