#pragma once
// Streams the whole master file table of one volume from the raw volume, in
// table order, and yields one parsed file record at a time. Chunks of up to
// 256 KiB are read in the background into a ring of two to four buffers
// while earlier buffers are parsed in place; records that are free, torn or
// carry nothing of interest are skipped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/threading/ThreadingTypes.h"
#include "model/HierarchicalEnumerator.h"
#include "ntfs/MftChunkPlan.h"
#include "ntfs/MftItemData.h"
#include "ntfs/MftRecord.h"
#include "ntfs/MftVolumeInformation.h"
#include "ntfs/OverlappedBufferList.h"
#include "platform/VolumeAsyncReader.h"
#include "platform/VolumeHandle.h"

namespace qel {

// The mount point of a volume as the readers keep it: with one trailing delimiter.
[[nodiscard]] std::string MftMountpoint(std::string_view pPath);

class IMftEnumerator : public virtual IInterface {
 public:
  // Moves to the next record that yielded data; false at the end.
  virtual bool Next() = 0;
  // The number under which the current record is filed: its base record's
  // number for an extension record.
  [[nodiscard]] virtual std::int64_t GetCurrentMftRecordNumber() const = 0;
  [[nodiscard]] virtual std::int32_t GetNumberOfHardlinks() const = 0;
  // A copy of the current parse (only its stored names).
  virtual void GetMultiItemEntry(TMultiMftItemData& pMftItemData) const = 0;
  virtual void GetItemEntry(int pPosition, TMftItemData& pMftItemData) const = 0;
  [[nodiscard]] virtual TMftEntryAttributes GetMftEntryAttributes() const = 0;
  // The mount point, with a trailing delimiter.
  [[nodiscard]] virtual std::string GetDrive() const = 0;
  // The current parse itself, valid until the next call of Next.
  [[nodiscard]] virtual const TMultiMftItemData& GetCurrentMultiItemEntry() const = 0;
  // The file the current record belongs to, as the record names it.
  [[nodiscard]] virtual TMftBaseReference GetCurrentBaseReference() const = 0;
};

class TBaseMftEnumerator : public TDisposableObject, public virtual IMftEnumerator {
 public:
  // Memory budgeted per record in use, and the most any fill may take.
  static constexpr std::int64_t kBytesPerMftEntry = 1000;
  static constexpr std::int64_t kMaxFillMemory = 1'932'735'283;  // 1.8 GiB

  TBaseMftEnumerator(std::string_view pMountpoint, std::int64_t pStartMftRecordNumber,
                     std::int64_t pEndMftRecordNumber);

  [[nodiscard]] std::int32_t GetNumberOfHardlinks() const override { return fCurrentMftItemData.NumberOfHardlinks; }
  void GetMultiItemEntry(TMultiMftItemData& pMftItemData) const override;
  void GetItemEntry(int pPosition, TMftItemData& pMftItemData) const override {
    fCurrentMftItemData.GetItemEntry(pPosition, pMftItemData);
  }
  [[nodiscard]] TMftEntryAttributes GetMftEntryAttributes() const override {
    return fCurrentMftItemData.MftEntryAttributes;
  }
  [[nodiscard]] std::string GetDrive() const override { return fMountpoint; }
  [[nodiscard]] const TMultiMftItemData& GetCurrentMultiItemEntry() const override { return fCurrentMftItemData; }
  [[nodiscard]] TAttributes GetAttributes() const noexcept {
    return fCurrentMftItemData.MftCommonHardlinkData.Attributes;
  }

  // Whether the MFT scan may be used for the path and options: options that
  // ask for the backup privilege and for a recursive, not a legacy scan; a
  // volume root that is not on the network, of a fixed or removable drive,
  // NTFS with a readable table, and enough memory for its index.
  [[nodiscard]] static bool IsAllowed(std::string_view pPath, const THierarchicalEnumeratorOptions& pOptions);
  // At most 1.8 GiB, and no more than is available, must hold 1000 bytes per
  // record in use; writes a debug line when not.
  [[nodiscard]] static bool HasSufficientMemory(std::string_view pDrive);
  [[nodiscard]] static bool HasSufficientMemory(std::int64_t pEntries, std::int64_t pFreeMemory);
  // What the volume allows its records to say.
  [[nodiscard]] static TMftVolumeLimits VolumeLimits(IMftVolumeInformation& pInformation);

  void Dispose() override {}

 protected:
  // Fresh volume facts and the bounds of the walk.
  virtual void Reset();

