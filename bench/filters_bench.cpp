// How fast the filters decide: the plain-text content search scanning a large
// file in each encoding, and pattern lists deciding paths on one and on
// several threads. Each figure stands beside a peer measured in the same run
// on the same input: grep over the same files, glibc's fnmatch(3) over the
// same paths.
//
//   filters_bench [--quick] [--runs R] [--no-grep] [--names]
//
// The name tests compare the compiled name test of a query with the
// expression tree's own Matches over the same million generated names, one
// thread, beside grep over a file of the same names (one per line); --names
// runs only those.
//
// The text files (256 MiB each, 32 MiB with --quick) are made once from
// deterministic pseudo-random words and kept under
// $XDG_CACHE_HOME/tolvane-bench (or ~/.cache/tolvane-bench). Each file is
// read once before it is timed, so that every run reads from the page cache.
// --quick also makes fewer and shorter runs, for a smoke test.

#include <fcntl.h>
#include <fnmatch.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "filters/NameMatcher.h"
#include "filters/PatternModel.h"
#include "filters/PatternMatchingEx.h"
#include "filters/RegExPattern.h"
#include "filters/SearchUtils.h"
#include "filters/StringExpression.h"
#include "filters/WildcardPattern.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The defaults are those of a full run. PatternRuns also sets the number of runs of the name
// tests.
struct TBenchOptions {
  std::uint64_t FileBytes = 256ull << 20;
  int ContentRuns = 5;
  int PatternRuns = 3;
  // The length of one timed run of one thread over the paths.
  double PatternSeconds = 0.25;
  bool Grep = true;
  // Only the name tests (the compiled name test against the expression tree).
  bool NamesOnly = false;
};

// Collects the switches first and applies them after the loop, so their order does not matter:
// "--runs 7 --quick" and "--quick --runs 7" both give 7 runs over 32 MiB files. An unknown switch
// ends the process with status 2.
TBenchOptions ParseBenchOptions(int argc, char** argv) {
  TBenchOptions options;
  bool quick = false;
  int runs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--quick") {
      quick = true;
    } else if (argument == "--runs" && i + 1 < argc) {
      // The value is at least 1 because 0 stands for "not given" below; "--runs 0" therefore makes
      // one run. A "--runs" with nothing after it fails the condition above and ends in the usage
      // message.
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--no-grep") {
      options.Grep = false;
    } else if (argument == "--names") {
      options.NamesOnly = true;
    } else {
      std::fprintf(stderr, "usage: filters_bench [--quick] [--runs R] [--no-grep] [--names]\n");
      std::exit(2);
    }
  }
  if (quick) {
    options.FileBytes = 32ull << 20;
    options.ContentRuns = 2;
    options.PatternRuns = 2;
    options.PatternSeconds = 0.03;
  }
  // Comes after the quick settings so that an explicit number of runs wins over theirs.
  if (runs > 0) options.ContentRuns = options.PatternRuns = runs;
  return options;
}

// --- measuring ------------------------------------------------------------------------

// Wall and CPU time of the runs of one case; the best run is the fastest.
struct TTimedRuns {
  bench::TFigureSeries Wall;
  bench::TFigureSeries Cpu;
};

// --- generated text -------------------------------------------------------------------

enum class TBenchEncoding { Windows1252, Utf8, Utf16LE };

const char* EncodingLabel(TBenchEncoding encoding) {
  switch (encoding) {
    case TBenchEncoding::Windows1252: return "Windows-1252 (no byte-order mark)";
    case TBenchEncoding::Utf8: return "UTF-8 with byte-order mark";
    case TBenchEncoding::Utf16LE: return "UTF-16LE with byte-order mark";
  }
  // Reached only by a value outside the enumerators. The switch has no default label, so a
  // compiler can warn when a new encoding is left out.
  return "?";
}

// The suffix becomes part of the cached file's name, so two encodings must not share one, or the
// second would be measured on the first one's file.
const char* EncodingFileSuffix(TBenchEncoding encoding) {
  switch (encoding) {
    case TBenchEncoding::Windows1252: return "cp1252";
    case TBenchEncoding::Utf8: return "utf8";
    case TBenchEncoding::Utf16LE: return "utf16le";
  }
  return "?";
}

// Words of English, German, French and the Nordic languages, so that the
// Windows-1252 file holds bytes above 127 and the UTF-8 file two-byte
// characters. Every character is in Latin-1, so each encoding holds the same
// text. No word holds either search term, so every search scans the whole file.
const char* const kBenchWords[] = {
    "the", "of", "and", "to", "in", "is", "that", "for", "it", "with", "as", "was", "on", "report", "invoice",
    "quarter", "meeting", "project", "budget", "review", "draft", "final", "customer", "delivery", "schedule",
    "backup", "server", "network", "printer", "update", "release", "version", "kernel", "module", "package",
    "library", "Monday", "Friday", "January", "October", "London", "Berlin", "Paris", "Oslo", "und", "der", "die",
    "das", "nicht", "für", "über", "Größe", "Straße", "Müller", "Übersicht", "Änderung", "König", "schön", "café",
    "résumé", "naïve", "façade", "crème", "brûlée", "déjà", "à", "élève", "Noël", "señor", "año", "niño", "São",
    "Åland", "Ørsted", "smørrebrød", "København", "fjärd", "Zürich", "Québec", "coöperate", "Æsir"};

// Neither term can arise across a word boundary, because a blank, a mark or a line break follows
// each word and the terms hold no blanks. Any word added to kBenchWords must not contain a term,
// in either case.
constexpr const char* kAsciiTerm = "xylophonist";
// Its end resembles the word "Straße", so a search ignoring case meets near matches that must
// still fail.
constexpr const char* kNonAsciiTerm = "Mühlenstraße";

