#pragma once
// The program's own error vocabulary: error numbers as the Windows API defines
// them, so that callers can branch on "file not found" or "sharing violation"
// whatever the operating system underneath reports.

#include <cstdint>
#include <string>

namespace qel::platform {

namespace winerror {
inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_INVALID_DATA = 13;
inline constexpr std::uint32_t ERROR_OUTOFMEMORY = 14;
inline constexpr std::uint32_t ERROR_INVALID_DRIVE = 15;
inline constexpr std::uint32_t ERROR_CURRENT_DIRECTORY = 16;
inline constexpr std::uint32_t ERROR_NOT_SAME_DEVICE = 17;
inline constexpr std::uint32_t ERROR_NO_MORE_FILES = 18;
inline constexpr std::uint32_t ERROR_WRITE_PROTECT = 19;
inline constexpr std::uint32_t ERROR_NOT_READY = 21;
inline constexpr std::uint32_t ERROR_WRITE_FAULT = 29;
inline constexpr std::uint32_t ERROR_READ_FAULT = 30;
inline constexpr std::uint32_t ERROR_SHARING_VIOLATION = 32;
inline constexpr std::uint32_t ERROR_LOCK_VIOLATION = 33;
inline constexpr std::uint32_t ERROR_HANDLE_EOF = 38;
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
inline constexpr std::uint32_t ERROR_BAD_NETPATH = 53;
inline constexpr std::uint32_t ERROR_DEV_NOT_EXIST = 55;
inline constexpr std::uint32_t ERROR_NETNAME_DELETED = 64;
inline constexpr std::uint32_t ERROR_NETWORK_ACCESS_DENIED = 65;
inline constexpr std::uint32_t ERROR_BAD_NET_NAME = 67;
inline constexpr std::uint32_t ERROR_FILE_EXISTS = 80;
inline constexpr std::uint32_t ERROR_ALREADY_ASSIGNED = 85;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_BROKEN_PIPE = 109;
inline constexpr std::uint32_t ERROR_OPEN_FAILED = 110;
inline constexpr std::uint32_t ERROR_DISK_FULL = 112;
inline constexpr std::uint32_t ERROR_CALL_NOT_IMPLEMENTED = 120;
inline constexpr std::uint32_t ERROR_SEM_TIMEOUT = 121;
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr std::uint32_t ERROR_INVALID_NAME = 123;
inline constexpr std::uint32_t ERROR_MOD_NOT_FOUND = 126;
inline constexpr std::uint32_t ERROR_NEGATIVE_SEEK = 131;
inline constexpr std::uint32_t ERROR_DIR_NOT_EMPTY = 145;
inline constexpr std::uint32_t ERROR_BAD_ARGUMENTS = 160;
inline constexpr std::uint32_t ERROR_BUSY = 170;
inline constexpr std::uint32_t ERROR_ALREADY_EXISTS = 183;
inline constexpr std::uint32_t ERROR_BAD_EXE_FORMAT = 193;
inline constexpr std::uint32_t ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr std::uint32_t ERROR_NO_DATA = 232;
inline constexpr std::uint32_t ERROR_DIRECTORY = 267;
inline constexpr std::uint32_t ERROR_UNSUPPORTED_COMPRESSION = 618;
inline constexpr std::uint32_t ERROR_ELEVATION_REQUIRED = 740;
inline constexpr std::uint32_t ERROR_OPERATION_ABORTED = 995;
inline constexpr std::uint32_t ERROR_IO_PENDING = 997;
inline constexpr std::uint32_t ERROR_NOACCESS = 998;
inline constexpr std::uint32_t ERROR_TOO_MANY_LINKS = 1142;
inline constexpr std::uint32_t ERROR_NOT_FOUND = 1168;
inline constexpr std::uint32_t ERROR_CANCELLED = 1223;
inline constexpr std::uint32_t ERROR_CONNECTION_REFUSED = 1225;
inline constexpr std::uint32_t ERROR_NETWORK_UNREACHABLE = 1231;
inline constexpr std::uint32_t ERROR_HOST_UNREACHABLE = 1232;
inline constexpr std::uint32_t ERROR_PROTOCOL_UNREACHABLE = 1233;
inline constexpr std::uint32_t ERROR_NOT_AUTHENTICATED = 1244;
inline constexpr std::uint32_t ERROR_PRIVILEGE_NOT_HELD = 1314;
inline constexpr std::uint32_t ERROR_INVALID_ACCOUNT_NAME = 1315;
inline constexpr std::uint32_t ERROR_LOGON_FAILURE = 1326;
inline constexpr std::uint32_t ERROR_TIMEOUT = 1460;
inline constexpr std::uint32_t ERROR_INVALID_TIME = 1901;
inline constexpr std::uint32_t ERROR_CANT_RESOLVE_FILENAME = 1921;
inline constexpr std::uint32_t ERROR_NOT_CONNECTED = 2250;
inline constexpr std::uint32_t ERROR_NOT_A_REPARSE_POINT = 4390;
}  // namespace winerror

// Maps an errno value to the error number above that means the same; an errno
// without counterpart maps to ERROR_INVALID_FUNCTION.
std::uint32_t WinErrorFromErrno(int errnoValue) noexcept;

// The errno value that an error number stands for, 0 when there is none.
int ErrnoFromWinError(std::uint32_t code) noexcept;

// The error number of the calling thread's last failed system call.
std::uint32_t LastOSError() noexcept;

// The operating system's text for an error number, without trailing blanks,
// line breaks and full stops; empty when the number is unknown.
std::string SystemErrorText(std::uint32_t code);

}  // namespace qel::platform
