#include "model/search/ResultArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qel {
namespace {

// One allocation: where it is and how long.
struct TPiece {
  char* Memory;
  std::size_t Bytes;
};

// Allocates pieces of the given sizes and fills each with its own byte.
std::vector<TPiece> AllocatePieces(TResultArena::TCursor& pCursor, const std::vector<std::size_t>& pSizes) {
  std::vector<TPiece> pieces;
  for (std::size_t i = 0; i < pSizes.size(); ++i) {
    auto* memory = static_cast<char*>(pCursor.Allocate(pSizes[i]));
    std::memset(memory, static_cast<int>(i % 251), pSizes[i]);
    pieces.push_back({memory, pSizes[i]});
  }
  return pieces;
}

void ExpectIntact(const std::vector<TPiece>& pPieces) {
  for (std::size_t i = 0; i < pPieces.size(); ++i) {
    const auto& piece = pPieces[i];
    EXPECT_TRUE(std::all_of(piece.Memory, piece.Memory + piece.Bytes,
                            [&](char c) { return c == static_cast<char>(i % 251); }))
        << "piece " << i << " of " << piece.Bytes << " bytes was overwritten";
  }
}

void ReleaseAll(const std::vector<TPiece>& pPieces) {
  for (const auto& piece : pPieces) TResultArena::Release(piece.Memory);
}

TEST(ResultArena, PiecesAreAlignedAndKeepTheirContentAcrossBlocksOfEverySize) {
  struct TCase {
    const char* Title;
    std::vector<std::size_t> Sizes;
  };
  const std::vector<TCase> cases = {
      {"one byte", {1}},
      {"odd sizes", {1, 7, 17, 33, 250, 999, 3}},
      {"many hits, several blocks", std::vector<std::size_t>(5000, 230)},
      {"a piece that fills most of a block", {100, TResultArena::kBlockBytes - 4096, 100}},
      {"a piece larger than a block", {64, 3 * TResultArena::kBlockBytes, 64}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    const auto arena = std::make_shared<TResultArena>();
    std::vector<TPiece> pieces;
    {
      TResultArena::TCursor cursor(arena);
      pieces = AllocatePieces(cursor, c.Sizes);
    }
    for (const auto& piece : pieces)
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece.Memory) % TResultArena::kAlignment, 0u);
    ExpectIntact(pieces);
    ReleaseAll(pieces);
  }
}

TEST(ResultArena, PiecesOutliveTheirArenaAndTheLastOneFreesTheBlock) {
  std::vector<TPiece> pieces;
  {
    const auto arena = std::make_shared<TResultArena>();
    TResultArena::TCursor cursor(arena);
    pieces = AllocatePieces(cursor, std::vector<std::size_t>(3000, 200));
    ASSERT_GT(arena->BlockCount(), 1u);
  }
  // The arena is gone: its blocks stay as long as pieces in them do (ASan
  // reports a use after free otherwise, and a leak when they are never freed).
  ExpectIntact(pieces);
  ReleaseAll(pieces);
}

TEST(ResultArena, TheBlocksOfReleasedPiecesAreFilledAgainInsteadOfNewOnes) {
  const auto arena = std::make_shared<TResultArena>();
  const std::vector<std::size_t> search(4000, 240);
  {
    TResultArena::TCursor cursor(arena);
    ReleaseAll(AllocatePieces(cursor, search));
  }
  const std::size_t blocks = arena->BlockCount();
  ASSERT_GT(blocks, 1u);
  for (int again = 0; again < 3; ++again) {
    TResultArena::TCursor cursor(arena);
    const auto pieces = AllocatePieces(cursor, search);
    ExpectIntact(pieces);
    ReleaseAll(pieces);
  }
  EXPECT_EQ(arena->BlockCount(), blocks);
}

TEST(ResultArena, ABlockWithALivePieceIsNotFilledAgainFromItsStart) {
  const auto arena = std::make_shared<TResultArena>();
  std::vector<TPiece> kept;
  {
    TResultArena::TCursor cursor(arena);
    auto pieces = AllocatePieces(cursor, std::vector<std::size_t>(4000, 240));
    // One piece of each thousand stays, as an item a view still shows.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i % 1000 == 0)
        kept.push_back(pieces[i]);
      else
        TResultArena::Release(pieces[i].Memory);
    }
  }
  for (auto& piece : kept) std::memset(piece.Memory, 0x5a, piece.Bytes);
  {
    TResultArena::TCursor cursor(arena);
    const auto pieces = AllocatePieces(cursor, std::vector<std::size_t>(8000, 240));
    ExpectIntact(pieces);
    ReleaseAll(pieces);
  }
  for (const auto& piece : kept)
    EXPECT_TRUE(std::all_of(piece.Memory, piece.Memory + piece.Bytes, [](char c) { return c == 0x5a; }));
  ReleaseAll(kept);
}