// The UTF-8 text in the encoding. Only characters of Latin-1 are expected
// (above 127 they are the same in Windows-1252, except 0x80 to 0x9F).
std::string EncodeBenchText(std::string_view utf8, TBenchEncoding encoding) {
  // UTF-8 text goes back unchanged, before any of the checks below can throw.
  if (encoding == TBenchEncoding::Utf8) return std::string(utf8);
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t code = lead;
    std::size_t length = 1;
    // Lead bytes from 0xF0 open four-byte sequences. Their characters would need a surrogate pair
    // in UTF-16, while the code below writes a single two-byte unit per character.
    if (lead >= 0xF0) throw std::runtime_error("text outside the basic plane: " + std::string(utf8));
    if (lead >= 0xE0) {
      code = lead & 0x0F;
      length = 3;
    } else if (lead >= 0xC0) {
      code = lead & 0x1F;
      length = 2;
    }
    // Each following byte adds six bits. For "ü", bytes C3 BC, the lead leaves 3, and 3 * 64 +
    // 0x3C gives 0xFC: one byte FC in Windows-1252, the bytes FC 00 in UTF-16LE.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (encoding == TBenchEncoding::Windows1252) {
      // Codes 0x80 to 0x9F are control characters in Unicode but mostly printable ones in
      // Windows-1252, so copying the number would change the text. The euro sign, U+20AC, is
      // refused too, by the first test, although Windows-1252 has a byte for it.
      if (code > 0xFF || (code >= 0x80 && code < 0xA0))
        throw std::runtime_error("text outside Windows-1252: " + std::string(utf8));
      bytes += static_cast<char>(code);
    } else {
      // Low byte first, to agree with the byte-order mark FF FE that WriteBenchText puts at the
      // start.
      bytes += static_cast<char>(code & 0xFF);
      bytes += static_cast<char>(code >> 8);
    }
  }
  return bytes;
}

// fileBytes bytes of text: lines of 4 to 17 words and numbers, some words
// followed by a comma or a full stop; the last line is padded with blanks.
void WriteBenchText(const fs::path& file, TBenchEncoding encoding, std::uint64_t fileBytes) {
  // Words and separators are encoded once here, so the loop mostly appends finished bytes; only
  // the random numbers are encoded as they come.
  std::vector<std::string> words;
  for (const char* word : kBenchWords) words.push_back(EncodeBenchText(word, encoding));
  const std::string blank = EncodeBenchText(" ", encoding);
  const std::string comma = EncodeBenchText(", ", encoding);
  const std::string stop = EncodeBenchText(". ", encoding);
  const std::string lineBreak = EncodeBenchText("\n", encoding);

  // The seed is fixed and the draws do not depend on the encoding, so the files hold the same run
  // of words until each is full. The engine's output is set by the C++ standard, while that of the
  // library's distributions is not; hence the plain remainders below.
  std::mt19937_64 random(20240917);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // The byte-order mark starts out in the buffer and so counts towards fileBytes like any other
  // text.
  std::string buffer = encoding == TBenchEncoding::Utf8      ? "\xEF\xBB\xBF"
                       : encoding == TBenchEncoding::Utf16LE ? "\xFF\xFE"
                                                             : "";
  std::uint64_t written = 0;
  std::string line;
  for (;;) {
    line.clear();
    const int count = 4 + static_cast<int>(random() % 14);
    for (int w = 0; w < count; ++w) {
      if (random() % 12 == 0)
        line += EncodeBenchText(std::to_string(random() % 100000), encoding);
      else
        line += words[random() % words.size()];
      // Drawn for the last word too, though the line break then takes precedence. Elsewhere 0
      // gives a comma, 1 a full stop and the other 14 values a blank.
      const auto mark = random() % 16;
      line += w + 1 == count ? lineBreak : mark == 0 ? comma : mark == 1 ? stop : blank;
    }
    // Bytes already handed to the stream and those still in the buffer add up to the text so far.
    // A line that would leave no room for one more line break is dropped, and the rest is filled
    // with blanks.
    if (written + buffer.size() + line.size() + lineBreak.size() > fileBytes) break;
    buffer += line;
    // Written out in pieces of about 1 MiB, so memory stays small whatever the file size.
    if (buffer.size() >= (1u << 20)) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      written += buffer.size();
      buffer.clear();
    }
  }
  while (written + buffer.size() + lineBreak.size() < fileBytes) buffer += blank;
  // The padding stops exactly one line break short. In UTF-16, with 90 of 100 bytes used, four
  // blanks of two bytes lead to 98 and the break makes 100. That needs an even fileBytes, which
  // whole MiB are.
  buffer += lineBreak;
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  // Closing flushes what the stream still holds. A failed write leaves its error state set, so
  // this one test after the close covers the earlier writes as well.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A variable that is set but empty counts as unset, so the choice moves on to HOME and then to
// /tmp. A folder that cannot be made throws, which main reports.
fs::path BenchCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  const fs::path folder = cache && *cache ? fs::path(cache) / "tolvane-bench"
                          : home && *home ? fs::path(home) / ".cache" / "tolvane-bench"
                                          : fs::path("/tmp/tolvane-bench");
  fs::create_directories(folder);
  return folder;
}

// Makes the file only when none of that name exists; the content is not looked at again. The name
// carries the size, so quick and full files lie side by side. After a change to the words or to
// WriteBenchText, the "v1" must change too, or the old text goes on being used.
fs::path CachedBenchText(TBenchEncoding encoding, std::uint64_t fileBytes) {
  const fs::path file = BenchCacheFolder() / ("filters-bench-v1-" + std::to_string(fileBytes >> 20) + "MiB-" +
                                              EncodingFileSuffix(encoding) + ".txt");
  if (!fs::exists(file)) {
    const auto started = Clock::now();
    // Built under another name in the same folder and renamed when complete. A run broken off in
    // the middle thus leaves no partial file under the final name, and the next run starts the
    // building file afresh.
    const fs::path building = file.string() + ".building";
    WriteBenchText(building, encoding, fileBytes);
    fs::rename(building, file);
    std::printf("made %s in %.1f s\n", file.c_str(), std::chrono::duration<double>(Clock::now() - started).count());
  }
  return file;
}

// Reads the whole file once, so that the timed runs find it in the page cache.
void ReadIntoPageCache(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> chunk(1 << 20);
  // The last, shorter chunk makes read report failure while gcount is still above 0; testing both
  // keeps that chunk in the loop. The next read gets nothing and ends it.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
  }
}

