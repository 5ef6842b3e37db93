#include "core/paths/PathList.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/Exceptions.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/PathUtils.h"
#include "core/paths/ShellPaths.h"
#include "core/text/StringUtils.h"
#include "regfile/Utf8.h"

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
    : fBlocks(other.fBlocks),
      fCount(other.fCount),
      fCheckIfExists(other.fCheckIfExists),
      fContainsNetworkPath(other.fContainsNetworkPath) {}

TQelPathList& TQelPathList::operator=(const TQelPathList& other) {
  if (this != &other) {
    fBlocks = other.fBlocks;
    fCount = other.fCount;
    fCheckIfExists = other.fCheckIfExists;
    fContainsNetworkPath = other.fContainsNetworkPath;
    Changed();
  }
  return *this;
}

// A moved list keeps its own handlers too: they belong to the owner, not to the entries.
TQelPathList::TQelPathList(TQelPathList&& other) noexcept
    : fBlocks(std::move(other.fBlocks)),
      fCount(std::exchange(other.fCount, 0)),
      fCheckIfExists(other.fCheckIfExists),
      fContainsNetworkPath(other.fContainsNetworkPath) {
  other.fBlocks.clear();
  other.Changed();
}

TQelPathList& TQelPathList::operator=(TQelPathList&& other) noexcept {
  if (this != &other) {
    fBlocks = std::move(other.fBlocks);
    other.fBlocks.clear();
    fCount = std::exchange(other.fCount, 0);
    fCheckIfExists = other.fCheckIfExists;
    fContainsNetworkPath = other.fContainsNetworkPath;
    Changed();
    other.Changed();
  }
  return *this;
}

bool TQelPathList::operator==(const TQelPathList& other) const {
  return fCount == other.fCount && std::equal(begin(), end(), other.begin());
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

TQelPathList::TPlace TQelPathList::Locate(const std::string& text) const {
  TPlace place;
  if (fBlocks.empty()) return place;
  // The first block whose last entry is not below the text; past every block the text goes last.
  const auto block = std::partition_point(fBlocks.begin(), fBlocks.end(),
                                          [&](const std::vector<std::string>& b) { return b.back() < text; });
  if (block == fBlocks.end()) {
    place.Block = fBlocks.size() - 1;
    place.Position = fBlocks.back().size();
    place.Index = static_cast<int>(fCount);
    return place;
  }
  place.Block = static_cast<std::size_t>(block - fBlocks.begin());
  const auto position = std::lower_bound(block->begin(), block->end(), text);
  place.Position = static_cast<std::size_t>(position - block->begin());
  place.Found = position != block->end() && *position == text;
  std::size_t before = 0;
  for (auto b = fBlocks.begin(); b != block; ++b) before += b->size();
  place.Index = static_cast<int>(before + place.Position);
  return place;
}

void TQelPathList::EraseAt(const TPlace& place) {
  auto& block = fBlocks[place.Block];
  block.erase(block.begin() + static_cast<std::ptrdiff_t>(place.Position));
  if (block.empty()) fBlocks.erase(fBlocks.begin() + static_cast<std::ptrdiff_t>(place.Block));
  --fCount;
  Changed();
}

int TQelPathList::Add(std::string_view path) {
  std::string text = PreparePath(path);
  if (!AcceptPath(text)) return -1;
  const TPlace place = Locate(text);
  if (!place.Found) {
    if (fBlocks.empty()) fBlocks.emplace_back();
    auto& block = fBlocks[place.Block];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(place.Position), text);
    if (block.size() > kMaxBlockSize) {
      // The upper half becomes a block of its own behind this one.
      std::vector<std::string> upper(std::make_move_iterator(block.begin() + kMaxBlockSize / 2),
                                     std::make_move_iterator(block.end()));
      block.resize(kMaxBlockSize / 2);
      fBlocks.insert(fBlocks.begin() + static_cast<std::ptrdiff_t>(place.Block) + 1, std::move(upper));
    }
    ++fCount;
    Changed();
    DoAdd(text, place.Index);
  }
  if (!fContainsNetworkPath && IsNetworkPath(text)) fContainsNetworkPath = true;
  return place.Index;
}

void TQelPathList::AddRange(std::span<const std::string> source, int fromIndex, int toIndex) {
  if (toIndex == -1) toIndex = static_cast<int>(source.size()) - 1;
  if (toIndex < fromIndex) return;
  if (fromIndex < 0 || static_cast<std::size_t>(toIndex) >= source.size())
    throw EArgumentOutOfRangeException("The range lies outside the source list.");
  for (int i = fromIndex; i <= toIndex; ++i) Add(source[static_cast<std::size_t>(i)]);
}

int TQelPathList::IndexOfPath(std::string_view path) const {
  const TPlace place = Locate(PreparePath(path));
  return place.Found ? place.Index : -1;
}

bool TQelPathList::Remove(std::string_view path) {
  const std::string text = PreparePath(path);
  const TPlace place = Locate(text);
  if (!place.Found) return false;
  DoRemove(text, place.Index);
  // The handler may have changed the list: the entry is looked up again.
  const TPlace again = Locate(text);
  if (again.Found) EraseAt(again);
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
  const std::string text = (*this)[index];
  DoRemove(text, index);
  // The handler may have changed the list: the entry is looked up again.
  const TPlace place = Locate(text);
  if (place.Found) EraseAt(place);
}

void TQelPathList::Clear() {
  fBlocks.clear();
  fCount = 0;
  Changed();
}

const std::string& TQelPathList::operator[](int index) const {
  CheckIndex(index);
  auto position = static_cast<std::size_t>(index);
  for (const auto& block : fBlocks) {
    if (position < block.size()) return block[position];
    position -= block.size();
  }
  throw EArgumentOutOfRangeException("List index out of bounds (" + std::to_string(index) + ")");
}

bool TQelPathList::AllItemsSubpathOf(std::string_view path) const {
  const std::string prefix = TPathUtils::IncludeTrailingPathDelimiter(std::string(path));
  return std::all_of(begin(), end(), [&](const std::string& item) { return item.starts_with(prefix); });
}

const char16_t* TQelPathList::StringPointer() const {
  if (!fWideStringBuilder) {
    auto builder = std::make_unique<TWideStringBuilder>();
    builder->SetIncludeTrailingZeroCharacter(true);
    builder->Append(Strings());
    builder->Append(std::string_view{});
    fWideStringBuilder = std::move(builder);
  }
  return fWideStringBuilder->StringPointer();
}

}  // namespace qel
