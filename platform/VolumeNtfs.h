#pragma once
// What Windows answers through the NTFS volume controls, read here from the
// volume itself: the volume data (geometry from the boot sector, the valid
// length of $MFT), the retrieval pointers (extents) of $MFT, single file
// records, and the volume label. The volume data are read anew on every ask
// (the table grows while a volume is in use); the extents and the bitmap of
// records in use are kept from the first ask on.
// Every answer is an error number of OsError.h (ERROR_SUCCESS when the out
// value was filled); a volume that is no NTFS volume, or whose structures are
// damaged, gives ERROR_INVALID_DATA.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/VolumeHandle.h"
#include "platform/VolumeLayout.h"

namespace qel::platform {

// The volume data that the engine asks for.
struct TNtfsVolumeData {
  std::uint64_t VolumeSerialNumber = 0;
  std::int64_t NumberSectors = 0;
  std::int64_t TotalClusters = 0;
  std::uint32_t BytesPerSector = 0;
  std::uint32_t BytesPerCluster = 0;
  std::uint32_t BytesPerFileRecordSegment = 0;
  std::int64_t MftValidDataLength = 0;
  std::int64_t MftStartLcn = 0;
  std::int64_t Mft2StartLcn = 0;
};

// Extent i covers the virtual clusters from the previous extent's NextVcn (or
// StartingVcn) up to its own NextVcn, stored from logical cluster Lcn on.
struct TRetrievalExtent {
  std::int64_t NextVcn = 0;
  std::int64_t Lcn = 0;
  friend bool operator==(const TRetrievalExtent&, const TRetrievalExtent&) = default;
};

struct TRetrievalPointers {
  std::int64_t StartingVcn = 0;
  std::vector<TRetrievalExtent> Extents;
};

struct TNtfsFileRecord {
  std::int64_t RecordNumber = -1;
  std::vector<std::byte> Record;  // the update sequence applied
};

class TNtfsVolume {
 public:
  explicit TNtfsVolume(TVolumeHandle handle);

  [[nodiscard]] const TVolumeHandle& Handle() const noexcept { return fHandle; }

  [[nodiscard]] std::uint32_t GetVolumeData(TNtfsVolumeData& data);
  [[nodiscard]] std::uint32_t GetMftRetrievalPointers(TRetrievalPointers& pointers);
  // The highest record in use at or below recordNumber (which may be the
  // record itself); ERROR_NOT_FOUND when there is none, ERROR_INVALID_DATA
  // for a record whose update sequence does not match.
  [[nodiscard]] std::uint32_t GetFileRecord(std::int64_t recordNumber, TNtfsFileRecord& record);
  // The highest record that the bitmap of $MFT marks in use among those the
  // valid length holds; the record itself is not read, so a torn one counts
  // too. ERROR_NOT_FOUND when the bitmap marks none.
  [[nodiscard]] std::uint32_t GetHighestRecordInUse(std::int64_t& recordNumber);
  // The bitmap of $MFT, one bit per record (bit n % 8 of byte n / 8), cut at
  // the records the table can hold.
  [[nodiscard]] std::uint32_t GetMftBitmap(std::vector<std::byte>& bitmap);
  // The name of $Volume's $VOLUME_NAME; empty when it has none.
  [[nodiscard]] std::uint32_t GetVolumeLabel(std::u16string& label);

 private:
  struct TAttributeParts;

  // Reads the boot sector and record 0 (again when reload).
  [[nodiscard]] std::uint32_t LoadMft(bool reload = false);
  [[nodiscard]] std::uint32_t LoadMftBitmap();
  [[nodiscard]] std::uint32_t ReadMftBytes(std::int64_t offset, std::span<std::byte> buffer) const;
  [[nodiscard]] std::uint32_t ReadRecord(std::int64_t number, std::vector<std::byte>& record) const;
  // Fills value from the runs' clusters in their order, holes as zeros,
  // until it is full or the runs end; covered: the bytes they reached.
  [[nodiscard]] std::uint32_t ReadRuns(const std::vector<TNtfsRun>& runs, std::span<std::byte> value,
                                       std::size_t& covered) const;
  [[nodiscard]] std::uint32_t ReadAttributeValue(const TNtfsAttribute& attribute, std::vector<std::byte>& value) const;
  [[nodiscard]] std::uint32_t CollectAttribute(std::uint32_t type, const std::vector<std::byte>& baseRecord,
                                               const std::vector<std::byte>& attributeList,
                                               TAttributeParts& parts) const;
  [[nodiscard]] bool IsRecordInUse(std::int64_t number) const noexcept;

  TVolumeHandle fHandle;
  std::mutex fLock;
  std::optional<std::uint32_t> fLoadResult;
  TNtfsBootSector fBoot;
  std::vector<TNtfsRun> fMftRuns;
  std::int64_t fMftInitializedSize = 0;
  std::int64_t fMftAllocatedSize = 0;
  std::vector<std::byte> fMftRecord;     // record 0, fixed up
  std::vector<std::byte> fAttributeList;  // of record 0, empty when it has none
  std::optional<std::uint32_t> fBitmapResult;
  std::vector<std::byte> fMftBitmap;
};

}  // namespace qel::platform
