/*
 * Fetches a thumbnail picture over HTTP with libcurl, decodes it with Qt and delivers it to a
 * viewer as a cancellable work item. DoWork downloads and scales the picture and leaves the
 * outcome in fBitmap and fIconInstead; WorkDone then hands over either the bitmap or a request for
 * an icon. The viewer is held weakly behind fViewerLock, and Terminate drops it so that a later
 * WorkDone delivers nothing. A bearer token is sent just to addresses that MaySendDriveToken
 * accepts.
 */
#include "ui/views/UrlThumbnail.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QUrl>
#include <QtGui/QImageReader>

#include <utility>

#include "core/Slot.h"
#include "core/logging/DebugLog.h"
#include "core/net/CurlEasy.h"
#include "ui/views/ThumbnailGeometry.h"

namespace qel {

namespace {

// Initialized at compile time, so it can be used from other static initializers whatever their
// order.
constinit TSlot<TThumbnailDownloadTimeouts> gThumbnailDownloadTimeouts;

struct TThumbnailBody {
  QByteArray Bytes;
  // Set when a chunk was refused; Bytes then holds just the beginning of the picture and must not
  // be decoded.
  bool TooLarge = false;
};

// libcurl may call this many times per transfer. The limit is tested before appending, so Bytes
// never grows beyond it, though a body of exactly that size is accepted. Returning less than
// length makes libcurl stop with a write error.
std::size_t AppendThumbnailBytes(char* data, std::size_t size, std::size_t count, void* bodyPointer) {
  auto& body = *static_cast<TThumbnailBody*>(bodyPointer);
  const std::size_t length = size * count;
  if (static_cast<std::size_t>(body.Bytes.size()) + length > kMaxDownloadedThumbnailBytes) {
    body.TooLarge = true;
    return 0;
  }
  body.Bytes.append(data, static_cast<qsizetype>(length));
  return length;
}

// libcurl calls this repeatedly during a transfer, and a nonzero result aborts it. A null
// indicator means the download cannot be cancelled.
int ThumbnailTransferProgress(void* cancellation, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* indicator = static_cast<const ICancellationIndicator*>(cancellation);
  return indicator != nullptr && indicator->IsCancellationRequested() ? 1 : 0;
}

QImage DecodePicture(const QByteArray& pBytes) {
  QBuffer buffer;
  // The data must be set before opening, as QBuffer ignores setData while it is open.
  buffer.setData(pBytes);
  buffer.open(QIODevice::ReadOnly);
  // The format comes from the bytes, never from the address.
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  // Applies the orientation stored in the picture, so a photo taken sideways comes out upright. If
  // reading fails, the returned image is null.
  reader.setAutoTransform(true);
  return reader.read();
}

}  // namespace

// Each condition must hold: a strictly valid address, https, no user info, port 443 and the exact
// host. A missing port counts as 443, while 8443 is refused. The host is compared as a whole, so a
// longer name that merely contains it does not match.
bool MaySendDriveToken(const std::string_view pAddress) {
  const QUrl url(QString::fromUtf8(pAddress.data(), static_cast<qsizetype>(pAddress.size())), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QStringLiteral("https") || !url.userInfo().isEmpty()) return false;
  if (url.port(443) != 443) return false;
  return url.host().compare(QString::fromLatin1(kDriveApiHost), Qt::CaseInsensitive) == 0;
}

void SetThumbnailDownloadTimeouts(const TThumbnailDownloadTimeouts pTimeouts) {
  gThumbnailDownloadTimeouts.Install(pTimeouts);
}

TThumbnailDownloadTimeouts ThumbnailDownloadTimeouts() { return gThumbnailDownloadTimeouts.Get(); }

TDownloadedThumbnail DownloadThumbnail(const TThumbnailAddress& pAddress,
                                       const ICancellationIndicator* const pCancellation) {
  // Read once per download, so newly installed timeouts apply from the next download on.
  const TThumbnailDownloadTimeouts timeouts = ThumbnailDownloadTimeouts();
  TThumbnailBody body;
  TCurlEasy transfer = TCurlEasy::ForAddress(pAddress.Address);
  transfer.SetOption(CURLOPT_WRITEFUNCTION, &AppendThumbnailBytes);
  transfer.SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&body));
  // The raw counts go to options that take milliseconds. For libcurl a total of 0 means no limit,
  // and a connect value of 0 means its built-in default.
  transfer.SetOption(CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.Total.count()));
  transfer.SetOption(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.Connect.count()));
  // The progress callback is off by default; without this line cancellation would go unnoticed
  // during a transfer.
  transfer.SetOption(CURLOPT_NOPROGRESS, 0L);
  transfer.SetOption(CURLOPT_XFERINFOFUNCTION, &ThumbnailTransferProgress);
  // The callback casts the void pointer back to ICancellationIndicator, so exactly that pointer
  // type has to go in, not one to a derived class.
  transfer.SetOption(CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const void*>(pCancellation)));
  // Redirects are followed only without a token: libcurl would carry a
  // header set here to whatever host a redirect names.
  const bool withToken = !pAddress.Token.empty() && MaySendDriveToken(pAddress.Address);
  // With a token, a redirect answer ends the transfer with its 3xx status and no picture. Without
  // one, up to five redirects are followed.
  transfer.SetOption(CURLOPT_FOLLOWLOCATION, withToken ? 0L : 1L);
  transfer.SetOption(CURLOPT_MAXREDIRS, 5L);
  if (withToken) {
    const std::string header = "Authorization: Bearer " + pAddress.Token;
    transfer.AddHeader(header.c_str());
  }
  const CURLcode code = transfer.Perform();
  TDownloadedThumbnail result;
  if (code != CURLE_OK) {
    TDebugLog::LogDebugMessage("Thumbnail download failed: " + transfer.ErrorText(code));
    return result;
  }
  result.Status = transfer.ResponseCode();
  // An error page may arrive with a complete body, so anything but status 200 is reported through
  // Status without being decoded.
  if (result.Status == 200 && !body.TooLarge) result.Picture = DecodePicture(body.Bytes);
  return result;
}

