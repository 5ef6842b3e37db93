/*
 * Checks each derived column against hand-made items, and the checksums against real files and the
 * system's digest tools. Most tests go through AskSupplier, which asks twice and reports what
 * became of isFinal, so the tables need to state just the item and the expected value. The cost
 * tests need a global options object that lives as long as the questions are asked, and the
 * checksum tests a temporary folder. The last test puts the supplier behind a real cache and holds
 * the data back, to see the provisional text before the digest.
 */
#include "model/results/MetaDataSupplierBase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/files/ComStream.h"
#include "core/files/FileAttributes.h"
#include "core/streams/StreamsTesting.h"
#include "model/MetaDataCache.h"
#include "model/MetaDataTesting.h"
#include "model/results/IntermediateValueSupplier.h"
#include "model/results/MetaDataSupplierTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::DigestByTool;
using testing::PatternBytes;
using testing::TFakeFilterItem;
using testing::TScopedSupplierImageList;
using testing::TSupplierTestFileWithData;
using testing::TSupplierTestObject;
using testing::TSupplierTestRoot;

constexpr TShellColumnId SupplierColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// The value and what became of isFinal (which comes in as true and as false).
struct TSupplierAnswer {
  TVariant Value;
  bool FinalFromTrue;
  bool FinalFromFalse;
};

// The two flags read together: both true means the supplier declared the value final, both false
// that it declared it provisional, and true with false that it left isFinal alone. The tests below
// check these three patterns. Since the column is computed twice, a checksum item has its data
// read twice as well.
TSupplierAnswer AskSupplier(const std::shared_ptr<IMetaDataFormatter>& item, TViewType viewType) {
  TBaseMetaDataSupplier supplier;
  bool fromTrue = true;
  bool fromFalse = false;
  TSupplierAnswer answer{supplier.GetMetaData(item, SupplierColumn(viewType), fromTrue), false, false};
  const TVariant again = supplier.GetMetaData(item, SupplierColumn(viewType), fromFalse);
  EXPECT_EQ(again, answer.Value) << "the same value whatever isFinal came in as";
  // Copied only now, after both calls, because the supplier changes the local flags; the values
  // given at the construction of the answer are mere placeholders.
  answer.FinalFromTrue = fromTrue;
  answer.FinalFromFalse = fromFalse;
  return answer;
}

// Without a root the supplier has no root delimiter to take from the item, and the tests that
// leave it out expect "/" between the parts.
std::shared_ptr<TSupplierTestObject> SupplierFile(const std::string& path,
                                                  std::shared_ptr<IHierarchicalRoot> root = nullptr) {
  return New<TSupplierTestObject>(THierarchicalObjectType::htFile, path, std::move(root));
}

// --- Paths ---------------------------------------------------------------------------------

TEST(BaseMetaDataSupplier, FullPathIsThePathWithoutNameThenTheNameAndForAFolderItsDelimiter) {
  // The items are made with an empty path and get their parts by hand, so the expected text can
  // come from nowhere but the joined parts. The folder's "/data/" already ends in a delimiter and
  // must not get a second one, while the file's "/data" needs one.
  const auto folder = New<TSupplierTestObject>(THierarchicalObjectType::htFolder, "");
  folder->Set(TViewType::vt_PathWithoutName, "/data/");
  folder->Set(TViewType::vt_Name, "docs");
  folder->Set(TViewType::vt_PathDelimiter, "/");
  const auto file = SupplierFile("");
  file->Set(TViewType::vt_PathWithoutName, "/data");
  file->Set(TViewType::vt_Name, "a.txt");
  // Under a root that writes "\", its delimiter joins the parts.
  const auto remote = SupplierFile("", New<TSupplierTestRoot>("\\"));
  remote->Set(TViewType::vt_PathWithoutName, "C:\\data");
  remote->Set(TViewType::vt_Name, "a.txt");
  const struct {
    std::shared_ptr<TSupplierTestObject> item;
    std::string expected;
  } cases[] = {
      {folder, "/data/docs/"},
      {file, "/data/a.txt"},
      {remote, "C:\\data\\a.txt"},
  };
  for (const auto& c : cases) {
    const auto answer = AskSupplier(c.item, TViewType::vt_FullPath);
    EXPECT_EQ(answer.Value, TVariant(c.expected));
    // Both flags must end as true: the full path is declared final even when the caller came in
    // with false.
    EXPECT_TRUE(answer.FinalFromTrue && answer.FinalFromFalse) << c.expected;
  }
}

