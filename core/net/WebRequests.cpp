#include "core/net/WebRequests.h"

#include "core/Exceptions.h"
#include "core/net/CurlEasy.h"
#include "core/net/InternetErrors.h"

namespace qel {
namespace {

constexpr long kRequestTimeoutMs = 10000;

std::size_t DiscardBody(char* /*data*/, std::size_t size, std::size_t count, void* /*unused*/) { return size * count; }

long Perform(TCurlEasy& transfer, const std::string& address) {
  transfer.SetOption(CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
  transfer.SetOption(CURLOPT_WRITEFUNCTION, &DiscardBody);
  const CURLcode code = transfer.Perform();
  if (code != CURLE_OK)
    throw ENetException(transfer.ErrorText(code) + " - Request: " + AddressForMessages(address));
  return transfer.ResponseCode();
}

}  // namespace

long PostJSON(const std::string& address, std::string_view body) {
  return PostBody(address, body, "application/json");
}

long PostBody(const std::string& address, std::string_view body, std::string_view contentType) {
  TCurlEasy transfer = TCurlEasy::ForAddress(address);
  transfer.AddHeader(("Content-Type: " + std::string(contentType)).c_str());
  // A body sent at once; no "Expect: 100-continue" round trip.
  transfer.AddHeader("Expect:");
  transfer.SetOption(CURLOPT_POST, 1L);
  transfer.SetOption(CURLOPT_POSTFIELDS, body.data());
  transfer.SetOption(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  return Perform(transfer, address);
}

long SendGetRequest(const std::string& address, const std::string& userAgent, const std::vector<std::string>& headers) {
  TCurlEasy transfer = TCurlEasy::ForAddress(address);
  transfer.SetOption(CURLOPT_USERAGENT, userAgent.c_str());
  for (const auto& header : headers) {
    // libcurl sends "Name;" as the header with an empty value ("Name:" would drop it).
    if (!header.empty() && header.back() == ':')
      transfer.AddHeader((header.substr(0, header.size() - 1) + ";").c_str());
    else
      transfer.AddHeader(header.c_str());
  }
  return Perform(transfer, address);
}

std::string FinalAddress(const std::string& address) {
  TCurlEasy transfer = TCurlEasy::ForAddress(address);
  transfer.SetOption(CURLOPT_NOBODY, 1L);
  transfer.SetOption(CURLOPT_FOLLOWLOCATION, 1L);
  transfer.SetOption(CURLOPT_MAXREDIRS, 10L);
  const long status = Perform(transfer, address);
  if (status >= 400)
    throw ENetException("HTTP status " + std::to_string(status) + " - Request: " + AddressForMessages(address));
  return transfer.EffectiveAddress();
}

}  // namespace qel
