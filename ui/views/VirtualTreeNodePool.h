#pragma once
// The storage of a tree's nodes: chunks of nodes that never move, so a node
// keeps its address while it lives, and a free list that hands removed nodes
// out again. A row costs one node and one pointer in the tree's row vector.

#include <cstddef>
#include <memory>
#include <vector>

#include "ui/views/VirtualTree.h"

namespace qel {

class TVirtualNodePool {
 public:
  static constexpr std::size_t kChunkSize = 1024;

  TVirtualNodePool() = default;
  TVirtualNodePool(const TVirtualNodePool&) = delete;
  TVirtualNodePool& operator=(const TVirtualNodePool&) = delete;

  // A node in its initial state.
  [[nodiscard]] PVirtualNode Allocate() {
    if (!fFree.empty()) {
      const PVirtualNode node = fFree.back();
      fFree.pop_back();
      return node;
    }
    if (fChunks.empty() || fUsedInLastChunk == kChunkSize) {
      fChunks.push_back(std::make_unique<TVirtualNode[]>(kChunkSize));
      fUsedInLastChunk = 0;
    }
    return &fChunks.back()[fUsedInLastChunk++];
  }

  // Drops the node's data and keeps the node for the next Allocate.
  void Release(PVirtualNode pNode) {
    *pNode = TVirtualNode{};
    fFree.push_back(pNode);
  }

  // Forgets every node at once (their data is dropped with them).
  void ReleaseAll() {
    fChunks.clear();
    fFree.clear();
    fUsedInLastChunk = 0;
  }

  [[nodiscard]] std::size_t Capacity() const noexcept { return fChunks.size() * kChunkSize; }

 private:
  std::vector<std::unique_ptr<TVirtualNode[]>> fChunks;
  std::vector<PVirtualNode> fFree;
  std::size_t fUsedInLastChunk = 0;
};

}  // namespace qel
