#include "core/net/CurlEasy.h"

#include "core/logging/SecretMask.h"
#include "core/paths/URL.h"

namespace qel {

namespace {

void EnsureCurlInitialised() {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK)
    throw EOSError(curl_easy_strerror(initialised), platform::winerror::ERROR_NOT_SUPPORTED);
}

// libcurl signs in with the address's user information; its password is
// masked wherever it may turn up in a message.
void MaskPasswordOf(const std::string& address) {
  try {
    if (TURL url; TURL::TryParse(address, url) && !url.Password.empty()) RegisterSecret(url.Password);
  } catch (const Exception&) {
    // An address this broken is refused by libcurl before anything is sent.
  }
}

}  // namespace

void TCurlEasy::InitialiseLibrary() { EnsureCurlInitialised(); }

TCurlEasy::TCurlEasy() : fErrorBuffer(std::make_unique<TErrorBuffer>()) {
  EnsureCurlInitialised();
  fHandle.reset(curl_easy_init());
  if (!fHandle) throw EOSError(platform::winerror::ERROR_NOT_ENOUGH_MEMORY);
}

TCurlEasy TCurlEasy::ForAddress(const std::string& address) {
  MaskPasswordOf(address);
  TCurlEasy transfer;
  transfer.SetOption(CURLOPT_URL, address.c_str());
  // No file://, ftp:// or other scheme may reach the disk or another service,
  // neither from the caller's address nor from a server's redirect.
  transfer.SetOption(CURLOPT_PROTOCOLS_STR, "http,https");
  transfer.SetOption(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  transfer.SetOption(CURLOPT_ERRORBUFFER, transfer.fErrorBuffer->Text);
  // Time-outs must not raise SIGALRM in a program with many threads.
  transfer.SetOption(CURLOPT_NOSIGNAL, 1L);
  return transfer;
}

void TCurlEasy::AddHeader(const char* header) {
  curl_slist* const extended = curl_slist_append(fHeaders.get(), header);
  if (extended == nullptr) throw EOSError(platform::winerror::ERROR_NOT_ENOUGH_MEMORY);
  // Appending keeps the list's head, so only the first append changes it.
  if (!fHeaders) fHeaders.reset(extended);
  SetOption(CURLOPT_HTTPHEADER, fHeaders.get());
}

CURLcode TCurlEasy::Perform() {
  fErrorBuffer->Text[0] = '\0';
  return curl_easy_perform(fHandle.get());
}

std::string TCurlEasy::ErrorText(const CURLcode code) const {
  return fErrorBuffer->Text[0] != '\0' ? std::string(fErrorBuffer->Text) : std::string(curl_easy_strerror(code));
}

long TCurlEasy::ResponseCode() const {
  long status = 0;
  if (curl_easy_getinfo(fHandle.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) return 0;
  return status;
}

std::string TCurlEasy::ContentType() const {
  char* contentType = nullptr;
  if (curl_easy_getinfo(fHandle.get(), CURLINFO_CONTENT_TYPE, &contentType) != CURLE_OK || contentType == nullptr)
    return {};
  return contentType;
}

std::string TCurlEasy::EffectiveAddress() const {
  char* address = nullptr;
  if (curl_easy_getinfo(fHandle.get(), CURLINFO_EFFECTIVE_URL, &address) != CURLE_OK || address == nullptr) return {};
  return address;
}

}  // namespace qel
