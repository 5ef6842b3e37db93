#include "model/results/HierarchicalObject.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/containers/ObserverInterfaces.h"
#include "model/results/MetaDataSupplierBase.h"
#include "model/results/ScanRootTesting.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

TShellColumnId ResultObjectColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// A root with "/" as delimiter that computes derived columns as the real
// roots do and records the changes announced to its observers.
class TResultObjectTestRoot final : public TBaseMetaDataSupplier,
                                    public testing::TStubResultRoot,
                                    public virtual IObservable<std::shared_ptr<IHierarchicalObject>> {
 public:
  // The delimiter answered here is what turns the entry's parent "/data/docs" into the item path
  // "/data/docs/" that the tests expect.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == ResultObjectColumn(TViewType::vt_PathDelimiter)) return "/";
    if (column == ResultObjectColumn(TViewType::vt_ProtocolPrefix)) return "file:";
    return {};
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return nullptr; }
  // Subscribing stores nothing, because Notify itself is the recording end. A test reads the
  // changed list directly and needs no observer.
  void Subscribe(std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalObject>>>) override {}
  void Unsubscribe(const std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalObject>>>&) override {}
  // Operations other than tvoChanged are dropped, so the sizes the tests compare count changes
  // alone. The name is read at the moment of the notice, so a rename shows up under its new name.
  void Notify(const std::shared_ptr<IHierarchicalObject>& value, TElementOperation operation) override {
    if (operation == TElementOperation::tvoChanged) changed.push_back(value->GetObjectName());
  }

  // The names of the changed items (the items themselves would keep their
  // caches, and so this root, alive).
  std::vector<std::string> changed;
};

// An enumerator entry with the values a local enumerator gives, and an owner
// column listed as additional.
class TResultObjectTestEntry final : public TBaseVariantMetaDataProvider, public virtual IHierarchicalBase {
 public:
  // These defaults describe a file: 0x20 leaves the folder bit 0x10 clear. Tests change the fields
  // before Create, since an item copies what the entry answers at that time.
  std::string name = "report.txt";
  std::string parent = "/data/docs";
  std::uint32_t attributes = 0x20;
  TMetaDataArray additional;

  // The parent is answered as stored, with or without a trailing delimiter. Columns not named here
  // fall through to the base class.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == ResultObjectColumn(TViewType::vt_Name)) return name;
    if (column == ResultObjectColumn(TViewType::vt_PathWithoutName)) return parent;
    if (column == ResultObjectColumn(TViewType::vt_Owner)) return "alice";
    return TBaseVariantMetaDataProvider::GetFormattedString(column);
  }
  // The last access, 1000, lies before the last change, 2000, so an item that copied it unchanged
  // would be caught. Files and folders are 7 and 3 whatever the attributes say, which shows
  // whether an item for a plain file wrongly takes them over.
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& column) const override {
    if (column == ResultObjectColumn(TViewType::vt_Size)) return 1500;
    if (column == ResultObjectColumn(TViewType::vt_Allocated)) return 4096;
    if (column == ResultObjectColumn(TViewType::vt_LastChange)) return 2000;
    if (column == ResultObjectColumn(TViewType::vt_LastAccess)) return 1000;
    if (column == ResultObjectColumn(TViewType::vt_CreationDate)) return 500;
    if (column == ResultObjectColumn(TViewType::vt_Files)) return 7;
    if (column == ResultObjectColumn(TViewType::vt_Folders)) return 3;
    return 0;
  }
  // The parts are joined without looking for a delimiter already there: parent "/data/" and name
  // "docs" give "/data//docs". An item expected to answer "/data/docs/" therefore cannot pass this
  // string on as it is.
  [[nodiscard]] std::string GetFullPath() const override { return parent + "/" + name; }
  [[nodiscard]] TAttributes GetAttributes() const override { return TAttributes::FromBits(attributes); }
  // Only bit 0x10 decides: 0x810 & 0x10 is 0x10, a folder, while 0x20 and 0x200 give 0, a file.
  [[nodiscard]] bool IsFolder() const override { return (attributes & 0x10) != 0; }
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override { return additional; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return "file:"; }
};

