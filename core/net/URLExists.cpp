#include "core/net/URLExists.h"

#include "core/ProductInfo.h"
#include "core/logging/Debug.h"
#include "core/net/CurlEasy.h"
#include "core/net/InternetErrors.h"

namespace qel {

namespace {

// The caller waits for the answer: connecting and answering together take
// at most this long.
constexpr long kExistsTimeoutMs = 3000;

}  // namespace

bool URLExists(const std::string& address) {
  TCurlEasy transfer = TCurlEasy::ForAddress(address);
  transfer.SetOption(CURLOPT_USERAGENT, TProductInfo::Title().c_str());
  transfer.SetOption(CURLOPT_NOBODY, 1L);
  transfer.SetOption(CURLOPT_CONNECTTIMEOUT_MS, kExistsTimeoutMs);
  transfer.SetOption(CURLOPT_TIMEOUT_MS, kExistsTimeoutMs);
  const CURLcode code = transfer.Perform();
  if (code != CURLE_OK) {
    TDebug::DebugLog("No answer from " + AddressForMessages(address) + ": " + transfer.ErrorText(code));
    return false;
  }
  const long status = transfer.ResponseCode();
  return status == 200 || status == 301 || status == 302;
}

}  // namespace qel
