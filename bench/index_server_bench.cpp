// One index-server search answered with 100,000 hits: the answer is served
// gzip-compressed over HTTPS by cpp-httplib on 127.0.0.1, fetched and parsed
// by TIndexServerEnumerator::CreateForSearch and enumerated into result
// objects as the search engine's consumer does (THierarchicalObject per
// hit). The peer in the same run is `gzip -dc answer.json.gz | jq '.hits |
// length'` over the same bytes. Prints a cold first run of each, then after
// a warm-up the median of several runs: wall and CPU time, hits per second,
// peak resident set, the ratio and `uptime`. Aim: within 1.5 times the
// peer's time. Checks that both count 100,000 hits.
//
//   index_server_bench [--hits N] [--runs N]

#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "cloud/IndexServerEnumerator.h"
#include "core/Core.h"
#include "columns/ViewTypes.h"
#include "filters/StringExpression.h"
#include "model/results/HierarchicalObject.h"
#include "options/global/GlobalOptionsConfig.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace {

using Clock = std::chrono::steady_clock;

// Figures of one run, ours or the peer's: wall and CPU time in seconds, and the hits it counted.
struct TIndexRun {
  double Wall = 0;
  double Cpu = 0;
  std::size_t Hits = 0;
};

// The server's answer: hits in 100 folders below the searched share.
std::string IndexAnswer(const int hits) {
  std::string answer = "{\"total\":" + std::to_string(hits) + ",\"hits\":[";
  for (int i = 0; i < hits; ++i) {
    // The comma goes before each hit except the first, so the array stays valid JSON, also with
    // one hit or none.
    if (i > 0) answer += ',';
    // Backslashes are escaped twice, for C++ and for JSON: eight here are four in the answer and
    // two once parsed. The three dates come in different forms on purpose of the parse: a string
    // with a point, a bare number and a string with a comma. Hit 101, for example, lies in sub1,
    // with creation date "45000.101" and size 3737.
    answer += "{\"name\":\"file " + std::to_string(i) + ".txt\",\"pathWithoutName\":\"\\\\\\\\srv\\\\share\\\\docs\\\\sub" +
              std::to_string(i % 100) + "\\\\\",\"creationDate\":\"45000." + std::to_string(i % 1000) +
              "\",\"lastChange\":45001.5,\"lastAccess\":\"45002,25\",\"size\":" + std::to_string(i * 37) +
              ",\"attributes\":32,\"owner\":\"DOMAIN\\\\ann\",\"hardlinks\":1,\"filetype\":\"Text Document\"}";
  }
  return answer + "]}";
}

// Reads the whole file as bytes, with no line-end translation. A file that cannot be opened gives
// an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

TIndexRun IndexRunOurs() {
  TIndexRun run;
  const double cpu = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  // Built on the first call only and after the clock has started, so its cost falls into the cold
  // run and not into the later ones.
  static const qel::TExpressionPtr query = qel::New<qel::TStringExpression>(qel::TStringExpressionParameters::Create(
      "file", qel::TStringOperator::Contains, qel::TViewTypeHelper::ToMetaData(qel::TViewType::vt_Name)));
  const auto enumerator =
      qel::TIndexServerEnumerator::CreateForSearch(query, nullptr, "smb://srv/share/docs", {true, false});
  // Without an enumerator the run keeps zero hits, which the final count check then reports as a
  // disagreement.
  if (enumerator)
    while (enumerator->Next()) {
      const auto hit = qel::THierarchicalObject::Create(enumerator, nullptr);
      // Only a hit that arrives with a name counts, so a name lost in parsing shows up as a
      // missing hit.
      run.Hits += hit->GetObjectName().empty() ? 0 : 1;
    }
  run.Wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.Cpu = bench::ProcessCpuSeconds() - cpu;
  return run;
}

TIndexRun IndexRunPeer(const bench::TPeerCommand& command) {
  const bench::TPeerRun peer = bench::RunPeer(command);
  // The peer prints its count as text. Output that does not start with a number reads as 0 hits.
  return {peer.Wall, peer.Cpu, static_cast<std::size_t>(std::strtoull(peer.Output.c_str(), nullptr, 10))};
}

// The label appears only in the ratio line; both rates are hits divided by that run's own wall
// time.
void IndexPrintRow(const char* label, const TIndexRun& ours, const TIndexRun& peer) {
  std::printf("  %-44s wall %8.4f s  cpu %8.4f s  %10.0f hits/s  (%zu hits)\n", "CreateForSearch + consumer", ours.Wall,
              ours.Cpu, static_cast<double>(ours.Hits) / ours.Wall, ours.Hits);
  std::printf("  %-44s wall %8.4f s  cpu %8.4f s  %10.0f hits/s  (%zu hits)\n", "gzip -dc | jq (peer)", peer.Wall,
              peer.Cpu, static_cast<double>(peer.Hits) / peer.Wall, peer.Hits);
  std::printf("  ratio (ours / peer) %s: wall %.2f  cpu %.2f (aim: 1.5 or less)\n", label, ours.Wall / peer.Wall,
              ours.Cpu / peer.Cpu);
}

}  // namespace

