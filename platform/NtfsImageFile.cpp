#include "platform/NtfsImageFile.h"

#include <array>

#include "platform/FileSystem.h"
#include "platform/VolumeLayout.h"

namespace qel::platform {

namespace {

constexpr std::size_t kNtfsImageBootSignatureOffset = 510;

// The descriptor of an opened image candidate, closed on every way out.
class TNtfsImageCandidate {
 public:
  explicit TNtfsImageCandidate(std::string_view path) {
    TOpenOptions options;
    options.Access = TOpenAccess::Read;
    // A FIFO named like an image must not hold the caller until a writer comes.
    options.NonBlocking = true;
    if (OpenFile(path, options, fHandle) != 0) fHandle = -1;
  }
  ~TNtfsImageCandidate() {
    if (fHandle != -1) CloseFile(fHandle);
  }
  TNtfsImageCandidate(const TNtfsImageCandidate&) = delete;
  TNtfsImageCandidate& operator=(const TNtfsImageCandidate&) = delete;

  [[nodiscard]] int Handle() const noexcept { return fHandle; }

 private:
  int fHandle = -1;
};

}  // namespace

bool IsNtfsBootSectorStart(std::span<const std::byte> sector) noexcept {
  if (sector.size() < kNtfsBootSectorSize) return false;
  return HasNtfsSignature(sector) && sector[kNtfsImageBootSignatureOffset] == std::byte{0x55} &&
         sector[kNtfsImageBootSignatureOffset + 1] == std::byte{0xAA};
}

bool IsNtfsImageFile(std::string_view path) {
  if (path.empty()) return false;
  const TNtfsImageCandidate file(path);
  if (file.Handle() == -1) return false;
  // The kind is asked of the opened file, so a rename in between cannot
  // swap a device or folder in.
  TFileStatus status;
  if (QueryFileStatus(file.Handle(), status) != 0 || !status.IsRegular()) return false;
  std::array<std::byte, kNtfsBootSectorSize> sector{};
  std::size_t filled = 0;
  while (filled < sector.size()) {
    std::size_t read = 0;
    if (ReadBytes(file.Handle(), sector.data() + filled, sector.size() - filled, read) != 0) return false;
    if (read == 0) break;
    filled += read;
  }
  return IsNtfsBootSectorStart(std::span<const std::byte>(sector.data(), filled));
}

}  // namespace qel::platform