// --- the peer program -------------------------------------------------------------------

using bench::ProgramOnPath;
using bench::RunPeer;
using bench::TPeerCommand;
using bench::TPeerRun;

// --- content search -------------------------------------------------------------------

struct TContentCase {
  TBenchEncoding Encoding;
  const char* Term;
  bool IgnoreCase;
};

// Neighbouring cases share an encoding, so BenchContentSearch warms a file only when the encoding
// changes. The non-ASCII term is used on the UTF-8 file alone, since grep gets the term as UTF-8
// bytes and only there do the file's bytes have that form.
const TContentCase kContentCases[] = {
    {TBenchEncoding::Windows1252, kAsciiTerm, false}, {TBenchEncoding::Windows1252, kAsciiTerm, true},
    {TBenchEncoding::Utf8, kAsciiTerm, false},        {TBenchEncoding::Utf8, kAsciiTerm, true},
    {TBenchEncoding::Utf16LE, kAsciiTerm, false},     {TBenchEncoding::Utf16LE, kAsciiTerm, true},
    {TBenchEncoding::Utf8, kNonAsciiTerm, false},     {TBenchEncoding::Utf8, kNonAsciiTerm, true},
};

// grep reads bytes: the Windows-1252 and UTF-16 files in the C locale as
// text (-a), the UTF-8 file in a UTF-8 locale, so that -i folds its letters.
TPeerCommand GrepCommand(const TContentCase& c, const fs::path& file) {
  TPeerCommand command;
  command.Locale = c.Encoding == TBenchEncoding::Utf8 ? "C.UTF-8" : "C";
  // With -c grep counts the matching lines and so reads to the end of the file, as our search must
  // when the term is absent. The -F added below makes it take the term literally, as a plain-text
  // search does.
  command.Arguments = {"grep", "-c"};
  if (c.IgnoreCase) command.Arguments.emplace_back("-i");
  command.Arguments.emplace_back("-F");
  if (c.Encoding != TBenchEncoding::Utf8) command.Arguments.emplace_back("-a");
  command.Arguments.emplace_back(c.Term);
  command.Arguments.push_back(file.string());
  return command;
}

// Prints best and median of each series. The runs must not be empty, since their wall times are
// divisors; the caller skips a peer without figures. A 256 MiB file is 268.4 MB, so a run of 0.1 s
// shows as 2684 MB/s.
void PrintTimedRuns(const char* who, const TTimedRuns& runs, double megabytes, const std::string& what) {
  std::printf("  %-5s wall %6.3f / %6.3f s  cpu %6.3f / %6.3f s  %6.0f / %6.0f MB/s  %s\n", who, runs.Wall.Min(),
              runs.Wall.Median(), runs.Cpu.Min(), runs.Cpu.Median(), megabytes / runs.Wall.Min(),
              megabytes / runs.Wall.Median(), what.c_str());
}

void BenchContentSearch(const TBenchOptions& options) {
  const bool grep = options.Grep && ProgramOnPath("grep");
  std::printf("\n== plain-text content search: TTextFileContentSearch::Search(term, file, omMMFile, ignoreCase, "
              "wholeWordOnly=false)\n");
  std::printf("files of %llu MiB read from the page cache; terms absent, so every run scans the whole file\n",
              static_cast<unsigned long long>(options.FileBytes >> 20));
  std::printf("figures: best / median of %d runs (MB = 10^6 bytes of the file per second of wall time)\n",
              options.ContentRuns);
  if (!options.Grep) std::printf("peer skipped: --no-grep\n");
  else if (!grep) std::printf("peer skipped: grep is not on PATH\n");

  // Empty at first, so the first case compares unequal and warms its file. The UTF-8 file is read
  // again for the last two cases, since the UTF-16 file came between.
  std::optional<TBenchEncoding> warmed;
  for (const TContentCase& c : kContentCases) {
    const fs::path file = CachedBenchText(c.Encoding, options.FileBytes);
    if (warmed != c.Encoding) ReadIntoPageCache(file);
    warmed = c.Encoding;
    const double megabytes = static_cast<double>(fs::file_size(file)) / 1e6;
    const TPeerCommand command = GrepCommand(c, file);

    TTimedRuns ours;
    TTimedRuns peer;
    bool oursFound = false;
    std::string peerProblem;
    for (int run = 0; run < options.ContentRuns; ++run) {
      const double cpu = bench::ProcessCpuSeconds();
      const auto started = Clock::now();
      const std::int64_t hit =
          qel::TTextFileContentSearch::Search(c.Term, file.string(), qel::TOpenMode::omMMFile, c.IgnoreCase, false);
      ours.Wall.Add(std::chrono::duration<double>(Clock::now() - started).count());
      ours.Cpu.Add(bench::ProcessCpuSeconds() - cpu);
      // A result of 0 or more counts as a hit. One hit in any run is enough for the warning,
      // because a search that stops early gives a speed that means nothing.
      oursFound = oursFound || hit >= 0;
      // After its first problem the peer is not started again in this case, while our own runs go
      // on to their full number.
      if (!grep || !peerProblem.empty()) continue;
      const TPeerRun peerRun = RunPeer(command);
      // grep -c answers 1 and "0" when no line matches.
      if (peerRun.ExitStatus > 1) {
        // A failed run adds no figures, so if the first one fails the series stay empty and the
        // peer line is left out below.
        peerProblem = "grep failed with exit status " + std::to_string(peerRun.ExitStatus);
        continue;
      }
      // The times of this run are still added, but it is the peer's last: the warning is printed
      // and the peer line rests on the runs made so far.
      if (peerRun.Output != "0\n") peerProblem = "grep found the term: " + peerRun.Output;
      peer.Wall.Add(peerRun.Wall);
      peer.Cpu.Add(peerRun.Cpu);
    }

    std::printf("\n%s, %s term \"%s\", %s\n", EncodingLabel(c.Encoding),
                qel::TTextFileContentSearch::ContainsOnlyAsciiCharacters(c.Term) ? "ASCII" : "non-ASCII", c.Term,
                c.IgnoreCase ? "ignoring case" : "case-sensitive");
    if (oursFound) std::printf("  WARNING: our search found the term: it did not scan the whole file\n");
    PrintTimedRuns("ours", ours, megabytes, "(in process)");
    if (!grep) continue;
    if (!peerProblem.empty()) std::printf("  WARNING: %s\n", peerProblem.c_str());
    if (peer.Wall.Empty()) continue;
    PrintTimedRuns("peer", peer, megabytes, command.ToString() + " (child process)");
    if (c.Encoding == TBenchEncoding::Utf16LE)
      std::printf("  (grep cannot read UTF-16: it scans the same bytes for the term's single-byte form)\n");
    // Both sides scan a file of the same size, so the ratio of speeds is the inverse ratio of
    // times: 0.30 s for the peer and 0.10 s for ours give 3.00.
    std::printf("  ours/peer speed %.2f (median MB/s; above 1: ours is faster)\n",
                peer.Wall.Median() / ours.Wall.Median());
  }
  // Printed before the other parts run, because a peak never falls again and a later reading could
  // no longer be put down to the content search.
  std::printf("\npeak memory after content search %.1f MiB (process peak RSS)\n", bench::PeakResidentMiB());
}

