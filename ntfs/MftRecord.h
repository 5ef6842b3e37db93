#pragma once
// The file records of the master file table as the engine reads them raw:
// the record header, the tests whether a record is used, the update-sequence
// fix-up, the named streams the engine treats specially, the set of attribute
// types seen in a record, and the extents of $MFT. The headers are views into
// a record buffer; they own nothing and allocate nothing.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/VolumeLayout.h"

namespace qel {

// The header of an NTFS multi-sector structure.
class MULTI_SECTOR_HEADER {
 public:
  explicit MULTI_SECTOR_HEADER(std::span<std::byte> record) noexcept : fRecord(record) {}

  [[nodiscard]] std::span<std::byte> Bytes() const noexcept { return fRecord; }
  [[nodiscard]] std::uint16_t UsaOffset() const noexcept;
  [[nodiscard]] std::uint16_t UsaCount() const noexcept;
  // The update sequence array; empty when it does not lie inside the record.
  [[nodiscard]] std::span<const std::byte> GetUpdateSequenceArray() const noexcept;
  // The four bytes at the start are "FILE".
  [[nodiscard]] bool IsFileRecord() const noexcept { return platform::IsFileRecordSignature(fRecord); }

 protected:
  std::span<std::byte> fRecord;
};

class FILE_RECORD_HEADER : public MULTI_SECTOR_HEADER {
 public:
  static constexpr std::uint16_t kFree = 0;
  static constexpr std::uint16_t kFreeDirectory = 2;

  // record: exactly one file record of the volume's record size.
  explicit FILE_RECORD_HEADER(std::span<std::byte> record) noexcept : MULTI_SECTOR_HEADER(record) {}

  [[nodiscard]] std::uint16_t AttributeOffset() const noexcept;
  [[nodiscard]] std::uint16_t Flags() const noexcept;
  // Cut at the record's size.
  [[nodiscard]] std::uint32_t BytesInUse() const noexcept;
  // The number of the base record this extension record belongs to, all 48
  // bits of it; 0 in a base record.
  [[nodiscard]] std::int64_t BaseFileRecord() const noexcept;
  // The sequence number that the base reference names (its upper 16 bits).
  [[nodiscard]] std::uint16_t BaseFileRecordSequenceNumber() const noexcept;
  // The record's own sequence number: how often the record was used anew.
  [[nodiscard]] std::uint16_t SequenceNumber() const noexcept;

  // Flags other than 0 (free) and 2 (free directory record) count as in use.
  [[nodiscard]] bool Exists() const noexcept;
  [[nodiscard]] bool IsExistingFileRecord() const noexcept { return IsFileRecord() && Exists(); }
  // The first attribute is $STANDARD_INFORMATION: not an extension record.
  [[nodiscard]] bool HasStandardAttribute() const noexcept;
  // Applies the update sequence: the last word of every 512-byte stride that
  // ends inside the bytes in use is put back. False when a check word did
  // not match (a torn write; every word is still put back) or when the array
  // does not lie inside the record (nothing is changed).
  [[nodiscard]] bool FixupMFT() noexcept { return platform::ApplyUpdateSequence(fRecord); }
};

// The file a record belongs to: for a base record its own number and sequence
// number, for an extension record the base reference in its header. An
// extension record belongs to its base only when the base record is in use
// with that sequence number.
struct TMftBaseReference {
  std::int64_t RecordNumber = -1;
  std::uint16_t SequenceNumber = 0;
  bool FromExtension = false;

  friend bool operator==(const TMftBaseReference&, const TMftBaseReference&) = default;
};

// The attribute is the named stream "${3D0CE612-FDEE-43f7-8ACA-957BEC0CCBA0}.SyncRootIdentity"
// (or a longer name that begins with it).
[[nodiscard]] bool IsSyncRootIdentityStream(const platform::TNtfsAttribute& attribute) noexcept;
// The named stream "Win32App_1" (or a longer name that begins with it).
[[nodiscard]] bool IsWin32AppStream(const platform::TNtfsAttribute& attribute) noexcept;
// The named stream "WofCompressedData" (or a longer name that begins with it).
[[nodiscard]] bool IsWofCompressedDataStream(const platform::TNtfsAttribute& attribute) noexcept;

// The attribute types seen in one record (or in a base record merged with its
// extension records): type codes 0x10 to 0xF7, others are never added. The
// 0x20 bit also marks a record as part of a file that spans several records.
class TMftEntryAttributes {
 public:
  static constexpr std::uint32_t kFirstType = 0x10;
  static constexpr std::uint32_t kLastType = 0xF7;

  void Include(std::uint32_t typeCode) noexcept {
    if (typeCode >= kFirstType && typeCode <= kLastType) fBits.set(typeCode - kFirstType);
  }
  [[nodiscard]] bool Contains(std::uint32_t typeCode) const noexcept {
    return typeCode >= kFirstType && typeCode <= kLastType && fBits.test(typeCode - kFirstType);
  }
  [[nodiscard]] bool Empty() const noexcept { return fBits.none(); }
  void Clear() noexcept { fBits.reset(); }

  friend bool operator==(const TMftEntryAttributes&, const TMftEntryAttributes&) = default;

 private:
  std::bitset<kLastType - kFirstType + 1> fBits;
};

// The extents of $MFT in the order of its virtual clusters.
class TDataRuns {
 public:
  struct TDataRun {
    std::int64_t LCN = 0;
    std::int64_t Length = 0;  // clusters
    friend bool operator==(const TDataRun&, const TDataRun&) = default;
  };

  void Add(std::int64_t pLCN, std::int64_t pDataRunLength) { fRuns.push_back({pLCN, pDataRunLength}); }
  // Sum of all lengths, in clusters.
  [[nodiscard]] std::int64_t GetTotalLength() const noexcept;
  [[nodiscard]] std::size_t Count() const noexcept { return fRuns.size(); }
  [[nodiscard]] const TDataRun& operator[](std::size_t index) const { return fRuns.at(index); }
  [[nodiscard]] auto begin() const noexcept { return fRuns.begin(); }
  [[nodiscard]] auto end() const noexcept { return fRuns.end(); }

 private:
  std::vector<TDataRun> fRuns;
};

}  // namespace qel