// The same entry without the value-provider interface.
class TResultObjectBareEntry final : public TInterfacedObject, public virtual IHierarchicalBase {
 public:
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return "x"; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::string GetFullPath() const override { return "/x"; }
  [[nodiscard]] TAttributes GetAttributes() const override { return {}; }
  [[nodiscard]] bool IsFolder() const override { return false; }
  // Listing a column here while lacking the provider interface is the combination that makes
  // Create throw. The "x" answered above does not stand in for the missing interface.
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override {
    return {ResultObjectColumn(TViewType::vt_Owner)};
  }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return "file:"; }
};

// GoogleTest builds a new fixture for every test, so a test may alter the entry, set the root's
// state or drop the root without affecting the next one.
class HierarchicalObjectTest : public ::testing::Test {
 protected:
  // The roots whose items a view shows have been scanned.
  HierarchicalObjectTest() { root->Scan(); }

  // Default member initializers run before the constructor body, so the root already exists when
  // the constructor calls Scan on it.
  std::shared_ptr<TResultObjectTestRoot> root = New<TResultObjectTestRoot>();
  std::shared_ptr<TResultObjectTestEntry> entry = New<TResultObjectTestEntry>();
};

TEST_F(HierarchicalObjectTest, AnItemFromAnEntryAnswersTheEntrysValuesAndItsFullPath) {
  // The list must be filled before Create, because the item copies the additional columns while it
  // is being made.
  entry->additional = {ResultObjectColumn(TViewType::vt_Owner)};
  const auto item = THierarchicalObject::Create(entry, root);

  EXPECT_EQ(item->GetObjectName(), "report.txt");
  EXPECT_EQ(item->GetPath(), "/data/docs/");
  EXPECT_EQ(item->GetFullPath(), "/data/docs/report.txt");
  EXPECT_EQ(item->GetFormattedString(ResultObjectColumn(TViewType::vt_FullPath)), "/data/docs/report.txt");
  EXPECT_EQ(item->GetSize(), 1500);
  EXPECT_EQ(item->GetAllocated(), 4096);
  EXPECT_EQ(item->GetPlainValue(ResultObjectColumn(TViewType::vt_CreationDate)), 500);
  EXPECT_EQ(item->GetPlainValue(ResultObjectColumn(TViewType::vt_LastAccess)), 2000)
      << "an access before the last write is reported as the write";
  EXPECT_EQ(item->GetPlainValue(ResultObjectColumn(TViewType::vt_Attributes)), 0x20);
  EXPECT_EQ(item->GetFormattedString(ResultObjectColumn(TViewType::vt_Owner)), "alice")
      << "additional columns are copied into the cache";
  EXPECT_EQ(item->GetFormattedString(ResultObjectColumn(TViewType::vt_Size)), Format(TSizeFormat::Default(), 1500))
      << "without options the default size format";
  EXPECT_EQ(item->GetProtocolPrefix(), "file:");
  EXPECT_EQ(item->GetRoot(), root);
  EXPECT_TRUE(root->changed.empty()) << "copying an entry announces nothing";
}

// A file counts as one file and no folders, whatever the entry answers; a folder takes the entry's
// 7 and 3. Either 0x200 or 0x800 is enough for compr_yes, and compression does not disturb the
// type: 0x810 is still a folder.
TEST_F(HierarchicalObjectTest, FilesAndFoldersAndCompressionFollowTheAttributes) {
  struct Case {
    std::uint32_t attributes;
    THierarchicalObjectType type;
    std::int64_t files, folders;
    TCompressionState compression;
  };
  for (const Case& c : {Case{0x20, THierarchicalObjectType::htFile, 1, 0, TCompressionState::compr_no},
                        Case{0x10, THierarchicalObjectType::htFolder, 7, 3, TCompressionState::compr_no},
                        Case{0x200, THierarchicalObjectType::htFile, 1, 0, TCompressionState::compr_yes},
                        Case{0x810, THierarchicalObjectType::htFolder, 7, 3, TCompressionState::compr_yes}}) {
    entry->attributes = c.attributes;
    const auto item = THierarchicalObject::Create(entry, root);
    // The trace names the failing row by its attributes in decimal, so 0x810 appears as 2064.
    SCOPED_TRACE(c.attributes);
    EXPECT_EQ(item->GetObjectType(), c.type);
    EXPECT_EQ(item->GetFiles(), c.files);
    EXPECT_EQ(item->GetFolders(), c.folders);
    EXPECT_EQ(item->GetCompression(), TCompressionStates{c.compression});
  }
}

