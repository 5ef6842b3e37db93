/*
 * Walks the extents in order and cuts them into chunks, with one cursor shared by all methods: the
 * current run, the bytes used of it and the bytes used in total. Next moves to a new run only once
 * the current one is used up, and both counters advance together in Take.
 */
#include "ntfs/MftChunkPlan.h"

#include <algorithm>

namespace qel {

TMftChunkPlanner::TMftChunkPlanner(std::vector<TDataRuns::TDataRun> pExtents, std::int64_t pRecordSize,
                                   std::int64_t pClusterSize, std::int64_t pEndByte, std::int64_t pMaxChunkBytes)
    : fExtents(std::move(pExtents)),
      fRecordSize(pRecordSize),
      fClusterSize(pClusterSize),
      fEndByte(std::max<std::int64_t>(pEndByte, 0)),
      // At least one record per chunk.
      fMaxChunkBytes(std::max(pMaxChunkBytes, pRecordSize)) {
  TakeNextRun();
}

bool TMftChunkPlanner::TakeNextRun() {
  if (fRunIndex + 1 >= static_cast<std::int32_t>(fExtents.size())) return false;
  ++fRunIndex;
  const auto& extent = fExtents[static_cast<std::size_t>(fRunIndex)];
  fRunStartByte = extent.LCN * fClusterSize;
  // The last run is clipped at the end byte. This relies on fBytesPlanned covering all earlier
  // runs in full.
  fRunLength = std::min(extent.Length * fClusterSize, fEndByte - fBytesPlanned);
  fRunBytesPlanned = 0;
  return true;
}

void TMftChunkPlanner::Take(TMftChunk& chunk, std::int64_t bytes, std::size_t bufferOffset) {
  chunk.Segments.push_back({fRunStartByte + fRunBytesPlanned, bufferOffset, static_cast<std::size_t>(bytes)});
  chunk.Bytes += bytes;
  fRunBytesPlanned += bytes;
  fBytesPlanned += bytes;
}

bool TMftChunkPlanner::Next(TMftChunk& pChunk) {
  pChunk.Segments.clear();
  pChunk.Bytes = 0;
  pChunk.FirstRecord = fRecordSize > 0 ? fBytesPlanned / fRecordSize : 0;
  if (fRunIndex < 0 || fRecordSize <= 0 || fBytesPlanned >= fEndByte) return false;
  if (fRunBytesPlanned >= fRunLength && !TakeNextRun()) return false;
  const std::int64_t left = fRunLength - fRunBytesPlanned;
  if (left >= fRecordSize) {
    // Rounds down to whole records: with 1024-byte records, 16384 bytes left and a limit of 10000,
    // the chunk gets 9216 bytes.
    Take(pChunk, std::min(left, fMaxChunkBytes) / fRecordSize * fRecordSize, 0);
    return true;
  }
  // Clusters smaller than records: a record may continue in the next extent.
  while (pChunk.Bytes < fRecordSize) {
    const std::int64_t bytes = std::min(fRunLength - fRunBytesPlanned, fRecordSize - pChunk.Bytes);
    // With 512-byte clusters and 1024-byte records, a run of three clusters leaves 512 bytes,
    // which go to offset 0; the next run's first 512 go to offset 512. An extent of length zero
    // adds no segment.
    if (bytes > 0) Take(pChunk, bytes, static_cast<std::size_t>(pChunk.Bytes));
    if (pChunk.Bytes < fRecordSize && !TakeNextRun()) break;
  }
  // A record cut short by the end byte or the last extent is still handed out, with Bytes below
  // the record size.
  return pChunk.Bytes > 0;
}

std::vector<TMftChunk> TMftChunkPlanner::PlanAll(std::vector<TDataRuns::TDataRun> pExtents, std::int64_t pRecordSize,
                                                 std::int64_t pClusterSize, std::int64_t pEndByte,
                                                 std::int64_t pMaxChunkBytes) {
  TMftChunkPlanner planner(std::move(pExtents), pRecordSize, pClusterSize, pEndByte, pMaxChunkBytes);
  std::vector<TMftChunk> chunks;
  for (TMftChunk chunk; planner.Next(chunk);) chunks.push_back(chunk);
  return chunks;
}

}  // namespace qel
