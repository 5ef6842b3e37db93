/*
 * Runs the mixed enumerator over a real temporary folder and an index root driven by hand. The two
 * deliberately hold different files, so the set of names a listing returns tells which of them
 * answered. A lookup scope hands the root out through SetMftRootLookup; it must be in place before
 * an enumerator is made or reset, because that is when the enumerator asks for its root. The tests
 * then set the root's state bits and check the type and names of the child enumerators. The
 * registration tests at the end check the factory's order and the class it picks for a path.
 */
#include "ntfs/roots/MixedFileSystemEnumerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "enumerators/EnumeratorFactory.h"
#include "enumerators/ZipArchiveTesting.h"
#include "ntfs/roots/HierarchicalMftEnumerator.h"
#include "ntfs/roots/MftEnumeratorRegistrations.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootLookup.h"
#include "ntfs/roots/MftRootTesting.h"
#include "options/locator/ServiceLocator.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

using testing::MftTestEntry;

// An index root whose fill the test runs by hand: Scan only marks it as
// filling; Finish adds what the index holds and ends the fill.
class TMixedTestRoot : public THierarchicalMftRoot {
 public:
  using THierarchicalMftRoot::THierarchicalMftRoot;

  void Scan() override {
    ++ScanCalls;
    // Both bits change in one SetState and the others stay: pending plus accessible becomes
    // scanning plus accessible. No thread runs, so the root stays in this state until Finish is
    // called.
    SetState((GetState() & ~RootStateBit(rsScanPending)) | RootStateBit(rsScanning));
  }
  void AddFolder(std::int64_t record, std::int64_t parent, const std::string& name) {
    AddItem(MftTestEntry(record, parent, name, file_attribute::kDirectory));
    // The dictionary is keyed by the parent, so a folder is also entered from parent to child;
    // files go in through AddItem alone.
    GetSubFolderDictionary()->Add(parent, record);
  }
  // The fill's end; without rsScanned when it did not complete.
  void Finish(bool completed) {
    // Clearing the pending bit as well lets a test finish a root that was never scanned. With
    // completed false none of the three fill bits is left, the state in which no child is handed
    // out.
    SetState((GetState() & ~(RootStateBit(rsScanning) | RootStateBit(rsScanPending))) |
             (completed ? RootStateBit(rsScanned) : 0));
  }

  // Counts Scan calls, so a test can tell which step started the fill and that it started once.
  std::atomic<int> ScanCalls{0};
};

// Installs a lookup that answers one root for every volume, and takes it
// away again.
class TMixedLookupScope {
 public:
  // The lambda holds its own shared_ptr, so the root lives at least as long as the lookup, and it
  // ignores the path it is asked for.
  explicit TMixedLookupScope(std::shared_ptr<IHierarchicalMftRoot> root) {
    SetMftRootLookup([root](const std::string&) { return root; });
  }
  // Sets no lookup instead of restoring an earlier one, so two scopes must not overlap.
  ~TMixedLookupScope() { SetMftRootLookup(nullptr); }
  // A copy would take the lookup away at its own end while the first scope still counts on it.
  TMixedLookupScope(const TMixedLookupScope&) = delete;
  TMixedLookupScope& operator=(const TMixedLookupScope&) = delete;
};

// A folder "docs" with one file on disk; the index of it holds one more
// file, which only a listing from the index shows.
class MixedFileSystemEnumerator : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(fFolder.Path() / "docs");
    std::ofstream(fFolder.Path() / "docs" / "on-disk.txt") << "x";
    // The root folder is its own parent, as in an NTFS table. Record 20 hangs below it and files
    // 30 and 31 name 20 as their parent, so listing "docs" from the index means listing the
    // children of record 20.
    fRoot->AddFolder(kRootFolderMftRecordNumber, kRootFolderMftRecordNumber, ".");
    fRoot->AddFolder(20, kRootFolderMftRecordNumber, "docs");
    fRoot->AddItem(MftTestEntry(30, 20, "on-disk.txt", 0x20, 1));
    fRoot->AddItem(MftTestEntry(31, 20, "index-only.txt", 0x20, 7));
  }
  [[nodiscard]] std::string Top() const { return fFolder.Path().string(); }
  // The top level's enumerator, on the folder "docs".
  [[nodiscard]] std::shared_ptr<TMixedFileSystemEnumerator> OnDocs() const {
    // Made anew on each call, so it picks up whichever lookup is installed at that moment. It is
    // returned while still on "docs", ready to be asked for its child.
    auto top = New<TMixedFileSystemEnumerator>(Top(), THierarchicalEnumeratorOptions::Empty());
    while (top->Next())
      if (top->GetObjectName() == "docs") return top;
    // ADD_FAILURE does not end the test; returning the exhausted enumerator instead of null keeps
    // the callers' next calls from dereferencing nothing.
    ADD_FAILURE() << "docs not listed";
    return top;
  }
  // Uses the enumerator up, so it is called once for each child. The set makes the comparison
  // independent of the order in which the directory is read.
  static std::set<std::string> MixedNames(IHierarchicalEnumerator& enumerator) {
    std::set<std::string> names;
    while (enumerator.Next()) names.insert(enumerator.GetObjectName());
    return names;
  }

  tolvane::testing::TTemporaryFolder fFolder;
  // Declared after fFolder because members are initialised in that order and Top() reads the
  // folder's path.
  const std::shared_ptr<TMixedTestRoot> fRoot = New<TMixedTestRoot>(Top());
};

