#include "core/net/URLContent.h"

#include <limits>

#include "core/ProductInfo.h"
#include "core/logging/Debug.h"
#include "core/net/CurlEasy.h"
#include "core/net/InternetErrors.h"
#include "core/net/ResponseText.h"
#include "core/streams/Version.h"
#include "core/text/Format.h"

namespace qel {

namespace {

constexpr long kContentConnectTimeoutMs = 10000;
// Sending a GET is a few hundred bytes, so one limit on silence (receive
// 15 s) covers the send time-out of 10 s as well.
constexpr long kContentSilenceSeconds = 15;
constexpr long kContentMaxRedirects = 10;
// No charset takes more than four bytes per character (UTF-8, UTF-16,
// GB18030); a byte-order mark takes at most four more.
constexpr std::size_t kMaxBytesPerCharacter = 4;
constexpr std::size_t kMaxMarkBytes = 4;

struct TBody {
  std::string Bytes;
  std::size_t ByteLimit = 0;
  bool LimitReached = false;
};

std::size_t AppendToBody(char* data, std::size_t size, std::size_t count, void* bodyPointer) {
  auto& body = *static_cast<TBody*>(bodyPointer);
  const std::size_t length = size * count;
  const std::size_t room = body.ByteLimit - body.Bytes.size();
  if (length >= room) {
    // Enough for the caller's characters: the rest is not read.
    body.Bytes.append(data, room);
    body.LimitReached = true;
    return 0;
  }
  body.Bytes.append(data, length);
  return length;
}

std::size_t ByteLimitOf(const std::size_t maxLength) {
  constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
  if (maxLength > (most - kMaxMarkBytes) / kMaxBytesPerCharacter) return most;
  return maxLength * kMaxBytesPerCharacter + kMaxMarkBytes;
}

std::string UserAgent() {
  return Format("%s/%s", {TProductInfo::Title(), TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, "", false, true)});
}

}  // namespace

std::string GetURLContent(const std::string& address, const bool noCache, const std::size_t maxLength) {
  TBody body;
  body.ByteLimit = ByteLimitOf(maxLength);

  TCurlEasy transfer = TCurlEasy::ForAddress(address);
  const std::string agent = UserAgent();
  transfer.SetOption(CURLOPT_USERAGENT, agent.c_str());
  transfer.SetOption(CURLOPT_FOLLOWLOCATION, 1L);
  transfer.SetOption(CURLOPT_MAXREDIRS, kContentMaxRedirects);
  transfer.SetOption(CURLOPT_FAILONERROR, 1L);
  transfer.SetOption(CURLOPT_CONNECTTIMEOUT_MS, kContentConnectTimeoutMs);
  transfer.SetOption(CURLOPT_LOW_SPEED_LIMIT, 1L);
  transfer.SetOption(CURLOPT_LOW_SPEED_TIME, kContentSilenceSeconds);
  transfer.SetOption(CURLOPT_WRITEFUNCTION, &AppendToBody);
  transfer.SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&body));
  if (noCache) {
    transfer.AddHeader("Cache-Control: no-cache");
    transfer.AddHeader("Pragma: no-cache");
  }

  const CURLcode code = transfer.Perform();
  if (code == CURLE_HTTP_RETURNED_ERROR) RaiseHttpStatusError(transfer.ResponseCode(), address);
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && body.LimitReached))
    RaiseTransferError(code, transfer.ErrorText(code), address);
  TDebug::DebugLog("Read " + std::to_string(body.Bytes.size()) + " bytes from " + AddressForMessages(address));
  return DecodeResponseText(body.Bytes, transfer.ContentType(), maxLength);
}

}  // namespace qel
