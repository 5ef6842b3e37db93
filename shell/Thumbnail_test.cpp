/*
 * Tests thumbnail extraction from the request to the cache entry on disk, with real files, real
 * child processes and a cache and data folder of their own. The fixture points the XDG variables
 * at a temporary folder, and most tests write a source file there, ask TQelThumbnailExtractor for
 * a picture and check its size or colour. ThumbnailSourceDecodeCount tells a picture served from
 * the cache from one decoded again. The extractor's timings, icon source and provider are static,
 * so the fixture resets them after each test. Tests that need cjpeg are skipped where it is
 * missing.
 */
#include "shell/Thumbnail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/ShellErrors.h"
#include "core/threading/CancellationToken.h"
#include "core/threading/QuietEnvironment.h"
#include "core/threading/WorkerThreadPool.h"
#include "platform/Process.h"
#include "shell/QelItemIdList.h"
#include "shell/ThumbnailCache.h"
#include "shell/ThumbnailDecoding.h"
#include "shell/ThumbnailRules.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// A picture with detail, so that encoders have something to do.
QImage ThumbnailTestPicture(const QSize size) {
  // The channels wrap at 256, so pictures wider or higher than that repeat the red or green ramp,
  // while blue follows the product of both coordinates.
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  return picture;
}

// Output of a command run through popen (the oracle's text).
std::string ThumbnailTestCommandOutput(const std::string& command) {
  std::string output;
  // The command goes through a shell, so callers quote the paths in it. A failed popen gives an
  // empty string, and the exit status is dropped.
  if (FILE* const pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    ::pclose(pipe);
  }
  return output;
}

std::string ThumbnailTestFileBytes(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error: the first iterator then
  // equals the end iterator.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Sets up a private cache and data folder for each test and offers helpers to make sources,
// install a thumbnailer and find cache entries. GoogleTest builds a new fixture object per test,
// so no entry carries over from one test to the next.
class ThumbnailTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // These settings are static and outlive the test. Some tests install lambdas that refer to
    // their own local variables, so the lambdas must be gone before another test asks for a
    // thumbnail.
    TQelThumbnailExtractor::SetTimings({});
    TQelThumbnailExtractor::SetIconSource({});
    TQelThumbnailExtractor::SetThumbnailProvider({});
  }

  // A JPEG of that size made by cjpeg from a PPM; empty when cjpeg is missing.
  std::string MakeJpeg(const std::string& name, const QSize size) const {
    const std::string cjpeg = platform::FindProgramInPath("cjpeg");
    if (cjpeg.empty()) return {};
    const std::string ppm = fFolder / (name + ".ppm");
    const std::string jpeg = fFolder / name;
    if (!ThumbnailTestPicture(size).save(QString::fromStdString(ppm), "PPM")) return {};
    // Both a failed start and a non-zero exit code end in an empty path, which callers take as a
    // reason to skip the test.
    int exitCode = -1;
    if (platform::RunProcessAndWait(cjpeg, {"-quality", "90", "-outfile", jpeg, ppm}, &exitCode) != 0 || exitCode != 0)
      return {};
    return jpeg;
  }

  static QImage Thumbnail(const std::string& path, const QSize size, const bool cachedOnly = false,
                          const bool iconInstead = false) {
    // With clNone as the background and iconInstead false, an item without a thumbnail gives a
    // null image, which is what most tests look for.
    return TQelThumbnailExtractor::GetThumbnailBitmap(TQelItemIdList::CreateFromPath(path), size.width(),
                                                      size.height(), iconInstead, clNone, cachedOnly);
  }

  std::string EntryPath(const std::string& folder, const std::string& path) const {
    // The name depends on the URI alone, so a changed file keeps its entry path. The source must
    // exist, as the optional is dereferenced unchecked.
    return fFolder / ("cache/thumbnails/" + folder + "/" + ThumbnailCacheFileName(ReadThumbnailSource(path)->Uri));
  }

  // A thumbnailer for application/octet-stream that runs the script.
  void InstallThumbnailer(const std::string& script) const {
    std::filesystem::create_directories(fFolder / "data/thumbnailers");
    // The file needs its execute bits, set below, because the Exec line names it as the program
    // itself.
    const std::string program = fFolder.WriteFile("thumbnailer.sh", "#!/bin/sh\n" + script + "\n");
    ::chmod(program.c_str(), 0755);
    // With this Exec line the script sees "-s" as $1, the size as $2, the input path as $3 and the
    // output path as $4, which is why the scripts in the tests copy their picture to "$4".
    fFolder.WriteFile("data/thumbnailers/test.thumbnailer",
                      "[Thumbnailer Entry]\nExec=" + program + " -s %s %i %o\nMimeType=application/octet-stream;\n");
  }

  // Must stay the first member: the two environment overrides below build their values from it,
  // and members are initialised in the order of their declaration and destroyed in reverse.
  testing::TTemporaryFolder fFolder;
  testing::TQuietScopedEnvironment fCacheHome{"XDG_CACHE_HOME", fFolder / "cache"};
  testing::TQuietScopedEnvironment fDataHome{"XDG_DATA_HOME", fFolder / "data"};
};