TEST(BaseMetaDataSupplier, PathWithoutNameIsTheParentFolderWithTheRootsDelimiter) {
  const auto root = New<TSupplierTestRoot>("/");
  const auto collection = New<TSupplierTestObject>(THierarchicalObjectType::htFileCollection, "/data/docs", root);
  // The shown path differs from the real one on purpose. Were the folder part taken from the full
  // path, the displayed column would give "/data/" instead of "/mnt/shown/".
  const auto displayed = SupplierFile("/data/a.txt", root);
  displayed->Set(TViewType::vt_DisplayPath, "/mnt/shown/a.txt");
  const struct {
    const char* what;
    std::shared_ptr<IMetaDataFormatter> item;
    TViewType column;
    std::string expected;
  } cases[] = {
      {"file in the root folder", SupplierFile("/data/a.txt", root), TViewType::vt_PathWithoutName, "/data/"},
      {"file in /", SupplierFile("/a.txt", root), TViewType::vt_PathWithoutName, "/"},
      {"deeper folder", New<TSupplierTestObject>(THierarchicalObjectType::htFolder, "/data/x/y/", root),
       TViewType::vt_PathWithoutName, "/data/x/"},
      {"share", SupplierFile("smb://host/share/a.txt"), TViewType::vt_PathWithoutName, "smb://host/share/"},
      {"empty full path", SupplierFile(""), TViewType::vt_PathWithoutName, ""},
      {"file collection keeps its path", collection, TViewType::vt_PathWithoutName, "/data/docs"},
      {"item that is no result object", New<TFakeFilterItem>("/data/b.txt"), TViewType::vt_PathWithoutName,
       "/data/"},
      {"displayed path", displayed, TViewType::vt_DisplayPathWithoutName, "/mnt/shown/"},
      {"collection's displayed path", collection, TViewType::vt_DisplayPathWithoutName, "/data/docs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto answer = AskSupplier(c.item, c.column);
    EXPECT_EQ(answer.Value, TVariant(c.expected));
    // A path without name is provisional, so isFinal must end as false from either start.
    EXPECT_FALSE(answer.FinalFromTrue || answer.FinalFromFalse);
  }
}

TEST(BaseMetaDataSupplier, DisplayPathIsTheFullPathAndForARootWithoutPathItsTitle) {
  const auto root = New<TSupplierTestObject>(THierarchicalObjectType::htFolder, "");
  root->FolderStates.Include(TFolderState::fsIsRoot);
  root->Set(TViewType::vt_Title, "Documents");
  // Each of the next two items lacks one of the conditions for showing the title: this one is no
  // root, the one after it has a path. Their titles are set all the same, so a wrongly chosen
  // title would show up in the result.
  const auto notRoot = New<TSupplierTestObject>(THierarchicalObjectType::htFolder, "");
  notRoot->Set(TViewType::vt_Title, "Documents");
  const auto rootWithPath = New<TSupplierTestObject>(THierarchicalObjectType::htFolder, "/data");
  rootWithPath->FolderStates.Include(TFolderState::fsIsRoot);
  rootWithPath->Set(TViewType::vt_Title, "Documents");
  const struct {
    std::shared_ptr<IMetaDataFormatter> item;
    std::string expected;
  } cases[] = {
      {root, "Documents"}, {notRoot, ""}, {rootWithPath, "/data"}, {SupplierFile("/data/a.txt"), "/data/a.txt"}};
  for (const auto& c : cases) {
    const auto answer = AskSupplier(c.item, TViewType::vt_DisplayPath);
    EXPECT_EQ(answer.Value, TVariant(c.expected));
    EXPECT_FALSE(answer.FinalFromTrue || answer.FinalFromFalse) << c.expected;
  }
}

TEST(BaseMetaDataSupplier, AbsoluteLevelCountsTheLevelsOfTheFullPathAndOneMoreForACollection) {
  // The level is the number of names in the path: three for "/data/docs/a.txt", none for "/". The
  // collection at "/data/docs" has two names and counts one more, while the plain item with the
  // same path stays at 2.
  const struct {
    std::shared_ptr<IMetaDataFormatter> item;
    std::int64_t expected;
  } cases[] = {
      {SupplierFile("/data/docs/a.txt"), 3},
      {SupplierFile("/a.txt", New<TSupplierTestRoot>("/")), 1},
      {New<TSupplierTestObject>(THierarchicalObjectType::htFolder, "/"), 0},
      {New<TSupplierTestObject>(THierarchicalObjectType::htFileCollection, "/data/docs"), 3},
      {New<TFakeFilterItem>("/data/docs"), 2},
  };
  for (const auto& c : cases) {
    const auto answer = AskSupplier(c.item, TViewType::vt_DirLevelAbsolute);
    EXPECT_EQ(answer.Value, TVariant(c.expected)) << c.expected;
    // This pattern means that isFinal was left as it came.
    EXPECT_TRUE(answer.FinalFromTrue && !answer.FinalFromFalse);
  }
}

TEST(BaseMetaDataSupplier, NameLengthCountsCharactersNotBytes) {
  // The second name has 11 characters but 15 bytes, as ö and ß take two bytes each and the euro
  // sign three. The empty name checks that zero is a value and not Null.
  for (const auto& [name, expected] : {std::pair{"a.txt", 5}, std::pair{"Größe €.txt", 11}, std::pair{"", 0}}) {
    const auto item = SupplierFile("");
    item->Set(TViewType::vt_Name, name);
    EXPECT_EQ(AskSupplier(item, TViewType::vt_NameLength).Value, TVariant(std::int32_t{expected})) << name;
  }
}

// --- File type, hard links, other columns ----------------------------------------------------

TEST(BaseMetaDataSupplier, FileTypeOfLinksFoldersAndFiles) {
  // The texts "Type of .txt" and "Type of .pdf" are expected from this image list, so it must
  // outlive the questions below.
  const TScopedSupplierImageList imageList;
  const auto link = New<TFakeFilterItem>("/data/link");
  // Both bits are set, as for a link to a folder. If the directory bit were tested first, the
  // answer would be "Folder".
  link->SetPlain(TViewType::vt_Attributes, fileattr::FILE_ATTRIBUTE_REPARSE_POINT | fileattr::FILE_ATTRIBUTE_DIRECTORY);
  const auto unknownAttributes = New<TFakeFilterItem>("/data/x.pdf");
  // As a 32-bit pattern -1 has every bit set, so taken literally this file would pass for a link;
  // the type must come from its extension instead.
  unknownAttributes->SetPlain(TViewType::vt_Attributes, -1);
  const struct {
    std::shared_ptr<IMetaDataFormatter> item;
    std::string expected;
  } cases[] = {
      {link, "Mount Point / Symbolic Link"},
      {New<TFakeFilterItem>("/data/docs", true), "Folder"},
      {New<TFakeFilterItem>("/data/x.txt"), "Type of .txt"},
      // -1 holds neither the directory nor the reparse-point bit.
      {unknownAttributes, "Type of .pdf"},
  };
  for (const auto& c : cases) {
    const auto answer = AskSupplier(c.item, TViewType::vt_FileType);
    EXPECT_EQ(answer.Value, TVariant(c.expected));
    EXPECT_TRUE(answer.FinalFromTrue && !answer.FinalFromFalse);
  }
}

TEST(BaseMetaDataSupplier, HardlinksOfAFolderIsNoValueAndOfAFileOneForNow) {
  const auto folder = AskSupplier(New<TFakeFilterItem>("/data/docs", true), TViewType::vt_Hardlinks);
  // The smallest 64-bit integer stands for no value, so a folder's answer cannot be mistaken for a
  // real count.
  EXPECT_EQ(folder.Value, TVariant(std::numeric_limits<std::int64_t>::min()));
  EXPECT_FALSE(folder.FinalFromTrue || folder.FinalFromFalse);
  const auto file = AskSupplier(New<TFakeFilterItem>("/data/a.txt"), TViewType::vt_Hardlinks);
  EXPECT_EQ(file.Value, TVariant(std::int32_t{1}));
  EXPECT_FALSE(file.FinalFromTrue || file.FinalFromFalse);
  // The directory attribute counts only for a scanned item.
  const auto bare = New<testing::TMetaDataTestItem>();
  // This item is not a scanned one, so it takes the same path as a file and gives 1.
  EXPECT_EQ(AskSupplier(bare, TViewType::vt_Hardlinks).Value, TVariant(std::int32_t{1}));
}

TEST(BaseMetaDataSupplier, ColumnsItDoesNotDeriveAreNull) {
  const auto item = SupplierFile("/data/a.txt");
  // Covers both ways to Null: own columns that have no case in the supplier, and a column of
  // another property set. The id 1000 lies in the program's own set, yet nothing is derived for
  // it.
  for (const TShellColumnId& column :
       {SupplierColumn(TViewType::vt_Size), SupplierColumn(TViewType::vt_Owner), SupplierColumn(TViewType::vt_Name),
        TShellColumns::Author(), TShellColumnId(ViewTypeFmtid, 1000)}) {
    TBaseMetaDataSupplier supplier;
    bool isFinal = true;
    EXPECT_EQ(supplier.GetMetaData(item, column, isFinal), TVariant::Null());
    // Null must not touch isFinal either, so the caller's true is still there.
    EXPECT_TRUE(isFinal);
  }
}

// --- Cost ------------------------------------------------------------------------------------

class BaseMetaDataSupplierCostTest : public ::testing::Test {
 protected:
  // The registry root has to be ready before a test makes its options. The process arguments
  // outlive a single test, so they are emptied before and after each one.
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
  }
  void TearDown() override { SetProcessArguments({}); }

  // The supplier finds the options through the global instance, not through a parameter. The
  // caller must therefore hold the returned pointer for as long as it asks for costs.
  [[nodiscard]] std::shared_ptr<TQELDiskSpaceGlobalOptions> MakeOptions() const {
    return New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  }

  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
};

