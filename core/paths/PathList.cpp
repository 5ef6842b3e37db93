#include "core/paths/PathList.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/Exceptions.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/PathUtils.h"
#include "core/paths/ShellPaths.h"
#include "core/text/StringUtils.h"
#include "platform/Utf8.h"

namespace qel {

// --- TWideStringBuilder ------------------------------------------------------------

void TWideStringBuilder::Append(std::string_view s) {
  const std::u16string text = Utf8ToUtf16(s);
  const std::size_t needed = (fLength + text.size() + 1) * sizeof(char16_t);
  if (needed >= fAllocated) {
    std::size_t allocated = fAllocated;
    while (needed >= allocated) allocated += kAllocBy;
    auto grown = std::make_unique<char16_t[]>(allocated / sizeof(char16_t));
    if (fString) std::memcpy(grown.get(), fString.get(), fLength * sizeof(char16_t));
    fString = std::move(grown);
    fAllocated = allocated;
  }
  std::memcpy(fString.get() + fLength, text.data(), text.size() * sizeof(char16_t));
  fString[fLength + text.size()] = u'\0';
  fLength += text.size() + (fIncludeTrailingZeroCharacter ? 1 : 0);
}

void TWideStringBuilder::Append(std::span<const std::string> strings) {
  for (const std::string& s : strings) Append(s);
  Append(std::string_view{});
}

// --- TQelPathList --------------------------------------------------------------------

TQelPathList::TQelPathList(std::span<const std::string> copyFrom) {
  for (const std::string& path : copyFrom) Add(path);
}

TQelPathList::TQelPathList(std::initializer_list<std::string_view> paths) {
  for (std::string_view path : paths) Add(path);
}

TQelPathList::TQelPathList(std::string_view initialValue) {
  for (const std::string& path : SplitQuoted(initialValue, ';', '"')) Add(path);
}

TQelPathList::TQelPathList(const TQelPathList& other)
    : fItems(other.fItems), fCheckIfExists(other.fCheckIfExists), fContainsNetworkPath(other.fContainsNetworkPath) {}

TQelPathList& TQelPathList::operator=(const TQelPathList& other) {
  if (this != &other) {
    fItems = other.fItems;
    fCheckIfExists = other.fCheckIfExists;
    fContainsNetworkPath = other.fContainsNetworkPath;
    Changed();
  }
  return *this;
}

// A moved list keeps its own handlers too: they belong to the owner, not to the entries.
TQelPathList::TQelPathList(TQelPathList&& other) noexcept
    : fItems(std::move(other.fItems)),
      fCheckIfExists(other.fCheckIfExists),
      fContainsNetworkPath(other.fContainsNetworkPath) {
  other.Changed();
}

TQelPathList& TQelPathList::operator=(TQelPathList&& other) noexcept {
  if (this != &other) {
    fItems = std::move(other.fItems);
    other.fItems.clear();
    fCheckIfExists = other.fCheckIfExists;
    fContainsNetworkPath = other.fContainsNetworkPath;
    Changed();
    other.Changed();
  }
  return *this;
}

std::string TQelPathList::PreparePath(std::string_view path) const {
  if (path.starts_with('-')) return "-" + TPathUtils::UnifyPath(path.substr(1));
  return TPathUtils::UnifyPath(path);
}

bool TQelPathList::AcceptPath(const std::string& path) const {
  return !fCheckIfExists || PathIsFolder(path) || FileExists(path);
}

void TQelPathList::DoAdd(const std::string& path, int index) {
  if (fOnAdd && fSkipEvents <= 0) fOnAdd(path, index);
}

void TQelPathList::DoRemove(const std::string& path, int index) {
  if (fOnRemove && fSkipEvents <= 0) fOnRemove(path, index);
}

int TQelPathList::Add(std::string_view path) {
  std::string text = PreparePath(path);
  if (!AcceptPath(text)) return -1;
  const auto place = std::lower_bound(fItems.begin(), fItems.end(), text);
  const int index = static_cast<int>(place - fItems.begin());
  if (place == fItems.end() || *place != text) {
    fItems.insert(place, text);
    Changed();
    DoAdd(text, index);
  }
  if (!fContainsNetworkPath && IsNetworkPath(text)) fContainsNetworkPath = true;
  return index;
}

void TQelPathList::AddRange(std::span<const std::string> source, int fromIndex, int toIndex) {
  if (toIndex == -1) toIndex = static_cast<int>(source.size()) - 1;
  if (toIndex < fromIndex) return;
  if (fromIndex < 0 || static_cast<std::size_t>(toIndex) >= source.size())
    throw EArgumentOutOfRangeException("The range lies outside the source list.");
  for (int i = fromIndex; i <= toIndex; ++i) Add(source[static_cast<std::size_t>(i)]);
}

int TQelPathList::IndexOfPath(std::string_view path) const {
  const std::string text = PreparePath(path);
  const auto place = std::lower_bound(fItems.begin(), fItems.end(), text);
  return place != fItems.end() && *place == text ? static_cast<int>(place - fItems.begin()) : -1;
}

bool TQelPathList::Remove(std::string_view path) {
  const int index = IndexOfPath(path);
  if (index < 0) return false;
  Delete(index);
  return true;
}

bool TQelPathList::Remove(std::span<const std::string> paths) {
  bool all = true;
  for (const std::string& path : paths) all = Remove(path) && all;
  return all;
}

void TQelPathList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EArgumentOutOfRangeException("List index out of bounds (" + std::to_string(index) + ")");
}

void TQelPathList::Delete(int index) {
  CheckIndex(index);
  const std::string text = fItems[static_cast<std::size_t>(index)];
  DoRemove(text, index);
  // The handler may have changed the list: the entry is looked up again.
  const auto place = std::lower_bound(fItems.begin(), fItems.end(), text);
  if (place == fItems.end() || *place != text) return;
  fItems.erase(place);
  Changed();
}

void TQelPathList::Clear() {
  fItems.clear();
  Changed();
}

const std::string& TQelPathList::operator[](int index) const {
  CheckIndex(index);
  return fItems[static_cast<std::size_t>(index)];
}

bool TQelPathList::AllItemsSubpathOf(std::string_view path) const {
  const std::string prefix = TPathUtils::IncludeTrailingPathDelimiter(std::string(path));
  return std::all_of(fItems.begin(), fItems.end(), [&](const std::string& item) { return item.starts_with(prefix); });
}

const char16_t* TQelPathList::StringPointer() const {
  if (!fWideStringBuilder) {
    auto builder = std::make_unique<TWideStringBuilder>();
    builder->SetIncludeTrailingZeroCharacter(true);
    builder->Append(fItems);
    builder->Append(std::string_view{});
    fWideStringBuilder = std::move(builder);
  }
  return fWideStringBuilder->StringPointer();
}

}  // namespace qel
