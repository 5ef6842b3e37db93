/*
 * Gives random read access to a disk image, either a raw file read through a descriptor or a
 * VHD/VHDX read through libvhdi. Open decides between the two by the file signature and sets the
 * size that ReadAt later uses as the end of the data. An opened image holds either the descriptor
 * or the libvhdi file, and ReadAt picks its path by that. Two free functions at the end join an
 * image path and a partition number into one source text and take it apart again.
 */
#include "platform/DiskImage.h"

#include <libvhdi.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/OsError.h"
#include "platform/VolumeHandle.h"

namespace qel::platform {

namespace {

// libvhdi's text of an error, on one line; frees the error.
std::string DiskImageVhdiErrorText(libvhdi_error_t*& error) {
  std::string text;
  if (error) {
    char buffer[1024] = {};
    if (libvhdi_error_sprint(error, buffer, sizeof buffer) > 0) text = buffer;
    // Also sets the caller's pointer back to null through the reference, so it can be handed to
    // the next libvhdi call.
    libvhdi_error_free(&error);
  }
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  return text;
}

}  // namespace

// Owns the libvhdi file. Because the destructor frees it, Open can return at any failed step after
// the initialisation without cleaning up by hand.
struct TDiskImage::TVhdiFile {
  libvhdi_file_t* File = nullptr;
  ~TVhdiFile() {
    if (!File) return;
    libvhdi_file_close(File, nullptr);
    libvhdi_file_free(&File, nullptr);
  }
};

std::shared_ptr<TDiskImage> TDiskImage::Open(const std::string& path, TDiskImageFormat format,
                                             TDiskImageError& error) {
  error = {};
  // Created before anything is opened, so on every early return its destructor closes the
  // descriptor.
  std::shared_ptr<TDiskImage> image(new TDiskImage());
  image->fPath = path;
  // Opened first as a plain file, so that a missing or unreadable image gets
  // the system's own error.
  do {
    image->fDescriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (image->fDescriptor < 0 && errno == EINTR);
  struct stat status {};
  if (image->fDescriptor < 0 || ::fstat(image->fDescriptor, &status) != 0) {
    error.Code = LastOSError();
    error.Text = SystemErrorText(error.Code);
    return nullptr;
  }
  // Opening a folder read-only succeeds on Linux, so it has to be turned away here.
  if (S_ISDIR(status.st_mode)) {
    error.Code = winerror::ERROR_ACCESS_DENIED;
    error.Text = SystemErrorText(error.Code);
    return nullptr;
  }

  libvhdi_error_t* vhdiError = nullptr;
  const int signature = libvhdi_check_file_signature(path.c_str(), &vhdiError);
  // Anything but 1 counts as no VHD, a failed check included. Under Any the file then becomes a
  // raw image of st_size bytes and keeps its descriptor; another format makes it an error.
  if (signature != 1) {
    const std::string text = DiskImageVhdiErrorText(vhdiError);
    if (format == TDiskImageFormat::Any) {
      image->fSize = status.st_size;
      return image;
    }
    error.Code = winerror::ERROR_INVALID_DATA;
    error.Text = text.empty() ? "The file is no VHD or VHDX image" : text;
    return nullptr;
  }

  auto vhdi = std::make_unique<TVhdiFile>();
  std::int64_t mediaSize = 0;
  size64_t size = 0;
  // The chain stops at the first step that fails, so vhdiError holds the text of that step.
  if (libvhdi_file_initialize(&vhdi->File, &vhdiError) != 1 ||
      libvhdi_file_open(vhdi->File, path.c_str(), LIBVHDI_OPEN_READ, &vhdiError) != 1 ||
      libvhdi_file_get_media_size(vhdi->File, &size, &vhdiError) != 1) {
    error.Code = winerror::ERROR_INVALID_DATA;
    error.Text = DiskImageVhdiErrorText(vhdiError);
    if (error.Text.empty()) error.Text = SystemErrorText(error.Code);
    return nullptr;
  }
  mediaSize = static_cast<std::int64_t>(size);
  ::close(image->fDescriptor);
  // libvhdi has opened the path itself, so the plain descriptor is no longer needed. Without the
  // -1 the destructor would close that number again, by then perhaps another file's.
  image->fDescriptor = -1;
  image->fVhdi = std::move(vhdi);
  image->fSize = mediaSize;
  return image;
}

TDiskImage::~TDiskImage() {
  if (fDescriptor >= 0) ::close(fDescriptor);
}

// Reads past the end give zeros, not an error. With a size of 1000, offset 900 and a buffer of 512
// bytes, 100 bytes are read and the last 412 are zeroed; from offset 1000 on, nothing is wanted
// and the whole buffer is zeroed.
std::uint32_t TDiskImage::ReadAt(std::int64_t offset, std::span<std::byte> buffer) const noexcept {
  if (offset < 0) return winerror::ERROR_NEGATIVE_SEEK;
  const std::int64_t available = offset >= fSize ? 0 : fSize - offset;
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::int64_t>(available, static_cast<std::int64_t>(buffer.size())));
  std::memset(buffer.data() + wanted, 0, buffer.size() - wanted);
  std::size_t done = 0;
  if (fVhdi) {
    // All readers of the image share one libvhdi file, so their calls on it go one at a time.
    std::lock_guard lock(fVhdiLock);
    while (done < wanted) {
      libvhdi_error_t* error = nullptr;
      const ssize_t got = libvhdi_file_read_buffer_at_offset(fVhdi->File, buffer.data() + done, wanted - done,
                                                              static_cast<off64_t>(offset) + static_cast<off64_t>(done),
                                                              &error);
      if (error) libvhdi_error_free(&error);
      // wanted ends within the media size, so 0 bytes is a failure too; accepting it would loop
      // forever.
      if (got <= 0) return winerror::ERROR_READ_FAULT;
      done += static_cast<std::size_t>(got);
    }
    return winerror::ERROR_SUCCESS;
  }
  return ReadDescriptorAt(fDescriptor, offset, buffer.first(wanted));
}

std::string DiskPartitionSource(std::string_view image, int partition) {
  return std::string(kDiskPartitionSourcePrefix) + std::string(image) + "/" + std::to_string(partition);
}

// Splits at the last slash, since the image path may hold slashes and the number cannot. After the
// prefix, "/a/b.vhd/2" gives "/a/b.vhd" and 2. The outputs are written only on success.
bool ParseDiskPartitionSource(std::string_view source, std::string& image, int& partition) {
  if (!source.starts_with(kDiskPartitionSourcePrefix)) return false;
  source.remove_prefix(kDiskPartitionSourcePrefix.size());
  const std::size_t slash = source.rfind('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == source.size()) return false;
  const std::string_view number = source.substr(slash + 1);
  int value = 0;
  const auto [end, result] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The number must be used up whole and be positive: "2x", "0", "-1" and a value too large for
  // int are refused.
  if (result != std::errc() || end != number.data() + number.size() || value <= 0) return false;
  image = std::string(source.substr(0, slash));
  partition = value;
  return true;
}

}  // namespace qel::platform