TEST_F(MixedFileSystemEnumerator, WithoutAnIndexRootEverythingIsListedFromDisk) {
  const auto top = OnDocs();
  EXPECT_EQ(top->GetRoot(), nullptr);
  const auto child = top->GetChildHierarchicalEnumerator();
  ASSERT_NE(child, nullptr);
  // With no root there is no fill to wait for, so the child is a plain native enumerator and not
  // another mixed one.
  EXPECT_EQ(std::dynamic_pointer_cast<TMixedFileSystemEnumerator>(child), nullptr);
  EXPECT_EQ(MixedNames(*child), (std::set<std::string>{"on-disk.txt"}));
}

TEST_F(MixedFileSystemEnumerator, ChildrenFollowTheStateOfTheIndex) {
  const TMixedLookupScope lookup(fRoot);
  enum class TKind { Mixed, Index, Native, None };
  struct Case {
    const char* Name;
    TRootStates State;
    TKind Kind;
    std::set<std::string> Names;
  };
  const std::set<std::string> onDisk{"on-disk.txt"};
  const std::set<std::string> inIndex{"on-disk.txt", "index-only.txt"};
  // Each row is a complete state. The last one has both rsTerminated and rsScanned set and still
  // expects the disk, so termination outweighs a finished fill. The row with only rsAccessible has
  // no fill pending, running or completed, and expects no child at all.
  const Case cases[] = {
      {"fill pending", RootStateBit(rsScanPending) | RootStateBit(rsAccessible), TKind::Mixed, onDisk},
      {"filling", RootStateBit(rsScanning) | RootStateBit(rsAccessible), TKind::Mixed, onDisk},
      {"filled", RootStateBit(rsScanned) | RootStateBit(rsAccessible), TKind::Index, inIndex},
      {"fill ended incomplete", RootStateBit(rsAccessible), TKind::None, {}},
      {"terminated", RootStateBit(rsTerminated) | RootStateBit(rsScanned), TKind::Native, onDisk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Replaces the whole state, which also drops the rsScanning bit that listing the pending case
    // left behind.
    fRoot->SetState(c.State);
    const auto top = OnDocs();
    EXPECT_EQ(top->GetRoot(), fRoot);
    // OnDocs has already called Next on the top level, so a count of 0 shows that those calls left
    // even a pending fill alone.
    EXPECT_EQ(fRoot->ScanCalls.load(), 0) << "the top level does not start the fill";
    const auto child = top->GetChildHierarchicalEnumerator();
    switch (c.Kind) {
      case TKind::Mixed: {
        const auto mixed = std::dynamic_pointer_cast<TMixedFileSystemEnumerator>(child);
        ASSERT_NE(mixed, nullptr);
        EXPECT_FALSE(mixed->IsRootLevel());
        EXPECT_EQ(mixed->GetRoot(), fRoot);
        break;
      }
      case TKind::Index: {
        const auto index = std::dynamic_pointer_cast<THierarchicalMftEnumerator>(child);
        ASSERT_NE(index, nullptr);
        // 20 is the record SetUp gave "docs": the path on disk was resolved to its record in the
        // index.
        EXPECT_EQ(index->GetParentMftRecordNumber(), 20);
        break;
      }
      case TKind::Native:
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<TMixedFileSystemEnumerator>(child), nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<THierarchicalMftEnumerator>(child), nullptr);
        break;
      case TKind::None:
        EXPECT_EQ(child, nullptr);
        // Goes on with the next case, since there is no child to list below. Nothing under the top
        // level was read, so the scan count is still 0.
        continue;
    }
    EXPECT_EQ(MixedNames(*child), c.Names);
    // Listing the child of the pending case calls Scan; without this reset the next case would
    // fail its check for 0.
    fRoot->ScanCalls = 0;
  }
}

