#include "model/search/ResultArena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "platform/PrivateMemory.h"

namespace qel {

namespace {

constexpr std::size_t RoundUp(std::size_t pBytes, std::size_t pTo) { return (pBytes + pTo - 1) / pTo * pTo; }

// Blocks looked at for free room before a new one is made: enough to find
// the blocks of an earlier search again, few enough that a search that
// keeps every block busy does not walk them all at each new block.
constexpr std::size_t kScanLimit = 16;

}  // namespace

// The head of a block; the allocations follow it.
class TResultArena::TBlock {
 public:
  // A block of at least kBlockBytes with room for pRoom, its one reference
  // the caller's.
  static TBlock* Make(std::size_t pRoom);

  // The block that holds the memory an allocation returned.
  static TBlock* Of(void* pMemory) noexcept {
    return reinterpret_cast<TBlock*>(reinterpret_cast<std::uintptr_t>(pMemory) & ~(kBlockBytes - 1));
  }

  [[nodiscard]] std::size_t Room() const noexcept { return fCapacity - fUsed; }

  // pBytes (a multiple of kAlignment, at most Room()) for one allocation.
  void* Take(std::size_t pBytes) noexcept;

  // Only the arena holds the block: all its allocations are gone, and it is
  // filled again from the start.
  void ResetWhenUnused() noexcept {
    if (Unused()) fUsed = 0;
  }

  void Unref() noexcept;

  [[nodiscard]] bool Unused() const noexcept { return fReferences.load(std::memory_order_acquire) == 1; }

  // A cursor fills the block; guarded by the arena's lock.
  bool InCursor = false;
  // A cursor took the block since the arena last released its surplus;
  // guarded by the arena's lock.
  bool TakenThisRound = false;

 private:
  explicit TBlock(std::size_t pCapacity) noexcept : fCapacity(pCapacity) {}
  ~TBlock() = default;

  std::atomic<std::size_t> fReferences{1};
  const std::size_t fCapacity;
  // Written by the cursor that holds the block, or by the arena under its
  // lock while no cursor does.
  std::size_t fUsed = 0;
};

namespace {

// The allocations begin this far into a block.
constexpr std::size_t kHeadBytes = RoundUp(sizeof(TResultArena::TBlock), TResultArena::kAlignment);
// Room in a block of the common size.
constexpr std::size_t kBlockRoom = TResultArena::kBlockBytes - kHeadBytes;

}  // namespace

// Blocks are mappings of their own, so that a block let go is back with the
// system at once rather than resident in the heap's free lists.
TResultArena::TBlock* TResultArena::TBlock::Make(std::size_t pRoom) {
  const std::size_t bytes = std::max(kBlockBytes, kHeadBytes + pRoom);
  void* const memory = platform::MapPrivateMemory(bytes, kBlockBytes);
  if (!memory) throw std::bad_alloc();
  return ::new (memory) TBlock(bytes - kHeadBytes);
}

void TResultArena::TBlock::Unref() noexcept {
  if (fReferences.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const std::size_t bytes = kHeadBytes + fCapacity;
  this->~TBlock();
  platform::UnmapPrivateMemory(this, bytes);
}

void* TResultArena::TBlock::Take(std::size_t pBytes) noexcept {
  void* const memory = reinterpret_cast<char*>(this) + kHeadBytes + fUsed;
  fUsed += pBytes;
  fReferences.fetch_add(1, std::memory_order_relaxed);
  return memory;
}

// The arena's counted reference to one of its blocks.
class TResultArena::TBlockReference {
 public:
  explicit TBlockReference(TBlock* pBlock) noexcept : fBlock(pBlock) {}
  TBlockReference(TBlockReference&& pOther) noexcept : fBlock(std::exchange(pOther.fBlock, nullptr)) {}
  TBlockReference& operator=(TBlockReference&& pOther) noexcept {
    std::swap(fBlock, pOther.fBlock);
    return *this;
  }
  ~TBlockReference() {
    if (fBlock) fBlock->Unref();
  }
  [[nodiscard]] TBlock& operator*() const noexcept { return *fBlock; }
  [[nodiscard]] TBlock* operator->() const noexcept { return fBlock; }

 private:
  TBlock* fBlock;
};

TResultArena::TResultArena() = default;

TResultArena::~TResultArena() = default;

void TResultArena::Release(void* pMemory) noexcept { TBlock::Of(pMemory)->Unref(); }

std::size_t TResultArena::BlockCount() const {
  const std::lock_guard lock(fLock);
  return fBlocks.size();
}

TResultArena::TBlock* TResultArena::Exchange(TBlock* pReturned, std::size_t pBytes) {
  const std::lock_guard lock(fLock);
  if (pReturned) pReturned->InCursor = false;
  const std::size_t count = fBlocks.size();
  for (std::size_t looked = 0; looked < std::min(count, kScanLimit); ++looked) {
    if (fScanFrom >= count) fScanFrom = 0;
    TBlock& block = *fBlocks[fScanFrom++];
    if (block.InCursor) continue;
    block.ResetWhenUnused();
    if (block.Room() < pBytes) continue;
    TakeForCursor(block);
    return &block;
  }
  // Room for the reference first: once made, the block is not lost.
  if (count == fBlocks.capacity()) fBlocks.reserve(std::max<std::size_t>(16, 2 * count));
  TBlock* const block = TBlock::Make(pBytes);
  fBlocks.emplace_back(block);
  TakeForCursor(*block);
  return block;
}

void TResultArena::TakeForCursor(TBlock& pBlock) noexcept {
  pBlock.InCursor = true;
  if (!std::exchange(pBlock.TakenThisRound, true)) ++fTakenThisRound;
}

bool TResultArena::ReleaseSurplus() noexcept {
  const std::lock_guard lock(fLock);
  const std::size_t keep = std::max(fTakenThisRound, fTakenLastRound);
  fTakenLastRound = std::exchange(fTakenThisRound, 0);
  // Blocks that still hold objects are given up before unused ones: their
  // memory is not ready for the next search anyway.
  std::stable_partition(fBlocks.begin(), fBlocks.end(),
                        [](const TBlockReference& block) { return block->InCursor || block->Unused(); });
  std::size_t kept = 0;
  for (auto& block : fBlocks) {
    block->TakenThisRound = false;
    if (block->InCursor || kept < keep) fBlocks[kept++] = std::move(block);
  }
  const bool released = kept < fBlocks.size();
  // The references moved past the kept ones are dropped here.
  fBlocks.erase(fBlocks.begin() + static_cast<std::ptrdiff_t>(kept), fBlocks.end());
  fScanFrom = 0;
  return released;
}

void TResultArena::GiveBack(TBlock* pBlock) noexcept {
  const std::lock_guard lock(fLock);
  pBlock->InCursor = false;
}

TResultArena::TCursor::~TCursor() {
  if (fBlock) fArena->GiveBack(fBlock);
}

void* TResultArena::TCursor::Allocate(std::size_t pBytes) {
  const std::size_t bytes = RoundUp(std::max<std::size_t>(pBytes, 1), kAlignment);
  // Larger than a block holds: a block of its own, freed with it.
  if (bytes > kBlockRoom) {
    TBlock* const alone = TBlock::Make(bytes);
    void* const memory = alone->Take(bytes);
    alone->Unref();
    return memory;
  }
  if (!fBlock || fBlock->Room() < bytes) {
    // Not held while a new one is sought: a failure leaves the cursor without a block.
    TBlock* const returned = std::exchange(fBlock, nullptr);
    fBlock = fArena->Exchange(returned, bytes);
  }
  return fBlock->Take(bytes);
}

}  // namespace qel
