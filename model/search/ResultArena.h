#pragma once
// Memory for result objects, taken in large blocks that a result list keeps
// for as long as it lives. A search makes its hits by the hundred thousand:
// one trip to the system allocator per hit, and the heap handed back to the
// system when the list is cleared, cost more than the search itself. Here a
// hit is a bump of a pointer in its thread's block, and the blocks of a
// search whose hits are gone are filled again by the next search.
//
// A block counts the allocations in it and the arena's own reference; the
// last one to go frees it. So an object may outlive its list: its block
// stays until the object is gone.
//
// The blocks kept for the next search are those the larger of the last two
// searches filled: a search as broad as the one before finds its memory
// ready, and once the results shrink, the memory of the larger one goes
// back to the system.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace qel {

class TResultArena {
 public:
  // Every block starts on a multiple of this, so that any allocation finds
  // its block from its own address.
  static constexpr std::size_t kBlockBytes = std::size_t{256} * 1024;
  // What every allocation is aligned to.
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);

  TResultArena();
  TResultArena(const TResultArena&) = delete;
  TResultArena& operator=(const TResultArena&) = delete;
  // Drops the arena's reference to its blocks; blocks that still hold
  // objects are freed with their last object.
  ~TResultArena();

  // Gives back what a cursor allocated, from any thread.
  static void Release(void* pMemory) noexcept;

  // Blocks the arena holds, used or not.
  [[nodiscard]] std::size_t BlockCount() const;

  // Called when the objects made since the last call are let go (their list
  // was cleared): keeps as many blocks as the larger of the last two such
  // rounds filled, and drops its reference to the others, which go back to
  // the system at once or with their last object. Blocks that a cursor holds
  // are kept. True when blocks were given up.
  bool ReleaseSurplus() noexcept;

  class TBlock;

  // One thread's place to allocate: it keeps one block to itself, so that
  // allocating takes no lock. Not to be shared between threads.
  class TCursor {
   public:
    explicit TCursor(std::shared_ptr<TResultArena> pArena) noexcept : fArena(std::move(pArena)) {}
    TCursor(const TCursor&) = delete;
    TCursor& operator=(const TCursor&) = delete;
    // Hands its block back to the arena for other cursors.
    ~TCursor();

    // pBytes aligned to kAlignment; raises std::bad_alloc.
    [[nodiscard]] void* Allocate(std::size_t pBytes);

   private:
    const std::shared_ptr<TResultArena> fArena;
    TBlock* fBlock = nullptr;  // held through the arena's reference, not owned here
  };

 private:
  // A block with room for pBytes that no other cursor holds, in place of
  // pReturned (which may be null).
  TBlock* Exchange(TBlock* pReturned, std::size_t pBytes);
  void GiveBack(TBlock* pBlock) noexcept;
  // Marks the block as a cursor's and counts it for this round; under fLock.
  void TakeForCursor(TBlock& pBlock) noexcept;

  class TBlockReference;

  mutable std::mutex fLock;
  // The arena's reference to each of its blocks.
  std::vector<TBlockReference> fBlocks;
  // Where the next look for a free block begins.
  std::size_t fScanFrom = 0;
  // Blocks that cursors took since the last ReleaseSurplus, and the count of
  // the round before it.
  std::size_t fTakenThisRound = 0;
  std::size_t fTakenLastRound = 0;
};

}  // namespace qel
