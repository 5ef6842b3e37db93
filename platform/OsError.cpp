/*
 * Translates between errno values and Windows error numbers, and gives texts for the latter. One
 * table of pairs serves both directions by linear search, so its order decides which partner wins
 * where a value appears more than once. SystemErrorText looks in its own list of texts first, then
 * goes back through the pairs to an errno value for the C library's wording. Both tables are
 * constant; the changing state read here is the calling thread's errno.
 */
#include "platform/OsError.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace qel::platform {
namespace {

using namespace winerror;

// One equivalence, read from left to right by WinErrorFromErrno and from right to left by
// ErrnoFromWinError.
struct ErrnoPair {
  int errnoValue;
  std::uint32_t code;
};

// First match wins in both directions, so the usual meaning of each value comes first.
constexpr std::array kErrnoPairs{
    ErrnoPair{ENOENT, ERROR_FILE_NOT_FOUND},     ErrnoPair{ENOTDIR, ERROR_PATH_NOT_FOUND},
    ErrnoPair{EMFILE, ERROR_TOO_MANY_OPEN_FILES}, ErrnoPair{ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    ErrnoPair{EACCES, ERROR_ACCESS_DENIED},      ErrnoPair{EPERM, ERROR_ACCESS_DENIED},
    ErrnoPair{EBADF, ERROR_INVALID_HANDLE},      ErrnoPair{ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    ErrnoPair{ENODEV, ERROR_DEV_NOT_EXIST},      ErrnoPair{EXDEV, ERROR_NOT_SAME_DEVICE},
    ErrnoPair{EROFS, ERROR_WRITE_PROTECT},       ErrnoPair{EIO, ERROR_READ_FAULT},
    ErrnoPair{ETXTBSY, ERROR_SHARING_VIOLATION}, ErrnoPair{EBUSY, ERROR_BUSY},
    ErrnoPair{EDEADLK, ERROR_LOCK_VIOLATION},    ErrnoPair{ENOTSUP, ERROR_NOT_SUPPORTED},
    ErrnoPair{EEXIST, ERROR_FILE_EXISTS},        ErrnoPair{EINVAL, ERROR_INVALID_PARAMETER},
    ErrnoPair{EPIPE, ERROR_BROKEN_PIPE},         ErrnoPair{ENOSPC, ERROR_DISK_FULL},
    ErrnoPair{EDQUOT, ERROR_DISK_FULL},          ErrnoPair{ENOSYS, ERROR_CALL_NOT_IMPLEMENTED},
    ErrnoPair{ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    ErrnoPair{ENOTEMPTY, ERROR_DIR_NOT_EMPTY},   ErrnoPair{E2BIG, ERROR_BAD_ARGUMENTS},
    ErrnoPair{ENOEXEC, ERROR_BAD_EXE_FORMAT},    ErrnoPair{EISDIR, ERROR_DIRECTORY},
    ErrnoPair{ECANCELED, ERROR_CANCELLED},       ErrnoPair{EINTR, ERROR_OPERATION_ABORTED},
    ErrnoPair{EINPROGRESS, ERROR_IO_PENDING},    ErrnoPair{EFAULT, ERROR_NOACCESS},
    ErrnoPair{EMLINK, ERROR_TOO_MANY_LINKS},     ErrnoPair{ECONNREFUSED, ERROR_CONNECTION_REFUSED},
    ErrnoPair{ENETUNREACH, ERROR_NETWORK_UNREACHABLE},
    ErrnoPair{EHOSTUNREACH, ERROR_HOST_UNREACHABLE},
    ErrnoPair{ETIMEDOUT, ERROR_TIMEOUT},         ErrnoPair{ELOOP, ERROR_CANT_RESOLVE_FILENAME},
    ErrnoPair{ENOTCONN, ERROR_NOT_CONNECTED},    ErrnoPair{ENODATA, ERROR_NO_DATA},
    ErrnoPair{ESPIPE, ERROR_NEGATIVE_SEEK},      ErrnoPair{EAGAIN, ERROR_BUSY},
    ErrnoPair{ENXIO, ERROR_NOT_READY},           ErrnoPair{ENOENT, ERROR_PATH_NOT_FOUND},
};

// Texts for numbers that no errno value stands for.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 17> kOwnTexts{{
    {ERROR_SUCCESS, "The operation completed successfully"},
    {ERROR_INVALID_FUNCTION, "Incorrect function"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified"},
    {ERROR_INVALID_DATA, "The data is invalid"},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified"},
    {ERROR_NO_MORE_FILES, "There are no more files"},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process"},
    {ERROR_HANDLE_EOF, "Reached the end of the file"},
    {ERROR_BAD_NETPATH, "The network path was not found"},
    {ERROR_BAD_NET_NAME, "The network name cannot be found"},
    {ERROR_OPEN_FAILED, "The system cannot open the device or file specified"},
    {ERROR_UNSUPPORTED_COMPRESSION, "The specified compression format is unsupported"},
    {ERROR_CANCELLED, "The operation was canceled by the user"},
    {ERROR_NOT_AUTHENTICATED,
     "The operation being requested was not performed because the user has not been authenticated"},
    {ERROR_INVALID_TIME, "The specified time is invalid"},
    {ERROR_NOT_FOUND, "Element not found"},
    {ERROR_NOT_A_REPARSE_POINT, "The file or directory is not a reparse point"},
}};

// Takes off the four characters in whatever mix they come, so "Denied. \r\n" becomes "Denied"; a
// text made up of nothing else ends empty.
std::string TrimErrorText(std::string text) {
  while (!text.empty()) {
    const char c = text.back();
    if (c != ' ' && c != '\r' && c != '\n' && c != '.') break;
    text.pop_back();
  }
  return text;
}

}  // namespace

std::uint32_t WinErrorFromErrno(int errnoValue) noexcept {
  // Zero has no pair; without this line success would come out as ERROR_INVALID_FUNCTION.
  if (errnoValue == 0) return ERROR_SUCCESS;
  for (const auto& pair : kErrnoPairs)
    if (pair.errnoValue == errnoValue) return pair.code;
  return ERROR_INVALID_FUNCTION;
}

// A round trip can change the value, as some errno values share a number: EPERM becomes
// ERROR_ACCESS_DENIED, which comes back as EACCES, the earlier pair. ERROR_SUCCESS also gives 0,
// so 0 alone does not tell success from a number without a partner.
int ErrnoFromWinError(std::uint32_t code) noexcept {
  for (const auto& pair : kErrnoPairs)
    if (pair.code == code) return pair.errnoValue;
  return 0;
}

// Call it right after the failure, since a later library call may overwrite errno.
std::uint32_t LastOSError() noexcept { return WinErrorFromErrno(errno); }

std::string SystemErrorText(std::uint32_t code) {
  // These texts take precedence: ERROR_SHARING_VIOLATION has the partner ETXTBSY but gets the
  // wording of this list.
  for (const auto& [ownCode, text] : kOwnTexts)
    if (ownCode == code) return std::string(text);
  const int errnoValue = ErrnoFromWinError(code);
  // strerror_r has a text for 0 too, so without this return an unknown number would read like a
  // success.
  if (errnoValue == 0) return {};
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(errnoValue, buffer, sizeof buffer);
  // The text is copied into the string argument before buffer goes out of scope.
  return TrimErrorText(text);
}

}  // namespace qel::platform
