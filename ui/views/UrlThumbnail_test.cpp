// Downloaded thumbnails against servers on 127.0.0.1: pictures arrive
// fitted, every failure ends in the type icon, a silent server times out,
// a reset view gets nothing, and the Drive token goes nowhere but https to
// the Drive API host.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/net/NetTesting.h"
#include "core/threading/CancellationToken.h"
#include "shell/Thumbnail.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/UrlThumbnail.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// The picture is encoded in memory, with the format name choosing Qt's image writer. The result is
// binary, so its length counts and it must not be treated as zero-terminated text.
std::string ThumbEncodedPicture(const QSize pSize, const QColor& pColor, const char* pFormat) {
  QImage picture(pSize, QImage::Format_RGB32);
  picture.fill(pColor);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, pFormat);
  return bytes.toStdString();
}

// Records what reaches the grid.
class TThumbRecordingTarget final : public IThumbnailDeliveryTarget {
 public:
  // Each delivery adds one entry to Indexes and one to either Bitmaps or IconPaths, so the size of
  // Indexes counts pictures and icons together. Deliveries come on the main thread, where the
  // tests also read the vectors, so no lock is needed.
  void SetThumbnailBitmap(QImage pBitmap, const int pIndex, std::int64_t) override {
    Bitmaps.push_back(std::move(pBitmap));
    Indexes.push_back(pIndex);
  }
  void ThumbnailFromIcon(const std::string& pPath, const int pIndex) override {
    IconPaths.push_back(pPath);
    Indexes.push_back(pIndex);
  }
  [[nodiscard]] std::size_t Deliveries() const { return Indexes.size(); }

  std::vector<QImage> Bitmaps;
  std::vector<std::string> IconPaths;
  std::vector<int> Indexes;
};

TEST(UrlThumbnail, TheTokenGoesOnlyOverHttpsToTheDriveApiHost) {
  struct TCase {
    std::string Address;
    bool Allowed;
  };
  for (const TCase& item : std::vector<TCase>{
           {"https://www.googleapis.com/drive/v3/files/1/thumb", true},
           {"https://WWW.GoogleApis.COM/drive/v3/files/1", true},
           {"https://www.googleapis.com:443/drive", true},
           {"http://www.googleapis.com/drive", false},
           {"https://www.googleapis.com:8443/drive", false},
           {"https://www.googleapis.com.evil.test/drive", false},
           {"https://evil.test/www.googleapis.com/drive", false},
           {"https://user@www.googleapis.com/drive", false},
           {"https://evil.test#@www.googleapis.com/", false},
           {"ftp://www.googleapis.com/", false},
           {"not an address", false},
       })
    EXPECT_EQ(MaySendDriveToken(item.Address), item.Allowed) << item.Address;
}

class UrlThumbnailDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    // The limits hold for the whole process, so they are set before a test queues its first
    // download. 1500 ms leaves room for the 300 ms pause of /slow.png and still keeps the time-out
    // test short.
    SetThumbnailDownloadTimeouts({.Total = 1500ms, .Connect = 1000ms});
    // The handlers run on the server's threads, not on the test's. They therefore share data with
    // the tests only through Note, which locks, and through the atomic fSlowStarted.
    fServer = std::make_unique<testing::TLoopbackHttpServer>([this](httplib::Server& server) {
      server.Get("/red.png", [this](const httplib::Request& request, httplib::Response& response) {
        Note(request);
        response.set_content(ThumbEncodedPicture({400, 200}, Qt::red, "PNG"), "image/png");
      });
      server.Get("/blue.jpg", [this](const httplib::Request& request, httplib::Response& response) {
        Note(request);
        response.set_content(ThumbEncodedPicture({100, 300}, Qt::blue, "JPEG"), "image/jpeg");
      });
      // The answer has status 200 and an image content type, so the failure can come only from
      // decoding the bytes.
      server.Get("/junk", [this](const httplib::Request& request, httplib::Response& response) {
        Note(request);
        response.set_content("no picture at all", "image/png");
      });
      server.Get("/slow.png", [this](const httplib::Request& request, httplib::Response& response) {
        Note(request);
        // Set before the pause, so a test that sees the flag still has most of the 300 ms to act
        // while the answer is pending.
        fSlowStarted = true;
        std::this_thread::sleep_for(300ms);
        response.set_content(ThumbEncodedPicture({10, 10}, Qt::green, "PNG"), "image/png");
      });
      server.Get("/missing.png", [this](const httplib::Request& request, httplib::Response& response) {
        Note(request);
        response.status = 404;
      });
    });
  }
  // The empty braces take the struct's own defaults, 20 s in all and 10 s to connect, so the short
  // limits don't leak into later tests.
  void TearDown() override { SetThumbnailDownloadTimeouts({}); }

  // A missing header reads as an empty string, so a request without authorization is recorded as
  // "" and still counts as one entry.
  void Note(const httplib::Request& pRequest) {
    const std::lock_guard lock(fLock);
    fAuthorization.push_back(pRequest.get_header_value("Authorization"));
    fTargets.push_back(pRequest.target);
  }
  [[nodiscard]] std::vector<std::string> Authorizations() {
    const std::lock_guard lock(fLock);
    return fAuthorization;
  }

  // Queues a download for a 96-pixel cell and waits for what reaches the target.
  std::shared_ptr<TThumbRecordingTarget> Fetch(const std::string& pUrl, const std::string& pFullPath,
                                          std::chrono::milliseconds pWait = 5s) {
    // The work item keeps only a weak pointer to the target; this local one keeps it alive while
    // the download runs.
    auto target = std::make_shared<TThumbRecordingTarget>();
    auto item = New<TURLBasedThumbnailWorkItem>(pUrl, pFullPath, 96, 96, target, 7, fToken.Token());
    TThumbnailThreadPool::Instance()->AddWorkItem(item->AsWorkItem(), TPriority::Normal);
    (void)testing::ProcessEventsUntil([&] { return target->Deliveries() > 0; }, pWait);
    // Running out of time is not reported here: the target comes back without deliveries, and the
    // caller's expectations fail.
    return target;
  }

  testing::TNoProxyEnvironment fNoProxy;
  std::unique_ptr<testing::TLoopbackHttpServer> fServer;
  std::mutex fLock;
  std::vector<std::string> fAuthorization;
  std::vector<std::string> fTargets;
  std::atomic<bool> fSlowStarted{false};
  CancellationToken fToken;
};

TEST_F(UrlThumbnailDownload, PngAndJpegPicturesArriveFittedIntoTheCell) {
  const auto png = Fetch(fServer->Url("/red.png"), "/cloud/red.png");
  ASSERT_EQ(png->Bitmaps.size(), 1U);
  EXPECT_EQ(png->Indexes, std::vector<int>{7});
  // 400 x 200 scaled by 0.24 gives 96 x 48. The 48 rows left over are split evenly, so the picture
  // covers rows 24 to 71, and rows 23 and 72 are the nearest transparent ones.
  const QImage& wide = png->Bitmaps.front();
  ASSERT_EQ(wide.size(), QSize(96, 96));
  EXPECT_EQ(qAlpha(wide.pixel(48, 23)), 0) << "above the 96 x 48 picture";
  EXPECT_EQ(wide.pixel(48, 24), qRgb(255, 0, 0));
  EXPECT_EQ(wide.pixel(48, 71), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(wide.pixel(48, 72)), 0) << "below it";

  const auto jpeg = Fetch(fServer->Url("/blue.jpg"), "/cloud/blue.jpg");
  ASSERT_EQ(jpeg->Bitmaps.size(), 1U);
  // 100 x 300 becomes 32 x 96, covering columns 32 to 63, hence the transparent checks at 31 and
  // 64. JPEG is lossy, so the colour is checked against bounds instead of an exact value.
  const QImage& tall = jpeg->Bitmaps.front();
  EXPECT_EQ(qAlpha(tall.pixel(31, 48)), 0);
  EXPECT_LT(qRed(tall.pixel(48, 48)), 16);
  EXPECT_GT(qBlue(tall.pixel(48, 48)), 240);
  EXPECT_EQ(qAlpha(tall.pixel(64, 48)), 0);
}