TURLBasedThumbnailWorkItem::TURLBasedThumbnailWorkItem(std::string pURL, std::string pFullPath, const int pWidth,
                                                       const int pHeight,
                                                       std::weak_ptr<IThumbnailDeliveryTarget> pThumbnailViewer,
                                                       const int pIndex,
                                                       std::shared_ptr<ICancellationIndicator> pCancellationToken)
    : TBasicWorkItem(std::move(pCancellationToken)),
      fURL(std::move(pURL)),
      fFullPath(std::move(pFullPath)),
      fWidth(pWidth),
      fHeight(pHeight),
      fIndex(pIndex),
      fThumbnailViewer(std::move(pThumbnailViewer)) {}

void TURLBasedThumbnailWorkItem::DoWork() {
  if (IsCancellationRequested()) return;
  // Declared outside the try block so that after an exception the code below still runs, with a
  // download that holds no picture.
  TDownloadedThumbnail download;
  try {
    // The work item itself serves as the indicator, so cancelling it also aborts a running
    // transfer.
    download = DownloadThumbnail(SplitThumbnailAddress(fURL), this);
  } catch (const std::exception& error) {
    // libcurl could not be set up for the address.
    TDebugLog::LogDebugMessage(std::string("Thumbnail download failed: ") + error.what());
  }
  if (IsCancellationRequested()) return;
  fBitmap = ScalePictureInto(download.Picture, fWidth, fHeight);
  // Whatever kept the picture from coming, the cell shows the type icon
  // rather than waiting for ever.
  fIconInstead = fBitmap.isNull();
}

void TURLBasedThumbnailWorkItem::Terminate() {
  {
    // The inner block releases the lock before the base class is called.
    const std::lock_guard lock(fViewerLock);
    fThumbnailViewer.reset();
  }
  TBasicWorkItem::Terminate();
}

void TURLBasedThumbnailWorkItem::WorkDone() {
  std::shared_ptr<IThumbnailDeliveryTarget> viewer;
  {
    const std::lock_guard lock(fViewerLock);
    // The strong reference keeps the viewer alive through the delivery, and the lock is released
    // first, so no viewer code runs while it is held.
    viewer = fThumbnailViewer.lock();
  }
  // Taken out before the checks, so the item gives up its pixels even when nothing is delivered.
  QImage bitmap = std::exchange(fBitmap, QImage());
  if (!viewer || GetStatus() == TTaskStatus::Canceled || IsCancellationRequested()) return;
  if (fIconInstead)
    viewer->ThumbnailFromIcon(fFullPath, fIndex);
  else if (!bitmap.isNull())
    viewer->SetThumbnailBitmap(std::move(bitmap), fIndex, GetTag());
}

}  // namespace qel
