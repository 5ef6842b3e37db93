/*
 * Sends one mail over SMTP with libcurl in a single blocking transfer. SendSmtpMessage first
 * resolves the attachments and encodes the body, then sets up the connection, the envelope, the
 * header lines and the MIME parts, and finally performs the transfer. A libcurl call that fails
 * ends in an EMailException, and the unique_ptr owners release the handle, lists and MIME tree on
 * that way out too. The path of the certificate authorities is the one piece of state shared
 * between sends, guarded by a mutex.
 */
#include "export/mail/SmtpTransfer.h"

#include <curl/curl.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>

#include "core/Translate.h"
#include "core/files/TextEncoding.h"
#include "core/text/Format.h"
#include "product/MailSettings.h"

namespace qel {

namespace {

std::mutex gCaFileLock;
std::string gCaFile;

// One deleter for the three libcurl types; the overload is picked by the pointer type.
struct TCurlRelease {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
  void operator()(curl_mime* mime) const noexcept { curl_mime_free(mime); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlRelease>;
using TCurlList = std::unique_ptr<curl_slist, TCurlRelease>;
using TCurlMime = std::unique_ptr<curl_mime, TCurlRelease>;

// Prefers the detail that libcurl wrote into the error buffer, which can name the server's reply;
// when it is null or empty, the general text for the code is used.
[[noreturn]] void RaiseCurlError(CURLcode code, const char* detail) {
  const std::string text = detail != nullptr && detail[0] != '\0' ? detail : curl_easy_strerror(code);
  throw EMailException(text);
}

void Check(CURLcode code) {
  if (code != CURLE_OK) RaiseCurlError(code, nullptr);
}

// curl_easy_setopt is variadic and converts nothing, so numbers must arrive here as long; hence
// the 1L literals and the casts to long at the calls.
template <class T>
void SetOption(CURL* handle, CURLoption option, T value) {
  Check(curl_easy_setopt(handle, option, value));
}

void Append(TCurlList& list, const std::string& line) {
  // Copies the line and returns the head of the list. On failure the old list is untouched and
  // stays owned by the caller's pointer.
  curl_slist* const extended = curl_slist_append(list.get(), line.c_str());
  if (extended == nullptr) throw EMailException("Out of memory");
  // The returned head is usually the pointer already held. Without giving it up first, reset would
  // free the very list it is about to own.
  static_cast<void>(list.release());
  list.reset(extended);
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string result;
  // Every started group of three bytes takes four characters: 1 byte gives (1 + 2) / 3 * 4 = 4,
  // and 45 bytes give 60.
  result.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Bytes past the end read as 0. The cast through unsigned char keeps a byte such as 0xC3 from
    // being sign-extended into the other bits of the triple.
    const auto byte = [&bytes](std::size_t at) {
      return at < bytes.size() ? static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) : 0U;
    };
    // "M" (0x4D) becomes 0x4D0000; its upper two groups of six bits are 19 and 16, "T" and "Q",
    // and the two absent bytes become "=", giving "TQ==".
    const unsigned triple = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    result += kDigits[triple >> 18 & 63];
    result += kDigits[triple >> 12 & 63];
    result += i + 1 < bytes.size() ? kDigits[triple >> 6 & 63] : '=';
    result += i + 2 < bytes.size() ? kDigits[triple & 63] : '=';
  }
  return result;
}

// "Sat, 19 Dec 2026 22:05:00 +0000", the same in every locale.
std::string MailDate() {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Built from fixed name tables because strftime would use the locale's names. gmtime_r writes
  // into a local struct, so concurrent sends do not share a buffer; its years count from 1900 and
  // its months from 0.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return Format("%s, %.2d %s %d %.2d:%.2d:%.2d +0000", {kDays[utc.tm_wday], utc.tm_mday, kMonths[utc.tm_mon],
                                                        utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec});
}

// An address goes into the envelope and a header line as it is.
const std::string& CheckedAddress(const std::string& address) {
  // A line break would end the SMTP command or header line early, and the rest would be read as a
  // new one. The returned reference is the argument itself, so it lives no longer than that.
  if (address.find_first_of("\r\n") != std::string::npos)
    throw EMailException(Format(Translate("The address \"%s\" holds a line break."), {address}));
  return address;
}

std::string JoinAddresses(const std::vector<std::string>& addresses) {
  std::string result;
  for (const auto& address : addresses) result += (result.empty() ? "" : ", ") + CheckedAddress(address);
  return result;
}

