#pragma once
// The resident set of this process per mapping, read from /proc/self/smaps,
// and the difference between two readings: which mappings a step of a
// benchmark left resident, so that a surplus can be laid to a heap, a
// thread's stack or a mapping of its own rather than guessed at.

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

struct TMapping {
  unsigned long Start = 0, End = 0;
  std::string Name;  // the path, [heap], [stack] or empty for anonymous memory
  long RssKiB = 0, AnonymousKiB = 0;
};

// Every mapping of this process with its resident and anonymous KiB.
inline std::vector<TMapping> ReadMappings() {
  std::vector<TMapping> mappings;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  while (std::getline(smaps, line)) {
    unsigned long start = 0, end = 0;
    char dash = 0;
    std::istringstream header(line);
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ') &&
        (header >> std::hex >> start >> dash >> end) && dash == '-') {
      TMapping mapping{start, end, {}, 0, 0};
      std::string permissions, offset, device, inode;
      header >> permissions >> offset >> device >> inode;
      std::getline(header >> std::ws, mapping.Name);
      mappings.push_back(std::move(mapping));
      continue;
    }
    if (mappings.empty()) continue;
    long kib = 0;
    if (std::sscanf(line.c_str(), "Rss: %ld kB", &kib) == 1) mappings.back().RssKiB = kib;
    else if (std::sscanf(line.c_str(), "Anonymous: %ld kB", &kib) == 1) mappings.back().AnonymousKiB = kib;
  }
  return mappings;
}

inline long TotalRssKiB(const std::vector<TMapping>& mappings) {
  long total = 0;
  for (const TMapping& mapping : mappings) total += mapping.RssKiB;
  return total;
}

// What a mapping of this size most likely is: glibc reserves 64 MiB per heap
// of a thread's arena, a pool thread's stack is 8 MiB and a page of guard.
inline std::string MappingKind(const TMapping& mapping) {
  if (!mapping.Name.empty()) return mapping.Name;
  const unsigned long kib = (mapping.End - mapping.Start) / 1024;
  if (kib <= 64 * 1024 && mapping.Start % (64UL << 20) == 0) return "(anonymous, a malloc arena's heap?)";
  if (kib == 8 * 1024) return "(anonymous, 8 MiB: a thread's stack?)";
  return "(anonymous)";
}

// Prints every mapping whose resident set changed by at least `leastKiB`
// from `before` to `after` (matched by start address; one that appeared or
// went counts whole), the largest change first, and the total.
inline void PrintMappingDifference(const char* title, const std::vector<TMapping>& before,
                                   const std::vector<TMapping>& after, long leastKiB = 256) {
  std::map<unsigned long, const TMapping*> earlier;
  for (const TMapping& mapping : before) earlier[mapping.Start] = &mapping;
  struct TChange {
    const TMapping* Mapping;
    long RssKiB, AnonymousKiB;
    bool New;
  };
  std::vector<TChange> changes;
  for (const TMapping& mapping : after) {
    const auto found = earlier.find(mapping.Start);
    const TMapping* const old = found != earlier.end() ? found->second : nullptr;
    if (old) earlier.erase(found);
    const long rss = mapping.RssKiB - (old ? old->RssKiB : 0);
    const long anonymous = mapping.AnonymousKiB - (old ? old->AnonymousKiB : 0);
    changes.push_back({&mapping, rss, anonymous, old == nullptr});
  }
  for (const auto& [start, gone] : earlier) changes.push_back({gone, -gone->RssKiB, -gone->AnonymousKiB, false});
  std::sort(changes.begin(), changes.end(),
            [](const TChange& a, const TChange& b) { return std::abs(a.RssKiB) > std::abs(b.RssKiB); });
  std::printf("  mappings, %s: resident %+.1f MiB in all\n", title,
              static_cast<double>(TotalRssKiB(after) - TotalRssKiB(before)) / 1024.0);
  long small = 0;
  for (const TChange& change : changes) {
    if (std::abs(change.RssKiB) < leastKiB) {
      small += change.RssKiB;
      continue;
    }
    std::printf("    %+9.1f MiB rss %+9.1f MiB anon  %12lx %8.1f MiB mapped, %.1f MiB resident%s  %s\n",
                static_cast<double>(change.RssKiB) / 1024.0, static_cast<double>(change.AnonymousKiB) / 1024.0,
                change.Mapping->Start,
                static_cast<double>(change.Mapping->End - change.Mapping->Start) / (1024.0 * 1024.0),
                static_cast<double>(change.Mapping->RssKiB) / 1024.0, change.New ? " (new)" : "",
                MappingKind(*change.Mapping).c_str());
  }
  std::printf("    %+9.1f MiB rss in the mappings that changed less\n", static_cast<double>(small) / 1024.0);
}

// glibc's own account of its arenas: per arena the bytes it holds from the
// system and the free bytes in it (malloc_info's XML, summed per heap).
inline void PrintMallocArenas() {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* const stream = ::open_memstream(&text, &size);
  if (!stream) return;
  (void)::malloc_info(0, stream);
  std::fclose(stream);
  const std::string xml(text, size);
  std::free(text);
  std::printf("  malloc arenas (malloc_info):\n");
  std::size_t at = 0;
  while ((at = xml.find("<heap nr=\"", at)) != std::string::npos) {
    const std::size_t end = xml.find("</heap>", at);
    const std::string heap = xml.substr(at, end - at);
    const auto value = [&heap](const std::string& key) {
      const std::size_t found = heap.find(key);
      if (found == std::string::npos) return 0.0;
      const std::size_t quote = heap.find("size=\"", found) + 6;
      return std::atof(heap.c_str() + quote) / (1024.0 * 1024.0);
    };
    const int number = std::atoi(heap.c_str() + 10);
    std::printf("    arena %2d: %7.1f MiB from the system, %7.1f MiB of it free in chunks, %6.1f MiB in fast bins\n",
                number, value("<system type=\"current\""), value("<total type=\"rest\""),
                value("<total type=\"fast\""));
    at = end;
  }
}

}  // namespace bench