TEST_F(ThumbnailTest, AJpegComesBackInsideTheBoxAndIsCachedForTheFreedesktopReaders) {
  const std::string jpeg = MakeJpeg("photo.jpg", {800, 600});
  if (jpeg.empty()) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is missing";
  // The counter runs on across tests in one process, so the checks compare it with this starting
  // value and not with fixed numbers.
  const std::uint64_t decodesBefore = ThumbnailSourceDecodeCount();
  const QImage first = Thumbnail(jpeg, {160, 160});
  ASSERT_FALSE(first.isNull());
  // 800 by 600 is scaled by 160 / 800 = 0.2, which gives 160 by 120.
  EXPECT_EQ(first.size(), QSize(160, 120));
  EXPECT_EQ(ThumbnailSourceDecodeCount(), decodesBefore + 1);

  // Stored in the size folder that covers the request, for this user only.
  const std::string entry = EntryPath("large", jpeg);
  struct stat status {};
  ASSERT_EQ(::stat(entry.c_str(), &status), 0) << entry;
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // The entry is made for the 256 pixel box and not for the 160 asked for: 800 by 600 scaled by
  // 0.32 is 256 by 192. That is what lets the larger requests below be served without a new
  // decode.
  EXPECT_EQ(QImageReader(QString::fromStdString(entry)).size(), QSize(256, 192));
  EXPECT_TRUE(QDir(QString::fromStdString(fFolder / "cache/thumbnails/large")).entryList(QDir::Files).size() == 1)
      << "no temporary file is left beside the entry";
  // pngcheck reads the text chunks independently of Qt. Where it is missing, these checks are left
  // out and the rest of the test still runs.
  if (!platform::FindProgramInPath("pngcheck").empty()) {
    const std::string text = ThumbnailTestCommandOutput("pngcheck -t '" + entry + "'");
    EXPECT_NE(text.find("Thumb::URI"), std::string::npos) << text;
    EXPECT_NE(text.find(ReadThumbnailSource(jpeg)->Uri), std::string::npos) << text;
    EXPECT_NE(text.find("Thumb::MTime"), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(ReadThumbnailSource(jpeg)->MTime)), std::string::npos) << text;
  }

  // Requests served from the entry decode nothing; sizes follow the rules.
  struct TCase {
    QSize Requested;
    QSize Expected;
  };
  // A request of 0 by 0 falls back to a 200 pixel box, giving 200 by 150. The last case asks for
  // slightly more than the entry has, 258 by 193 against 256 by 192, and gets the entry at its own
  // size.
  const TCase cases[] = {{{160, 160}, {160, 120}}, {{0, 0}, {200, 150}}, {{256, 192}, {256, 192}},
                         {{258, 193}, {256, 192}}};
  for (const TCase& test : cases) {
    // Each size is asked for twice, normally and from the cache alone; equal results together with
    // the unchanged counter show that both come from the entry.
    EXPECT_EQ(Thumbnail(jpeg, test.Requested).size(), test.Expected) << test.Requested.width();
    EXPECT_EQ(Thumbnail(jpeg, test.Requested, true).size(), test.Expected) << test.Requested.width();
  }
  EXPECT_EQ(ThumbnailSourceDecodeCount(), decodesBefore + 1);

  // A changed file makes the entry stale: the cache alone has nothing, a new
  // request decodes again and replaces it.
  std::filesystem::last_write_time(jpeg, std::filesystem::last_write_time(jpeg) + std::chrono::seconds(10));
  // The cached-only request has to come first, since the normal request after it stores a fresh
  // entry and would hide whether the old one was refused.
  EXPECT_TRUE(Thumbnail(jpeg, {160, 160}, true).isNull());
  EXPECT_EQ(Thumbnail(jpeg, {160, 160}).size(), QSize(160, 120));
  EXPECT_EQ(ThumbnailSourceDecodeCount(), decodesBefore + 2);
  // The replaced entry carries the new modification time, so the cache alone can answer again.
  EXPECT_FALSE(Thumbnail(jpeg, {160, 160}, true).isNull());
}