std::string CertificateAuthorities() {
  // Returns a copy made under the lock, so a later change of the path cannot touch the string a
  // running send is using.
  const std::lock_guard lock(gCaFileLock);
  return gCaFile;
}

std::string ServerAddress(const TSmtpServer& server) {
  const std::string scheme = server.Security == TSmtpSecurity::ssImplicitTls ? "smtps://" : "smtp://";
  // An IPv6 address is written in brackets.
  const bool ipv6 = server.Host.find(':') != std::string::npos;
  return scheme + (ipv6 ? "[" + server.Host + "]" : server.Host) + ":" + std::to_string(server.Port);
}

void ConfigureConnection(CURL* handle, const TSmtpServer& server, const std::string& address) {
  SetOption(handle, CURLOPT_URL, address.c_str());
  SetOption(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // Keeps libcurl from using signals for timeouts, which would disturb a program with several
  // threads.
  SetOption(handle, CURLOPT_NOSIGNAL, 1L);
  SetOption(handle, CURLOPT_VERBOSE, 0L);
  // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, instead of going on
  // unencrypted.
  SetOption(handle, CURLOPT_USE_SSL,
            server.Security == TSmtpSecurity::ssNone ? static_cast<long>(CURLUSESSL_NONE)
                                                     : static_cast<long>(CURLUSESSL_ALL));
  SetOption(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 demands that the certificate carries the host name that was connected to.
  SetOption(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // An empty path leaves libcurl's own default authorities in force. The local string may end
  // here, since libcurl copies string options.
  if (const std::string caFile = CertificateAuthorities(); !caFile.empty())
    SetOption(handle, CURLOPT_CAINFO, caFile.c_str());
  if (server.ConnectTimeoutSeconds > 0)
    SetOption(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(server.ConnectTimeoutSeconds));
  // Both conditions are needed; otherwise the mail is sent without signing in. saAny leaves the
  // choice of mechanism to libcurl.
  if (server.SignIn && !server.UserName.empty()) {
    SetOption(handle, CURLOPT_USERNAME, server.UserName.c_str());
    SetOption(handle, CURLOPT_PASSWORD, server.Password.c_str());
    switch (server.Authentication) {
      case TSmtpAuthentication::saAny:
        break;
      case TSmtpAuthentication::saBasic:
        SetOption(handle, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN;AUTH=LOGIN");
        break;
      case TSmtpAuthentication::saNtlm:
        SetOption(handle, CURLOPT_LOGIN_OPTIONS, "AUTH=NTLM");
        break;
    }
  }
}

void AddBodyPart(curl_mime* mime, const TSmtpMessage& message, const std::string& bodyBytes) {
  curl_mimepart* const part = curl_mime_addpart(mime);
  if (part == nullptr) throw EMailException("Out of memory");
  Check(curl_mime_data(part, bodyBytes.data(), bodyBytes.size()));
  const std::string type = (message.Html ? "text/html; charset=" : "text/plain; charset=") + message.Charset;
  Check(curl_mime_type(part, type.c_str()));
  // Keeps lines short and the bytes within ASCII, so text in another character set also passes
  // servers that take 7-bit mail.
  Check(curl_mime_encoder(part, "quoted-printable"));
}

void AddAttachmentPart(curl_mime* mime, const std::string& path) {
  curl_mimepart* const part = curl_mime_addpart(mime);
  if (part == nullptr) throw EMailException("Out of memory");
  // Notes the file's path and takes its base name as the attachment name; the content is read
  // during the transfer, so the file must exist until that ends.
  Check(curl_mime_filedata(part, path.c_str()));
  Check(curl_mime_encoder(part, "base64"));
}

// Every attachment by its canonical path; a missing one ends the send
// before the server is contacted.
std::vector<std::string> CanonicalAttachments(const std::vector<std::string>& attachments) {
  std::vector<std::string> paths;
  for (const auto& attachment : attachments) {
    std::error_code error;
    // Makes the path absolute and removes "." and ".." by text alone: "/a/./b/../c.txt" becomes
    // "/a/c.txt". The error_code overloads turn file system errors into the mail exception; a
    // folder is refused as well.
    const auto absolute = std::filesystem::absolute(attachment, error).lexically_normal();
    if (error || !std::filesystem::is_regular_file(absolute, error))
      throw EMailException(Format(Translate("The attachment \"%s\" does not exist."), {attachment}));
    paths.push_back(absolute.string());
  }
  return paths;
}

std::string BodyBytes(const TSmtpMessage& message) {
  const TTextEncoding encoding = message.Charset.empty() || message.Charset == "utf-8"
                                     ? TTextEncoding::UTF8NoBOM()
                                     : TTextEncoding::FromName(message.Charset);
  return encoding.GetBytes(message.Body);
}

}  // namespace

std::string EncodeMailHeaderText(std::string_view pText) {
  // At most 45 bytes per word: 60 base64 characters, 72 with the frame,
  // within the 75 that RFC 2047 allows; words end between characters.
  constexpr std::size_t kWordBytes = 45;
  std::string result;
  std::size_t start = 0;
  while (start < pText.size()) {
    // With 44 ASCII bytes followed by a two-byte "ä", the first cut at 45 would fall inside the
    // character, so the word shrinks to 44 bytes. Stopping at start + 1 guarantees progress even
    // on malformed text made of continuation bytes.
    std::size_t end = std::min(pText.size(), start + kWordBytes);
    while (end < pText.size() && end > start + 1 && (static_cast<unsigned char>(pText[end]) & 0xC0) == 0x80) --end;
    // Folds the header: the continuation line starts with a blank, and readers drop the white
    // space between adjacent encoded words.
    if (!result.empty()) result += "\r\n ";
    result += "=?UTF-8?B?" + Base64(pText.substr(start, end - start)) + "?=";
    start = end;
  }
  return result;
}

void SetSmtpCertificateAuthorities(std::string pCaFile) {
  const std::lock_guard lock(gCaFileLock);
  gCaFile = std::move(pCaFile);
}

void SendSmtpMessage(const TSmtpServer& pServer, const TSmtpMessage& pMessage) {
  // Attachments and body come first, so a missing file or an unusable character set is found
  // before any connection exists.
  const auto attachments = CanonicalAttachments(pMessage.Attachments);
  const std::string bodyBytes = BodyBytes(pMessage);
  const TCurlHandle handle(curl_easy_init());
  if (!handle) throw EMailException(Translate("The mail transfer could not be set up."));
  char errorText[CURL_ERROR_SIZE] = {};
  SetOption(handle.get(), CURLOPT_ERRORBUFFER, errorText);
  const std::string address = ServerAddress(pServer);
  ConfigureConnection(handle.get(), pServer, address);

  // Checks the sender here, ahead of the "From:" header line below, which uses the address without
  // checking it again.
  const std::string from = "<" + CheckedAddress(pMessage.From) + ">";
  SetOption(handle.get(), CURLOPT_MAIL_FROM, from.c_str());
  TCurlList recipients;
  for (const auto& to : pMessage.To) Append(recipients, "<" + CheckedAddress(to) + ">");
  // libcurl stores the pointer to a list, not a copy, so recipients, and likewise headers, must
  // stay alive and unchanged until the transfer is over.
  SetOption(handle.get(), CURLOPT_MAIL_RCPT, recipients.get());

  TCurlList headers;
  Append(headers, "Date: " + MailDate());
  Append(headers, "From: " + pMessage.From);
  if (!pMessage.To.empty()) Append(headers, "To: " + JoinAddresses(pMessage.To));
  // The encoding also swallows line breaks in the subject: they end up inside the Base64 digits
  // and cannot start another header line.
  if (!pMessage.Subject.empty()) Append(headers, "Subject: " + EncodeMailHeaderText(pMessage.Subject));
  SetOption(handle.get(), CURLOPT_HTTPHEADER, headers.get());

  const TCurlMime mime(curl_mime_init(handle.get()));
  if (!mime) throw EMailException("Out of memory");
  // Added before the attachments so that the text is the first part, the one mail readers show as
  // the message.
  AddBodyPart(mime.get(), pMessage, bodyBytes);
  for (const auto& path : attachments) AddAttachmentPart(mime.get(), path);
  SetOption(handle.get(), CURLOPT_MIMEPOST, mime.get());

  // Blocks until the server has taken the mail or the transfer failed; errorText then holds the
  // detail, if libcurl gave one.
  if (const CURLcode code = curl_easy_perform(handle.get()); code != CURLE_OK) RaiseCurlError(code, errorText);
}

}  // namespace qel
