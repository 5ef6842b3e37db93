// What refills of an index root leave in memory: the memory of the index a
// refill replaces goes back to the system, so that the resident set of a
// root filled again and again stays that of one fill.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/MftEntryBatch.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRootWorkItem.h"
#include "platform/OperatingSystem.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::MftTestEntry;

// A fill that adds a generated tree instead of reading a volume: a folder
// for every ten files, with names as long as real ones.
class TGeneratedTreeFill final : public TMftRootWorkItem {
 public:
  TGeneratedTreeFill(std::shared_ptr<IBaseMftRoot> pRoot, int pFiles)
      : TMftRootWorkItem(pRoot), fRoot(std::move(pRoot)), fFiles(pFiles) {}

  void DoWork() override {
    if (!Claim()) return;
    constexpr std::int64_t kFirstRecord = 100;
    const int folders = fFiles / 10;
    TMftEntryBatch batch;
    for (int folder = 0; folder < folders; ++folder)
      batch.Add(MftTestEntry(kFirstRecord + folder, kRootFolderMftRecordNumber,
                             "generated folder " + std::to_string(folder), file_attribute::kDirectory));
    fRoot->AddItems(batch);
    // The files come in batches from several threads, as a fill's do.
    std::vector<std::thread> threads;
    for (int part = 0; part < kThreads; ++part)
      threads.emplace_back([this, part, folders] {
        TMftEntryBatch files;
        for (int file = part; file < fFiles; file += kThreads) {
          files.Add(MftTestEntry(kFirstRecord + folders + file, kFirstRecord + file % folders,
                                 "a generated file with a long name " + std::to_string(file) + ".txt", 0, file));
          if (files.Size() == 1000) {
            fRoot->AddItems(files);
            files.Clear();
          }
        }
        if (!files.Empty()) fRoot->AddItems(files);
      });
    for (auto& thread : threads) thread.join();
    if (OnFillEnded()) OnFillEnded()();
  }

 private:
  static constexpr int kThreads = 4;
  const std::shared_ptr<IBaseMftRoot> fRoot;
  const int fFiles;
};

class TGeneratedTreeRoot final : public testing::TTestMftRoot<> {
 public:
  TGeneratedTreeRoot(const std::string& pPath, int pFiles) : TTestMftRoot(pPath), fFiles(pFiles) {}

 protected:
  std::shared_ptr<TMftRootWorkItem> CreateFillWorkItem() override {
    return New<TGeneratedTreeFill>(std::dynamic_pointer_cast<IBaseMftRoot>(shared_from_this()), fFiles);
  }

 private:
  const int fFiles;
};

std::int64_t ResidentMegabytes() { return platform::ResidentSetSize().value_or(0) >> 20; }

// Four refills of a root of 100,000 files: the resident set after the last
// one stays near that after the first, instead of growing by the indexes
// the refills replaced.
TEST(MftRootRefill, TheMemoryOfAReplacedIndexGoesBackToTheSystem) {
  constexpr int kFiles = 100'000;
  const testing::TScopedSizeArrayOptions options;
  const testing::TTemporaryFolder folder;
  const auto root = New<TGeneratedTreeRoot>(folder.Path(), kFiles);
  const std::int64_t before = ResidentMegabytes();
  ASSERT_GT(before, 0) << "/proc/self/statm is not readable";
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  ASSERT_EQ(root->GetFiles()->GetFileCount(), kFiles);
  const std::int64_t firstFill = ResidentMegabytes() - before;
  std::int64_t lastFill = 0;
  for (int refill = 0; refill < 4; ++refill) {
    root->Refresh(true);
    ASSERT_TRUE(testing::WaitForFillEnd(*root));
    ASSERT_EQ(root->GetFiles()->GetFileCount(), kFiles);
    lastFill = ResidentMegabytes() - before;
  }
  EXPECT_LE(lastFill, firstFill + firstFill / 2 + 8) << "first fill: " << firstFill << " MB";
}

}  // namespace
}  // namespace qel
