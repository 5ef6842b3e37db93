// Feeds arbitrary bytes to the file-record parser as one record of a volume.
// Built and run for a few seconds by ./test (the fuzz configuration).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ntfs/MftItemData.h"
#include "ntfs/MftRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the record size a volume would have, the rest is the record.
  static constexpr std::size_t kRecordSizes[] = {512, 1024, 4096};
  const std::size_t recordSize = kRecordSizes[data[0] % 3];
  std::vector<std::byte> record(recordSize);
  std::memcpy(record.data(), data + 1, std::min(size - 1, recordSize));

  qel::FILE_RECORD_HEADER header(record);
  (void)header.IsExistingFileRecord();
  (void)header.HasStandardAttribute();
  (void)header.BaseFileRecord();
  (void)header.GetUpdateSequenceArray();
  (void)header.FixupMFT();

  qel::TMultiMftItemData merged;
  for (const bool skipDOSNames : {true, false}) {
    qel::TMultiMftItemData item;
    if (!item.ProcessFileRecord(header, 42, skipDOSNames)) continue;
    qel::TMftItemData entry;
    for (int i = 0; i <= item.NumberOfHardlinks; ++i) item.GetItemEntry(i, entry);
    (void)item.GetFirstNonDOSNamePosition();
    merged.MergeRecord(item);
  }
  return 0;
}
