/*
 * Maps one window of a file at a time and moves it on request. Setting a position or size stores
 * the new value and goes through MapWindow, which checks the offset, cuts the window at the end of
 * the file and lets MapView swap the mapping. The base class owns the view, the derived class the
 * stream and handle, so the view is released before the file is closed.
 */
#include "core/streams/MemoryMappedFile.h"

#include <algorithm>
#include <string>

#include "core/Exceptions.h"
#include "platform/MemoryMap.h"
#include "platform/OsError.h"

namespace qel {

using platform::TMemoryMap;

namespace {
void CheckMapError(std::uint32_t error) {
  if (error != platform::winerror::ERROR_SUCCESS) throw EOSError(error);
}
}  // namespace

// Does nothing after the derived destructor has run, because UnmapView clears the view it
// released.
TMemoryMappedFileBase::~TMemoryMappedFileBase() { UnmapView(); }

bool TMemoryMappedFileBase::IsCancelled() const {
  return fCancellationIndicator && fCancellationIndicator->IsCancellationRequested();
}

void TMemoryMappedFileBase::MapView(int handle, std::int64_t pageOffset, std::int64_t windowOffset,
                                    std::uint32_t windowLength) {
  if (fView) {
    CheckMapError(TMemoryMap::Unmap(fView, fViewLength));
    // Cleared before the new mapping is tried: if that raises, the destructor must not unmap the
    // old view a second time.
    fView = fWindowPointer = nullptr;
    fViewLength = 0;
  }
  // Bytes between the page boundary and the window: with pages of 4096, a window at 5000 maps from
  // 4096 and skips 904.
  const auto skipped = static_cast<std::size_t>(windowOffset - pageOffset);
  const std::byte* view = nullptr;
  CheckMapError(TMemoryMap::MapReadOnly(handle, pageOffset, skipped + windowLength, view));
  fView = view;
  fViewLength = skipped + windowLength;
  fWindowPointer = view + skipped;
}

// Ignores the result of unmapping, since the destructors call this and must not throw.
void TMemoryMappedFileBase::UnmapView() {
  if (!fView) return;
  (void)TMemoryMap::Unmap(fView, fViewLength);
  fView = fWindowPointer = nullptr;
  fViewLength = 0;
}

TReadOnlyMemoryMappedFile::TReadOnlyMemoryMappedFile(std::shared_ptr<IHandle> fileHandle, std::uint32_t windowSize,
                                                     std::shared_ptr<ICancellationIndicator> cancellationIndicator)
    : TReadOnlyMemoryMappedFile(New<THandleStream>(fileHandle ? fileHandle->GetHandle() : -1, false), windowSize,
                                0, std::move(cancellationIndicator)) {
  // Stored only once the other constructor has succeeded, so a failed mapping leaves the handle
  // undisposed for the caller.
  fHandle = std::move(fileHandle);
}

TReadOnlyMemoryMappedFile::TReadOnlyMemoryMappedFile(std::shared_ptr<THandleStream> stream, std::uint32_t windowSize,
                                                     std::int64_t preambleLength,
                                                     std::shared_ptr<ICancellationIndicator> cancellationIndicator)
    : TMemoryMappedFileBase(std::move(cancellationIndicator)),
      fStream(std::move(stream)),
      fOffset(preambleLength),
      fWindowSize(windowSize),
      fAllocationGranularity(TMemoryMap::PageSize()) {
  if (!fStream) throw EArgumentNilException("pStream");
  fSize = fStream->GetSize();
  CheckMapError(TMemoryMap::CheckMappable(fStream->Handle()));
  MapWindow();
}

TReadOnlyMemoryMappedFile::~TReadOnlyMemoryMappedFile() {
  UnmapView();
  fStream.reset();
  if (fHandle) {
    try {
      fHandle->Dispose();
    } catch (...) {
    }
  }
}

void TReadOnlyMemoryMappedFile::SetWindowPosition(std::int64_t position) {
  if (position == fOffset) return;
  if (fStream->GetSize() >= position) {
    fOffset = position;
    MapWindow();
  } else {
    fOffset = fSize;
    fEOF = true;
  }
}

void TReadOnlyMemoryMappedFile::SetWindowSize(std::uint32_t size) {
  // Checked before the size is stored, so a refused size leaves the window as it was. The
  // constructor has no such limit; there a larger window is simply cut.
  if (static_cast<std::int64_t>(size) > fStream->GetSize())
    throw EInvalidArgumentValue("pNewWindowSize", std::to_string(size), "Window size larger than file.");
  fWindowSize = size;
  MapWindow();
}

void TReadOnlyMemoryMappedFile::MapWindow() {
  if (!fStream) throw EUnknownValueException("File Stream not set. Function not allowed if page file is used.");
  // Must come before the rounding: the remainder of a negative number is negative, so -1 would
  // round up to 0, past the window's start.
  if (fOffset < 0) throw EInvalidArgumentValue("fOffset", std::to_string(fOffset), "A file has no negative offsets.");
  const std::int64_t pageOffset = fOffset - fOffset % fAllocationGranularity;
  if (pageOffset != fOffset && !fAutoAlignOffset)
    throw EInvalidArgumentValue("fOffset", std::to_string(fOffset),
                                "The offset must be a multiple of the allocation granularity. You maybe want to "
                                "set AutoAlignOffset to true.");
  const std::int64_t remaining = std::max<std::int64_t>(0, fStream->GetSize() - fOffset);
  // The minimum is at most fWindowSize, so the cast loses nothing. At offset 20480 of a 20603-byte
  // file, a window of 8192 becomes 123.
  const auto actual = static_cast<std::uint32_t>(std::min<std::int64_t>(fWindowSize, remaining));
  fActualWindowSize = actual;
  if (actual == 0) {
    // The previous view stays mapped; only the end is marked.
    fEOF = true;
    return;
  }
  MapView(fStream->Handle(), pageOffset, fOffset, actual);
  fEOF = false;
}

}  // namespace qel
