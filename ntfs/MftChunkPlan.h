#pragma once
// How the master file table is cut into chunks for reading: each chunk is a
// whole number of records in table order, at most a given number of bytes,
// and lies inside one extent of $MFT unless a record itself continues in the
// next extent (clusters smaller than records). Bytes after the last record
// in use are never part of a chunk.

#include <cstdint>
#include <vector>

#include "ntfs/MftRecord.h"
#include "platform/VolumeAsyncReader.h"

namespace qel {

struct TMftChunk {
  // The number of the chunk's first record.
  std::int64_t FirstRecord = 0;
  // Bytes of the table in the chunk (a multiple of the record size unless
  // the table ends inside a record).
  std::int64_t Bytes = 0;
  // Where the bytes lie on the volume, and where they go in the buffer.
  std::vector<platform::TReadSegment> Segments;
};

class TMftChunkPlanner {
 public:
  // pEndByte: the bytes of the table to read (the records up to the last in use).
  TMftChunkPlanner(std::vector<TDataRuns::TDataRun> pExtents, std::int64_t pRecordSize, std::int64_t pClusterSize,
                   std::int64_t pEndByte, std::int64_t pMaxChunkBytes);

  // The next chunk in table order; false when the table has been handed out
  // (or no extent is left to hold the rest).
  bool Next(TMftChunk& pChunk);
  // Bytes handed out in chunks so far.
  [[nodiscard]] std::int64_t BytesPlanned() const noexcept { return fBytesPlanned; }

  // Every chunk, in table order.
  [[nodiscard]] static std::vector<TMftChunk> PlanAll(std::vector<TDataRuns::TDataRun> pExtents,
                                                      std::int64_t pRecordSize, std::int64_t pClusterSize,
                                                      std::int64_t pEndByte, std::int64_t pMaxChunkBytes);

 private:
  // Takes the next extent as the current run; false after the last one.
  bool TakeNextRun();
  void Take(TMftChunk& chunk, std::int64_t bytes, std::size_t bufferOffset);

  const std::vector<TDataRuns::TDataRun> fExtents;
  const std::int64_t fRecordSize;
  const std::int64_t fClusterSize;
  const std::int64_t fEndByte;
  const std::int64_t fMaxChunkBytes;
  std::int32_t fRunIndex = -1;
  std::int64_t fRunStartByte = 0;
  std::int64_t fRunLength = 0;
  std::int64_t fRunBytesPlanned = 0;
  std::int64_t fBytesPlanned = 0;
};

}  // namespace qel
