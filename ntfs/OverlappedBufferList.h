#pragma once
// The ring of read buffers of the streaming reader: each buffer receives one
// chunk of the master file table in the background while earlier buffers are
// parsed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/Core.h"
#include "core/containers/CircularList.h"
#include "platform/VolumeAsyncReader.h"

namespace qel {

class IBaseFileRecordBufferReader : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::span<std::byte> GetFileRecordBuffer() = 0;
  // Queues the read of the segments into the buffer; the read is pending
  // until the reader is done with it.
  virtual void ReadFileRecords(platform::TVolumeAsyncReader& pReader, std::vector<platform::TReadSegment> pSegments) = 0;
};

class IOverlappedBufferListItem : public virtual IBaseFileRecordBufferReader {
 public:
  virtual void SetInUse(bool pInUse) = 0;
  [[nodiscard]] virtual bool GetInUse() const = 0;
  // Not in use, nothing valid, the first record numbered pStartMftRecordNumber.
  virtual void Reset(std::int64_t pStartMftRecordNumber) = 0;
  [[nodiscard]] virtual bool IsComplete() const = 0;
  [[nodiscard]] virtual platform::TVolumeReadCompletion& GetOverlapped() = 0;
  [[nodiscard]] virtual std::int64_t GetStartMftRecordNumber() const = 0;
  // Bytes of the buffer that belong to the table.
  [[nodiscard]] virtual std::int64_t GetValidDataLength() const = 0;
  virtual void SetValidDataLength(std::int64_t pValidDataLength) = 0;
};

class TBaseFileRecordBufferReader : public TInterfacedObject, public virtual IBaseFileRecordBufferReader {
 public:
  explicit TBaseFileRecordBufferReader(std::size_t pBufferSize) : fFileRecordBuffer(pBufferSize) {}

  [[nodiscard]] std::span<std::byte> GetFileRecordBuffer() override { return fFileRecordBuffer; }
  void ReadFileRecords(platform::TVolumeAsyncReader& pReader, std::vector<platform::TReadSegment> pSegments) override {
    pReader.Submit(fFileRecordBuffer, std::move(pSegments), fOverlapped);
  }

 protected:
  std::vector<std::byte> fFileRecordBuffer;
  platform::TVolumeReadCompletion fOverlapped;
};

class TOverlappedBufferListItem : public TBaseFileRecordBufferReader, public virtual IOverlappedBufferListItem {
 public:
  static constexpr std::size_t kBufferSize = 0x40000;

  TOverlappedBufferListItem() : TBaseFileRecordBufferReader(kBufferSize) {}

  void SetInUse(bool pInUse) override { fInUse = pInUse; }
  [[nodiscard]] bool GetInUse() const override { return fInUse; }
  void Reset(std::int64_t pStartMftRecordNumber) override {
    fStartMftRecordNumber = pStartMftRecordNumber;
    fValidDataLength = 0;
    fInUse = false;
  }
  [[nodiscard]] bool IsComplete() const override { return !fOverlapped.IsPending(); }
  [[nodiscard]] platform::TVolumeReadCompletion& GetOverlapped() override { return fOverlapped; }
  [[nodiscard]] std::int64_t GetStartMftRecordNumber() const override { return fStartMftRecordNumber; }
  [[nodiscard]] std::int64_t GetValidDataLength() const override { return fValidDataLength; }
  void SetValidDataLength(std::int64_t pValidDataLength) override { fValidDataLength = pValidDataLength; }

 private:
  std::int64_t fStartMftRecordNumber = 0;
  std::int64_t fValidDataLength = 0;
  bool fInUse = false;
};

// A ring of pSize buffers; the current position is back at the first.
class TOverlappedBufferList : public TCircularList<std::shared_ptr<IOverlappedBufferListItem>> {
 public:
  explicit TOverlappedBufferList(int pSize) : TCircularList(pSize) {
    for (int i = 0; i < pSize; ++i) {
      Add(New<TOverlappedBufferListItem>());
      MoveNext();
    }
  }
};

}  // namespace qel