TEST_F(UrlThumbnailDownload, EveryFailureEndsInTheTypeIconOfThePath) {
  // Another status, bytes no reader decodes, nobody listening: the cell
  // shows the icon of the item's type instead of waiting for ever.
  for (const std::string& path : {std::string("/missing.png"), std::string("/junk")}) {
    const auto target = Fetch(fServer->Url(path), "/cloud/report.pdf");
    EXPECT_TRUE(target->Bitmaps.empty()) << path;
    EXPECT_EQ(target->IconPaths, std::vector<std::string>{"/cloud/report.pdf"}) << path;
  }
  const auto refused = Fetch("http://127.0.0.1:1/none.png", "/cloud/none.png");
  EXPECT_EQ(refused->IconPaths, std::vector<std::string>{"/cloud/none.png"});
}

TEST_F(UrlThumbnailDownload, AnEndlessAnswerTimesOut) {
  const testing::TSilentListener silent;
  const auto started = std::chrono::steady_clock::now();
  const auto target = Fetch(silent.Url("/never.png"), "/cloud/never.png", 10s);
  EXPECT_EQ(target->IconPaths, std::vector<std::string>{"/cloud/never.png"});
  // The lower bound, just under the 1500 ms total, shows that the item waited for the time-out and
  // did not fail at once.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 1400ms);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
}

TEST_F(UrlThumbnailDownload, AfterAResetNothingArrives) {
  // Held until the end of the test, so a missing delivery cannot be explained by an expired
  // target.
  auto target = std::make_shared<TThumbRecordingTarget>();
  auto item = New<TURLBasedThumbnailWorkItem>(fServer->Url("/slow.png"), "/cloud/slow.png", 96, 96, target, 0,
                                              fToken.Token());
  TThumbnailThreadPool::Instance()->AddWorkItem(item->AsWorkItem(), TPriority::Normal);
  // The reset must hit a running download, not one still queued, so the test waits until the
  // server has the request.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fSlowStarted.load(); }, 5s));
  // The view drops its pictures while the download runs.
  fToken.Reset();
  // The item ends (its download is stopped or finishes); whatever it would
  // hand over reaches the main thread and is dropped there.
  ASSERT_TRUE(testing::ProcessEventsUntil(
      [&] {
        // Either end is accepted, since it depends on timing whether the cancellation is noticed
        // before the answer arrives.
        const TTaskStatus status = item->GetStatus();
        return status == TTaskStatus::Completed || status == TTaskStatus::Canceled;
      },
      5s));
  (void)testing::ProcessEventsUntil([] { return false; }, 500ms);
  // Checked after another 500 ms of event processing, so that a delivery already queued for the
  // main thread would have been counted.
  EXPECT_EQ(target->Deliveries(), 0U);
}

TEST_F(UrlThumbnailDownload, NoAuthorizationGoesToAnyOtherHost) {
  // The token rides in the address; the loopback server is no Drive host,
  // so neither the header nor the token reaches it.
  const auto target = Fetch(fServer->Url("/red.png?googletoken=secret-token"), "/cloud/red.png");
  ASSERT_EQ(target->Bitmaps.size(), 1U) << "the address without the token is fetched";
  EXPECT_EQ(Authorizations(), std::vector<std::string>{""});
  {
    // The braces release the lock before the next Fetch, whose request needs it in Note; holding
    // it longer would block the server's answer.
    const std::lock_guard lock(fLock);
    EXPECT_EQ(fTargets, std::vector<std::string>{"/red.png"});
  }
  const auto plain = Fetch(fServer->Url("/red.png"), "/cloud/red.png");
  // The record grows over the whole test: one empty entry for each of the two requests.
  EXPECT_EQ(Authorizations(), (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace qel
