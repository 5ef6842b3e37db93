/*
 * Checks how a result item hands out its content and keeps its sizes. The fixture's root carries a
 * storage service that records downloads and operations that record stream requests; a test
 * changes the root's public fields, asks an item, then reads both the answer and the record. The
 * root and its settings are shared through a test, so a step that changes the prefix, the service
 * or its failure flag affects the steps after it. The size tests at the end work on items without
 * a root.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "model/RemoteStorageServiceTesting.h"
#include "model/ResultObjectsTesting.h"
#include "model/RootOperations.h"
#include "model/SizeData.h"
#include "model/results/HierarchicalObject.h"
#include "model/results/MetaDataSupplierBase.h"

namespace qel {
namespace {

TShellColumnId ContentColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// A download service that writes a fixed text to the local path, or fails
// as the system would.
class TContentTestService final : public testing::TStubRemoteStorageService {
 public:
  // The path is recorded before the failure is thrown, so a failed download leaves an entry in the
  // list too.
  void DownloadFile(const std::shared_ptr<IHierarchicalObject>& object, const std::string& localPath) override {
    downloaded.push_back(object->GetFullPath());
    if (fail) throw EOSError(5);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file; the caller can read the whole text at once.
    std::ofstream(localPath) << "remote content";
  }

  std::vector<std::string> downloaded;
  bool fail = false;
};

// A root of a target with the protocol prefix the test sets, a storage
// service and operations that hand out a stream.
class TContentTestRoot final : public TBaseMetaDataSupplier,
                               public testing::TStubResultRoot,
                               public virtual IRemoteStorageServiceProvider,
                               public virtual IRootOperations {
 public:
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == ContentColumn(TViewType::vt_PathDelimiter)) return "/";
    // Read anew at each call, so a test can switch the protocol between items on the same root.
    if (column == ContentColumn(TViewType::vt_ProtocolPrefix)) return prefix;
    return {};
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return nullptr; }
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override { return service; }

  TShellCommand ShowContextMenu(const THierarchicalObjects&, TPoint, const TCommandMenu&, const TCommandMenuAnchor&,
                                TBeforeCommandEvent) override {
    return {};
  }
  void ExecuteCommandOnItems(const THierarchicalObjects&, const TShellCommand&) override {}
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>&, const TShellCommand&) override {}
  bool SupportsCommand(const TShellCommand&, const std::shared_ptr<IHierarchicalObject>&) override { return false; }
  std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects&) override { return nullptr; }
  std::shared_ptr<IDropTarget> GetDropTarget(const std::shared_ptr<IHierarchicalObject>&) override { return nullptr; }
  bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>&) override { return true; }
  // Hands out whatever stream the test has set, null by default, and keeps the path and the force
  // flag of the request.
  std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>& item, bool force) override {
    streamRequests.push_back({item->GetFullPath(), force});
    return stream;
  }

  std::string prefix = "sftp:";
  std::shared_ptr<TContentTestService> service = New<TContentTestService>();
  std::shared_ptr<IStream> stream;
  std::vector<std::pair<std::string, bool>> streamRequests;
};

class HierarchicalObjectContentTest : public ::testing::Test {
 protected:
  // A file of the given size at /remote/<name>.
  std::shared_ptr<THierarchicalObject> File(const std::string& name, std::int64_t size) const {
    // Attribute 0x20 makes the item a file; the folder case below overwrites it with 0x10.
    auto item = THierarchicalObject::Create(root);
    item->SetFullPath("/remote/" + name);
    item->SetSize(size);
    item->SetValue(ContentColumn(TViewType::vt_Attributes), TShellPropertyValue::FromInt32(0x20));
    return item;
  }

  std::shared_ptr<TContentTestRoot> root = New<TContentTestRoot>();
};

TEST_F(HierarchicalObjectContentTest, ASmallRemoteFileIsCopiedToATemporaryFileThatGoesWithItsLastReference) {
  // 1048576 bytes are exactly 1 MiB, the largest size that is still copied; 1048577 is refused in
  // the next test.
  auto temporary = File("notes.txt", 1048576)->GetTemporaryFile();
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(root->service->downloaded, std::vector<std::string>{"/remote/notes.txt"});
  const std::string path = temporary->GetFilePath();
  EXPECT_TRUE(path.ends_with(".txt")) << path;
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "remote content");
  // On Windows a file that is still open here could not be deleted by the release below.
  in.close();

  temporary.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HierarchicalObjectContentTest, NoTemporaryFileWhereNoneIsNeededOrAllowed) {
  struct TCase {
    const char* what;
    std::string prefix;
    std::int64_t size;
    bool folder;
  };
  // Each row departs in one respect from a small file on sftp, which would be downloaded, so a
  // null answer points to that one condition.
  const TCase cases[] = {
      {"a local file", "file:", 10, false},
      {"a local file, prefix in capitals", "FILE:", 10, false},
      {"a WebDAV file, read in place", "webdav:", 10, false},
      {"a file in a virtual disk", "VDisk:", 10, false},
      {"a remote file over 1 MiB", "sftp:", 1048577, false},
      {"a remote file of unknown size", "sftp:", NoValue, false},
      {"a remote folder", "sftp:", 10, true},
  };
  for (const auto& each : cases) {
    root->prefix = each.prefix;
    const auto item = File("a.txt", each.size);
    if (each.folder) item->SetValue(ContentColumn(TViewType::vt_Attributes), TShellPropertyValue::FromInt32(0x10));
    EXPECT_EQ(item->GetTemporaryFile(), nullptr) << each.what;
  }
  // Has to come before the failing download below, which puts a path in the list. The empty list
  // proves that the rows above were refused up front, not after an attempt.
  EXPECT_TRUE(root->service->downloaded.empty()) << "nothing was downloaded";

  // Size 10 on sftp qualifies again, so the next two null results come from the service alone.
  root->prefix = "sftp:";
  root->service->fail = true;
  EXPECT_EQ(File("a.txt", 10)->GetTemporaryFile(), nullptr) << "a failed download gives none";
  root->service = nullptr;
  EXPECT_EQ(File("a.txt", 10)->GetTemporaryFile(), nullptr) << "a target without service gives none";
  EXPECT_EQ(THierarchicalObject::Create(nullptr)->GetTemporaryFile(), nullptr) << "an item without root has none";
}

TEST_F(HierarchicalObjectContentTest, TheStreamComesFromTheRootsOperations) {
  // A temporary file object serves as the stream; the comparison below is by identity, so its
  // content plays no part.
  root->stream = Supports<IStream>(TTemporaryFile::Construct("bin"));
  const auto item = File("data.bin", 10);
  EXPECT_EQ(item->GetStream(), root->stream);
  ASSERT_EQ(root->streamRequests.size(), 1u);
  EXPECT_EQ(root->streamRequests[0].first, "/remote/data.bin");
  EXPECT_FALSE(root->streamRequests[0].second) << "not forced: the operations decide what they serve";

  // The fixture holds the owning reference, so this destroys the root. The item does not keep its
  // root alive and has to answer null afterwards.
  root.reset();
  EXPECT_EQ(item->GetStream(), nullptr) << "no root, no operations";
}

TEST_F(HierarchicalObjectContentTest, TheShellItemIsTheCachedInterface) {
  const auto item = File("a.txt", 10);
  EXPECT_EQ(item->GetItemIdList(), nullptr) << "none while the cache holds none";
  // Stands in as an object that can be recognised by its address when it comes back; its methods
  // are not called.
  const std::shared_ptr<IInterface> shellItem = New<testing::TStubRemoteStorageService>();
  item->GetMetaDataCache()->StoreValue(ItemIdListColumn, TVariant(shellItem), -1);
  EXPECT_EQ(item->GetItemIdList(), shellItem);
}

TEST(HierarchicalObjectSizeTest, SizesAddAndSubtractWithoutTouchingTheFileCount) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct TCase {
    const char* what;
    std::int64_t size, allocated;          // the item's
    std::int64_t otherSize, otherAllocated;
    std::int64_t addedSize, addedAllocated;
    std::int64_t subtractedSize, subtractedAllocated;
  };
  // In the plain row 100 and 30 give 130 and 70. In the second row kMax - 1 plus 5 stops at kMax,
  // and 10 minus -kMax would be kMax + 10 and stops there as well. The rows with NoValue show that
  // size and allocation are worked out apart: the size is unknown, yet 10 and 1 still give 11 and
  // 9.
  const TCase cases[] = {
      {"plain", 100, 4096, 30, 512, 130, 4608, 70, 3584},
      {"beyond the range stops at its end", kMax - 1, 10, 5, -kMax, kMax, -kMax + 10, kMax - 6, kMax},
      {"an unknown size stays unknown", NoValue, 10, 5, 1, NoValue, 11, NoValue, 9},
      {"an unknown addend makes the sum unknown", 100, 10, NoValue, 1, NoValue, 11, NoValue, 9},
  };
  for (const auto& each : cases) {
    const auto other = New<TBasicSizeData>();
    other->SetSize(each.otherSize);
    other->SetAllocated(each.otherAllocated);
    // Far from the item's own 3, so a count that was added after all would show as 53.
    other->SetFiles(50);

    const auto added = THierarchicalObject::Create(nullptr);
    added->SetSize(each.size);
    added->SetAllocated(each.allocated);
    added->SetFiles(3);
    // A file counts as one, so the item is made a folder to let its own count of 3 be seen.
    added->SetValue(ContentColumn(TViewType::vt_Attributes), TShellPropertyValue::FromInt32(0x10));
    added->Add(*other);
    EXPECT_EQ(added->GetSize(), each.addedSize) << each.what;
    EXPECT_EQ(added->GetAllocated(), each.addedAllocated) << each.what;
    EXPECT_EQ(added->GetFiles(), 3) << each.what;

    // Add changed the first item in place, so the subtraction starts from a fresh one with the
    // same values.
    const auto subtracted = THierarchicalObject::Create(nullptr);
    subtracted->SetSize(each.size);
    subtracted->SetAllocated(each.allocated);
    subtracted->Sub(*other);
    EXPECT_EQ(subtracted->GetSize(), each.subtractedSize) << each.what;
    EXPECT_EQ(subtracted->GetAllocated(), each.subtractedAllocated) << each.what;
  }
}

TEST(HierarchicalObjectSizeTest, AnItemServesAsASizeRecord) {
  const auto item = THierarchicalObject::Create(nullptr);
  item->SetFullPath("/data/a.txt");
  item->Reset(250);
  EXPECT_EQ(item->GetSize(), 250);
  EXPECT_EQ(item->GetAllocated(), 250);

  // Summed into a record like any other size record: a file counts as one.
  const auto total = New<TSizeData>();
  // 250 twice gives 500, and each call adds one file although no count was set on the item.
  total->Add(*item->AsBasicSizeData());
  total->Add(*item->AsBasicSizeData());
  EXPECT_EQ(total->GetSize(), 500);
  EXPECT_EQ(total->GetFiles(), 2);

  // Changes through the record reach the item.
  const auto record = item->AsBasicSizeData();
  // The item stands at 250 and the total at 500, so the item reads 750 although Add was called on
  // the record: the record writes to the item, not to a copy.
  record->Add(*total);
  EXPECT_EQ(item->GetSize(), 750);
  record->Reset(0);
  EXPECT_EQ(item->GetAllocated(), 0);
  EXPECT_EQ(record->GetPlainValue(ContentColumn(TViewType::vt_Size)), 0);
  EXPECT_EQ(record->GetFormattedString(ContentColumn(TViewType::vt_Name)), "a.txt");
}

}  // namespace
}  // namespace qel