// --- pattern lists --------------------------------------------------------------------

// Paths as a desktop Linux system holds them: home folders, system folders,
// a USB stick with its trash folder and a Windows partition.
std::vector<std::string> MakeBenchPaths(std::size_t count) {
  // Repeated entries act as weights: the first root fills three of the sixteen places and so heads
  // about three paths in sixteen.
  const std::vector<std::string> roots{"/home/alice", "/home/alice", "/home/alice", "/home/bob", "/home/bob",
                                       "/usr/share", "/usr/share", "/usr/lib/x86_64-linux-gnu", "/usr/include",
                                       "/var/log", "/etc", "/opt/tolvane", "/srv/projects",
                                       "/media/alice/USB STICK", "/mnt/windows", "/tmp"};
  const std::vector<std::string> folders{
      "Documents", "Photos 2019", "src", "docs", "node_modules", ".git", "Backup", "Invoices", "lib", "assets",
      "__pycache__", "Übersicht", "Projects", "build", "Downloads", "Music", "test", "include", "Archive 2021",
      ".cache", "Vacation", "packages", "Quarterly Reports", "images", ".config", "doc", "locale", "resources",
      "i18n", "写真", "Pictures", "objects", "refs"};
  const std::vector<std::string> stems{
      "IMG_", "DSC", "report", "invoice-", "README", "index", "main", "utils", "Quarterly Report ",
      "meeting notes ", "setup", "libfoo.so.", "data_", "photo-", "Screenshot 2023-04-", "Übersicht März ",
      "backup_", "test_", "résumé", "config", "package", "chapter", "track ", "presentation_final_v", "changelog",
      "LICENSE", "Makefile", "notes"};
  const std::vector<std::string> extensions{".jpg", ".JPG", ".png", ".docx", ".xlsx", ".pdf", ".txt", ".md",
                                            ".cpp", ".h",   ".py",  ".js",   ".json", ".so",  ".o",   ".log",
                                            ".xml", ".html", ".css", ".zip", ".tmp", ".swp", "~",   ""};
  std::mt19937_64 random(20240918);
  std::vector<std::string> paths;
  paths.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& root = roots[random() % roots.size()];
    std::string path = root;
    // Only these two roots yield paths that the default excludes refuse: about 1/16 * 1/4 for the
    // trash folder and 1/16 * 1/3 for the system folder, together some 3.6% of the paths. The list
    // of default excludes should thus pass about 96%.
    if (root.starts_with("/media/") && random() % 4 == 0) path += "/.Trash-1000/files";
    if (root == "/mnt/windows" && random() % 3 == 0) path += "/System Volume Information";
    // Zero to five folders. The count is unsigned, so the loop has to stop at 0 before it is
    // lowered any further.
    for (auto depth = random() % 6; depth > 0; --depth) path += "/" + folders[random() % folders.size()];
    path += "/" + stems[random() % stems.size()];
    if (random() % 2) path += std::to_string(random() % 100000);
    path += extensions[random() % extensions.size()];
    paths.push_back(std::move(path));
  }
  return paths;
}

// The product's default excludes in their Linux form: the trash folders of
// mounted volumes and the system folder of Windows partitions.
constexpr const char* kTrashMask = "*/.Trash-*";
// Both masks are used by the pattern lists and by the fnmatch peer, so a change here reaches both
// sides of the comparison.
constexpr const char* kSystemVolumeMask = "*/System Volume Information*";

struct TBenchPatternSpec {
  const char* Text;
  qel::TPatternTarget Target;
  qel::TPatternType Type;
  qel::TPatternClass Class;
};

// The lists whose figures the summary lines compare.
enum class TBenchListRole { Other, DefaultExcludes, RegularExpression };

// Role lets BenchPatternLists pick out the figures for its summary lines without comparing label
// texts, so a label can be reworded freely.
struct TBenchPatternList {
  const char* Label;
  const char* Description;
  TBenchListRole Role;
  std::vector<TBenchPatternSpec> Patterns;
};

