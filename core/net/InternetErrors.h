#pragma once
// The error numbers of failed web requests, as callers test them: the
// numbers of the Windows internet functions for network failures, and the
// program's usual ones for what a server refuses. Every message names the
// address without user name and password.

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

namespace interneterror {
inline constexpr std::uint32_t ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr std::uint32_t ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr std::uint32_t ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
inline constexpr std::uint32_t ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr std::uint32_t ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr std::uint32_t ERROR_INTERNET_CONNECTION_ABORTED = 12030;
inline constexpr std::uint32_t ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
inline constexpr std::uint32_t ERROR_HTTP_REDIRECT_FAILED = 12156;
inline constexpr std::uint32_t ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;
}  // namespace interneterror

// The error number of a failed transfer.
[[nodiscard]] std::uint32_t InternetErrorOfCurl(CURLcode code);

// The error number of an HTTP status of 400 or above: 2 for 404 and 410,
// 5 for 401, 403 and 407, else 1.
[[nodiscard]] std::uint32_t InternetErrorOfHttpStatus(long status);

// The address as messages show it: without user name and password.
[[nodiscard]] std::string AddressForMessages(std::string_view address);

// Raises EOSError "<reason> - Request: <address>" with the transfer's error number.
[[noreturn]] void RaiseTransferError(CURLcode code, std::string_view reason, std::string_view address);
// Raises EOSError "HTTP status <status> - Request: <address>".
[[noreturn]] void RaiseHttpStatusError(long status, std::string_view address);

}  // namespace qel
