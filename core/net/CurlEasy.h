#pragma once
// One libcurl transfer, owned: the easy handle, its header list and its
// error text live and die together. Every transfer of this library starts
// from ForAddress, so all of them share the same limits: http and https only
// (also after a redirect), no signals, and the proxy that the environment
// names (http_proxy, https_proxy, all_proxy, no_proxy), which libcurl reads
// by itself as long as no proxy is set here.

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "platform/OsError.h"

namespace qel {

class TCurlEasy {
 public:
  // A transfer for the address, which must stay unchanged until Perform.
  // Raises EOSError when libcurl cannot be set up.
  [[nodiscard]] static TCurlEasy ForAddress(const std::string& address);
  // Sets libcurl up (and the TLS library under it). The program calls it on
  // the main thread at start: a worker's first transfer would otherwise do
  // it, leaving that thread's TLS error state behind at the program's end.
  static void InitialiseLibrary();

  template <class T>
  void SetOption(CURLoption option, T value) {
    if (const CURLcode code = curl_easy_setopt(fHandle.get(), option, value); code != CURLE_OK)
      throw EOSError(curl_easy_strerror(code), platform::winerror::ERROR_NOT_SUPPORTED);
  }
  // Adds a request header ("Name: value").
  void AddHeader(const char* header);

  // Runs the transfer; the result as libcurl gives it.
  [[nodiscard]] CURLcode Perform();
  // What went wrong in the last Perform: libcurl's detailed text when it
  // gave one, else the text of the code.
  [[nodiscard]] std::string ErrorText(CURLcode code) const;
  // The status of the last answer; 0 before one arrived.
  [[nodiscard]] long ResponseCode() const;
  // The answer's Content-Type header; empty without one.
  [[nodiscard]] std::string ContentType() const;
  // The address the last answer came from, after any redirects.
  [[nodiscard]] std::string EffectiveAddress() const;

 private:
  struct TEasyDeleter {
    void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
  };
  struct TListDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
  };
  // The error text must outlive every Perform, and the handle points at it.
  struct TErrorBuffer {
    char Text[CURL_ERROR_SIZE] = {};
  };

  TCurlEasy();

  std::unique_ptr<CURL, TEasyDeleter> fHandle;
  std::unique_ptr<curl_slist, TListDeleter> fHeaders;
  std::unique_ptr<TErrorBuffer> fErrorBuffer;
};

}  // namespace qel
