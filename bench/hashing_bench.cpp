// Throughput of MD5, SHA-256 and FNV-1a over a 64 MiB file, read through the
// program's file stream (4 MiB blocks) and through mapped windows (32 MiB),
// the two ways the hash columns and content search read files.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/streams/HashUtils.h"
#include "core/streams/MemoryMappedFile.h"
#include "core/streams/TypedHashes.h"

namespace {

// Each benchmark takes its input from one temporary file, which the first PrepareFile call creates
// and later calls reuse. The timed loops open that file anew in each iteration, so opening or
// mapping it counts towards the result along with the hashing. ReportThroughput then turns the
// iteration count into bytes, which holds only while every iteration reads the whole file.
constexpr std::size_t kFileSize = 64u << 20;
constexpr std::size_t kBlockSize = 4u << 20;

// The file is written once and removed when the program ends.
class TBenchFile {
 public:
  TBenchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-hashing-XXXXXX").string();
    // mkstemp replaces the X's in pattern in place, so the real path is known only after this
    // call. The descriptor is closed because the stream below reopens the file by name.
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor >= 0) ::close(descriptor);
    fPath = pattern;
    std::vector<char> block(kBlockSize);
    // The xorshift state must not start at zero, since shifts and XORs would keep it there and
    // fill the file with zeros. It carries over from block to block, so the blocks differ.
    std::uint64_t state = 88172645463325252ULL;
    std::ofstream file(fPath, std::ios::binary | std::ios::trunc);
    // Writes whole blocks, here 64 / 4 = 16 of them. kFileSize must stay a multiple of kBlockSize,
    // or the file outgrows the size that ReportThroughput assumes.
    for (std::size_t written = 0; written < kFileSize; written += block.size()) {
      for (char& byte : block) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<char>(state);
      }
      file.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  ~TBenchFile() {
    std::error_code ignored;
    std::filesystem::remove(fPath, ignored);
  }
  [[nodiscard]] const std::string& Path() const { return fPath; }

 private:
  std::string fPath;
};

const std::string& BenchFile() {
  // Built on the first call and destroyed at normal program exit, which removes the file.
  static const TBenchFile file;
  return file.Path();
}

std::shared_ptr<qel::TReadOnlyMemoryMappedFile> MapBenchFile() {
  return qel::New<qel::TReadOnlyMemoryMappedFile>(qel::New<qel::TFileStream>(BenchFile(), qel::fmOpenRead),
                                                  qel::THashUtils::kFileWindowSize, 0);
}

// Writes the file before the first measurement, not inside it.
void PrepareFile(const benchmark::State&) { (void)BenchFile(); }

void ReportThroughput(benchmark::State& state) {
  // Widened to 64 bits before multiplying: 100 iterations already make 6,710,886,400 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
}

template <class THash>
void BM_Stream(benchmark::State& state) {
  for (auto _ : state) {
    qel::TFileStream stream(BenchFile(), qel::fmOpenRead);
    benchmark::DoNotOptimize(THash::Calculate(stream, 0));
  }
  ReportThroughput(state);
}

template <class THash>
void BM_Mapped(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(THash::Calculate(MapBenchFile(), 0));
  ReportThroughput(state);
}

// FNV-1a has no running form: each block or window is hashed on its own,
// which costs the same per byte.
void BM_Stream_FNV1a(benchmark::State& state) {
  // Allocated once outside the timed loop, so only opening, reading and hashing are measured.
  std::vector<char> block(kBlockSize);
  for (auto _ : state) {
    qel::TFileStream stream(BenchFile(), qel::fmOpenRead);
    // XOR joins the per-block hashes merely to keep every result in use; the value is not the
    // FNV-1a of the whole file.
    std::uint64_t folded = 0;
    while (const std::size_t got = stream.Read(block.data(), block.size()))
      folded ^= qel::THashUtils::FNV1a(block.data(), got);
    benchmark::DoNotOptimize(folded);
  }
  ReportThroughput(state);
}

void BM_Mapped_FNV1a(benchmark::State& state) {
  for (auto _ : state) {
    const auto mapped = MapBenchFile();
    std::uint64_t folded = 0;
    while (!mapped->GetEOF()) {
      folded ^= qel::THashUtils::FNV1a(mapped->GetWindowPointer(), mapped->GetActualWindowSize());
      // Moves on by the window's actual size, which may be shorter at the end of the file; without
      // this step the loop would hash the same window forever.
      mapped->SetWindowPosition(mapped->GetWindowPosition() + mapped->GetActualWindowSize());
    }
    benchmark::DoNotOptimize(folded);
  }
  ReportThroughput(state);
}

BENCHMARK_TEMPLATE(BM_Stream, qel::TMD5)->Name("BM_Stream_MD5")->Setup(PrepareFile)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Stream, qel::TSHA256)->Name("BM_Stream_SHA256")->Setup(PrepareFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stream_FNV1a)->Setup(PrepareFile)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Mapped, qel::TMD5)->Name("BM_Mapped_MD5")->Setup(PrepareFile)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Mapped, qel::TSHA256)->Name("BM_Mapped_SHA256")->Setup(PrepareFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mapped_FNV1a)->Setup(PrepareFile)->Unit(benchmark::kMillisecond);

}  // namespace
