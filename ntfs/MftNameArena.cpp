#include "ntfs/MftNameArena.h"

#include <algorithm>
#include <cstring>

#include "core/Exceptions.h"

namespace qel {
namespace {

// The longest length the two bytes of a name's header can hold.
constexpr std::size_t kMaxEncodedNameLength = (std::size_t{1} << 14) - 1;

}  // namespace

std::size_t TMftNameArena::EncodedSize(std::string_view name) {
  if (name.size() > kMaxEncodedNameLength) throw EArgumentException("A name of the index may not exceed 16383 bytes.");
  return HeaderSize(name.size()) + name.size();
}

void TMftNameArena::Encode(std::string_view name, bool dosName, char* pAt) noexcept {
  const std::size_t code = name.size() << 1 | (dosName ? 1u : 0u);
  if (name.size() < 64) {
    *pAt++ = static_cast<char>(code);
  } else {
    *pAt++ = static_cast<char>(0x80 | (code & 0x7F));
    *pAt++ = static_cast<char>(code >> 7);
  }
  if (!name.empty()) std::memcpy(pAt, name.data(), name.size());
}

char* TMftNameArena::Reserve(std::size_t needed, TRef& ref) {
  if (fBlocks.empty() || fLastBlockSize - fLastBlockUsed < needed) {
    if (fBlocks.size() >= kMaxBlocks) throw EInvalidOperation("The names of the index exceed 4 GiB.");
    std::size_t size = std::min(kMaxBlockSize, std::max(kFirstBlockSize, fLastBlockSize * 2));
    if (!fSpareBlocks.empty()) {
      size = kMaxBlockSize;
      fBlocks.push_back(std::move(fSpareBlocks.back()));
      fSpareBlocks.pop_back();
    } else {
      fBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
    }
    fLastBlockSize = size;
    fLastBlockUsed = 0;
    fAllocatedBytes += size;
  }
  char* at = fBlocks.back().get() + fLastBlockUsed;
  ref = static_cast<TRef>((fBlocks.size() - 1) << kOffsetBits | fLastBlockUsed);
  fLastBlockUsed += needed;
  fStoredBytes += needed;
  return at;
}

TMftNameArena::TRef TMftNameArena::Add(std::string_view name, bool dosName) {
  TRef ref = 0;
  Encode(name, dosName, Reserve(EncodedSize(name), ref));
  return ref;
}

TMftNameArena::TRef TMftNameArena::AddStored(const char* stored) {
  const std::size_t size = StoredSizeAt(stored);
  TRef ref = 0;
  std::memcpy(Reserve(size, ref), stored, size);
  return ref;
}

std::unique_ptr<char[]> TMftNameArena::MakeSpareBlock() {
  auto block = std::make_unique_for_overwrite<char[]>(kMaxBlockSize);
  // One byte a page maps the whole block.
  constexpr std::size_t kPage = 4096;
  for (std::size_t at = 0; at < kMaxBlockSize; at += kPage) block[at] = 0;
  return block;
}

void TMftNameArena::AddSpareBlock(std::unique_ptr<char[]> block) {
  if (block) fSpareBlocks.push_back(std::move(block));
}

const char* TMftNameArena::Locate(TRef ref) const noexcept {
  return fBlocks[ref >> kOffsetBits].get() + (ref & (kMaxBlockSize - 1));
}

std::vector<const char*> TMftNameArena::BlockStarts() const {
  std::vector<const char*> starts;
  starts.reserve(fBlocks.size());
  for (const auto& block : fBlocks) starts.push_back(block.get());
  return starts;
}

}  // namespace qel
