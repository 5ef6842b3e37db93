// Thumbnails per second on the two-thread thumbnail pool for a folder of
// generated JPEGs: first from the files (decoded at a reduced size and stored
// in a private freedesktop cache), then from that cache; beside them djpeg
// decoding the same files at a quarter of their size, two at a time, as the
// peer. The peer only decodes into /dev/null: it writes no cache entry.
//
// thumbnail_bench [count] [width] [height]; defaults 1000 1024 768, box 256.

#include <sys/stat.h>

#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "core/Core.h"
#include "core/threading/AsyncProcedure.h"
#include "shell/QelItemIdList.h"
#include "shell/Thumbnail.h"
#include "shell/ThumbnailDecoding.h"

namespace {

using namespace qel;

// Both sides of the requested thumbnail, and the divisor that picks djpeg's scale in main. The two
// uses must stay the same value, or the peer would decode to another size.
constexpr int kThumbnailBenchBox = 256;

// A folder of distinct JPEGs: a gradient with a band that moves per file.
std::vector<std::string> MakeBenchJpegs(const std::string& folder, const int count, const QSize size) {
  // The gradient is set pixel by pixel, which is slow, so it is drawn once and each file starts
  // from a copy.
  QImage base(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) base.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
  std::vector<std::string> paths;
  for (int index = 0; index < count; ++index) {
    // QImage shares its pixels until one copy is painted on, so base stays unchanged for the next
    // file.
    QImage picture = base;
    // The band moves 7 pixels per file and wraps at the right edge: at width 1024, file 146 starts
    // at 1022 and file 147 at 5. The painter is a temporary that ends with this statement, so
    // painting is finished before the image is written.
    QPainter(&picture).fillRect((index * 7) % size.width(), 0, 16, size.height(), QColor(index % 256, 40, 200));
    char name[32];
    std::snprintf(name, sizeof name, "/photo%05d.jpg", index);
    paths.push_back(folder + name);
    QImageWriter writer(QString::fromStdString(paths.back()), "jpeg");
    writer.setQuality(85);
    if (!writer.write(picture)) throw std::runtime_error("cannot write " + paths.back());
  }
  return paths;
}

// Figures of one pass over all paths. Cpu is taken for the whole process, so with two pool threads
// at work it can exceed Wall.
struct TThumbnailBenchRun {
  double Wall = 0;
  double Cpu = 0;
  int Made = 0;
  std::uint64_t Decodes = 0;
};

// Queues one work item per path and blocks until all have counted down. The items hold references
// to latch, made and the caller's strings, so this function must not return before the wait ends.
TThumbnailBenchRun RunOnThumbnailPool(const std::vector<std::string>& paths) {
  const auto pool = TThumbnailThreadPool::Instance();
  std::latch latch(static_cast<std::ptrdiff_t>(paths.size()));
  std::atomic<int> made{0};
  // Read before the first item is queued; the difference at the end leaves out decodes of earlier
  // runs.
  const std::uint64_t decodes = ThumbnailSourceDecodeCount();
  const double cpu = bench::ProcessCpuSeconds();
  const auto started = std::chrono::steady_clock::now();
  for (const std::string& path : paths) {
    pool->AddWorkItem(New<TAsyncProcedure>([&latch, &made, &path] {
                        const QImage image = TQelThumbnailExtractor::GetThumbnailBitmap(
                            TQelItemIdList::CreateFromPath(path), kThumbnailBenchBox, kThumbnailBenchBox, false,
                            clNone, false);
                        // A null image is left out of made but still counts down below, since the
                        // wait needs one count for each path.
                        if (!image.isNull()) made.fetch_add(1);
                        latch.count_down();
                      }),
                      TPriority::Normal);
  }
  latch.wait();
  TThumbnailBenchRun run;
  run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.Cpu = bench::ProcessCpuSeconds() - cpu;
  run.Made = made.load();
  run.Decodes = ThumbnailSourceDecodeCount() - decodes;
  return run;
}

// The rate uses the number of paths, not of images made: 1,000 paths in 4 s print 250 per second
// even if some gave no image. Read it together with the made figure.
void PrintThumbnailRun(const char* what, const TThumbnailBenchRun& run, const std::size_t count) {
  std::printf("%-34s %8.1f thumbnails/s  wall %7.3f s  CPU %7.3f s  (%d made, %llu decoded)\n", what,
              static_cast<double>(count) / run.Wall, run.Wall, run.Cpu, run.Made,
              static_cast<unsigned long long>(run.Decodes));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    bench::PrintBenchSetting("thumbnail_bench");
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const QSize size(argc > 2 ? std::atoi(argv[2]) : 1024, argc > 3 ? std::atoi(argv[3]) : 768);
    // atoi gives 0 for text that is no number, so such an argument ends here too, as does a width
    // or height below 1.
    if (count < 1 || size.isEmpty()) throw std::runtime_error("usage: thumbnail_bench [count] [width] [height]");
    SetMainThread();
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/thumbnail-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    const std::string scratch = pattern;
    const std::string photos = scratch + "/photos";
    std::filesystem::create_directories(photos);
    // A private cache, so that the first run finds nothing and the user's stays untouched.
    ::setenv("XDG_CACHE_HOME", (scratch + "/cache").c_str(), 1);
    const std::vector<std::string> paths = MakeBenchJpegs(photos, count, size);
    std::printf("%d JPEGs of %dx%d, box %dx%d, thumbnail pool of 2 threads\n", count, size.width(), size.height(),
                kThumbnailBenchBox, kThumbnailBenchBox);

    const TThumbnailBenchRun fromFiles = RunOnThumbnailPool(paths);
    PrintThumbnailRun("from the files (into the cache):", fromFiles, paths.size());
    // The same paths again: this pass relies on the entries the first one stored, so the two
    // cannot change places.
    const TThumbnailBenchRun fromCache = RunOnThumbnailPool(paths);
    PrintThumbnailRun("from the cache:", fromCache, paths.size());

    if (bench::ProgramOnPath("djpeg")) {
      // The longer side over the box, held to 1 to 8: 1024 / 256 gives 1/4, 4000 / 256 is 15 and
      // becomes 1/8, and 200 / 256 is 0 and becomes 1/1.
      const int scale = std::max(1, std::min(8, std::max(size.width(), size.height()) / kThumbnailBenchBox));
      bench::TPeerCommand peer;
      peer.Locale = "C";
      // Names are passed with NUL ends to match xargs -0. Two processes run at a time, like the
      // pool's two threads, but each file costs a process start, which is part of the peer's time.
      peer.Arguments = {"sh", "-c",
                        "printf '%s\\0' " + photos + "/*.jpg | xargs -0 -P 2 -n 1 djpeg -scale 1/" +
                            std::to_string(scale) + " -outfile /dev/null"};
      const bench::TPeerRun run = bench::RunPeer(peer);
      std::printf("peer: %s\n", peer.ToString().c_str());
      std::printf("%-34s %8.1f thumbnails/s  wall %7.3f s  CPU %7.3f s  (exit %d)\n", "peer djpeg, 2 at a time:",
                  static_cast<double>(paths.size()) / run.Wall, run.Wall, run.Cpu, run.ExitStatus);
      // Above 1 means slower than the peer: 6 s against 4 s prints 1.50.
      std::printf("ratio, wall: from the files %.2f x the peer's time, from the cache %.2f x\n",
                  fromFiles.Wall / run.Wall, fromCache.Wall / run.Wall);
    } else {
      std::printf("peer: djpeg is not installed (package libjpeg-turbo-progs)\n");
    }
    std::printf("peak resident set: %.1f MiB\n", bench::PeakResidentMiB());
    std::filesystem::remove_all(scratch);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "thumbnail_bench: %s\n", error.what());
    return 1;
  }
}
