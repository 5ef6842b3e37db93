#pragma once
// What the engine needs to know about one NTFS volume before and while it
// reads the master file table: record, cluster and sector size, the valid
// length of the table, the last record in use, the bitmap of records in
// use, the extents of $MFT, and single file records. Values are fetched from the volume on first use and
// kept; one instance per volume root lives in a process-wide cache.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "ntfs/MftItemData.h"
#include "ntfs/MftRecord.h"
#include "platform/VolumeNtfs.h"

namespace qel {

// Which records the bitmap of $MFT marks in use. Without a usable bitmap no
// record is marked: each record's own flag then tells alone.
class TMftRecordBitmap {
 public:
  TMftRecordBitmap() = default;
  explicit TMftRecordBitmap(std::vector<std::byte> pBits) noexcept : fBits(std::move(pBits)) {}

  [[nodiscard]] bool IsMarkedInUse(std::int64_t pMftRecordNumber) const noexcept {
    if (pMftRecordNumber < 0) return false;
    const auto index = static_cast<std::size_t>(pMftRecordNumber / 8);
    return index < fBits.size() && ((std::to_integer<unsigned>(fBits[index]) >> (pMftRecordNumber % 8)) & 1u) != 0;
  }

 private:
  std::vector<std::byte> fBits;
};

class IMftVolumeInformation : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::int64_t GetMftValidDataLength() = 0;
  [[nodiscard]] virtual std::uint32_t GetBytesPerFileRecordSegment() = 0;
  [[nodiscard]] virtual std::uint32_t GetBytesPerCluster() = 0;
  [[nodiscard]] virtual std::uint32_t GetBytesPerSector() = 0;
  // Clusters of the whole volume; 0 when the volume gives no data.
  [[nodiscard]] virtual std::int64_t GetTotalClusters() = 0;
  // The number of records the valid length holds; asked anew on every call.
  [[nodiscard]] virtual std::int64_t GetLastMftRecordNumber() = 0;
  // The highest record in use as the bitmap of $MFT marks it, whether or not
  // that record can be read; without a usable bitmap the last record the
  // valid length holds; -1 when the volume gives no table.
  [[nodiscard]] virtual std::int64_t GetLastMftRecordNumberInUse() = 0;
  // The bitmap of $MFT as read on first ask; empty when it cannot be read.
  [[nodiscard]] virtual const TMftRecordBitmap& GetMftRecordBitmap() = 0;
  // The extents of $MFT, the same object on every call. Raises EOSError when
  // they cannot be read.
  [[nodiscard]] virtual const TDataRuns& GetMftDataRuns() = 0;
  // The entry of the record's first long name (a DOS name when it has no
  // other), parsed within the volume's limits as the fill parses it; an
  // entry without name when the record is not in use or cannot be read.
  [[nodiscard]] virtual TMftItemData GetMftItemData(std::int64_t pMftRecordNumber) = 0;
};

// What the volume allows its records to say: its table's record count and
// its bytes (unlimited when it gives no size).
[[nodiscard]] TMftVolumeLimits MftVolumeLimits(IMftVolumeInformation& pInformation);

class TMftVolumeInformation : public TInterfacedObject, public virtual IMftVolumeInformation {
 public:
  // Raises EInvalidArgumentValue for an empty drive.
  explicit TMftVolumeInformation(std::string pDrive);

  [[nodiscard]] std::int64_t GetMftValidDataLength() override;
  [[nodiscard]] std::uint32_t GetBytesPerFileRecordSegment() override;
  [[nodiscard]] std::uint32_t GetBytesPerCluster() override;
  [[nodiscard]] std::uint32_t GetBytesPerSector() override;
  [[nodiscard]] std::int64_t GetTotalClusters() override;
  [[nodiscard]] std::int64_t GetLastMftRecordNumber() override;
  [[nodiscard]] std::int64_t GetLastMftRecordNumberInUse() override;
  [[nodiscard]] const TMftRecordBitmap& GetMftRecordBitmap() override;
  [[nodiscard]] const TDataRuns& GetMftDataRuns() override;
  [[nodiscard]] TMftItemData GetMftItemData(std::int64_t pMftRecordNumber) override;

  // The runs of retrieval pointers: extent i covers NextVcn(i) - NextVcn(i-1)
  // clusters from its LCN, StartingVcn standing in for NextVcn(-1).
  static void AddRetrievalPointers(const platform::TRetrievalPointers& pointers, TDataRuns& runs);

 private:
  // Opens the volume on first use; it stays open as long as the object.
  platform::TNtfsVolume& GetDriveHandle();
  // Volume data, or the defaults when the volume gives none. Under fLock.
  void QueryVolumeData();

  std::recursive_mutex fLock;
  const std::string fDrive;
  std::unique_ptr<platform::TNtfsVolume> fDriveHandleSequential;
  std::optional<std::int64_t> fMftValidDataLength;
  std::optional<std::uint32_t> fBytesPerFileRecordSegment;
  std::optional<std::uint32_t> fBytesPerCluster;
  std::optional<std::uint32_t> fBytesPerSector;
  std::optional<std::int64_t> fTotalClusters;
  std::optional<std::int64_t> fLastMftRecordNumber;
  std::optional<std::int64_t> fLastMftRecordNumberInUse;
  std::unique_ptr<TDataRuns> fMftDataRuns;
  std::optional<TMftRecordBitmap> fMftRecordBitmap;
};

class TMftVolumeInformationCache {
 public:
  // The cached instance for the drive (with or without trailing delimiter),
  // created when missing.
  [[nodiscard]] static std::shared_ptr<IMftVolumeInformation> GetMftVolumeInformation(std::string_view pDrive);
  // Later calls create a fresh instance, which reads the volume again.
  static void RemoveMftVolumeInformation(std::string_view pDrive);
};

}  // namespace qel