TEST_F(ThumbnailTest, CachedOnlyTakesEntriesShortInOneDirectionAndFallsBackToTheIcon) {
  const std::string file = fFolder.WriteFile("picture.png", "");
  ASSERT_TRUE(ThumbnailTestPicture({400, 400}).save(QString::fromStdString(file), "PNG"));
  const std::optional<TThumbnailSource> source = ReadThumbnailSource(file);
  ASSERT_TRUE(source);
  // The entry is stored by hand at 100 by 100 although the source is 400 by 400, so it is smaller
  // than a true one and the requests below can fall just beyond it.
  ASSERT_TRUE(StoreCachedThumbnail(*source, ThumbnailTestPicture({100, 100}), 0));
  // A plain blue icon can be told from the cached picture by one pixel: the test picture has the
  // colour 50, 50, 196 at its centre.
  TQelThumbnailExtractor::SetIconSource([](const std::string&, const int side) {
    QImage icon(side, side, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    return icon;
  });
  struct TCase {
    QSize Requested;
    bool FromCache;
  };
  // Against the 100 by 100 entry, 102 by 102 is two pixels too large both ways and gets the icon.
  // One pixel both ways is tolerated, and so is any shortage seen here in a single direction, such
  // as 120 against 100 in height.
  const TCase cases[] = {{{102, 102}, false}, {{101, 101}, true}, {{102, 100}, true}, {{100, 120}, true}};
  for (const TCase& test : cases) {
    const QImage image = Thumbnail(file, test.Requested, true);
    ASSERT_FALSE(image.isNull()) << test.Requested.width() << "x" << test.Requested.height();
    const bool blue = image.pixel(image.width() / 2, image.height() / 2) == qRgb(0, 0, 255);
    EXPECT_EQ(blue, !test.FromCache) << test.Requested.width() << "x" << test.Requested.height();
  }
  // Without the icon source nothing is left to give.
  TQelThumbnailExtractor::SetIconSource({});
  // The same request gave the icon above, so a null image now shows that the cached entry was
  // refused and not merely outranked.
  EXPECT_TRUE(Thumbnail(file, {102, 102}, true).isNull());

  // A picture smaller than the request is its own thumbnail: its entry
  // serves later requests, although it is short both ways.
  const std::string small = fFolder.WriteFile("small.png", "");
  ASSERT_TRUE(ThumbnailTestPicture({100, 50}).save(QString::fromStdString(small), "PNG"));
  const std::uint64_t decodesBefore = ThumbnailSourceDecodeCount();
  // The picture is not enlarged: 100 by 50 stays 100 by 50 in a 256 pixel box. This first request
  // is the one decode that the final count allows.
  EXPECT_EQ(Thumbnail(small, {256, 256}).size(), QSize(100, 50));
  EXPECT_EQ(Thumbnail(small, {256, 256}).size(), QSize(100, 50));
  EXPECT_EQ(Thumbnail(small, {200, 200}, true).size(), QSize(100, 50));
  EXPECT_EQ(ThumbnailSourceDecodeCount(), decodesBefore + 1);
}

TEST_F(ThumbnailTest, AnItemWithoutThumbnailGetsItsIconOrAFramedPictureOnlyWhenAsked) {
  // The length is given because the data holds a zero byte; built from the literal alone, the
  // string would end after three bytes.
  const std::string file = fFolder.WriteFile("notes.bin", std::string("\x01\x02\x03\x00\x04", 5));
  EXPECT_TRUE(Thumbnail(file, {64, 48}).isNull());
  // Without an icon: the requested size in the background colour, framed in silver.
  const QImage framed = TQelThumbnailExtractor::GetThumbnailBitmap(
      TQelItemIdList::CreateFromPath(file), {QSize(64, 48), true, false, 0x0000FF}, nullptr);
  ASSERT_EQ(framed.size(), QSize(64, 48));
  // Two opposite corners are checked for the frame, and the centre for the fill, so a frame that
  // covers the whole picture would fail as well.
  EXPECT_EQ(framed.pixel(0, 0), qRgb(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(framed.pixel(63, 47), qRgb(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(framed.pixel(32, 24), qRgb(255, 0, 0));  // the background, in the TColor byte order
  // With an icon: the icon at the square of the shorter side, only when asked.
  TQelThumbnailExtractor::SetIconSource([](const std::string&, const int side) {
    QImage icon(side, side, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    return icon;
  });
  EXPECT_TRUE(Thumbnail(file, {64, 48}).isNull());
  const QImage icon = Thumbnail(file, {64, 48}, false, true);
  ASSERT_EQ(icon.size(), QSize(48, 48));
  EXPECT_EQ(icon.pixel(24, 24), qRgb(0, 0, 255));
  // A provider answers before the icon.
  TQelThumbnailExtractor::SetThumbnailProvider([](const std::string&, const int width, const int height) {
    // The provider's picture is twice the requested size, 128 by 96, so the check for 64 by 48
    // also shows that its result is scaled into the box.
    QImage picture(width * 2, height * 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    return picture;
  });
  const QImage provided = Thumbnail(file, {64, 48}, false, true);
  EXPECT_EQ(provided.size(), QSize(64, 48));
  // Green and not blue: the icon source is still set here, so the colour tells which of the two
  // answered.
  EXPECT_EQ(provided.pixel(32, 24), qRgb(0, 255, 0));
}

TEST_F(ThumbnailTest, HostileFilesGiveNoThumbnailWithoutCrashOrHugeAllocation) {
  const std::string jpeg = MakeJpeg("source.jpg", {320, 240});
  if (jpeg.empty()) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is missing";
  const std::string bytes = ThumbnailTestFileBytes(jpeg);

  // A header claiming 30,000 by 30,000 pixels: refused before decoding.
  std::string huge = bytes;
  // Finds the JPEG frame header by its marker. After the two marker bytes come a two-byte length
  // and one byte of precision, so the height starts at offset 5 and the width at offset 7.
  const std::size_t frame = huge.find("\xFF\xC0", 2);
  ASSERT_NE(frame, std::string::npos);
  for (const std::size_t offset : {frame + 5, frame + 7}) {
    // JPEG stores these numbers with the high byte first: 30000 is 0x7530, written as 0x75 and
    // then 0x30.
    huge[offset] = static_cast<char>(30000 >> 8);
    huge[offset + 1] = static_cast<char>(30000 & 0xFF);
  }
  const std::string hugeFile = fFolder.WriteFile("huge.jpg", huge);
  // Checks the test's own data: the reader must believe the changed header, or the null image
  // below could have some other cause than the size.
  ASSERT_EQ(QImageReader(QString::fromStdString(hugeFile)).size(), QSize(30000, 30000));
  const std::uint64_t decodesBefore = ThumbnailSourceDecodeCount();
  EXPECT_TRUE(Thumbnail(hugeFile, {128, 128}).isNull());
  EXPECT_EQ(ThumbnailSourceDecodeCount(), decodesBefore);

  // Truncated in the header and in the picture data: nothing, or what was read, inside the box.
  for (const std::size_t length : {std::size_t{40}, bytes.size() / 2}) {
    const std::string cut = fFolder.WriteFile("cut" + std::to_string(length) + ".jpg", bytes.substr(0, length));
    const QImage image = Thumbnail(cut, {128, 128});
    // Decoders differ in what they return for a cut file, so both a null image and a partial one
    // pass; a partial one must still respect the box.
    EXPECT_TRUE(image.isNull() || (image.width() <= 128 && image.height() <= 128)) << length;
  }

  // A cache entry whose URI names another file is never shown; a new
  // request makes a true one in its place.
  const std::optional<TThumbnailSource> source = ReadThumbnailSource(jpeg);
  TThumbnailSource forged = *source;
  // The copy keeps the modification time of the real source, so the URI is the only thing wrong
  // with the entry and the refusal must come from comparing it.
  forged.Uri = "file:///etc/passwd";
  ASSERT_TRUE(StoreCachedThumbnail(forged, ThumbnailTestPicture({128, 96}), 0));
  std::filesystem::rename(fFolder / ("cache/thumbnails/normal/" + ThumbnailCacheFileName(forged.Uri)),
                          EntryPath("normal", jpeg));
  EXPECT_TRUE(Thumbnail(jpeg, {128, 128}, true).isNull());
  // 320 by 240 scaled by 0.4 is 128 by 96, the same size as the forged picture. The size alone
  // therefore proves nothing, and the next check reads the URI stored in the entry.
  EXPECT_EQ(Thumbnail(jpeg, {128, 128}).size(), QSize(128, 96));
  EXPECT_EQ(QImage(QString::fromStdString(EntryPath("normal", jpeg))).text("Thumb::URI").toStdString(), source->Uri);
  // Files inside the cache get no entries of their own.
  const std::string entry = EntryPath("normal", jpeg);
  EXPECT_FALSE(StoreCachedThumbnail(*ReadThumbnailSource(entry), ThumbnailTestPicture({8, 8}), 0));
}

TEST_F(ThumbnailTest, ThumbnailersGetTheirArgumentsAsGivenAndAreKilledWhenTheyOverrun) {
  const std::string picture = fFolder.WriteFile("made.png", "");
  ASSERT_TRUE(ThumbnailTestPicture({300, 150}).save(QString::fromStdString(picture), "PNG"));
  // The script copies its picture to the output and records its arguments.
  InstallThumbnailer("printf '%s\\n' \"$@\" > '" + (fFolder / "arguments") + "'; cp '" + picture + "' \"$4\"");
  // The name holds a space, a semicolon and a command substitution, so it would reach the script
  // split or altered if a step on the way treated it as shell text.
  const std::string file = fFolder.WriteFile("odd name;$(touch pwned).bin", std::string("\x01\x02\x00", 3));
  const QImage image = Thumbnail(file, {100, 100});
  ASSERT_FALSE(image.isNull());
  // The script's 300 by 150 picture is reduced to fit the 100 pixel box, hence 100 by 50.
  EXPECT_EQ(image.size(), QSize(100, 50));
  const std::string arguments = ThumbnailTestFileBytes(fFolder / "arguments");
  // The script wrote one argument per line. The size is 128 although 100 was asked for: the
  // program is run at the size of the cache folder, and its picture is shrunk afterwards.
  EXPECT_EQ(arguments.substr(0, arguments.find(file)), "-s\n128\n") << arguments;
  EXPECT_NE(arguments.find(file + "\n"), std::string::npos) << arguments;
  EXPECT_FALSE(std::filesystem::exists(fFolder / "pwned"));
  EXPECT_FALSE(Thumbnail(file, {100, 100}, true).isNull()) << "the thumbnailer's picture is cached";

  // One that never ends is killed at the time-out.
  InstallThumbnailer("exec sleep 60");
  // The script replaces its shell with sleep through exec, so the process killed is the sleeping
  // one itself and no child is left behind.
  TQelThumbnailExtractor::SetTimings({std::chrono::milliseconds(300), {}});
  // A new file is needed, because the one above already has a cached thumbnail and would be
  // answered without running the thumbnailer.
  const std::string stuck = fFolder.WriteFile("stuck.bin", std::string("\x01\x00", 2));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(Thumbnail(stuck, {100, 100}).isNull());
  // The limit lies far above the 300 ms time-out, to allow for a slow machine, and well below the
  // 60 seconds of the sleep, so passing it shows that the program was not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST_F(ThumbnailTest, APendingExtractionIsRetriedFiveTimesUnlessCancelled) {
  // The thumbnailer waits until the test lets it go.
  const std::string release = fFolder / "release";
  const std::string picture = fFolder.WriteFile("made.png", "");
  ASSERT_TRUE(ThumbnailTestPicture({64, 64}).save(QString::fromStdString(picture), "PNG"));
  // The script creates this file as its first act, which tells the test that the thumbnailer is
  // running and its path is marked as taken.
  const std::string running = fFolder / "running";
  InstallThumbnailer("touch '" + running + "'; while [ ! -e '" + release + "' ]; do sleep 0.05; done; cp '" + picture +
                     "' \"$4\"");
  // The time-out is long enough that the waiting thumbnailer is not killed while the cases below
  // run.
  TQelThumbnailExtractor::SetTimings({std::chrono::seconds(60), {}});
  const std::string file = fFolder.WriteFile("slow.bin", std::string("\x01\x00", 2));
  std::thread first([&] { EXPECT_FALSE(Thumbnail(file, {64, 64}).isNull()); });
  // The deadline keeps the test from hanging when the thumbnailer never starts.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(running) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  QImage probe;
  // ExtractThumbnail reports the pending state to its caller, whereas GetThumbnailBitmap, used
  // below, retries and gives a null image in the end.
  EXPECT_EQ(TQelThumbnailExtractor::ExtractThumbnail(file, {64, 64}, false, probe), WTS_E_EXTRACTIONPENDING);

  std::vector<std::chrono::milliseconds> waits;
  const auto token = New<TCancellationToken>();
  struct TCase {
    int CancelAfter;  // waits before the token is cancelled; 0: never
    std::size_t Waits;
  };
  // Without a token there are five pauses before the request gives up. In the second case the
  // token is cancelled during the second pause, so no third one follows.
  for (const TCase test : {TCase{0, 5}, TCase{2, 2}}) {
    waits.clear();
    TQelThumbnailExtractor::SetTimings({std::chrono::seconds(60), [&](const std::chrono::milliseconds pause) {
                                          waits.push_back(pause);
                                          // The pause is recorded before the comparison, so the
                                          // count is at least 1 here and a CancelAfter of 0 never
                                          // matches.
                                          if (static_cast<int>(waits.size()) == test.CancelAfter) token->Cancel();
                                        }});
    const QImage image = TQelThumbnailExtractor::GetThumbnailBitmap(TQelItemIdList::CreateFromPath(file),
                                                                     {QSize(64, 64), false, false, clNone},
                                                                     test.CancelAfter ? token : nullptr);
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(waits.size(), test.Waits);
    for (const auto pause : waits) EXPECT_EQ(pause, std::chrono::milliseconds(500));
  }
  // Once the thumbnailer is done, a retry finds its picture.
  waits.clear();
  TQelThumbnailExtractor::SetTimings({std::chrono::seconds(60), [&](const std::chrono::milliseconds pause) {
                                        waits.push_back(pause);
                                        // Letting the thumbnailer go and joining the thread inside
                                        // the first pause makes sure that its picture is finished
                                        // before the retry. A second join would be an error, hence
                                        // the check for the first pause.
                                        if (waits.size() == 1) {
                                          std::ofstream{release};
                                          first.join();
                                        }
                                      }});
  EXPECT_EQ(Thumbnail(file, {64, 64}).size(), QSize(64, 64));
  EXPECT_EQ(waits.size(), 1u);
  // If the callback above did not run, the thread is still waiting for the release file. It must
  // be let go and joined here, as destroying a joinable std::thread ends the process.
  if (first.joinable()) {
    std::ofstream{release};
    first.join();
  }
}

// A red picture with a colour table, as small PNGs and GIFs come: an entry
// made at full size for a large request (the preview pane's) keeps the
// colour table, and a smaller request (the thumbnail grid's) shrinks that
// entry; the thumbnail stays red rather than a black-and-white dither.
TEST_F(ThumbnailTest, PicturesWithAColourTableKeepTheirColoursWhenShrunk) {
  struct TCase {
    const char* Name;
    QImage::Format Format;
  };
  // One bit and eight bits per pixel: in both formats a pixel is an index into the colour table,
  // so blending the indexes would not blend the colours.
  const TCase cases[] = {{"mono.png", QImage::Format_Mono}, {"indexed.png", QImage::Format_Indexed8}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    QImage picture(200, 100, test.Format);
    picture.setColorTable({qRgb(255, 0, 0), qRgb(255, 255, 255)});
    // Fills with index 0, which the table maps to red; white at index 1 is not used by any pixel.
    picture.fill(0);
    const std::string path = fFolder.WriteFile(test.Name, "");
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    // The box is larger than the picture, so the result keeps its 200 by 100 pixels.
    const QImage whole = Thumbnail(path, {400, 300});
    ASSERT_EQ(whole.size(), QSize(200, 100));
    EXPECT_EQ(whole.pixel(100, 50), qRgb(255, 0, 0));
    // Makes sure that the entry the smaller requests shrink from exists in the folder for large
    // requests.
    ASSERT_FALSE(QImage(QString::fromStdString(EntryPath("x-large", path))).isNull());
    // The cached-only request comes first, while the large entry is the one entry there is; the
    // normal request could store something itself.
    for (const bool cachedOnly : {true, false}) {
      const QImage shrunk = Thumbnail(path, {32, 32}, cachedOnly);
      // 200 by 100 scaled by 32 / 200 = 0.16 is 32 by 16.
      ASSERT_EQ(shrunk.size(), QSize(32, 16)) << cachedOnly;
      EXPECT_EQ(shrunk.pixel(16, 8), qRgb(255, 0, 0)) << cachedOnly;
      EXPECT_EQ(shrunk.pixel(0, 0), qRgb(255, 0, 0)) << cachedOnly;
    }
  }
}

TEST_F(ThumbnailTest, SavedJpegsAndTheTwoThreadPool) {
  const std::string source = fFolder.WriteFile("wide.png", "");
  ASSERT_TRUE(ThumbnailTestPicture({400, 100}).save(QString::fromStdString(source), "PNG"));
  const std::string target = fFolder / "thumb.jpg";
  TQelThumbnailExtractor::SaveThumbnailToJPEG(source, target, 120, 120, 80);
  QImageReader reader(QString::fromStdString(target));
  EXPECT_EQ(reader.format(), "jpeg");
  // 400 by 100 scaled by 0.3 is 120 by 30: the two sizes passed are a box and not the exact size
  // of the file.
  EXPECT_EQ(reader.size(), QSize(120, 30));
  // A missing source is reported by an exception, since the method returns no image that could be
  // null.
  EXPECT_THROW(TQelThumbnailExtractor::SaveThumbnailToJPEG(fFolder / "missing.png", target, 120, 120, 80),
               EPaneviewError);

  const auto pool = TThumbnailThreadPool::Instance();
  EXPECT_EQ(pool, TThumbnailThreadPool::Instance());
  // The cast reaches the pool's thread limit; it gives null, and ends the test, if the shared
  // instance is of some other class.
  const auto threads = std::dynamic_pointer_cast<TCustomThreadPool>(pool);
  ASSERT_TRUE(threads);
  EXPECT_EQ(threads->MaxRunningThreads(), 2);
}

}  // namespace
}  // namespace qel