TEST_F(HierarchicalObjectTest, AFolderEntrysFullPathEndsWithTheDelimiter) {
  entry->attributes = 0x10;
  entry->name = "docs";
  // This parent already ends with the delimiter, so the item must not add a second one before the
  // name, yet must still add one after it.
  entry->parent = "/data/";
  EXPECT_EQ(THierarchicalObject::Create(entry, root)->GetFullPath(), "/data/docs/");
}

TEST_F(HierarchicalObjectTest, AnEntryListingColumnsItCannotGiveIsRefused) {
  EXPECT_THROW((void)THierarchicalObject::Create(New<TResultObjectBareEntry>(), root), EConvertError);
}

TEST_F(HierarchicalObjectTest, AnItemForARootStartsWithUnknownSizeAndTakesValuesThroughTheSetter) {
  const auto item = THierarchicalObject::Create(root);
  EXPECT_EQ(item->GetSize(), NoValue);

  IViewTypeSetter& setter = *item;
  // One full path fills both name and path: the text after the last delimiter becomes "a.txt", and
  // the path is "/data/docs" without a trailing delimiter. A path set through vt_PathWithoutName
  // further down does gain one.
  setter.SetValue(ResultObjectColumn(TViewType::vt_FullPath), TShellPropertyValue::FromString("/data/docs/a.txt"));
  setter.SetValue(ResultObjectColumn(TViewType::vt_Size), TShellPropertyValue::FromUInt64(42));
  // All bits set is not read as every attribute being present. The item ends up with the single
  // unknown bit instead.
  setter.SetValue(ResultObjectColumn(TViewType::vt_Attributes), TShellPropertyValue::FromInt32(-1));
  EXPECT_EQ(item->GetFullPath(), "/data/docs/a.txt");
  EXPECT_EQ(item->GetObjectName(), "a.txt");
  EXPECT_EQ(item->GetPath(), "/data/docs");
  EXPECT_EQ(item->GetSize(), 42);
  EXPECT_EQ(item->GetAttributes().Bits(), 1u << TAttributes::kUnknownBit);
  // Three columns were set and the root is scanned, so three notices are due. The count is taken
  // here, before the later calls can add to it.
  EXPECT_EQ(root->changed.size(), 3u) << "field columns announce their change";

  setter.SetValue(ResultObjectColumn(TViewType::vt_PathWithoutName), TShellPropertyValue::FromString(""));
  EXPECT_EQ(item->GetPath(), "/data/docs") << "an empty path changes nothing";
  setter.SetValue(ResultObjectColumn(TViewType::vt_PathWithoutName), TShellPropertyValue::FromString("/other"));
  EXPECT_EQ(item->GetPath(), "/other/");
  EXPECT_EQ(item->GetFullPath(), "/other/a.txt") << "a new path is not hidden by the full path kept before";

  setter.SetValue(ResultObjectColumn(TViewType::vt_FullPath), TShellPropertyValue::FromString("top"));
  EXPECT_EQ(item->GetObjectName(), "top") << "a name without folder is the whole text";
}

// A second notice would mean that both the setter and the cache had announced the same change.
TEST_F(HierarchicalObjectTest, AColumnWithoutFieldGoesToTheCacheWithoutDirectNotice) {
  const auto item = THierarchicalObject::Create(root);
  item->SetValue(ResultObjectColumn(TViewType::vt_ErrorCode), TShellPropertyValue::FromInt32(2));
  EXPECT_EQ(item->GetPlainValue(ResultObjectColumn(TViewType::vt_ErrorCode)), 2);
  EXPECT_EQ(root->changed.size(), 1u) << "announced once, by the cache";
}