// The first listing below the top level starts the fill; once it has
// ended, the next folder opened comes from the index.
TEST_F(MixedFileSystemEnumerator, ListingBelowTheTopStartsTheFillAndUsesTheIndexAfter) {
  const TMixedLookupScope lookup(fRoot);
  const auto top = OnDocs();
  // Opening the child is not enough to start the fill; its first Next does that, hence 0 calls
  // here and 1 after the names are read.
  const auto before = top->GetChildHierarchicalEnumerator();
  EXPECT_EQ(fRoot->ScanCalls.load(), 0);
  EXPECT_EQ(MixedNames(*before), (std::set<std::string>{"on-disk.txt"}));
  EXPECT_EQ(fRoot->ScanCalls.load(), 1);
  EXPECT_TRUE(HasState(fRoot->GetState(), rsScanning));

  fRoot->Finish(true);
  // The same top enumerator, still on "docs", now answers differently: the source is chosen from
  // the root's state at each call, not once at construction.
  const auto after = top->GetChildHierarchicalEnumerator();
  ASSERT_NE(std::dynamic_pointer_cast<THierarchicalMftEnumerator>(after), nullptr);
  EXPECT_EQ(MixedNames(*after), (std::set<std::string>{"on-disk.txt", "index-only.txt"}));
  EXPECT_EQ(fRoot->ScanCalls.load(), 1);
}

TEST_F(MixedFileSystemEnumerator, AFolderTheIndexDoesNotKnowIsListedFromDisk) {
  const TMixedLookupScope lookup(fRoot);
  // Created after SetUp filled the index, so no record stands for it even though the root is then
  // marked as filled.
  std::filesystem::create_directory(fFolder.Path() / "later");
  std::ofstream(fFolder.Path() / "later" / "new.txt") << "x";
  fRoot->Finish(true);
  auto top = New<TMixedFileSystemEnumerator>(Top(), THierarchicalEnumeratorOptions::Empty());
  std::shared_ptr<IHierarchicalEnumerator> child;
  // The child must be taken while the enumerator is on the folder; the loop then runs on to the
  // end, and the child is listed afterwards.
  while (top->Next())
    if (top->GetObjectName() == "later") child = top->GetChildHierarchicalEnumerator();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<THierarchicalMftEnumerator>(child), nullptr);
  EXPECT_EQ(MixedNames(*child), (std::set<std::string>{"new.txt"}));
}

TEST_F(MixedFileSystemEnumerator, TerminatingTheEnumeratorTerminatesTheIndexFill) {
  const TMixedLookupScope lookup(fRoot);
  const auto top = New<TMixedFileSystemEnumerator>(Top(), THierarchicalEnumeratorOptions::Empty());
  // Terminate is reached from the general enumerator interface, as for a caller that does not know
  // the concrete class.
  const auto terminatable = Supports<ITerminatable>(std::static_pointer_cast<IHierarchicalEnumerator>(top));
  ASSERT_NE(terminatable, nullptr);
  terminatable->Terminate();
  EXPECT_TRUE(HasState(fRoot->GetState(), rsTerminated));
}

TEST_F(MixedFileSystemEnumerator, ResetTakesTheRootTheRegistryHoldsNow) {
  auto top = New<TMixedFileSystemEnumerator>(Top(), THierarchicalEnumeratorOptions::Empty());
  EXPECT_EQ(top->GetRoot(), nullptr);
  // Installed only after the enumerator was made, so the root found below can come only from
  // Reset.
  const TMixedLookupScope lookup(fRoot);
  top->Reset({});
  EXPECT_EQ(top->GetRoot(), fRoot);
}

