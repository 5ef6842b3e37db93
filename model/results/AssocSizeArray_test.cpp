/*
 * Checks size arrays keyed by text: how keys are spelled and shared, which entries count as
 * filled, and what whole-array operations do to them. The tests mostly build an array, feed it
 * through AddSizes or SetSizeData, and read it back through the key lists and GetPlainValue. Keys
 * asked for with true are the filled ones, with false all of them, so many tests compare the two.
 * The last two tests use threads: one forces an exact interleaving with hooks in an entry and
 * signals, the other runs many additions at once and compares exact sums.
 */
#include "model/results/AssocSizeArray.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/results/NamedSizeData.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::SizeArrayColumn;
using testing::TSizeArrayTestItem;
using testing::TTestSizeArray;
using ::testing::UnorderedElementsAre;

// Reads the name column, which gives the text the entry was created with and not the key it is
// stored under: "TXT" for an entry keyed "txt".
std::string SizeArrayEntryName(const std::shared_ptr<IBasicSizeData>& entry) {
  return entry->GetFormattedString(SizeArrayColumn(TViewType::vt_Name));
}

// Each call counts as one file whose allocated size equals its size, so the Files value of an
// entry tells how many calls reached it.
void AddSizeArrayItem(ICustomAssocSizeArray& array, std::string_view key, std::int64_t size) {
  array.AddSizes(key, TSizeArrayTestItem(size, size, 1));
}

TEST(AssocSizeArrayTest, EmptyKeyAndNoneTextAreOneEntry) {
  const auto array = New<TTestSizeArray>(TAssocSizeArrayOptions{});
  const auto empty = array->GetOrCreate("");
  EXPECT_EQ(array->GetOrCreate("(none)"), empty);
  // The entry keeps the empty text it was created with, although its key reads "(none)".
  EXPECT_EQ(SizeArrayEntryName(empty), "");
  EXPECT_TRUE(array->ContainsKey("(none)"));
  EXPECT_EQ(array->GetKeyCount(false), 1);
}

TEST(AssocSizeArrayTest, LowerCasedKeysShareOneEntryNamedByItsCreator) {
  const auto array = New<TTestSizeArray>();
  const auto upper = array->GetOrCreate("TXT");
  EXPECT_EQ(array->GetOrCreate("txt"), upper);
  EXPECT_EQ(array->GetOrCreate("Txt"), upper);
  EXPECT_EQ(SizeArrayEntryName(upper), "TXT");
  // The dictionary's own operations take keys as they are.
  EXPECT_FALSE(array->ContainsKey("TXT"));
  EXPECT_TRUE(array->ContainsKey("txt"));
  std::shared_ptr<IBasicSizeData> found;
  // Unlike ContainsKey, TryGetValue brings the key into the array's own form first, so "TXT" finds
  // the entry stored as "txt".
  EXPECT_TRUE(array->TryGetValue("TXT", found));
  EXPECT_EQ(found, upper);
  EXPECT_THAT(array->GetKeys(false), ElementsAre("txt"));
}

TEST(AssocSizeArrayTest, KeysKeepTheirCaseWithoutLowerCasing) {
  const auto array = New<TTestSizeArray>(TAssocSizeArrayOptions{});
  EXPECT_NE(array->GetOrCreate("TXT"), array->GetOrCreate("txt"));
  EXPECT_THAT(array->GetKeys(false), UnorderedElementsAre("TXT", "txt"));
}

TEST(AssocSizeArrayTest, OnlyFilledEntriesAreFilteredKeys) {
  const auto array = New<TTestSizeArray>();
  array->GetOrCreate(".tmp");
  // Comparing creates what it does not find: ".bak" comes into being here, which is why two keys
  // are counted below. Both sizes are zero, so the two compare as equal.
  EXPECT_EQ(array->CompareKeys(".bak", ".tmp", SizeArrayColumn(TViewType::vt_Size)), 0);
  EXPECT_TRUE(array->IsEmpty());
  EXPECT_EQ(array->GetKeyCount(false), 2);
  EXPECT_EQ(array->GetKeyCount(true), 0);

  // Both spellings end in the entry ".txt": 100 + 50 gives size 150, and two calls give two files.
  AddSizeArrayItem(*array, ".TXT", 100);
  AddSizeArrayItem(*array, ".txt", 50);
  EXPECT_FALSE(array->IsEmpty());
  EXPECT_THAT(array->GetKeys(true), ElementsAre(".txt"));
  EXPECT_EQ(array->GetPlainValue(".Txt", SizeArrayColumn(TViewType::vt_Size), nullptr), 150);
  EXPECT_EQ(array->GetPlainValue(".txt", SizeArrayColumn(TViewType::vt_Files), nullptr), 2);

  // Taking an entry's sizes away again leaves it out.
  array->SubArray(nullptr);
  // The null array passed just before is accepted and changes nothing; the full amounts still have
  // to be taken away here.
  const auto other = New<TTestSizeArray>();
  AddSizeArrayItem(*other, ".txt", 150);
  // A single addition counts one file, but the array's entry holds two. With the count set to 2,
  // size, allocated size and files all come to zero (150 - 150, 150 - 150, 2 - 2).
  other->GetOrCreate(".txt")->SetFiles(2);
  array->SubArray(other);
  EXPECT_TRUE(array->IsEmpty());

  AddSizeArrayItem(*array, ".log", 1);
  // Clearing drops the entries themselves, so the unfiltered count is zero as well.
  array->Clear();
  EXPECT_TRUE(array->IsEmpty());
  EXPECT_EQ(array->GetKeyCount(false), 0);
}