// Builds the tables anew at each call; the caller asks twice, once to measure and once to print
// the descriptions. The empty list shows what a call costs before any pattern is tested, and the
// lists after it can be read against that.
std::vector<TBenchPatternList> BenchPatternLists() {
  using enum qel::TPatternTarget;
  using enum qel::TPatternClass;
  constexpr auto include = qel::TPatternType::ptyInclude;
  constexpr auto exclude = qel::TPatternType::ptyExclude;
  return {
      {"0 patterns", "an empty list that passes every path", TBenchListRole::Other, {}},
      {"2 default excludes", "wildcard excludes \"*/.Trash-*\" and \"*/System Volume Information*\" on the full path",
       TBenchListRole::DefaultExcludes,
       {{kTrashMask, ptaFullPath, exclude, pcWildcard}, {kSystemVolumeMask, ptaFullPath, exclude, pcWildcard}}},
      {"20 mixed",
       "12 excludes and 8 includes: wildcards on the name, the parent folder, any parent folder and the full path, "
       "one exact parent folder name",
       TBenchListRole::Other,
       {{kTrashMask, ptaFullPath, exclude, pcWildcard},
        {kSystemVolumeMask, ptaFullPath, exclude, pcWildcard},
        {"*.tmp", ptaObjectName, exclude, pcWildcard},
        {"*.swp", ptaObjectName, exclude, pcWildcard},
        {"*~", ptaObjectName, exclude, pcWildcard},
        {"*.o", ptaObjectName, exclude, pcWildcard},
        {".git", ptaAnyParentFolderName, exclude, pcExact},
        {"node_modules", ptaAnyParentFolderName, exclude, pcWildcard},
        {"__pycache__", ptaParentFolderName, exclude, pcWildcard},
        {"/proc/*", ptaFullPath, exclude, pcWildcard},
        {"*/build/*", ptaFullPath, exclude, pcWildcard},
        {"*/.cache/*", ptaFullPath, exclude, pcWildcard},
        {"*.jpg", ptaObjectName, include, pcWildcard},
        {"*.png", ptaObjectName, include, pcWildcard},
        {"*.pdf", ptaObjectName, include, pcWildcard},
        {"*.docx", ptaObjectName, include, pcWildcard},
        {"*.md", ptaObjectName, include, pcWildcard},
        {"report*", ptaObjectName, include, pcWildcard},
        {"/home/*/Documents/*", ptaFullPath, include, pcWildcard},
        {"*Projects*", ptaAnyParentFolderName, include, pcWildcard}}},
      {"1 regular expression", "an include on the full path, ignoring case", TBenchListRole::RegularExpression,
       {{R"(/(?:Documents|Projects)/.*\.(?:pdf|docx?|md)$)", ptaFullPath, include, pcRegEx}}},
  };
}

// Patterns go in by the order of the table. Add takes the target as column metadata, which is why
// the enumerator is converted first.
std::shared_ptr<qel::TPatternList> MakeBenchPatternList(const TBenchPatternList& listDefinition) {
  auto list = qel::New<qel::TPatternList>(true);
  for (const TBenchPatternSpec& pattern : listDefinition.Patterns)
    list->Add(pattern.Text, qel::TPatternTargetHelper::ToMetaData(pattern.Target), pattern.Type, pattern.Class);
  return list;
}

// Decisions covers the threads together, for the rate, while Passed is one thread's count over its
// passes; dividing Passed by Decisions would be right for one thread only.
struct TDecisionRun {
  double Wall = 0;
  double Cpu = 0;
  std::int64_t Decisions = 0;
  std::int64_t Passed = 0;  // of one thread
};

// Each thread decides every path `passes` times; all threads share the list.
TDecisionRun DecideOnThreads(const qel::TPatternList& list, const std::vector<std::string>& paths, int threads,
                             int passes) {
  // The extra place is for the calling thread. No worker decides a path until all of them exist,
  // so the cost of creating threads stays out of the times.
  std::latch start(threads + 1);
  // One slot per worker, sized before any thread starts and never resized. Each worker writes only
  // its own slot, and the caller reads after the joins, so no lock is needed.
  std::vector<std::int64_t> passed(static_cast<std::size_t>(threads));
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    // The worker number is captured by value because the loop goes on changing t; the rest is
    // captured by reference and lives until the joins below.
    workers.emplace_back([&, t] {
      start.arrive_and_wait();
      try {
        // Counted in a local and stored once at the end, so that threads do not keep writing to
        // neighbouring slots on one cache line during the timed loop.
        std::int64_t count = 0;
        for (int pass = 0; pass < passes; ++pass)
          for (const std::string& path : paths) count += list.Matches(path) ? 1 : 0;
        passed[static_cast<std::size_t>(t)] = count;
      } catch (...) {
        // An exception that leaves a thread's function ends the whole process, so it is kept here
        // and thrown again in the calling thread.
        failures[static_cast<std::size_t>(t)] = std::current_exception();
      }
    });
  }
  start.arrive_and_wait();
  const double cpu = bench::ProcessCpuSeconds();
  const auto started = Clock::now();
  for (std::thread& worker : workers) worker.join();
  TDecisionRun run;
  run.Wall = std::chrono::duration<double>(Clock::now() - started).count();
  run.Cpu = bench::ProcessCpuSeconds() - cpu;
  // Waits until every thread is joined, since destroying a joinable std::thread also ends the
  // process. It precedes the comparison because a failed worker leaves its count at 0, which would
  // be reported as a disagreement.
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  // Looks for two neighbours that differ: 5, 5, 4 throws, 5, 5, 5 does not, and a single thread
  // has no neighbour. Sharing one list must not change its answers.
  if (std::adjacent_find(passed.begin(), passed.end(), std::not_equal_to<>()) != passed.end())
    throw std::runtime_error("threads disagree on the decisions of one list");
  // For example, 8 threads with 10 passes over 100,000 paths make 8,000,000 decisions.
  run.Decisions = static_cast<std::int64_t>(threads) * passes * static_cast<std::int64_t>(paths.size());
  run.Passed = passed.front();
  return run;
}

// Enough passes over the paths that one thread works for about `seconds`.
template <class OnePass>
int CalibratePasses(double seconds, OnePass onePass) {
  onePass();  // warms caches and compiles what is compiled on first use
  const auto started = Clock::now();
  onePass();
  // The floor of one microsecond keeps a pass too short for the clock from making the divisor
  // zero.
  const double one = std::max(1e-6, std::chrono::duration<double>(Clock::now() - started).count());
  // Rounded up and held to 1 to 1,000,000 before the conversion, so the result fits an int. With
  // 0.25 s wanted and 4 ms per pass, 62.5 becomes 63 passes.
  return static_cast<int>(std::clamp(std::ceil(seconds / one), 1.0, 1e6));
}