// The disposed row also carries rsScanned, so it shows that being disposed outweighs being
// scanned.
TEST_F(HierarchicalObjectTest, ItemsAnnounceChangesOnlyWhileTheirRootIsScannedAndNotDisposed) {
  struct TCase {
    const char* what;
    TRootStates state;
    bool announced;
  };
  const TCase cases[] = {
      {"scanned", RootStateBit(rsScanned) | RootStateBit(rsAccessible), true},
      {"scanning", RootStateBit(rsScanning) | RootStateBit(rsAccessible), true},
      {"waiting for its first scan", RootStateBit(rsScanPending) | RootStateBit(rsAccessible), false},
      {"disposed", RootStateBit(rsScanned) | RootStateBit(rsDisposed), false},
  };
  for (const auto& each : cases) {
    root->SetState(each.state);
    // Clearing after SetState and before the item is made leaves only the notices of the two
    // SetValue calls below in the count.
    root->changed.clear();
    const auto item = THierarchicalObject::Create(entry, root);
    item->SetValue(ResultObjectColumn(TViewType::vt_Size), TShellPropertyValue::FromUInt64(42));
    item->SetValue(ResultObjectColumn(TViewType::vt_ErrorCode), TShellPropertyValue::FromInt32(2));
    // Size is kept in a field and the error code in the cache, so the count of 2 covers both ways
    // of announcing, and 0 shows that both are silenced.
    EXPECT_EQ(root->changed.size(), each.announced ? 2u : 0u) << each.what;
    EXPECT_EQ(item->GetSize(), 42) << each.what << ": the value is taken all the same";
  }
}

TEST_F(HierarchicalObjectTest, ARootThatFinishedItsFirstScanLetsItsItemsAnnounce) {
  const auto fresh = New<TResultObjectTestRoot>();
  // The item is made before the scan and is not replaced afterwards, so it must consult the root's
  // state at each change rather than remember it from its creation.
  const auto item = THierarchicalObject::Create(entry, fresh);
  item->SetValue(ResultObjectColumn(TViewType::vt_Name), TShellPropertyValue::FromString("a"));
  EXPECT_TRUE(fresh->changed.empty()) << "a new root waits for its scan";
  fresh->Scan();
  item->SetValue(ResultObjectColumn(TViewType::vt_Name), TShellPropertyValue::FromString("b"));
  // The list holds "b" alone: the change to "a" was dropped, not kept back and delivered after the
  // scan.
  EXPECT_EQ(fresh->changed, std::vector<std::string>{"b"});
}

// A scan root is no supplier itself; its items reach the supplier it holds,
// so that derived columns such as the displayed paths are answered.
TEST(HierarchicalObjectOfScanRoot, AnItemAnswersDerivedColumnsThroughItsScanRootsSupplier) {
  const auto scanRoot = testing::MakeTestScanRoot("/data");
  const auto supplier = New<TBaseMetaDataSupplier>();
  scanRoot->UseMetaDataSupplier(supplier);
  scanRoot->Scan();
  const auto file = THierarchicalObject::Create(New<TResultObjectTestEntry>(), scanRoot);
  const auto folderEntry = New<TResultObjectTestEntry>();
  folderEntry->name = "reports";
  folderEntry->attributes = 0x10;
  const auto folder = THierarchicalObject::Create(folderEntry, scanRoot);

  EXPECT_EQ(file->GetMetaDataSupplier(), supplier);
  EXPECT_EQ(file->GetFormattedString(ResultObjectColumn(TViewType::vt_DisplayPath)), "/data/docs/report.txt");
  EXPECT_EQ(file->GetFormattedString(ResultObjectColumn(TViewType::vt_DisplayPathWithoutName)), "/data/docs/");
  // A folder's own path ends with a delimiter, so cutting after the last one would leave
  // "/data/docs/reports/". The whole last component has to go.
  EXPECT_EQ(folder->GetFormattedString(ResultObjectColumn(TViewType::vt_DisplayPathWithoutName)), "/data/docs/");

  const auto bareRoot = testing::MakeTestScanRoot("/data");
  // This root has neither a supplier nor a finished scan, and Create must still succeed.
  const auto bareItem = THierarchicalObject::Create(New<TResultObjectTestEntry>(), bareRoot);
  EXPECT_EQ(bareItem->GetMetaDataSupplier(), nullptr) << "a root without supplier gives its items none";
  for (const auto& item : {file, folder, bareItem}) item->Dispose();
  scanRoot->Dispose();
  bareRoot->Dispose();
}

TEST_F(HierarchicalObjectTest, AnItemDoesNotKeepItsRootAlive) {
  const auto item = THierarchicalObject::Create(entry, root);
  // The fixture's pointer is the last owner, so the root is destroyed here. A strong reference
  // inside the item would keep it alive and make GetRoot answer it.
  root.reset();
  EXPECT_EQ(item->GetRoot(), nullptr);
  EXPECT_EQ(item->GetObjectName(), "report.txt");
  item->Dispose();
  EXPECT_EQ(item->GetSize(), 1500) << "a disposed item still answers its fields";
}