TEST_F(BaseMetaDataSupplierCostTest, CostIsTheOptionsColumnInGigabytesTimesThePriceInMillionths) {
  const auto options = MakeOptions();
  constexpr std::int64_t kGiB = 1073741824;
  const auto item = SupplierFile("/data/a.bin");
  // The two columns hold different sizes, so the result tells which one was priced: at 0.5 per GB,
  // 2 GiB give 1000000 and 3 GiB give 1500000.
  item->SetPlain(TViewType::vt_Size, 2 * kGiB);
  item->SetPlain(TViewType::vt_Allocated, 3 * kGiB);
  // The last row checks the rounding: 2 GiB at a third per GB is 666666.67 millionths, which
  // becomes 666667 and would be 666666 if the fraction were cut off.
  const struct {
    TViewType costColumn;
    double costPerGB;
    std::int64_t expected;
  } cases[] = {
      {TViewType::vt_Size, 0.5, 1000000},
      {TViewType::vt_Allocated, 0.5, 1500000},
      {TViewType::vt_Size, 0.0, 0},
      {TViewType::vt_Size, 1.0 / 3.0, 666667},
  };
  for (const auto& c : cases) {
    // The options change between the rows while the item stays the same, so each answer has to
    // follow the current settings.
    options->SetCostViewType(c.costColumn);
    options->SetDefaultCostPerGB(c.costPerGB);
    const auto answer = AskSupplier(item, TViewType::vt_Cost);
    EXPECT_EQ(answer.Value, TVariant(c.expected)) << c.costPerGB;
    EXPECT_TRUE(answer.FinalFromTrue && !answer.FinalFromFalse);
  }
}