struct TDecisionFigures {
  bench::TFigureSeries Total;  // decisions per second, all threads together
  bench::TFigureSeries Wall;
  bench::TFigureSeries Cpu;
  double PassedShare = 0;
};

// The best run is the maximum here, not the minimum, because the series holds rates instead of
// times.
void PrintDecisionFigures(const char* label, int threads, const TDecisionFigures& figures) {
  std::printf("  %-24s %2d  %11.0f / %11.0f  %11.0f  %7.3f  %7.3f  %5.1f%%\n", label, threads, figures.Total.Max(),
              figures.Total.Median(), figures.Total.Median() / threads, figures.Wall.Median(), figures.Cpu.Median(),
              100 * figures.PassedShare);
}

void BenchPatternLists(const TBenchOptions& options) {
  const std::vector<std::string> paths = MakeBenchPaths(100000);
  std::printf("\n== pattern lists: TPatternList::Matches(path) over %zu generated paths\n", paths.size());
  std::printf("every thread decides every path; the threads share one list; figures: best / median of %d runs\n",
              options.PatternRuns);
  std::printf("  %-24s %2s  %25s  %11s  %7s  %7s  %6s\n", "list", "th", "decisions/s best / median",
              "per thread", "wall s", "cpu s", "passed");

  // 1 and 8 must stay in this list: the summary below takes its figures from exactly these counts,
  // and without them it would work with zeros.
  const int threadCounts[] = {1, 2, 8};
  double regexOneThread = 0;
  double regexEightThreads = 0;
  double defaultsOneThread = 0;
  // No count can be -1, so the comparison with the peer cannot agree by chance if the default
  // excludes were never measured.
  std::int64_t defaultsPassed = -1;
  for (const TBenchPatternList& listDefinition : BenchPatternLists()) {
    const auto list = MakeBenchPatternList(listDefinition);
    // Calibrated on one thread and then used for each thread count, so the work per thread stays
    // the same. With perfect scaling the wall time would not change from 1 to 8 threads, while the
    // decisions per second would grow eightfold.
    const int passes = CalibratePasses(options.PatternSeconds, [&] { (void)DecideOnThreads(*list, paths, 1, 1); });
    for (const int threads : threadCounts) {
      TDecisionFigures figures;
      for (int run = 0; run < options.PatternRuns; ++run) {
        const TDecisionRun decided = DecideOnThreads(*list, paths, threads, passes);
        figures.Total.Add(static_cast<double>(decided.Decisions) / decided.Wall);
        figures.Wall.Add(decided.Wall);
        figures.Cpu.Add(decided.Cpu);
        figures.PassedShare = static_cast<double>(decided.Passed) / (static_cast<double>(passes) * paths.size());
        // Brought down to one pass, so that it can stand beside the peer's count, which is also
        // that of one pass.
        if (listDefinition.Role == TBenchListRole::DefaultExcludes) defaultsPassed = decided.Passed / passes;
      }
      PrintDecisionFigures(listDefinition.Label, threads, figures);
      const bool regex = listDefinition.Role == TBenchListRole::RegularExpression;
      if (regex && threads == 1) regexOneThread = figures.Total.Median();
      if (regex && threads == 8) regexEightThreads = figures.Total.Median();
      if (listDefinition.Role == TBenchListRole::DefaultExcludes && threads == 1) defaultsOneThread = figures.Total.Median();
    }
  }
  for (const TBenchPatternList& listDefinition : BenchPatternLists()) std::printf("  %s: %s\n", listDefinition.Label, listDefinition.Description);
  std::printf("regular-expression list: 8 threads decide %.2fx as many paths per second as 1 thread "
              "(medians; %d CPUs usable)\n",
              regexEightThreads / regexOneThread, bench::UsableCpuCount());

  // The peer: the C library's matcher (not a program) with the same two masks.
  const auto fnmatchPass = [&paths] {
    std::int64_t passed = 0;
    for (const std::string& path : paths)
      passed += ::fnmatch(kTrashMask, path.c_str(), FNM_CASEFOLD) == FNM_NOMATCH &&
                ::fnmatch(kSystemVolumeMask, path.c_str(), FNM_CASEFOLD) == FNM_NOMATCH;
    return passed;
  };
  // Calibrated anew, since a pass of fnmatch takes its own time; the number need not equal ours
  // because rates are compared.
  const int passes = CalibratePasses(options.PatternSeconds, fnmatchPass);
  bench::TFigureSeries peer;
  std::int64_t peerPassed = 0;
  for (int run = 0; run < options.PatternRuns; ++run) {
    const auto started = Clock::now();
    // Assigned, not added up: each pass over the same paths gives the same count, and one of them
    // is compared.
    for (int pass = 0; pass < passes; ++pass) peerPassed = fnmatchPass();
    peer.Add(static_cast<double>(passes) * paths.size() /
             std::chrono::duration<double>(Clock::now() - started).count());
  }
  std::printf("peer: a loop of glibc fnmatch(3) (the C library's matcher in this process, not a program), "
              "masks \"%s\" and \"%s\", FNM_CASEFOLD, C locale, 1 thread:\n",
              kTrashMask, kSystemVolumeMask);
  std::printf("  %.0f / %.0f decisions/s (best / median); %s the decisions of the 2 default excludes\n", peer.Max(),
              peer.Median(), peerPassed == defaultsPassed ? "same as" : "DIFFERENT FROM");
  std::printf("  ours/peer speed %.2f (2 default excludes on 1 thread, medians; above 1: ours is faster)\n",
              defaultsOneThread / peer.Median());
}

// --- name tests ----------------------------------------------------------------------

