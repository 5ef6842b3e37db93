#include "shell/ItemIdList.h"

#include <algorithm>
#include <string>

#include "core/Exceptions.h"

namespace qel {

namespace {

std::size_t ItemIdListReadSize(const std::span<const std::byte> bytes, const std::size_t at) noexcept {
  return static_cast<std::size_t>(bytes[at]) | static_cast<std::size_t>(bytes[at + 1]) << 8;
}

void ItemIdListCheckCount(const int count) {
  if (count < 0)
    throw EArgumentException("TQelItemIdList.GetStartItemIdList: The paramter pFragments must be greater or equal 0.");
}

}  // namespace

TItemIdBytes MakeItemId(const std::span<const std::byte> payload) {
  const std::size_t size = payload.size() + kItemIdHeaderSize;
  if (size > kMaxItemIdSize) throw EArgumentException("An item id of " + std::to_string(size) + " bytes is too large.");
  TItemIdBytes id;
  id.reserve(size);
  id.push_back(std::byte(size & 0xFF));
  id.push_back(std::byte(size >> 8));
  id.insert(id.end(), payload.begin(), payload.end());
  return id;
}

std::span<const std::byte> ItemIdPayload(const std::span<const std::byte> id) noexcept {
  return id.size() < kItemIdHeaderSize ? std::span<const std::byte>() : id.subspan(kItemIdHeaderSize);
}

TItemIdList::TItemIdList() : fBytes(kItemIdHeaderSize, std::byte{0}) {}

TItemIdList::TItemIdList(TItemIdBytes bytes) : fBytes(std::move(bytes)) { Index(); }

void TItemIdList::Index() {
  fOffsets.clear();
  std::size_t at = 0;
  for (std::size_t size = ItemIdListReadSize(fBytes, at); size != 0; size = ItemIdListReadSize(fBytes, at)) {
    fOffsets.push_back(static_cast<std::uint32_t>(at));
    at += size;
  }
}

std::optional<std::size_t> TItemIdList::MeasureBytes(const std::span<const std::byte> bytes) noexcept {
  std::size_t at = 0;
  while (true) {
    if (bytes.size() - at < kItemIdHeaderSize) return std::nullopt;  // the end is missing
    const std::size_t size = ItemIdListReadSize(bytes, at);
    if (size == 0) return at + kItemIdHeaderSize;
    if (size < kItemIdHeaderSize || size > bytes.size() - at) return std::nullopt;
    at += size;
  }
}

std::optional<TItemIdList> TItemIdList::FromBytes(const std::span<const std::byte> bytes) {
  const std::optional<std::size_t> size = MeasureBytes(bytes);
  if (!size) return std::nullopt;
  return TItemIdList(TItemIdBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(*size)));
}

TItemIdList TItemIdList::FromId(const std::span<const std::byte> id) { return TItemIdList().Append(id); }

std::span<const std::byte> TItemIdList::Id(const int index) const {
  if (index < 0 || index >= Depth())
    throw EArgumentOutOfRangeException("Item id " + std::to_string(index) + " of a list of " +
                                       std::to_string(Depth()) + ".");
  const std::size_t at = fOffsets[static_cast<std::size_t>(index)];
  return std::span<const std::byte>(fBytes).subspan(at, ItemIdListReadSize(fBytes, at));
}

std::span<const std::byte> TItemIdList::LastId() const noexcept {
  if (IsDesktop()) return {};
  const std::size_t at = fOffsets.back();
  return std::span<const std::byte>(fBytes).subspan(at, ItemIdListReadSize(fBytes, at));
}

std::size_t TItemIdList::ElementOffset(const int count) const {
  ItemIdListCheckCount(count);
  return count >= Depth() ? fBytes.size() - kItemIdHeaderSize : fOffsets[static_cast<std::size_t>(count)];
}

TItemIdList TItemIdList::Start(const int count) const {
  const std::size_t end = ElementOffset(count);
  TItemIdBytes bytes(fBytes.begin(), fBytes.begin() + static_cast<std::ptrdiff_t>(end));
  bytes.resize(end + kItemIdHeaderSize, std::byte{0});
  return TItemIdList(std::move(bytes));
}

TItemIdList TItemIdList::From(const int count) const {
  const std::size_t begin = ElementOffset(count);
  return TItemIdList(TItemIdBytes(fBytes.begin() + static_cast<std::ptrdiff_t>(begin), fBytes.end()));
}

std::optional<TItemIdList> TItemIdList::Parent() const {
  if (IsDesktop()) return std::nullopt;
  return Start(Depth() - 1);
}

TItemIdList TItemIdList::LastPart() const { return IsDesktop() ? TItemIdList() : FromId(LastId()); }

TItemIdList TItemIdList::Append(const std::span<const std::byte> id) const {
  // Sized for the id at once: a walk appends one to its folder's list for
  // every entry it finds.
  TItemIdList list;
  list.fBytes.reserve(fBytes.size() + id.size());
  list.fBytes.assign(fBytes.begin(), fBytes.end());
  list.fOffsets.reserve(fOffsets.size() + 1);
  list.fOffsets.assign(fOffsets.begin(), fOffsets.end());
  list.Add(id);
  return list;
}

void TItemIdList::Add(const std::span<const std::byte> id) {
  if (id.size() < kItemIdHeaderSize || ItemIdListReadSize(id, 0) != id.size())
    throw EArgumentException("The item id's size field does not match its " + std::to_string(id.size()) + " bytes.");
  // The id takes the place of the end, which follows it again.
  const std::size_t at = fBytes.size() - kItemIdHeaderSize;
  fBytes.reserve(fBytes.size() + id.size());
  fBytes.insert(fBytes.begin() + static_cast<std::ptrdiff_t>(at), id.begin(), id.end());
  fOffsets.push_back(static_cast<std::uint32_t>(at));
}

TItemIdList TItemIdList::Concat(const TItemIdList& other) const {
  TItemIdBytes bytes(fBytes.begin(), fBytes.end() - kItemIdHeaderSize);
  bytes.insert(bytes.end(), other.fBytes.begin(), other.fBytes.end());
  return TItemIdList(std::move(bytes));
}

std::optional<TItemIdList> TItemIdList::FindChild(const TItemIdList& child) const {
  const std::size_t ownIds = fBytes.size() - kItemIdHeaderSize;
  if (child.Depth() < Depth() || child.fBytes.size() < fBytes.size()) return std::nullopt;
  // Equal leading bytes over whole ids: the child's ids start at the same
  // offsets, so the prefix ends on an id boundary of the child.
  if (!std::equal(fBytes.begin(), fBytes.begin() + static_cast<std::ptrdiff_t>(ownIds), child.fBytes.begin()))
    return std::nullopt;
  return TItemIdList(TItemIdBytes(child.fBytes.begin() + static_cast<std::ptrdiff_t>(ownIds), child.fBytes.end()));
}

}  // namespace qel