TEST_F(BaseMetaDataSupplierCostTest, CostWithoutOptionsObjectPassesTheErrorOn) {
  // A precondition: an options object left alive by another test would make the cost computable,
  // and the expected error would not come.
  ASSERT_EQ(TQelGlobalOptions::Instance(), nullptr);
  TBaseMetaDataSupplier supplier;
  bool isFinal = true;
  EXPECT_THROW((void)supplier.GetMetaData(SupplierFile("/a"), SupplierColumn(TViewType::vt_Cost), isFinal),
               EInvalidOperation);
}

// --- Checksums -------------------------------------------------------------------------------

class BaseMetaDataSupplierChecksumTest : public ::testing::Test {
 protected:
  // The stream is opened when the item is made, so the file must exist by then.
  [[nodiscard]] std::shared_ptr<TSupplierTestFileWithData> FileItem(const std::string& path) const {
    return New<TSupplierTestFileWithData>(path, TFileDescriptorStream::Open(path));
  }

  testing::TTemporaryFolder fFolder;
};

TEST_F(BaseMetaDataSupplierChecksumTest, ChecksumsOfARealFileEqualThoseOfTheSystemTools) {
  // The sizes are an empty file, a single byte and an odd length, which is no multiple of any even
  // block size and so ends in a partly filled block.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100003}}) {
    SCOPED_TRACE(size);
    const std::string path = fFolder.WriteFile("file" + std::to_string(size), PatternBytes(size));
    const auto item = FileItem(path);
    const auto md5 = AskSupplier(item, TViewType::vt_MD5);
    EXPECT_EQ(md5.Value, TVariant(DigestByTool("md5sum", path)));
    EXPECT_TRUE(md5.FinalFromTrue && !md5.FinalFromFalse);
    // Read whole again: the stream is rewound first.
    EXPECT_EQ(AskSupplier(item, TViewType::vt_SHA256).Value, TVariant(DigestByTool("sha256sum", path)));
  }
}