// Names as an index holds them: mostly ASCII, a tenth with accents,
// Cyrillic, Greek, CJK or emoji, some of them Björk's in either case.
std::vector<std::string> MakeBenchNames(std::size_t count) {
  // "photo" occurs in three stems, in both cases and inside a word, while "zebra" occurs in none,
  // so the rare query of BenchNameTests finds nothing. New stems should keep this so.
  const std::vector<std::string> stems{
      "IMG_", "DSC", "report", "invoice-", "README", "index", "main", "utils", "Quarterly Report ", "meeting notes ",
      "setup", "libfoo.so.", "data_", "photo-", "Photo ", "Screenshot 2023-04-", "backup_", "test_", "config",
      "package", "chapter", "track ", "presentation_final_v", "changelog", "LICENSE", "Makefile", "notes",
      "holiday photos ", "node_modules", "summary"};
  // The name in three spellings is what the query "BJÖRK" looks for, and only folding Ö finds all
  // three. The last entry writes é as e and the combining accent U+0301, bytes CC 81, unlike the
  // single character in "résumé " before it.
  const std::vector<std::string> exotic{"Björk - ", "BJÖRK ", "björk_", "Übersicht März ", "résumé ",
                                        "Москва ", "ΣΊΣΥΦΟΣ ", "写真 ", "東京タワー", "🎉 party ",
                                        "Straße ", "İstanbul ", "re\xCC\x81sume\xCC\x81 "};
  // The three empty entries among 24 leave about one name in eight without an extension.
  const std::vector<std::string> extensions{".jpg", ".JPG", ".png", ".docx", ".xlsx", ".pdf", ".txt", ".md",
                                            ".cpp", ".h",   ".py",  ".js",   ".json", ".so",  ".o",   ".log",
                                            ".xml", ".html", ".mp3", ".flac", ".zip", "",    "",    ""};
  std::mt19937_64 random(20241216);
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = random() % 10 == 0 ? exotic[random() % exotic.size()] : "";
    name += stems[random() % stems.size()];
    if (random() % 2) name += std::to_string(random() % 100000);
    name += extensions[random() % extensions.size()];
    names.push_back(std::move(name));
  }
  return names;
}

// An index entry as the tree tests it: the name, lent without a copy, and
// the folder flag; nothing else.
class TBenchNameItem final : public qel::TInterfacedObject, public virtual qel::IHierarchicalBase {
 public:
  // Keeps only a view, so the characters must outlive the next use of the item. Setting the same
  // item again for each name spares the tree's timing an allocation per name.
  void Assign(std::string_view name, bool folder) {
    fName = name;
    fFolder = folder;
  }
  [[nodiscard]] std::string GetFormattedString(const qel::TShellColumnId& column) const override {
    return column == NameColumn() ? std::string(fName) : std::string();
  }
  // Returns the view itself and leaves the caller's buffer untouched, where GetFormattedString
  // above has to make a string. Any column but the name reads as empty.
  [[nodiscard]] std::string_view GetFormattedText(const qel::TShellColumnId& column, std::string&) const override {
    return column == NameColumn() ? fName : std::string_view();
  }
  // The conditional applies to the whole test before it: 0x10 needs both the attributes column and
  // a folder. GetAttributes and IsFolder draw on the same flag, so the three agree.
  [[nodiscard]] std::int64_t GetPlainValue(const qel::TShellColumnId& column) const override {
    return column == qel::TViewTypeHelper::ToMetaData(qel::TViewType::vt_Attributes) && fFolder ? 0x10 : 0;
  }
  [[nodiscard]] std::string GetFullPath() const override { return std::string(fName); }
  [[nodiscard]] qel::TAttributes GetAttributes() const override {
    return qel::TAttributes::FromBits(fFolder ? 0x10 : 0);
  }
  [[nodiscard]] bool IsFolder() const override { return fFolder; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return "file:"; }

 private:
  // The column is made at the first call and kept, so the lookup is not repeated for each name of
  // a timed pass.
  static const qel::TShellColumnId& NameColumn() {
    static const qel::TShellColumnId column = qel::TViewTypeHelper::ToMetaData(qel::TViewType::vt_Name);
    return column;
  }
  std::string_view fName;
  bool fFolder = false;
};

// Query is only printed; Value is what gets compiled and what the tree tests, and GrepArguments
// says the same in grep's terms. The three are written by hand, so a changed query must be changed
// in each.
struct TBenchNameQuery {
  const char* Label;
  const char* Query;  // as typed in the search box
  std::string Value;  // the name expression the search box makes of it
  qel::TStringOperator Operator;
  std::vector<std::string> GrepArguments;  // after "grep -c"
};

struct TBenchNamePass {
  double Wall = 0;
  double Cpu = 0;
  std::int64_t Hits = 0;
};

// A template rather than a std::function, so the compiler can inline the test and the loop adds
// little of its own. The folder flag depends on the position alone, so both tests get the same
// input for the same name.
template <class Test>
TBenchNamePass TimeNamePass(const std::vector<std::string_view>& names, const Test& test) {
  TBenchNamePass pass;
  const double cpu = bench::ProcessCpuSeconds();
  const auto started = Clock::now();
  for (std::size_t i = 0; i < names.size(); ++i) pass.Hits += test(names[i], i % 8 == 0) ? 1 : 0;
  pass.Wall = std::chrono::duration<double>(Clock::now() - started).count();
  pass.Cpu = bench::ProcessCpuSeconds() - cpu;
  return pass;
}

