/*
 * Turns the parts of a request into the Authorization value of Azure's Shared Key scheme. The key
 * is decoded first, so a malformed one throws before anything is signed; then the canonical text
 * is built, hashed and Base64-encoded. The functions keep no state. The parts must match the
 * request as sent, date header included, or the server computes another signature.
 */
#include "cloud/AzureSharedKey.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <ctime>

#include "core/Exceptions.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "platform/OsError.h"

namespace qel {

namespace {

std::string HeaderValue(const TAzureSignedParts& parts, std::string_view name) {
  // A header that is missing yields an empty text, which AzureStringToSign still writes as a line
  // of its own.
  for (const auto& [header, value] : parts.Headers)
    if (SameTextAscii(header, name)) return value;
  return {};
}

std::vector<unsigned char> DecodedKey(std::string_view key) {
  std::vector<unsigned char> bytes(key.size());
  const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(key.data()),
                                     static_cast<int>(key.size()));
  if (key.empty() || key.size() % 4 != 0 || length < 0)
    throw EOSError("The storage account key is no Base64 text.", platform::winerror::ERROR_NOT_AUTHENTICATED);
  std::size_t size = static_cast<std::size_t>(length);
  // EVP_DecodeBlock counts padding as zero bytes: 44 characters ending in one "=" report 33, and
  // 32 are kept.
  for (auto it = key.rbegin(); it != key.rend() && *it == '='; ++it) --size;
  bytes.resize(size);
  return bytes;
}

std::string Base64(const unsigned char* data, std::size_t length) {
  // Four characters for each started group of three bytes, plus the zero that EVP_EncodeBlock
  // appends: 32 bytes need 45, and 44 remain after the resize.
  std::string encoded(4 * ((length + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), data, static_cast<int>(length));
  encoded.resize(static_cast<std::size_t>(written));
  return encoded;
}

}  // namespace

std::string AzureStringToSign(const TAzureSignedParts& parts) {
  std::string length = HeaderValue(parts, "Content-Length");
  // A length of "0" is signed as an empty line.
  if (length == "0") length.clear();
  std::string text = AsciiUpperCase(parts.Method) + "\n";
  for (const std::string_view name : {"Content-Encoding", "Content-Language"}) text += HeaderValue(parts, name) + "\n";
  text += length + "\n";
  for (const std::string_view name : {"Content-MD5", "Content-Type", "Date", "If-Modified-Since", "If-Match",
                                      "If-None-Match", "If-Unmodified-Since", "Range"})
    text += HeaderValue(parts, name) + "\n";
  std::vector<std::pair<std::string, std::string>> msHeaders;
  for (const auto& [name, value] : parts.Headers) {
    std::string lower = AsciiLowerCase(name);
    if (lower.starts_with("x-ms-")) msHeaders.emplace_back(std::move(lower), Trim(value));
  }
  std::sort(msHeaders.begin(), msHeaders.end());
  for (const auto& [name, value] : msHeaders) text += name + ":" + value + "\n";
  text += "/" + parts.Account + parts.Path;
  std::vector<std::pair<std::string, std::string>> query;
  for (const auto& [name, value] : parts.Query) query.emplace_back(AsciiLowerCase(name), value);
  std::sort(query.begin(), query.end());
  // Equal names stand next to each other after sorting and share one line: comp=list, prefix=b,
  // prefix=a become "comp:list" and "prefix:a,b".
  for (std::size_t i = 0; i < query.size();) {
    text += "\n" + query[i].first + ":" + query[i].second;
    std::size_t next = i + 1;
    for (; next < query.size() && query[next].first == query[i].first; ++next) text += "," + query[next].second;
    i = next;
  }
  return text;
}

std::string AzureSharedKeyAuthorization(const TAzureSignedParts& parts, const std::string_view accountKey) {
  const std::vector<unsigned char> key = DecodedKey(accountKey);
  const std::string text = AzureStringToSign(parts);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digestLength = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
           text.size(), digest.data(), &digestLength) == nullptr)
    throw EOSError("The request could not be signed.", platform::winerror::ERROR_NOT_AUTHENTICATED);
  // Only the first digestLength bytes are the signature, 32 for SHA-256; the array is sized for
  // the longest digest.
  return "SharedKey " + parts.Account + ":" + Base64(digest.data(), digestLength);
}

std::string AzureRequestDate() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // Fixed English names keep the text independent of the locale, which strftime would follow.
  static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[40];
  // tm_year counts from 1900. The text is 29 characters long, so 40 leave room for it and the
  // closing zero.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[static_cast<std::size_t>(utc.tm_wday)],
                utc.tm_mday, kMonths[static_cast<std::size_t>(utc.tm_mon)], utc.tm_year + 1900, utc.tm_hour,
                utc.tm_min, utc.tm_sec);
  return text;
}

}  // namespace qel