  std::shared_ptr<IMftVolumeInformation> fVolumeInformation;
  std::string fMountpoint;
  std::int64_t fStartMftRecordNumber;
  std::int64_t fEndMftRecordNumber;
  // What the volume allows its records to say, from the volume facts.
  TMftVolumeLimits fLimits;
  TMultiMftItemData fCurrentMftItemData;
  std::optional<FILE_RECORD_HEADER> fCurrentFileRecordHeader;
};

class TReadFileMftEnumerator : public TBaseMftEnumerator {
 public:
  // The whole table of the volume whose root pMountpoint is; the token (may
  // be empty) is looked at after every skipped record.
  TReadFileMftEnumerator(std::string_view pMountpoint, std::shared_ptr<ICancellationIndicator> pCancellationToken);

  // Raises EOSError when the volume cannot be read (also when it ends inside
  // the records to read), and when the whole table yields no intact record
  // but that of $MFT itself: every NTFS table holds the root folder and the
  // volume's own files too, so such a table is damaged, not empty.
  bool Next() override;
  [[nodiscard]] std::int64_t GetCurrentMftRecordNumber() const override;
  [[nodiscard]] TMftBaseReference GetCurrentBaseReference() const override;
  // Records in use that were skipped as torn (no file record where the
  // bitmap of $MFT marks one, or their update sequence did not match) or
  // damaged (they hold what no intact record does, or name a base
  // record beyond the table).
  [[nodiscard]] std::int64_t GetTornRecordCount() const noexcept { return fTornRecordCount; }

  // Cancels the reads not yet started, waits for the one in progress and
  // closes the volume.
  void Dispose() override;

  // min(processors within 2..4, endByte div 256 KiB + 1).
  [[nodiscard]] static int GetRingSize(int pProcessors, std::int64_t pEndByte) noexcept;

  // Parses one raw record of the table in place into pItem (reset by the
  // caller): false for a record that is free, not a file record, torn (no
  // file record although the bitmap of $MFT marks it in use (pMarkedInUse),
  // fixup failed, a base record the table cannot hold; counted in
  // pTornRecords) or without anything of interest. A damaged record (see
  // TMultiMftItemData::Damaged) is counted too; it gives the names read before
  // the damage, with sizes not known. An extension record is marked with the
  // 0x20 bit and parsed under its base record.
  static bool ParseFileRecord(FILE_RECORD_HEADER& pHeader, std::int64_t pRecordNumber, bool pMarkedInUse,
                              const TMftVolumeLimits& pLimits, TMultiMftItemData& pItem, std::int64_t& pTornRecords);
  // The record of $MFT itself.
  static constexpr std::int64_t kMftOwnRecord = 0;
  // The number a record is filed under: its base record's for an extension record.
  [[nodiscard]] static std::int64_t FiledUnder(const FILE_RECORD_HEADER& pHeader, std::int64_t pRecordNumber) noexcept;
  // The file a record belongs to, as the record names it.
  [[nodiscard]] static TMftBaseReference BaseReference(const FILE_RECORD_HEADER& pHeader,
                                                       std::int64_t pRecordNumber) noexcept;
  // The debug line about the torn records skipped on a volume.
  static void ReportTornRecords(std::int64_t pCount, std::string_view pMountpoint);
  // The error of a table that yielded no record.
  [[noreturn]] static void RaiseUnreadableTable(const std::string& pMountpoint);

 protected:
  void Reset() override;

 private:
  void PositionAtStart();
  void IssueReads();
  std::span<std::byte> NextFileRecord();
  bool ReadNextRecord();
  void ReportTornRecords();

  std::unique_ptr<TOverlappedBufferList> fPendingOverlappedList;
  // The chunks of the table, each read into one buffer.
  std::unique_ptr<TMftChunkPlanner> fPlanner;
  bool fHasExtents = false;
  std::int64_t fTotalMftBytesRead = 0;
  std::int64_t fTotalMftBytesProcessed = 0;
  std::unique_ptr<platform::TVolumeHandle> fDriveHandleOverlapped;
  std::unique_ptr<platform::TVolumeAsyncReader> fReader;
  std::int64_t fCurrentMftRecordNumber = -1;
  std::int64_t fCurrentOverlappedBufferProcessed = 0;
  std::shared_ptr<ICancellationIndicator> fCancellationToken;

  std::int64_t fRecordSize = 0;
  std::int64_t fEndByte = 0;
  std::int64_t fTornRecordCount = 0;
  bool fTornRecordsReported = false;
  // A record other than that of $MFT itself was yielded.
  bool fYieldedRecord = false;
  TMftRecordBitmap fRecordBitmap;
};

}  // namespace qel
