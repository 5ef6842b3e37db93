#pragma once
// Downloaded thumbnails: cloud results carry the address of a small preview
// picture instead of a local file. The work item fetches it on the thumbnail
// pool with one GET (with a time-out), decodes it with Qt's image readers,
// scales it into the requested size and hands it to the thumbnail grid on
// the main thread; where no picture comes (another status, no connection, a
// time-out, bytes no reader decodes) the grid shows the item's type icon.
//
// An address may carry a Google Drive access token as its "googletoken"
// query parameter. The token never leaves with any other request: it is
// sent as a bearer header only over https to the Drive API host, and the
// address is shown and exported without it.

#include <QtGui/QImage>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "columns/ThumbnailAddress.h"
#include "core/threading/WorkItem.h"
#include "shell/WorkItemThumbnail.h"

namespace qel {

// The only host a Drive token is sent to, and only over https on its port.
inline constexpr const char* kDriveApiHost = "www.googleapis.com";
// The most a downloaded picture may weigh; a larger answer is dropped.
inline constexpr std::size_t kMaxDownloadedThumbnailBytes = 8 * 1024 * 1024;

// Whether a token may go with a request for the address: https, the Drive
// API host (in any case), the default port, no user name.
[[nodiscard]] bool MaySendDriveToken(std::string_view pAddress);

struct TDownloadedThumbnail {
  // The status of the answer; 0 when none came (no connection, time-out,
  // cancellation).
  long Status = 0;
  // The decoded picture; null unless the status was 200 and a reader
  // decoded the bytes.
  QImage Picture;
};

// How long a download may take in all, and how long it may wait for the
// connection. Tests shorten them.
struct TThumbnailDownloadTimeouts {
  std::chrono::milliseconds Total{20000};
  std::chrono::milliseconds Connect{10000};
};
void SetThumbnailDownloadTimeouts(TThumbnailDownloadTimeouts pTimeouts);
[[nodiscard]] TThumbnailDownloadTimeouts ThumbnailDownloadTimeouts();

// One GET for the address (the token only where MaySendDriveToken allows
// it); stops early when the indicator reports cancellation. Any thread.
[[nodiscard]] TDownloadedThumbnail DownloadThumbnail(const TThumbnailAddress& pAddress,
                                                     const ICancellationIndicator* pCancellation);

// What a downloaded thumbnail is delivered to: the picture, or the request
// for the type icon of a path in its place. Main thread.
class IThumbnailDeliveryTarget : public IThumbnailViewer {
 public:
  virtual void ThumbnailFromIcon(const std::string& pPath, int pIndex) = 0;
};

class TURLBasedThumbnailWorkItem final : public TBasicWorkItem {
 public:
  // pFullPath names the item for the icon shown when no picture comes.
  TURLBasedThumbnailWorkItem(std::string pURL, std::string pFullPath, int pWidth, int pHeight,
                             std::weak_ptr<IThumbnailDeliveryTarget> pThumbnailViewer, int pIndex,
                             std::shared_ptr<ICancellationIndicator> pCancellationToken);

  void DoWork() override;
  // Nothing is delivered after it.
  void Terminate() override;

 protected:
  void WorkDone() override;

 private:
  const std::string fURL;
  const std::string fFullPath;
  const int fWidth;
  const int fHeight;
  const int fIndex;
  std::mutex fViewerLock;
  std::weak_ptr<IThumbnailDeliveryTarget> fThumbnailViewer;
  // Made by DoWork, handed over by WorkDone.
  QImage fBitmap;
  bool fIconInstead = false;
};

}  // namespace qel