// Only a volume root whose table can be read, with the backup privilege
// asked for, gets the index-backed enumerators.
TEST_F(MixedFileSystemEnumerator, OnlyReadableVolumeRootsAreTaken) {
  THierarchicalEnumeratorFlags privileged;
  privileged.Include(THierarchicalEnumeratorFlag::heoUseBackupPrivilege);
  struct Case {
    const char* Name;
    std::string Path;
    THierarchicalEnumeratorFlags Flags;
  };
  // The first and last rows ask for the privilege and must be refused for their path; the middle
  // one leaves the privilege out.
  const Case cases[] = {
      {"a folder that is no volume", Top(), privileged},
      {"without the backup privilege", "/", {}},
      {"a web address", "https://host/dav/", privileged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto options = THierarchicalEnumeratorOptions::Create(c.Flags, nullptr);
    EXPECT_EQ(TMixedFileSystemEnumerator::CreateForPath(c.Path, options), nullptr);
    EXPECT_EQ(THierarchicalMftEnumerator::CreateForPath(c.Path, options), nullptr);
  }
}

// The program's registrations as the factory holds them: the index-backed
// class right behind the archive class, before every other one.
TEST(MixedFileSystemEnumeratorRegistration, IsAskedRightAfterTheArchiveClass) {
  // The index registration runs second, yet its class is expected at position 1, so it is inserted
  // and not appended. The whole list is compared: a class added to the program's registrations
  // needs its entry here too.
  RegisterProgramEnumerators();
  RegisterMftEnumerators();
  std::vector<std::string> listed;
  for (const auto& enumeratorClass : THierarchicalEnumeratorFactory::GetRegisteredEnumerators())
    listed.push_back(enumeratorClass.ClassName);
  EXPECT_EQ(listed, (std::vector<std::string>{"TZipEnumerator", "TMixedFileSystemEnumerator", "TVirtualDiskEnumerator",
                                              "TNetworkComputerEnumerator", "TIpV4ClassCNetEnumerator",
                                              "TWebDavEnumerator", "TShellEnumerator", "TNTApiEnumerator",
                                              "TFileSystemEnumerator", "TDriveEnumerator", "TShareEnumerator",
                                              "TSmbFolderEnumerator"}));
  EXPECT_EQ(THierarchicalEnumeratorFactory::GetRegisteredEnumerators().at(1).ProtocolPrefix(), "file:");
}

// Reads a folder as the root of the volume in an image, for as long as it lives.
class TMappedVolumeScope {
 public:
  // The body uses the member, because the parameter of the same purpose has been moved from by
  // then.
  TMappedVolumeScope(std::string root, const std::string& image) : fRoot(std::move(root)) {
    platform::MapVolumeImage(fRoot, image);
  }
  ~TMappedVolumeScope() { platform::UnmapVolumeImage(fRoot); }
  // A copy would unmap the same root a second time.
  TMappedVolumeScope(const TMappedVolumeScope&) = delete;
  TMappedVolumeScope& operator=(const TMappedVolumeScope&) = delete;

 private:
  const std::string fRoot;
};

// A folder mapped as the root of an NTFS volume whose table can be read: the
// root goes to the index-backed class, an archive and a disk image in it to
// their own classes.
TEST(MixedFileSystemEnumeratorRegistration, ArchivesAndDiskImagesOnAnIndexedVolumeReachTheirOwnClasses) {
  RegisterProgramEnumerators();
  RegisterMftEnumerators();
  // The archive's enumerator finds its storage service through the container.
  TQelGlobalContainer::Build();
  const tolvane::testing::TTemporaryFolder folder;
  const std::string root = (folder.Path() / "volume").string();
  std::filesystem::create_directory(root);
  testing::WriteZipTestArchive(root + "/small.zip", {{"inside.txt", "x"}});
  // The disk image is empty, so its class has to be chosen without any valid disk content.
  std::ofstream(root + "/disk.vhd") << "";
  // Comes after the files are written into the plain folder. Being declared after the temporary
  // folder, it is destroyed first, so the mapping ends before the folder goes.
  const TMappedVolumeScope mapped(root, tolvane::testing::SampleVolume().Image.string());
  const auto options =
      THierarchicalEnumeratorOptions::Create({THierarchicalEnumeratorFlag::heoUseBackupPrivilege}, nullptr);
  struct Case {
    std::string Path;
    const char* ClassName;
  };
  const Case cases[] = {
      {root, "TMixedFileSystemEnumerator"},
      {root + "/small.zip", "TZipEnumerator"},
      {root + "/small.zip/", "TZipEnumerator"},
      {root + "/disk.vhd", "TVirtualDiskEnumerator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const auto enumerator = THierarchicalEnumeratorFactory::CreateForPath(c.Path, options, true);
    ASSERT_NE(enumerator, nullptr);
    // typeid of a reference to a polymorphic object gives the class that was really created;
    // applied to the pointer it would name the shared_ptr.
    const auto& created = *enumerator;
    EXPECT_EQ(ShortTypeName(typeid(created)), c.ClassName);
  }
  const auto archive = THierarchicalEnumeratorFactory::CreateForPath(root + "/small.zip", options, true);
  ASSERT_TRUE(archive->Next());
  EXPECT_EQ(archive->GetObjectName(), "inside.txt");
}

}  // namespace
}  // namespace qel