TEST_F(BaseMetaDataSupplierChecksumTest, WhatIsNoRegularFileHasNoChecksumAndIsNotRead) {
  const std::string pipe = fFolder / "pipe";
  // A FIFO has no writer here. If the supplier did read it, the test would hang rather than fail.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string file = fFolder.WriteFile("data.txt", "data");
  // Its stream opens without waiting; reading it would wait for a writer.
  const auto fifo = FileItem(pipe);
  // A link to it.
  const std::string link = fFolder / "link";
  ASSERT_EQ(::symlink(pipe.c_str(), link.c_str()), 0);
  // The item's path names the link and its stream the pipe. The supplier must look at what the
  // link leads to, as the link itself is not what would be read.
  const auto fifoLink = New<TSupplierTestFileWithData>(link, TFileDescriptorStream::Open(pipe));
  // A folder that offers data.
  const auto folder = FileItem(file);
  // Path and stream belong to a readable regular file, so a checksum could be computed. The item's
  // being a folder is the sole reason to refuse it.
  folder->Folder = true;
  const struct {
    const char* what;
    std::shared_ptr<IMetaDataFormatter> item;
  } cases[] = {
      {"FIFO", fifo},
      {"link to a FIFO", fifoLink},
      {"folder", folder},
      {"item without data", SupplierFile(file)},
  };
  for (const auto& c : cases) {
    for (const TViewType column : {TViewType::vt_MD5, TViewType::vt_SHA256}) {
      SCOPED_TRACE(std::string(c.what) + " " + TViewTypeHelper::GetName(column));
      const auto answer = AskSupplier(c.item, column);
      EXPECT_TRUE(answer.Value.IsEmpty()) << answer.Value.ToString();
    }
  }
}

TEST_F(BaseMetaDataSupplierChecksumTest, AFailedReadGivesNull) {
  const std::string path = fFolder.WriteFile("writeonly.txt", "data");
  // A descriptor opened for writing only makes each read fail, whoever runs the test. Taking the
  // read permission from the file would not stop the superuser.
  const int handle = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(handle, 0);
  const auto item = New<TSupplierTestFileWithData>(path, New<TFileDescriptorStream>(handle, path));
  // The read error must not leave the supplier: an exception would end the test here, before the
  // value is compared.
  EXPECT_TRUE(AskSupplier(item, TViewType::vt_MD5).Value.IsNull());
  EXPECT_TRUE(AskSupplier(item, TViewType::vt_SHA256).Value.IsNull());
}

// While a checksum is computed on the worker pool, the cache shows the
// intermediate supplier's "calculating..."; then the digest arrives.
TEST_F(BaseMetaDataSupplierChecksumTest, CacheShowsCalculatingWhileTheChecksumIsComputed) {
  ASSERT_TRUE(IsMainThread());
  ASSERT_TRUE(dynamic_cast<const TDSMIntermediateValueSupplier*>(TMetaDataCache::IntermediateValueSupplier().get()));
  const std::string path = fFolder.WriteFile("big.bin", PatternBytes(300000));
  for (const auto& [column, tool] :
       {std::pair{TViewType::vt_MD5, "md5sum"}, std::pair{TViewType::vt_SHA256, "sha256sum"}}) {
    SCOPED_TRACE(tool);
    const auto item = FileItem(path);
    std::promise<void> gate;
    // The gate has to be in place before the cache is first asked. Otherwise the worker could
    // finish early and the provisional text might never be seen.
    item->HoldReadsUntil(gate.get_future().share());
    // Declared before the cache, so it is destroyed after it and the callback does not outlive its
    // recorder.
    testing::TMetaDataUpdateRecorder updates;
    const auto cache = TMetaDataCache::Create(New<TBaseMetaDataSupplier>(), updates.Callback(), true);

    // The reads are still held, so the digest cannot exist yet. A cache that computed the value on
    // this thread would block here, as the gate opens further down on the same thread.
    EXPECT_EQ(cache->GetValue(SupplierColumn(column), item, true), TVariant("calculating..."));
    EXPECT_EQ(cache->RunningWorkers(), 1);
    // Asked again while the data is held back.
    EXPECT_EQ(cache->GetValue(SupplierColumn(column), item, true), TVariant("calculating..."));

    // From here on the worker can read the data; until now it could not get past the gate.
    gate.set_value();
    ASSERT_TRUE(updates.WaitForUpdates(1));
    const auto deadline = std::chrono::steady_clock::now() + testing::kMetaDataTestPatience;
    // The update can arrive while the worker still counts as running, so the loop waits for the
    // count to fall to zero. The deadline ends the wait if it never does, and the comparison below
    // then decides.
    while (cache->RunningWorkers() != 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(2ms);
    EXPECT_EQ(cache->GetValue(SupplierColumn(column), item, true), TVariant(DigestByTool(tool, path)));
    // Ends the cache while the item, the gate and the recorder of this round still exist; the next
    // column starts with new ones.
    cache->Dispose();
  }
}

}  // namespace
}  // namespace qel
