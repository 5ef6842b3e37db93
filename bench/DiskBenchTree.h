#pragma once
// A folder tree on disk for the benchmarks that drive the engine as the
// program does: files in folders with names like search_bench's (a tenth in
// other scripts), sparse files of random sizes, and random modification and
// access dates set with utimensat (the change and birth dates are those of
// the making: three distinct dates per file). Some folder names match the
// benchmark's queries. The tree is kept in $XDG_CACHE_HOME/tolvane-bench/
// and made again only when its random start or size differ.
//
// Beside the tree lies names.txt: the name of every entry below the top, a
// line each, written from the generator and not read from the tree, for the
// peers that count matching names.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

struct TDiskTreeShape {
  int Files = 1000000;
  int Folders = 10000;
  std::uint32_t RandomStart = 20250101;
};

struct TDiskTreeFile {
  std::string Name;
  int Folder = 0;
  std::int64_t Size = 0;
  timespec Modified{};
  timespec Accessed{};
};

// The generator: every walk gives the same tree.
class TDiskTreeGenerator {
 public:
  explicit TDiskTreeGenerator(const TDiskTreeShape& shape) : fShape(shape), fRandom(shape.RandomStart) {}

  // Folder i with the number of its parent (-1 for the top), always an earlier folder.
  template <class TOnFolder>
  void Folders(TOnFolder onFolder) {
    static const char* const words[] = {"Documents", "Projects", "Music",  "Pictures", "src",    "build", "Archive",
                                        "Backup",    "Clients",  "Design", "Reports",  "Travel", "Notes", "Library"};
    // Folder names that the queries find, so that the folder pass has hits.
    static const char* const matching[] = {"invoice folder", "Björk Sammlung", "報告書 資料", "Отчёты", "Café zqxv"};
    for (int i = 0; i < fShape.Folders; ++i) {
      const int parent = i < 100 ? -1 : static_cast<int>(fRandom() % static_cast<unsigned>(i));
      std::string name = i % 97 == 13 ? matching[(i / 97) % std::size(matching)] : words[fRandom() % std::size(words)];
      onFolder(i, parent, name + " " + std::to_string(i));
    }
  }

  // Call after Folders.
  template <class TOnFile>
  void Files(TOnFile onFile) {
    for (int i = 0; i < fShape.Files; ++i) {
      TDiskTreeFile file;
      file.Folder = static_cast<int>(fRandom() % static_cast<unsigned>(fShape.Folders));
      file.Name = FileName(i);
      // Mostly small, some middling, about 3 % above 1 MiB.
      const unsigned band = fRandom() % 100;
      const std::uint64_t limit = band < 85 ? 65536 : band < 97 ? 1 << 20 : 40 << 20;
      file.Size = static_cast<std::int64_t>(fRandom() % limit);
      // Modified between 2019 and 2025; accessed up to 60 days later.
      constexpr std::int64_t from = 1546300800, to = 1767225600;
      file.Modified.tv_sec = static_cast<time_t>(from + static_cast<std::int64_t>(fRandom() % (to - from)));
      file.Modified.tv_nsec = static_cast<long>(fRandom() % 1000000000);
      file.Accessed.tv_sec = file.Modified.tv_sec + 1 + static_cast<time_t>(fRandom() % (60 * 86400));
      file.Accessed.tv_nsec = static_cast<long>(fRandom() % 1000000000);
      onFile(i, file);
    }
  }