void BenchNameTests(const TBenchOptions& options) {
  constexpr std::size_t kNames = 1000000;
  // The names back to back, as an index keeps them in its name arena, read as views.
  std::string arena;
  std::vector<std::string_view> names;
  {
    const std::vector<std::string> generated = MakeBenchNames(kNames);
    std::vector<std::size_t> offsets;
    for (const std::string& name : generated) {
      offsets.push_back(arena.size());
      arena += name;
    }
    // The views are made only after the last append, since a growing arena may move its characters
    // and leave earlier views dangling. The arena must not change after this; the generated copies
    // are freed at the end of the block.
    for (std::size_t i = 0; i < generated.size(); ++i) names.emplace_back(arena.data() + offsets[i], generated[i].size());
  }
  const fs::path file = BenchCacheFolder() / "filters-bench-names-v1.txt";
  {
    // Written anew on every run, unlike the text files, so it always holds the names tested here.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // One name per line, so the lines that grep -c counts are names. It works because no part of a
    // generated name holds a line break.
    for (const std::string_view name : names) out << name << '\n';
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
  ReadIntoPageCache(file);
  using enum qel::TStringOperator;
  // A mask covers the whole name, a grep pattern any part of it: "*photo*.jpg" thus becomes
  // "photo.*\.jpg$", free at the front and anchored at the end. The "~" of the regular expression
  // query is left out of Value, where the operator says it instead.
  const std::vector<TBenchNameQuery> queries{
      {"plain substring", "photo", "*photo*", Matches, {"-F", "-i", "photo"}},
      {"rare substring", "zebra", "*zebra*", Matches, {"-F", "-i", "zebra"}},
      {"non-ASCII, any case", "BJÖRK", "*BJÖRK*", Matches, {"-F", "-i", "BJÖRK"}},
      {"wildcard", "*photo*.jpg", "*photo*.jpg", Matches, {"-i", "-E", "photo.*\\.jpg$"}},
      {"regular expression", "~^img_[0-9]+\\.jpe?g$", "^img_[0-9]+\\.jpe?g$", MatchesRegEx,
       {"-i", "-E", "^img_[0-9]+\\.jpe?g$"}},
  };
  std::printf("\n== name tests: %zu generated names, 1 thread; every eighth name tested as a folder\n", names.size());
  std::printf("compiled: CompileNameMatcher(expression)->Matches(name, isFolder); tree: expression.Matches(item) "
              "over an item holding only the name; figures: median of %d runs, ns per name (wall / cpu)\n",
              options.PatternRuns);
  for (const TBenchNameQuery& query : queries) {
    const auto expression = qel::New<qel::TStringExpression>(qel::TStringExpressionParameters::Create(
        query.Value, query.Operator, qel::TViewTypeHelper::ToMetaData(qel::TViewType::vt_Name)));
    const std::unique_ptr<const qel::TNameMatcher> matcher = qel::CompileNameMatcher(*expression);
    // A null matcher means the expression has no compiled form. Stopping here avoids calling
    // through it and shows which query was concerned.
    if (!matcher) throw std::runtime_error(std::string("no name test for ") + query.Query);
    TBenchNameItem item;
    const auto compiled = [&](std::string_view name, bool folder) { return matcher->Matches(name, folder); };
    const auto tree = [&](std::string_view name, bool folder) {
      item.Assign(name, folder);
      // Only a full Match counts as a hit; any other outcome of the tree counts as none, which
      // brings it down to the yes or no of the compiled test.
      return expression->Matches(item)->Value() == qel::TMatchResultValue::Match;
    };
    bench::TFigureSeries compiledWall, compiledCpu, treeWall, treeCpu;
    std::int64_t compiledHits = 0;
    std::int64_t treeHits = 0;
    (void)TimeNamePass(names, compiled);
    (void)TimeNamePass(names, tree);
    // The two passes before this loop are not recorded, so first-use costs stay out of the
    // figures. Each run then times both tests in turn, so a change in the machine's speed touches
    // both.
    for (int run = 0; run < options.PatternRuns; ++run) {
      const TBenchNamePass ours = TimeNamePass(names, compiled);
      const TBenchNamePass theirs = TimeNamePass(names, tree);
      // One second over the million names is 1000 ns per name, so a pass of 0.02 s counts as 20.
      compiledWall.Add(ours.Wall * 1e9 / kNames);
      compiledCpu.Add(ours.Cpu * 1e9 / kNames);
      treeWall.Add(theirs.Wall * 1e9 / kNames);
      treeCpu.Add(theirs.Cpu * 1e9 / kNames);
      compiledHits = ours.Hits;
      treeHits = theirs.Hits;
    }
    std::printf("  %-20s %-24s compiled %7.1f / %7.1f ns  tree %7.1f / %7.1f ns  (%5.1fx)  hits %lld%s\n",
                query.Label, query.Query, compiledWall.Median(), compiledCpu.Median(), treeWall.Median(),
                treeCpu.Median(), treeWall.Median() / compiledWall.Median(), static_cast<long long>(compiledHits),
                compiledHits == treeHits ? " (same as the tree)" : " (TREE DIFFERS)");
    if (!options.Grep || !bench::ProgramOnPath("grep")) continue;
    // A UTF-8 locale, so that -i folds Ö as one letter rather than treating it as two bytes.
    bench::TPeerCommand command{"C.UTF-8", {"grep", "-c"}};
    command.Arguments.insert(command.Arguments.end(), query.GrepArguments.begin(), query.GrepArguments.end());
    command.Arguments.push_back(file.string());
    bench::TFigureSeries peerWall, peerCpu;
    std::string peerHits;
    for (int run = 0; run < options.PatternRuns; ++run) {
      const bench::TPeerRun peer = bench::RunPeer(command);
      peerWall.Add(peer.Wall * 1e9 / kNames);
      peerCpu.Add(peer.Cpu * 1e9 / kNames);
      // Keeps the count without its line break, which would split the printed line; without a
      // break the whole output is taken.
      peerHits = peer.Output.substr(0, peer.Output.find('\n'));
    }
    std::printf("  %-20s %-24s peer     %7.1f / %7.1f ns  hits %s  ours/peer speed %.2f: %s\n", "", "",
                peerWall.Median(), peerCpu.Median(), peerHits.c_str(), peerWall.Median() / compiledWall.Median(),
                command.ToString().c_str());
  }
}

}  // namespace

// The name tests run in either mode, while --names skips the two parts before them. Status 1 means
// that an exception ended the run; disagreements noted in the report, such as "TREE DIFFERS",
// leave it at 0.
int main(int argc, char** argv) {
  try {
    const TBenchOptions options = ParseBenchOptions(argc, argv);
    bench::PrintBenchSetting("filters_bench");
    if (!options.NamesOnly) {
      BenchContentSearch(options);
      BenchPatternLists(options);
    }
    BenchNameTests(options);
    std::printf("\npeak memory %.1f MiB (process peak RSS)\n", bench::PeakResidentMiB());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "filters_bench: %s\n", error.what());
    return 1;
  }
}
