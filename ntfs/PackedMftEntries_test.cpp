/*
 * Packs file entries with chosen dates and sizes, reads them back and expects the same values, so
 * that a form which loses a bit or is chosen wrongly shows up. One table of cases feeds both
 * tests: the first drives the packing functions and a single block directly, the second goes
 * through the file dictionary and then turns the packed entries into folders. The position of a
 * case in the table fixes its record number, 100 plus its index, and the tests also use it to find
 * the entry again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ntfs/FileDictionary.h"
#include "ntfs/FileEntryBlock.h"
#include "ntfs/MftItemDataTesting.h"
#include "ntfs/PackedMftEntries.h"

namespace qel {
namespace {

// In ticks of 100 ns, the unit of the dates throughout.
constexpr std::uint64_t kSecond = 10'000'000;
// 864,000,000,000 ticks, far outside the near form's ranges, which end at about 54 seconds for the
// creation date and 107 seconds for the access date.
constexpr std::uint64_t kDay = 86'400 * kSecond;
// 2024-06-01 with a fraction of a second, as the kernel gives it.
constexpr std::uint64_t kChange = 133'616'736'001'234'567;
// 1969-12-31 23:59:59.9999999, the last tick before 1970.
constexpr std::uint64_t kBefore1970 = 116'444'736'000'000'000 - 1;
// As a last change date it makes differences wrap: 0 - kMax is 1 modulo 2^64, so a date of 0 still
// counts as near.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
// A signed difference of n bits runs from -Bit(n - 1) to Bit(n - 1) - 1, hence Bit(29) for the
// 30-bit creation, Bit(30) for the 31-bit access and Bit(60) for the 61-bit access.
constexpr std::uint64_t Bit(unsigned bit) { return std::uint64_t{1} << bit; }

// The name labels a failure and is also stored as the entry's own name, so it makes the round trip
// too.
struct TDatesCase {
  std::string Name;
  std::uint64_t Creation;
  std::uint64_t LastChange;
  std::uint64_t LastAccess;
  // Whether a date is kept beside the entry (10 bytes a date).
  bool Beside;
  // 5000 rounds up to two clusters of 4096, which is 8192, so by default neither size has to be
  // kept beside the entry.
  std::int64_t Size = 5000;
  std::int64_t SizeOnDisk = 8192;
};

// The forms' edges and just past them, and the forms real trees have.
std::vector<TDatesCase> DatesCases() {
  // Beside follows from trying the forms by hand. With creation at kChange + Bit(29), the
  // difference is one too large for the near form; the creation still fits inline, but the access
  // date, 5 ticks after the change, then has to go beside.
  return {
      {"all three equal", kChange, kChange, kChange, false},
      {"no dates at all", 0, 0, 0, false},
      {"accessed a few ms after creation, changed between", kChange - 170'000, kChange, kChange + 12'345, false},
      {"accessed a few ms before the change", kChange - 3 * kSecond, kChange, kChange - 123'457, false},
      {"created, then written and never read", kChange - 987'654, kChange, kChange - 987'654, false},
      {"no creation date, read years later", 0, kChange - 3 * 365 * kDay, kChange + 1'234'567, false},
      {"created at the change, read weeks later", kChange, kChange, kChange + 40 * kDay + 77, false},
      {"no creation date, access earliest that fits", 0, kChange, kChange - Bit(60), false},
      {"no creation date, access latest that fits", 0, kChange, kChange + Bit(60) - 1, false},
      {"no creation date, access one past the latest", 0, kChange, kChange + Bit(60), true},
      {"no creation date, access one below the earliest", 0, kChange, kChange - Bit(60) - 1, true},
      {"near: both at their latest", kChange + Bit(29) - 1, kChange, kChange + Bit(30) - 1, false},
      {"near: both at their earliest", kChange - Bit(29), kChange, kChange - Bit(30), false},
      {"near: creation one past its latest", kChange + Bit(29), kChange, kChange + 5, true},
      {"near: creation one below its earliest", kChange - Bit(29) - 1, kChange, kChange + 5, true},
      {"near: access one past its latest", kChange + 5, kChange, kChange + Bit(30), true},
      {"near: access one below its earliest", kChange + 5, kChange, kChange - Bit(30) - 1, true},
      {"creation years after the change, access weeks after", kChange + 5 * 365 * kDay + 3, kChange,
       kChange + 40 * kDay + 9, true},
      {"largest creation kept in the entry", Bit(61) - 1, kChange, kChange, false},
      {"creation one past the largest in the entry", Bit(61), kChange, kChange, true},
      {"creation in the top bit", kMax - 5, kChange, kChange, true},
      {"creation in the top bit, access beside", kMax - 5, kChange, kChange + 99 * kDay, true},
      {"before 1970", kBefore1970 - 3 * kSecond, kBefore1970, kBefore1970 - 2 * kSecond, false},
      {"before 1970, created a day earlier", kBefore1970 - kDay, kBefore1970, kBefore1970 - 2 * kSecond, true},
      {"1601 and the far future", 1, 1, Bit(62), true},
      {"differences that wrap: change at the end of time", 0, kMax, 0, false},
      {"differences that wrap: access at the end of time", 0, 0, kMax, false},
      {"change and access at the end of time", 2, kMax, kMax, false},
      {"near, wrapping past the end of time", 2, kMax - 1, kMax, false},
      // Sizes at their forms' edges ride with dates kept in the entry.
      {"largest small size", kChange, kChange, kChange + 1, false, (std::int64_t{1} << 32) - 1, 0},
      {"size of 4 GiB", kChange, kChange, kChange + 1, false, std::int64_t{1} << 32, std::int64_t{1} << 32},
      {"a multiple of the cluster", kChange, kChange, kChange + 1, false, 3 * 4096, 3 * 4096},
      {"one past a multiple of the cluster", kChange, kChange, kChange + 1, false, 3 * 4096 + 1, 4 * 4096},
      {"empty with a cluster", kChange, kChange, kChange + 1, false, 0, 4096},
  };
}

// Only the dates, sizes, name and record number vary; the other values are small or common ones,
// so they don't disturb what a case is about.
TMftItemData DatedEntry(const TDatesCase& c, std::int64_t record) {
  TMftItemData entry;
  entry.MftFileSizeData = {c.Size, c.SizeOnDisk, 0};
  entry.NumberOfHardlinks = 1;
  entry.MftHardlinkData.MftCommonHardlinkData = {TQelFileTime(c.Creation), TQelFileTime(c.LastChange),
                                                 TQelFileTime(c.LastAccess), record, TAttributes::FromBits(0x20)};
  entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = 5;
  entry.MftHardlinkData.MftUniqueHardlinkData.Name = c.Name;
  return entry;
}

// Every date reads back exactly as put, whichever form holds it, and only a
// date that fits no form is kept beside the entry.
TEST(PackedFileEntry, DatesReadBackExactlyInTheSmallestForm) {
  const auto cases = DatesCases();
  const auto block = std::make_unique<TFileEntryBlock>();
  // Records start at 100 as well, so the difference from the base equals the offset.
  block->RecordBase = 100;
  TMftNameArena names;
  for (std::uint32_t offset = 0; offset < cases.size(); ++offset) {
    const auto& c = cases[offset];
    const auto entry = DatedEntry(c, 100 + offset);
    TFileEntryExtras extras;
    const auto packed = PackFileEntry(entry, names.Add(c.Name, false), extras);
    // Asks about the dates alone, not NeedsExtras: a size of 4 GiB is kept beside the entry while
    // its dates are not.
    EXPECT_EQ(packed.SeparateLastAccess() || packed.SeparateCreation(), c.Beside) << c.Name;
    block->Put(offset, packed, extras);
    // The packed entry has no parent field, so the block is given it separately; 5 matches
    // DatedEntry.
    block->SetParent(offset, 5);
    // Reads the block's copy rather than packed, so that the block's own forms of record number
    // and attributes are covered.
    const auto& stored = block->Entries[offset];
    const auto view = ViewFileEntry(stored, block->Parent(offset), names.Locate(stored.Name), block->ExtrasOf(offset));
    // The view only refers to the name in the arena, so names has to outlive it.
    EXPECT_EQ(view.ToItemData(), entry) << c.Name;
  }
}

// The same through the dictionary, and the entry's dates handed on to a
// folder made of it.
TEST(PackedFileEntry, DatesReadBackThroughTheDictionaryAndAsFolder) {
  const auto cases = DatesCases();
  const auto files = New<TFileDictionary>();
  std::vector<TMftItemData> entries;
  for (const auto& c : cases) {
    // The size is taken before the push, so the first entry gets record 100.
    entries.push_back(DatedEntry(c, static_cast<std::int64_t>(100 + entries.size())));
    files->Add(entries.back());
  }
  // All entries share parent 5, so this one folder lists them all, and the comparison also holds
  // them to the order of adding.
  EXPECT_EQ(files->GetFiles(5)->ToArray(), entries);
  const auto snapshot = files->GetSnapshot(nullptr, nullptr);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(snapshot.View(i).ToItemData(), entries[i]) << cases[i].Name;
    TFileEntryExtras extras;
    // The name reference 0 is never looked up, as only dates are compared below.
    const auto packed = PackFileEntry(entries[i], 0, extras);
    std::uint64_t lastAccess = 0;
    // A folder has fewer forms than a file entry: an access date 12,345 ticks after the change is
    // packed into the file entry but comes out here in lastAccess, unless it equals the creation
    // date.
    const auto folder = PackFolderEntry(packed, extras, 5, 0, lastAccess);
    EXPECT_EQ(folder.CreationDate, cases[i].Creation) << cases[i].Name;
    EXPECT_EQ(folder.LastChangeDate, cases[i].LastChange) << cases[i].Name;
    EXPECT_EQ(folder.LastAccessDate(lastAccess), cases[i].LastAccess) << cases[i].Name;
  }
}

}  // namespace
}  // namespace qel