 private:
  std::string FileName(int index) {
    static const char* const words[] = {"budget", "letter",   "summary", "draft", "notes", "plan",  "agenda", "minutes",
                                        "offer",  "contract", "readme",  "main",  "index", "style", "track",  "scan"};
    static const char* const extensions[] = {".txt", ".docx", ".pdf", ".xlsx", ".cpp",
                                             ".h",   ".mp3",  ".png", ".zip",  ".md"};
    // The tenth that is not plain ASCII: accents, Cyrillic, Greek, CJK, emoji.
    static const char* const special[] = {"Crème brûlée", "Café",     "Отчёт",   "Документ", "報告書",   "写真",
                                          "Résumé",       "naïve",    "🎉 party", "Ünïcödé",  "Σύνοψη",  "Ταξίδι",
                                          "MiXeD CaSe",   "Zürich",   "Путешествие"};
    std::string name;
    if (fRandom() % 10 == 0)
      name = fRandom() % 10 == 0 ? "Björk live" : special[fRandom() % std::size(special)];
    else
      name = words[fRandom() % std::size(words)];
    if (fRandom() % 10 == 0) name += " invoice";
    if (index % 10000 == 4321) name += " zqxv";
    if (fRandom() % 50 == 0) return "IMG_" + std::to_string(1000 + fRandom() % 9000) + "_" + std::to_string(index) + ".jpg";
    if (fRandom() % 40 == 0) return name + " photo " + std::to_string(index) + ".jpg";
    return name + " " + std::to_string(index) + extensions[fRandom() % std::size(extensions)];
  }

  TDiskTreeShape fShape;
  std::mt19937 fRandom;
};

inline std::filesystem::path BenchCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  const std::filesystem::path base = cache && *cache ? std::filesystem::path(cache)
                                     : home && *home ? std::filesystem::path(home) / ".cache"
                                                     : std::filesystem::temp_directory_path();
  return base / "tolvane-bench";
}

// The tree of the shape in the cache: made when missing or unlike.
class TDiskBenchTree {
 public:
  explicit TDiskBenchTree(const TDiskTreeShape& shape)
      : fShape(shape),
        fFolder(BenchCacheFolder() / ("program-tree-s" + std::to_string(shape.RandomStart) + "-f" + std::to_string(shape.Files) +
                                      "-d" + std::to_string(shape.Folders))) {}

  [[nodiscard]] std::string Top() const { return (fFolder / "tree").string(); }
  [[nodiscard]] std::string NamesFile() const { return (fFolder / "names.txt").string(); }
  [[nodiscard]] std::string Folder() const { return fFolder.string(); }

  // True when the tree was made now, false when a finished one was reused.
  bool Ensure() {
    if (std::ifstream(fFolder / "complete") >> fStamp && fStamp == Stamp()) return false;
    std::filesystem::remove_all(fFolder);
    std::filesystem::create_directories(fFolder / "tree");
    Make();
    std::ofstream(fFolder / "complete") << Stamp();
    return true;
  }

 private:
  [[nodiscard]] std::string Stamp() const {
    return std::to_string(fShape.RandomStart) + "/" + std::to_string(fShape.Files) + "/" + std::to_string(fShape.Folders);
  }

  void Make() {
    std::ofstream names(NamesFile(), std::ios::binary);
    std::vector<std::string> folders;
    TDiskTreeGenerator generator(fShape);
    generator.Folders([&](int, int parent, const std::string& name) {
      folders.push_back((parent < 0 ? Top() : folders[static_cast<std::size_t>(parent)]) + "/" + name);
      if (::mkdir(folders.back().c_str(), 0755) != 0) Fail("mkdir", folders.back());
      names << name << '\n';
    });
    generator.Files([&](int, const TDiskTreeFile& file) {
      const std::string path = folders[static_cast<std::size_t>(file.Folder)] + "/" + file.Name;
      const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (descriptor < 0) Fail("open", path);
      // Sparse: the size without the blocks.
      const timespec times[2] = {file.Accessed, file.Modified};
      const bool done = ::ftruncate(descriptor, file.Size) == 0 && ::futimens(descriptor, times) == 0;
      ::close(descriptor);
      if (!done) Fail("ftruncate or futimens", path);
      names << file.Name << '\n';
    });
  }

  [[noreturn]] static void Fail(const char* what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path);
  }

  TDiskTreeShape fShape;
  std::filesystem::path fFolder;
  std::string fStamp;
};

}  // namespace bench
