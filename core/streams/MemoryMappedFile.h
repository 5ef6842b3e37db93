#pragma once
// Reading large files through a movable read-only window of a memory
// mapping instead of copying them through buffers. The caller reads the
// window's bytes through the window pointer, which stays valid until the
// window moves or the object ends. Mappings must start on a page boundary;
// with automatic alignment a window may start anywhere (the mapping begins
// on the page below and the pointer points at the window's first byte),
// without it a position off the page boundary is refused.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/Core.h"
#include "core/files/File.h"
#include "core/streams/HandleStream.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

class IMemoryMappedFile : public virtual IInterface {
 public:
  // A cancellation indicator was given and reports cancellation.
  [[nodiscard]] virtual bool IsCancelled() const = 0;
  // The file's size when the object was made.
  [[nodiscard]] virtual std::int64_t GetSize() const = 0;
  // Bytes in the current window (the window size cut at the end of the file).
  [[nodiscard]] virtual std::uint32_t GetActualWindowSize() const = 0;
  // No bytes are left at the window position.
  [[nodiscard]] virtual bool GetEOF() const = 0;
  [[nodiscard]] virtual const std::byte* GetWindowPointer() const = 0;
  [[nodiscard]] virtual bool GetReadOnly() const = 0;
};

class IReadOnlyMemoryMappedFile : public virtual IMemoryMappedFile {
 public:
  // The file offset of the window.
  [[nodiscard]] virtual std::int64_t GetWindowPosition() const = 0;
  [[nodiscard]] virtual std::uint32_t GetWindowSize() const = 0;
  [[nodiscard]] virtual bool GetAutoAlignOffset() const = 0;
  [[nodiscard]] virtual std::shared_ptr<THandleStream> GetFileStream() const = 0;
  // Maps the window at the position; a position beyond the end of the file
  // maps nothing and marks the end (the position becomes the file size).
  virtual void SetWindowPosition(std::int64_t position) = 0;
  // A size above the file's size raises EInvalidArgumentValue.
  virtual void SetWindowSize(std::uint32_t size) = 0;
  // Takes effect at the next mapping.
  virtual void SetAutoAlignOffset(bool autoAlign) = 0;
};

class TMemoryMappedFileBase : public TInterfacedObject, public virtual IMemoryMappedFile {
 public:
  ~TMemoryMappedFileBase() override;

  [[nodiscard]] bool IsCancelled() const override;
  [[nodiscard]] std::int64_t GetSize() const override { return fSize; }
  [[nodiscard]] std::uint32_t GetActualWindowSize() const override { return fActualWindowSize; }
  [[nodiscard]] bool GetEOF() const override { return fEOF; }
  [[nodiscard]] const std::byte* GetWindowPointer() const override { return fWindowPointer; }
  [[nodiscard]] bool GetReadOnly() const override { return fReadOnly; }

 protected:
  explicit TMemoryMappedFileBase(std::shared_ptr<ICancellationIndicator> cancellationIndicator)
      : fCancellationIndicator(std::move(cancellationIndicator)) {}
  // Replaces the current view by the descriptor's bytes from pageOffset (a
  // page boundary) to windowOffset + windowLength; the window pointer points
  // at windowOffset. Raises EOSError.
  void MapView(int handle, std::int64_t pageOffset, std::int64_t windowOffset, std::uint32_t windowLength);
  void UnmapView();

  std::uint32_t fActualWindowSize = 0;
  bool fEOF = false;
  bool fReadOnly = true;
  std::int64_t fSize = 0;

 private:
  const std::byte* fView = nullptr;
  std::size_t fViewLength = 0;
  const std::byte* fWindowPointer = nullptr;
  std::shared_ptr<ICancellationIndicator> fCancellationIndicator;
};

class TReadOnlyMemoryMappedFile final : public TMemoryMappedFileBase, public virtual IReadOnlyMemoryMappedFile {
 public:
  // Maps the open file of the handle, which stays open as long as the mapping.
  TReadOnlyMemoryMappedFile(std::shared_ptr<IHandle> fileHandle, std::uint32_t windowSize,
                            std::shared_ptr<ICancellationIndicator> cancellationIndicator = {});
  // Maps the stream's file from preambleLength on (the first window
  // position, e.g. the length of a byte-order mark). An empty file, or one
  // that cannot be read, raises EOSError.
  TReadOnlyMemoryMappedFile(std::shared_ptr<THandleStream> stream, std::uint32_t windowSize,
                            std::int64_t preambleLength,
                            std::shared_ptr<ICancellationIndicator> cancellationIndicator = {});
  // Unmaps the view and disposes the handle given (closing its file).
  ~TReadOnlyMemoryMappedFile() override;

  [[nodiscard]] std::int64_t GetWindowPosition() const override { return fOffset; }
  [[nodiscard]] std::uint32_t GetWindowSize() const override { return fWindowSize; }
  [[nodiscard]] bool GetAutoAlignOffset() const override { return fAutoAlignOffset; }
  [[nodiscard]] std::shared_ptr<THandleStream> GetFileStream() const override { return fStream; }
  void SetWindowPosition(std::int64_t position) override;
  void SetWindowSize(std::uint32_t size) override;
  void SetAutoAlignOffset(bool autoAlign) override { fAutoAlignOffset = autoAlign; }

 private:
  void MapWindow();

  std::shared_ptr<THandleStream> fStream;
  std::shared_ptr<IHandle> fHandle;
  std::int64_t fOffset = 0;
  std::uint32_t fWindowSize = 0;
  bool fAutoAlignOffset = true;
  std::uint32_t fAllocationGranularity = 0;
};

}  // namespace qel