TEST(ResultArena, CursorsOnSeveralThreadsAllocateWhilePiecesAreReleasedOnOtherThreads) {
  const auto arena = std::make_shared<TResultArena>();
  constexpr int kThreads = 4;
  constexpr int kRounds = 20;
  // Pieces a thread hands over to be released by another.
  std::mutex handedLock;
  std::vector<TPiece> handed;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        std::vector<TPiece> pieces;
        {
          TResultArena::TCursor cursor(arena);
          pieces = AllocatePieces(cursor, std::vector<std::size_t>(500, 96 + 16 * static_cast<std::size_t>(t)));
        }
        ExpectIntact(pieces);
        std::vector<TPiece> others;
        {
          const std::lock_guard lock(handedLock);
          others = std::exchange(handed, {});
          handed.insert(handed.end(), pieces.begin() + 250, pieces.end());
        }
        ReleaseAll(std::vector<TPiece>(pieces.begin(), pieces.begin() + 250));
        ReleaseAll(others);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ReleaseAll(handed);
}

// Rounds of a search and a clear: the blocks kept are those the larger of
// the last two rounds filled, so a broad search that follows a broad one
// finds them, and two narrow rounds in a row give the rest back. Blocks that
// still hold a piece (a row still shown) go first and keep their content.
TEST(ResultArena, AClearKeepsTheBlocksOfTheLargerOfTheLastTwoSearches) {
  const auto arena = std::make_shared<TResultArena>();
  const auto searchAndClear = [&](std::size_t pieces, std::vector<TPiece>* kept = nullptr) {
    {
      TResultArena::TCursor cursor(arena);
      auto made = AllocatePieces(cursor, std::vector<std::size_t>(pieces, 240));
      if (kept) {
        kept->push_back(made.back());
        made.pop_back();
      }
      ReleaseAll(made);
    }
    arena->ReleaseSurplus();
    return arena->BlockCount();
  };
  const std::size_t broad = searchAndClear(10000);
  ASSERT_GT(broad, 4u);
  EXPECT_EQ(searchAndClear(10000), broad) << "a second broad search reuses the blocks and keeps them";
  EXPECT_EQ(searchAndClear(10), broad) << "one narrow search keeps the broad one's blocks";
  EXPECT_EQ(searchAndClear(10), 1u) << "the second narrow search in a row gives them back";
  const std::size_t again = searchAndClear(10000);
  EXPECT_EQ(again, broad);

  // A narrow search whose block still holds a shown piece: that block is
  // given up (it is freed with the piece), an unused one kept.
  std::vector<TPiece> shown;
  EXPECT_EQ(searchAndClear(10, &shown), broad);
  EXPECT_EQ(searchAndClear(10, &shown), 1u);
  for (auto& piece : shown) std::memset(piece.Memory, 0x3c, piece.Bytes);
  EXPECT_EQ(searchAndClear(10000), broad);
  for (const auto& piece : shown)
    EXPECT_TRUE(std::all_of(piece.Memory, piece.Memory + piece.Bytes, [](char c) { return c == 0x3c; }));
  ReleaseAll(shown);
}

TEST(ResultArena, ACursorsBlockIsKeptThroughAClear) {
  const auto arena = std::make_shared<TResultArena>();
  TResultArena::TCursor cursor(arena);
  const auto first = AllocatePieces(cursor, {240});
  arena->ReleaseSurplus();
  arena->ReleaseSurplus();
  arena->ReleaseSurplus();
  EXPECT_EQ(arena->BlockCount(), 1u);
  // The cursor goes on filling the block it holds, right behind the first
  // piece (240 is a multiple of the alignment).
  static_assert(240 % TResultArena::kAlignment == 0);
  const auto second = AllocatePieces(cursor, {240});
  EXPECT_EQ(second[0].Memory, first[0].Memory + 240);
  ReleaseAll(first);
  ReleaseAll(second);
}

}  // namespace
}  // namespace qel