TEST(AssocSizeArrayTest, SetSizeDataReplacesAnEntryAndRefusesNone) {
  const auto array = New<TTestSizeArray>();
  // Asks for the filled state before the entry goes in, so the GetKeys(true) below shows that
  // SetSizeData makes a list built earlier out of date.
  EXPECT_TRUE(array->IsEmpty());
  const auto entry = New<TNamedSizeData>("Documents");
  entry->SetSize(10);
  // The key is stored as given, not lower-cased.
  array->SetSizeData("DOC", entry);
  EXPECT_THAT(array->GetKeys(true), ElementsAre("DOC"));
  EXPECT_TRUE(array->ContainsKey("DOC"));

  // Written out instead of EXPECT_THROW because the message is checked too: it must name the key
  // that was refused.
  try {
    array->SetSizeData("DOC", nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_STREQ(error.what(), "The content of a size array must not be nil. Index: DOC");
  }
}

TEST(AssocSizeArrayTest, ArraysAddSubtractAndCopyEntriesByKey) {
  const auto source = New<TTestSizeArray>();
  AddSizeArrayItem(*source, ".TXT", 100);
  AddSizeArrayItem(*source, ".doc", 40);
  const auto array = New<TTestSizeArray>();
  AddSizeArrayItem(*array, ".txt", 1);
  const TShellColumnId size = SizeArrayColumn(TViewType::vt_Size);

  // ".TXT" in the source and ".txt" here are one key, so 100 is added to the 1 already there.
  array->AddArray(source);
  EXPECT_EQ(array->GetPlainValue(".txt", size, nullptr), 101);
  EXPECT_EQ(array->GetPlainValue(".doc", size, nullptr), 40);
  // A key new here is named after the source's entry.
  EXPECT_EQ(SizeArrayEntryName(array->GetOrCreate(".doc")), ".doc");

  const auto minus = New<TTestSizeArray>();
  // The key is unknown to the receiving array, so the subtraction starts from zero: 0 - 7 = -7. A
  // negative entry still counts as filled.
  AddSizeArrayItem(*minus, ".zip", 7);
  array->SubArray(minus);
  EXPECT_EQ(array->GetPlainValue(".zip", size, nullptr), -7);
  EXPECT_THAT(array->GetKeys(true), UnorderedElementsAre(".txt", ".doc", ".zip"));

  const auto copy = New<TTestSizeArray>();
  AddSizeArrayItem(*copy, ".old", 5);
  // Assigning replaces the content instead of merging it: ".old" is gone afterwards, and the
  // entry's name ".TXT" comes along with its lower-cased key.
  copy->Assign(source);
  EXPECT_THAT(copy->GetKeys(false), UnorderedElementsAre(".txt", ".doc"));
  EXPECT_EQ(SizeArrayEntryName(copy->GetOrCreate(".txt")), ".TXT");
  // The copy's entries are its own.
  AddSizeArrayItem(*source, ".txt", 1000);
  EXPECT_EQ(copy->GetPlainValue(".txt", size, nullptr), 100);
}

// Entries taken from an array that keeps the case of its keys are keyed as
// the receiving array keys its own, so they are found there afterwards.
TEST(AssocSizeArrayTest, EntriesFromAnArrayKeepingCaseAreKeyedByTheReceiver) {
  const auto keepingCase = New<TTestSizeArray>(TAssocSizeArrayOptions{});
  AddSizeArrayItem(*keepingCase, ".TXT", 100);
  const TShellColumnId size = SizeArrayColumn(TViewType::vt_Size);
  const auto viaAssign = New<TTestSizeArray>();
  viaAssign->Assign(keepingCase);
  const auto viaAdd = New<TTestSizeArray>();
  viaAdd->AddArray(keepingCase);
  // Both ways of taking entries over must lower-case the key. If ".TXT" were stored as it came,
  // the lookup, which lower-cases its key, would miss it and not give 100.
  for (const auto& array : {viaAssign, viaAdd}) {
    EXPECT_THAT(array->GetKeys(false), ElementsAre(".txt"));
    EXPECT_EQ(array->GetPlainValue(".TXT", size, nullptr), 100);
  }
}

TEST(AssocSizeArrayTest, CloneCopiesEntriesAndOptions) {
  const auto array = New<TTestSizeArray>();
  AddSizeArrayItem(*array, ".TXT", 100);
  // Clone returns the interface; the cast shows that the copy has the same concrete class and
  // gives access to GetOptions.
  const auto clone = std::dynamic_pointer_cast<TTestSizeArray>(array->Clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetOptions(), array->GetOptions());
  EXPECT_EQ(clone->GetPlainValue(".txt", SizeArrayColumn(TViewType::vt_Size), nullptr), 100);
  EXPECT_EQ(SizeArrayEntryName(clone->GetOrCreate(".txt")), ".TXT");
  // Equal values in separate objects: a shared entry would let additions to one array show up in
  // the other.
  EXPECT_NE(clone->GetOrCreate(".txt"), array->GetOrCreate(".txt"));
}

TEST(AssocSizeArrayTest, ArrayWithItself) {
  const TShellColumnId size = SizeArrayColumn(TViewType::vt_Size);
  const auto array = New<TTestSizeArray>();
  AddSizeArrayItem(*array, ".txt", 100);

  // Clearing the target before reading the source would lose everything here, since both are the
  // same object.
  array->Assign(array);
  EXPECT_EQ(array->GetPlainValue(".txt", size, nullptr), 100);
  EXPECT_THAT(array->GetKeys(true), ElementsAre(".txt"));

  // Adding an array to itself would add each entry to itself.
  EXPECT_THROW(array->AddArray(array), EInvalidArgumentValue);
  // The refusal comes before any change: the size is still 100, not 200.
  EXPECT_EQ(array->GetPlainValue(".txt", size, nullptr), 100);

  // Subtracting an array from itself removes the entries altogether, so even the unfiltered count
  // is zero and no zero-sized entries stay behind.
  array->SubArray(array);
  EXPECT_EQ(array->GetKeyCount(false), 0);
  EXPECT_TRUE(array->IsEmpty());
}

// An entry whose file count, when read for the filled-key list, lets
// another thread's addition run to its end before the read returns.
class TSizeArrayPausingEntry : public TNamedSizeData {
 public:
  using TNamedSizeData::TNamedSizeData;

  // The count is read before the hook runs, so the caller gets the old value although the addition
  // has finished meanwhile. Exchanging the hook for an empty one before calling it makes it run
  // once.
  [[nodiscard]] std::int64_t GetFiles() const override {
    const std::int64_t files = TNamedSizeData::GetFiles();
    if (const auto hook = std::exchange(OnReadFiles, nullptr)) hook();
    return files;
  }
  // The hook runs before the base class adds anything, so a thread held here has not yet changed
  // the sizes.
  void Add(const IBasicSizeData& other) override {
    if (const auto hook = std::exchange(OnAdd, nullptr)) hook();
    TNamedSizeData::Add(other);
  }

  // Each runs once, on the first call.
  mutable std::function<void()> OnReadFiles;
  std::function<void()> OnAdd;
};

// One-shot signals between the two threads of a test.
class TSizeArraySignals {
 public:
  // Raised signals stay in the list and are never taken out, so an Await that comes after its
  // Raise returns at once.
  void Raise(int signal) {
    const std::lock_guard lock(fLock);
    fRaised.push_back(signal);
    fChanged.notify_all();
  }
  // Gives up after a while, so that a broken test fails instead of hanging.
  void Await(int signal) {
    std::unique_lock lock(fLock);
    // The condition is tested before the first wait and after every wake-up, so neither an early
    // signal nor a spurious wake-up misleads it. After 20 seconds a failure is recorded and the
    // thread goes on.
    if (!fChanged.wait_for(lock, std::chrono::seconds(20),
                           [&] { return std::find(fRaised.begin(), fRaised.end(), signal) != fRaised.end(); }))
      ADD_FAILURE() << "signal " << signal << " not raised";
  }

 private:
  std::mutex fLock;
  std::condition_variable fChanged;
  std::vector<int> fRaised;
};

TEST(AssocSizeArrayTest, AdditionDuringARebuildIsNotLostFromTheFilteredKeys) {
  const auto array = New<TTestSizeArray>();
  ASSERT_TRUE(array->IsEmpty());
  const auto entry = New<TSizeArrayPausingEntry>(".txt");
  array->SetSizeData(".txt", entry);

  enum { kAdderInAdd, kRebuildReadsEntry, kAdderDone };
  TSizeArraySignals signals;
  // Runs on the adding thread: it reports that the addition is under way and holds it until the
  // rebuild has read the entry.
  entry->OnAdd = [&] {
    signals.Raise(kAdderInAdd);
    signals.Await(kRebuildReadsEntry);
  };
  // The rebuild has read the entry as empty; the addition and its change
  // mark happen before the rebuild ends.
  entry->OnReadFiles = [&] {
    signals.Raise(kRebuildReadsEntry);
    signals.Await(kAdderDone);
  };
  // Declared after the signals, so that its destructor joins the thread before they are destroyed
  // if the test is left early.
  std::jthread adder([&] {
    AddSizeArrayItem(*array, ".txt", 100);
    signals.Raise(kAdderDone);
  });
  // The rebuild may start only once the addition is inside Add; otherwise the addition might
  // finish first and the list would simply contain ".txt".
  signals.Await(kAdderInAdd);
  EXPECT_THAT(array->GetKeys(true), IsEmpty());
  adder.join();

  // The first list was built from the old count of zero. If the end of that rebuild also wiped out
  // the change mark set during it, this call would return the stale empty list.
  EXPECT_THAT(array->GetKeys(true), ElementsAre(".txt"));
  EXPECT_FALSE(array->IsEmpty());
}

TEST(AssocSizeArrayTest, ConcurrentAdditionsForOverlappingKeysGiveExactSums) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2004;  // each thread meets every key equally often
  const std::vector<std::string> keys{".TXT", ".txt", ".Doc", ".doc", ".jpg", ""};
  const auto array = New<TTestSizeArray>();
  // Its sums depend on timing and are not compared; it is there so that a whole array is read as a
  // source while other threads add to it.
  const auto total = New<TTestSizeArray>();
  testing::RunConcurrently(kThreads, [&](int thread) {
    for (int round = 0; round < kRounds; ++round) {
      // The thread number shifts the starting point, so threads in the same round mostly meet
      // different texts. 2004 is a multiple of the six texts, so each thread uses each text 334
      // times.
      const std::string& key = keys[static_cast<std::size_t>(round + thread) % keys.size()];
      array->AddSizes(key, TSizeArrayTestItem(3, 4, 1));
      // Readers meanwhile: the views ask for keys and values.
      if (round % 97 == 0) {
        (void)array->GetKeys(true);
        (void)array->GetPlainValue(key, SizeArrayColumn(TViewType::vt_Size), nullptr);
        (void)array->GetFormattedString(key, SizeArrayColumn(TViewType::vt_Name), TSizeFormat::Default(), nullptr);
      }
      // Arrays added to another while both change.
      if (thread == 0 && round % 500 == 0) total->AddArray(array);
    }
  });

  // Each key text gets an equal share; ".TXT" and ".txt" are one key.
  constexpr std::int64_t kAdditions = std::int64_t{kThreads} * kRounds;
  // 8 * 2004 = 16032 additions over six texts give 2672 each. ".txt" gets two shares, 5344 files;
  // ".doc" has size 3 * 5344 = 16032; ".jpg" has 4 * 2672 = 10688 allocated.
  const std::int64_t perSlot = kAdditions / static_cast<std::int64_t>(keys.size());
  EXPECT_EQ(array->GetPlainValue(".txt", SizeArrayColumn(TViewType::vt_Files), nullptr), 2 * perSlot);
  EXPECT_EQ(array->GetPlainValue(".doc", SizeArrayColumn(TViewType::vt_Size), nullptr), 3 * 2 * perSlot);
  EXPECT_EQ(array->GetPlainValue(".jpg", SizeArrayColumn(TViewType::vt_Allocated), nullptr), 4 * perSlot);
  EXPECT_EQ(array->GetPlainValue("", SizeArrayColumn(TViewType::vt_Files), nullptr), perSlot);
  // Six texts make four keys: two pairs differ only in case, and the empty text is kept as
  // "(none)".
  EXPECT_EQ(array->GetKeyCount(false), 4);
  EXPECT_THAT(array->GetKeys(true), UnorderedElementsAre(".txt", ".doc", ".jpg", "(none)"));
}

}  // namespace
}  // namespace qel