int main(int argc, char** argv) {
  int count = 100'000;
  int runs = 5;
  // Arguments are taken in pairs: an unknown name is skipped with its value, and a last name
  // without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--hits") == 0) count = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  bench::PrintBenchSetting("index_server_bench");
  // gzip and jq make up the peer, gzip also packs the answer, and openssl makes the server's
  // certificate.
  for (const char* tool : {"gzip", "jq", "openssl"})
    if (!bench::ProgramOnPath(tool)) {
      std::fprintf(stderr, "%s is not on PATH\n", tool);
      return 1;
    }
  std::string folder = (std::filesystem::temp_directory_path() / "index-server-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on the string holds the real folder name.
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  // The answer and its certificate are made apart, before any figure.
  std::ofstream(folder + "/answer.json", std::ios::binary) << IndexAnswer(count);
  // -k keeps answer.json beside the packed copy, because its size is printed later.
  const std::string make = "cd '" + folder + "' && gzip -k -6 answer.json && openssl req -x509 -newkey ec -pkeyopt "
                           "ec_paramgen_curve:P-256 -nodes -subj /CN=localhost -days 2 -keyout key.pem -out cert.pem "
                           ">/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) return 1;
  const std::string compressed = ReadFile(folder + "/answer.json.gz");

  httplib::SSLServer server((folder + "/cert.pem").c_str(), (folder + "/key.pem").c_str());
  // The handler holds a reference to the packed bytes and sends them as they are, so they must
  // outlive the listener thread.
  server.Post("/api/v1/search", [&compressed](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    // A type the server library does not compress again.
    response.set_content(compressed, "application/octet-stream");
  });
  // Binding comes before the thread starts, so that the port picked by the system is known here.
  // listen_after_bind blocks until the server stops and therefore needs its own thread.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const auto options = qel::New<qel::TQELDiskSpaceGlobalOptions>(qel::TGlobalOptionsConfig::Create(
      folder + "/Settings.xml", qel::TSaveBeforeDestroy::sbdNever, 0, false));
  options->SetUseIndexServer(true);
  options->SetIndexServerName("127.0.0.1");
  options->SetIndexServerPort(port);
  // The certificate is self-signed and names localhost, not the address used, so normal checking
  // would refuse it.
  options->SetIndexServerAllowInsecureCertificates(true);
  ::setenv("no_proxy", "127.0.0.1", 1);

  // The peer reads the packed file from disk, so the cost of HTTPS lies on our side of the ratio
  // only.
  const bench::TPeerCommand peer{"C.UTF-8", {"sh", "-c", "gzip -dc '" + folder + "/answer.json.gz' | jq '.hits | length'"}};
  std::printf("%d hits, %.1f MiB of JSON, %.1f MiB gzip-compressed; peer: %s\n", count,
              static_cast<double>(std::filesystem::file_size(folder + "/answer.json")) / (1 << 20),
              static_cast<double>(compressed.size()) / (1 << 20), peer.ToString().c_str());

  // These must stay the first runs of each side, or the figures would no longer be cold.
  const TIndexRun oursCold = IndexRunOurs();
  const TIndexRun peerCold = IndexRunPeer(peer);
  std::printf("cold first run:\n");
  IndexPrintRow("cold", oursCold, peerCold);

  (void)IndexRunOurs();
  (void)IndexRunPeer(peer);
  // Read before the reset, so it covers the set-up, the cold run and the warm-up; the later
  // reading is for the measured runs.
  const double residentBefore = bench::PeakResidentMiB();
  bench::ResetPeakResident();
  bench::TFigureSeries oursWall, oursCpu, peerWall, peerCpu;
  TIndexRun ours, other;
  // The two sides take turns, so a change in the machine's load affects both. After the loop, ours
  // and other hold the last run, whose hits serve for the rates and the check.
  for (int i = 0; i < runs; ++i) {
    ours = IndexRunOurs();
    oursWall.Add(ours.Wall);
    oursCpu.Add(ours.Cpu);
    other = IndexRunPeer(peer);
    peerWall.Add(other.Wall);
    peerCpu.Add(other.Cpu);
  }
  // GNU time reports the largest process of the pipeline (jq).
  const double peerPeak = bench::PeerPeakResidentMiB(
      "sh -c \"gzip -dc '" + folder + "/answer.json.gz' | jq '.hits | length'\"", folder + "/peer.rss");
  std::printf("median of %d runs after a warm-up:\n", runs);
  std::printf("  %-44s wall %8.4f s  cpu %8.4f s  %10.0f hits/s  peak RSS %7.1f MiB (whole process; %.1f before)\n",
              "CreateForSearch + consumer", oursWall.Median(), oursCpu.Median(),
              static_cast<double>(ours.Hits) / oursWall.Median(), bench::PeakResidentMiB(), residentBefore);
  std::printf("  peer: %s\n  %-44s wall %8.4f s  cpu %8.4f s  %10.0f hits/s  peak RSS %7.1f MiB (/usr/bin/time)\n",
              peer.ToString().c_str(), "gzip -dc | jq (peer)", peerWall.Median(), peerCpu.Median(),
              static_cast<double>(other.Hits) / peerWall.Median(), peerPeak);
  // A ratio of the two medians, not a median of ratios. Exactly 1.5 still meets the aim, and
  // missing it does not change the exit code.
  const double ratio = oursWall.Median() / peerWall.Median();
  std::printf("  ratio (ours / peer): wall %.2f  cpu %.2f (aim: 1.5 or less: %s)\n", ratio,
              oursCpu.Median() / peerCpu.Median(), ratio <= 1.5 ? "met" : "NOT met");
  bench::PrintUptime();
  const bool agree = ours.Hits == static_cast<std::size_t>(count) && other.Hits == static_cast<std::size_t>(count);
  std::printf("both count %d hits: %s\n", count, agree ? "yes" : "NO");

  // Stopping must come before the join, which otherwise would wait forever. The folder goes last,
  // and a failed removal is ignored, so the exit code depends on the counts alone.
  server.stop();
  listener.join();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return agree ? 0 : 1;
}