// Items share their thread's handle of a root: an item must find its own root
// among more roots than the thread keeps handles for, also when a root is
// made where a gone one was, and must lose only its own root when it goes.
TEST_F(HierarchicalObjectTest, ItemsOfManyRootsMadeInTurnEachFindTheirOwnRootWhileItLives) {
  // A thread keeps four handles and replaces them in turn. With nine roots visited one after
  // another, a root's handle has been overwritten before its next item is made, so each Create
  // here makes a new handle.
  constexpr std::size_t kRoots = 9;
  std::vector<std::shared_ptr<TResultObjectTestRoot>> roots;
  std::vector<std::shared_ptr<THierarchicalObject>> items;
  for (std::size_t i = 0; i < kRoots; ++i) roots.push_back(New<TResultObjectTestRoot>());
  for (int round = 0; round < 3; ++round)
    for (const auto& each : roots) items.push_back(THierarchicalObject::Create(entry, each));
  // The items were added round by round, so item i belongs to root i % 9; item 13, for example,
  // belongs to root 4.
  for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i]->GetRoot(), roots[i % kRoots]) << i;

  // Items 4, 13 and 22 lose their root, each through a different handle, while the other 24 must
  // still find theirs.
  roots[4].reset();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i % kRoots == 4)
      EXPECT_EQ(items[i]->GetRoot(), nullptr) << i;
    else
      EXPECT_EQ(items[i]->GetRoot(), roots[i % kRoots]) << i;
  }

  // Roots made and dropped one after another at one address.
  alignas(TResultObjectTestRoot) std::byte storage[sizeof(TResultObjectTestRoot)];
  for (int i = 0; i < 3; ++i) {
    // Each pass builds its root at the same address but with a new reference-count block, kept
    // apart from the storage. The handle of the pass before is still among the thread's four and
    // matches by address; taking it would give the item an expired root.
    std::shared_ptr<TResultObjectTestRoot> passing(::new (static_cast<void*>(storage)) TResultObjectTestRoot(),
                                                   [](TResultObjectTestRoot* gone) {
                                                     // The deleter ends the object's life without freeing
                                                     // memory, since the storage belongs to the test.
                                                     // BeforeDestruction has to come first, while the
                                                     // object is still whole.
                                                     gone->BeforeDestruction();
                                                     gone->~TResultObjectTestRoot();
                                                   });
    passing->AfterConstruction();
    const auto item = THierarchicalObject::Create(entry, passing);
    ASSERT_EQ(item->GetRoot(), passing) << i;
    // This drops the last owner, so the deleter runs here and the storage is free for the next
    // pass. An item that kept the root alive would leave a living object to be overwritten.
    passing.reset();
    ASSERT_EQ(item->GetRoot(), nullptr) << i;
  }
}

TEST_F(HierarchicalObjectTest, ItemsMadeOnSeveralThreadsFindTheRootUntilItGoes) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  // The outer vector gets its full size before a thread starts and does not grow later. Each
  // thread appends only to its own inner vector, so no lock is needed.
  std::vector<std::vector<std::shared_ptr<THierarchicalObject>>> made(kThreads);
  {
    // Leaving the enclosing block destroys the jthreads, which joins them, so the checks below run
    // after the last item has been stored.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The index is captured by value because the loop changes it while earlier threads are
      // already running.
      threads.emplace_back([&, t] {
        for (int i = 0; i < kPerThread; ++i) {
          made[static_cast<std::size_t>(t)].push_back(THierarchicalObject::Create(entry, root));
          // Lazily filled fields read and set while other threads do the same.
          EXPECT_EQ(made[static_cast<std::size_t>(t)].back()->GetFullPath(), "/data/docs/report.txt");
        }
      });
    }
  }
  // The threads that made these items have ended, and their own handle arrays with them. The items
  // still find the root because each shares ownership of its handle.
  for (const auto& items : made)
    for (const auto& item : items) ASSERT_EQ(item->GetRoot(), root);
  // One reset must reach all 800 items, although the handles they share were made on four
  // different threads.
  root.reset();
  for (const auto& items : made)
    for (const auto& item : items) ASSERT_EQ(item->GetRoot(), nullptr);
}

}  // namespace
}  // namespace qel
