/*
 * Checks which enumerator a shell address leads to and what the computer folder reports about its
 * drives. The fixtures build a temporary folder tree, point the user's folders into it through
 * environment variables and register a fixed table of enumerators; a derived fixture adds a mount
 * table with three drives. Results are mostly compared with what the factory, the file system or a
 * file-system enumerator says of the same path. The tests of registration do without the fixtures,
 * because there the set of registered classes is itself the subject.
 */
#include "enumerators/ShellEnumerator.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "columns/SystemImageList.h"
#include "core/Exceptions.h"
#include "core/files/FileAttributes.h"
#include "core/paths/MountTable.h"
#include "enumerators/DriveEnumerator.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/EnumeratorTesting.h"
#include "enumerators/FileSystemEnumerator.h"
#include "enumerators/FilterEnumerator.h"
#include "enumerators/NTApiEnumerator.h"
#include "enumerators/NetworkComputerEnumerator.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// Other tests of this program declare classes of the same names for
// themselves: these tests mean the real ones.
using TShellUnderTest = qel::TShellEnumerator;

// The classes that shell addresses end at, in the program's order.
class TScopedShellTestEnumerators {
 public:
  // The member below is constructed before this body runs, so the table is registered while the
  // scope object is already in place.
  TScopedShellTestEnumerators() {
    const std::vector<TEnumeratorRegistration> table{
        {THierarchicalEnumeratorClass::Of<qel::TNTApiEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<qel::TShellEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<qel::TFileSystemEnumerator>(), false},
        {THierarchicalEnumeratorClass::Of<qel::TDriveEnumerator>(), false},
        {THierarchicalEnumeratorClass::Of<qel::TNetworkComputerEnumerator>(), true},
    };
    RegisterEnumerators(table);
  }

 private:
  testing::TScopedEnumeratorRegistrations fRegistrations;
};

// Asks the class directly instead of the factory, so a refusal shows as a null pointer and no
// other class can step in for it at the first call.
std::shared_ptr<IHierarchicalEnumerator> ShellTestCreate(const std::string& path) {
  return TShellUnderTest::CreateForPath(path, THierarchicalEnumeratorOptions::Empty());
}

// A null enumerator also ends at the placeholder text, because casting a null pointer gives null
// again. The caller then gets a readable mismatch instead of a crash.
std::string ShellTestEnumeratedPath(const std::shared_ptr<IHierarchicalEnumerator>& enumerator) {
  const auto base = std::dynamic_pointer_cast<TBaseHierarchicalEnumerator>(enumerator);
  return base ? base->GetEnumeratedPath() : "(no base enumerator)";
}

// The user's folders inside a temporary folder, with no user-dirs.dirs file.
class ShellEnumeratorTest : public ::testing::Test {
 protected:
  // create_directory makes one level at a time, so "Downloads" has to stand before "Downloads/sub"
  // in the list.
  ShellEnumeratorTest() {
    for (const char* folder : {"config", "data", "Downloads", "Downloads/sub", "Public"})
      std::filesystem::create_directory(fRoot / folder);
  }

  // Declared first because the initializers below build their values from it; members are
  // destroyed in reverse order, so it also outlives them.
  testing::TTemporaryFolder fRoot;
  testing::TScopedEnvironment fConfig{"XDG_CONFIG_HOME", fRoot / "config"};
  testing::TScopedEnvironment fData{"XDG_DATA_HOME", fRoot / "data"};
  testing::TScopedEnvironment fDownloads{"XDG_DOWNLOAD_DIR", fRoot / "Downloads"};
  testing::TScopedEnvironment fPublic{"XDG_PUBLICSHARE_DIR", fRoot / "Public"};
  // Given no value, so that "shell:My Music" stands for a folder the user lacks, whatever the
  // machine running the test has set.
  testing::TScopedEnvironment fNoMusic{"XDG_MUSIC_DIR", std::nullopt};
  TScopedShellTestEnumerators fEnumerators;
};

TEST_F(ShellEnumeratorTest, AddressesEndAtTheEnumeratorOfWhatTheyName) {
  // FactoryOfPath is the one outcome that needs the third field of a case; the others are
  // recognised by the type of the result, its path or its being null.
  enum class TEnd { Nothing, FactoryOfPath, ComputerFolder, EmptyShellFolder, ComputerList };
  struct TCase {
    std::string Path;
    TEnd End;
    std::string FactoryPath;  // for FactoryOfPath
  };
  // Taken from the drive list's class instead of being spelled out, so the cases follow that name
  // if it changes. The cases append a path that begins with "/", which serves as the separator.
  const std::string computer = qel::TDriveEnumerator::ComputerFolderName();
  const std::vector<TCase> cases{
      // Rooted paths and other schemes belong to other classes.
      {"C:\\Windows", TEnd::Nothing, {}},
      {"/usr", TEnd::Nothing, {}},
      {"http://x", TEnd::Nothing, {}},
      {"smb://server/share", TEnd::Nothing, {}},
      // Virtual folders without a counterpart here.
      {"shell:Libraries", TEnd::Nothing, {}},
      {"shell:InternetFolder", TEnd::Nothing, {}},
      {"shell:::{031E4825-7B94-4DC3-B131-E946B44C8DD5}", TEnd::Nothing, {}},
      {"shell:NoSuchFolder", TEnd::Nothing, {}},
      {"shell:RecycleBinFolder", TEnd::Nothing, {}},
      // A special folder that this user does not have.
      {"shell:My Music", TEnd::Nothing, {}},
      // The bare display name stays the drive list's.
      {computer, TEnd::Nothing, {}},
      {"Downloads", TEnd::Nothing, {}},
      // Special folders hand over to the file system's enumerators.
      {"shell:Downloads", TEnd::FactoryOfPath, fRoot / "Downloads"},
      {"SHELL:downloads", TEnd::FactoryOfPath, fRoot / "Downloads"},
      {"shell://Downloads", TEnd::FactoryOfPath, fRoot / "Downloads"},
      {"shell:Downloads/sub", TEnd::FactoryOfPath, fRoot / "Downloads/sub"},
      {"shell:Local AppData", TEnd::FactoryOfPath, fRoot / "data"},
      {"shell:AppData", TEnd::FactoryOfPath, fRoot / "config"},
      {"shell:Public", TEnd::FactoryOfPath, fRoot / "Public"},
      {"shell:Common Documents", TEnd::FactoryOfPath, fRoot / "Public"},
      {computer + fRoot.Path() + "/Downloads", TEnd::FactoryOfPath, fRoot / "Downloads"},
      // The computer folder, under each of its names.
      {"shell:MyComputerFolder", TEnd::ComputerFolder, {}},
      {"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", TEnd::ComputerFolder, {}},
      {computer + "/", TEnd::ComputerFolder, {}},
      // Below the computer folder, something that is not there (a medium taken out).
      {computer + fRoot.Path() + "/gone", TEnd::EmptyShellFolder, {}},
      // The network folder is the computer list.
      {"\\\\*", TEnd::ComputerList, {}},
      {"shell:NetworkPlacesFolder", TEnd::ComputerList, {}},
      {"shell:::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", TEnd::ComputerList, {}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Path);
    const auto enumerator = ShellTestCreate(testCase.Path);
    // Null for a null enumerator and for one of another class, so the cases that expect a shell
    // enumerator need a single check.
    const auto shell = std::dynamic_pointer_cast<TShellUnderTest>(enumerator);
    switch (testCase.End) {
      case TEnd::Nothing:
        EXPECT_EQ(enumerator, nullptr);
        break;
      // The braces are needed: without them the jump to a later case label would cross the
      // initialization of the variables declared here, which does not compile.
      case TEnd::FactoryOfPath: {
        ASSERT_NE(enumerator, nullptr);
        // The expected enumerator is made by the factory from the plain path, so the test asks for
        // the same outcome without fixing which class that is.
        const auto expected = THierarchicalEnumeratorFactory::CreateForPath(
            testCase.FactoryPath, THierarchicalEnumeratorOptions::Empty(), true);
        // typeid gives the class of the object behind a reference to a polymorphic type. Applied
        // to the pointers it would compare equal for any two enumerators.
        const IHierarchicalEnumerator& made = *enumerator;
        const IHierarchicalEnumerator& direct = *expected;
        EXPECT_EQ(typeid(made), typeid(direct));
        EXPECT_EQ(ShellTestEnumeratedPath(enumerator), ShellTestEnumeratedPath(expected));
        break;
      }
      case TEnd::ComputerFolder:
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->GetFolder().Kind, TShellItemKind::sikComputer);
        EXPECT_EQ(shell->GetEnumeratedPath(), computer);
        break;
      case TEnd::EmptyShellFolder:
        ASSERT_NE(shell, nullptr);
        // The name of the missing place is kept exactly as it was asked for, although nothing can
        // be listed under it.
        EXPECT_EQ(shell->GetEnumeratedPath(), testCase.Path);
        EXPECT_FALSE(shell->Next());
        break;
      case TEnd::ComputerList:
        // Made, not walked: nothing contacts the network.
        ASSERT_NE(std::dynamic_pointer_cast<qel::TNetworkComputerEnumerator>(enumerator), nullptr);
        EXPECT_EQ(ShellTestEnumeratedPath(enumerator), "smb://");
        break;
    }
  }
}

// Shows that the text after the folder is carried along to the factory: "*.txt" lets a.txt through
// and drops b.pdf, so one name is left.
TEST_F(ShellEnumeratorTest, AMaskAfterASpecialFolderFiltersItsListing) {
  fRoot.WriteFile("Downloads/a.txt", "a");
  fRoot.WriteFile("Downloads/b.pdf", "b");
  const auto enumerator = ShellTestCreate("shell:Downloads/*.txt");
  ASSERT_NE(std::dynamic_pointer_cast<TFileFilterEnumerator>(enumerator), nullptr);
  std::vector<std::string> names;
  while (enumerator->Next()) names.push_back(enumerator->GetObjectName());
  EXPECT_EQ(names, std::vector<std::string>{"a.txt"});
}

TEST(ShellEnumeratorNetwork, TheNetworkFolderIsRefusedWhenNoOtherClassListsIt) {
  // Without the computer list the factory comes back to the shell class for
  // "\\*": it must refuse rather than hand the folder over again.
  const testing::TScopedEnumeratorRegistrations registrations;
  // With this as the sole registered class, the factory has nobody else to ask about the network
  // folder.
  THierarchicalEnumeratorFactory::RegisterEnumerator<qel::TShellEnumerator>(true);
  // The address parses as the network folder, the flag is set and the factory asks this class for
  // "\\*". The flag makes that nested call return null, and the factory then throws. The second
  // check starts one step earlier, at the factory itself, and ends the same way.
  EXPECT_THROW((void)ShellTestCreate("shell:NetworkPlacesFolder"), ENotSupportedException);
  EXPECT_THROW((void)THierarchicalEnumeratorFactory::CreateForPath("\\\\*", THierarchicalEnumeratorOptions::Empty(),
                                                                   true),
               ENotSupportedException);
}

TEST(ShellEnumeratorRegistration, TheProgramTakesShellAddressesAndLeavesTheDriveListItsName) {
  RegisterProgramEnumerators();
  // Goes through the factory, unlike ShellTestCreate, because the question here is which of the
  // program's classes gets the address. The shell class gives null for the bare display name,
  // which leaves it to the drive list.
  const auto create = [](const std::string& path) {
    return THierarchicalEnumeratorFactory::CreateForPath(path, THierarchicalEnumeratorOptions::Empty(), true);
  };
  EXPECT_NE(std::dynamic_pointer_cast<TShellUnderTest>(create("shell:MyComputerFolder")), nullptr);
  // Scanning all drives goes through the drive list's own enumerator.
  EXPECT_NE(std::dynamic_pointer_cast<qel::TDriveEnumerator>(create(qel::TDriveEnumerator::ComputerFolderName())),
            nullptr);
}

// Drives mounted on folders (and a file) of a temporary folder.
class ShellComputerFolderTest : public ShellEnumeratorTest {
 protected:
  // The base fixture has already made the temporary folder. The mount table member is also built
  // before this body runs, so its entries name places that come into being only here, ahead of the
  // walk in each test.
  ShellComputerFolderTest() {
    for (const char* folder : {"drives", "drives/archive.zip", "drives/plain", "drives/plain/inside"})
      std::filesystem::create_directory(fRoot / folder);
    fRoot.WriteFile("drives/archive.zip/member.txt", "member");
    // The text is 12 characters long, which is the size the listing test expects for this drive.
    fRoot.WriteFile("drives/notes.txt", "twelve bytes");
  }

  // The slash operator binds before the plus, so the folder's path is built first and the name is
  // appended as it stands. A name with a trailing "/" therefore keeps it, as the expected full
  // paths need.
  [[nodiscard]] std::string Drive(std::string_view name) const { return fRoot / "drives/" + std::string(name); }

  // The lines follow the layout of Linux's mountinfo: mount id, parent id, device numbers, root,
  // mount point and options, then a "-" before the file system type, the source and its options.
  // The mount point is the fifth field, and the three entries differ in ids, mount point and
  // source.
  TScopedMountTable fMounts{platform::ParseMountInfo("40 1 0:40 / " + Drive("archive.zip") +
                                                     " rw - ext4 /dev/shell-test-1 rw\n"
                                                     "41 1 0:41 / " +
                                                     Drive("plain") +
                                                     " rw - ext4 /dev/shell-test-2 rw\n"
                                                     "42 1 0:42 / " +
                                                     Drive("notes.txt") + " rw - ext4 /dev/shell-test-3 rw\n")};
};

struct TShellListedItem {
  std::string Name;
  std::string FullPath;
  bool Folder = false;
  std::int64_t Size = 0;
  // Compares the fields one by one, which lets a whole listing be checked with a single EXPECT_EQ
  // on vectors.
  friend bool operator==(const TShellListedItem&, const TShellListedItem&) = default;
};

// GoogleTest prints values through this operator when a comparison fails. It has to be in the
// namespace of the struct to be found.
std::ostream& operator<<(std::ostream& out, const TShellListedItem& item) {
  return out << item.Name << " " << item.FullPath << (item.Folder ? " folder " : " file ") << item.Size;
}

// The items of one level, and the names that each item's child enumerator lists ("-" for none).
std::vector<TShellListedItem> ListShellTestItems(IHierarchicalEnumerator& enumerator,
                                                 std::vector<std::string>* children = nullptr) {
  std::vector<TShellListedItem> items;
  while (enumerator.Next()) {
    items.push_back({enumerator.GetObjectName(), enumerator.GetFullPath(), enumerator.IsFolder(),
                     enumerator.GetSize()});
    // Without a vector for the children none are opened, so a plain walk makes no child
    // enumerators.
    if (children == nullptr) continue;
    const auto child = enumerator.GetChildHierarchicalEnumerator();
    // Starting from an empty text keeps an empty folder ("") apart from an item that has no
    // enumerator ("-").
    std::string names = child ? "" : "-";
    while (child && child->Next()) names += child->GetObjectName() + ";";
    children->push_back(names);
  }
  return items;
}

std::int64_t ShellTestStatSize(const std::string& path) {
  struct ::stat status {};
  // EXPECT is used because the ASSERT macros return without a value, which a function with a
  // result does not allow. After a failure the zeroed struct gives a size of 0, which the caller's
  // check for more than 0 then catches.
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_size;
}

TEST_F(ShellComputerFolderTest, ListsTheDrivesAndHandsTheirFoldersToTheFileSystem) {
  const auto computer = ShellTestCreate("shell:MyComputerFolder");
  ASSERT_NE(computer, nullptr);
  // An archive mounted as a folder reports its size; other folders report 0.
  const std::int64_t archiveSize = ShellTestStatSize(Drive("archive.zip"));
  // With a size of 0 the archive's row would look the same as an ordinary folder's, and the
  // exception for ".zip" would go untested.
  ASSERT_GT(archiveSize, 0);
  // The rows are in order of name, not of the mount table, where plain comes before notes.txt. The
  // full path of notes.txt ends with "/" although it is a file, because it is a mount point.
  const std::vector<TShellListedItem> expected{
      {Drive("archive.zip"), Drive("archive.zip/"), true, archiveSize},
      {Drive("notes.txt"), Drive("notes.txt/"), false, 12},
      {Drive("plain"), Drive("plain/"), true, 0},
  };
  std::vector<std::string> children;
  EXPECT_EQ(ListShellTestItems(*computer, &children), expected);
  // Folders open as the file system's enumerators; a file has no children.
  EXPECT_EQ(children, (std::vector<std::string>{"member.txt;", "-", "inside;"}));
  // A second walk after Reset reads the drives again.
  computer->Reset(THierarchicalEnumeratorFlags{THierarchicalEnumeratorFlag::heoDefault});
  EXPECT_EQ(ListShellTestItems(*computer), expected);
}

TEST_F(ShellComputerFolderTest, DrivesCarryWhatTheFileSystemEnumeratorsSayOfThem) {
  // Moves this drive's change date 30 days back (30 * 24 hours), so that a date taken from another
  // drive or from the current time would not match.
  std::filesystem::last_write_time(Drive("plain"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(30 * 24));
  const auto computer = std::dynamic_pointer_cast<TShellUnderTest>(ShellTestCreate("shell:MyComputerFolder"));
  ASSERT_NE(computer, nullptr);
  // Before the first item the folder itself is current: a directory of its own.
  EXPECT_EQ(computer->GetObjectName(), qel::TDriveEnumerator::ComputerFolderName());
  EXPECT_EQ(computer->GetAttributes().Bits(), fileattr::FILE_ATTRIBUTE_DIRECTORY);
  while (computer->Next()) {
    SCOPED_TRACE(computer->GetObjectName());
    // A drive's object name is its mount point without the trailing "/", so it can serve directly
    // as the path of a single object.
    const auto single = qel::TCustomFileSystemEnumerator::CreateForSingleObject(computer->GetObjectName(),
                                                                               THierarchicalEnumeratorOptions::Empty());
    EXPECT_EQ(computer->GetAttributes().Bits(), single->GetAttributes().Bits());
    EXPECT_EQ(computer->GetLastChangeDate().Date(), single->GetLastChangeDate().Date());
    EXPECT_EQ(computer->GetCreationDate().Date(), single->GetCreationDate().Date());
  }
}

TEST_F(ShellComputerFolderTest, ImagesAreTheSystemIconsWithoutStateOrOverlay) {
  TSystemImageListServices services;
  // The number returned carries the size that was asked for, so the expected values below show
  // whether the edge length was turned into the right size.
  services.IndexFromPath = [](std::string_view, TQelImageListSize size) { return 100 + static_cast<int>(size); };
  // Two different numbers tell whether the selected image asks for the opened folder: 4 when it
  // does, 3 when it does not.
  services.FolderIconNumber = [](bool opened) { return opened ? 4 : 3; };
  SetSystemImageListServices(services);
  // The cast is needed for GetImage, which the shell class declares itself and not as an override.
  const auto computer = std::dynamic_pointer_cast<TShellUnderTest>(ShellTestCreate("shell:MyComputerFolder"));
  ASSERT_NE(computer, nullptr);
  struct TCase {
    TImageKind Kind;
    int Edge;
    int Folder;  // the computer folder itself, before the first Next
    int Drive;   // its first drive
  };
  // Edges 16 and 48 are the upper ends of their ranges, so they must still give si_Small and
  // si_ExtraLarge. The folder's own icon does not depend on the edge.
  const std::vector<TCase> cases{
      {TImageKind::ikNormal, 16, 3, 100 + static_cast<int>(TQelImageListSize::si_Small)},
      {TImageKind::ikSelected, 48, 4, 100 + static_cast<int>(TQelImageListSize::si_ExtraLarge)},
      {TImageKind::ikState, 16, -1, -1},
      {TImageKind::ikOverlay, 16, -1, -1},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(EnumToString(testCase.Kind));
    // The case before has moved on to the first drive; Reset makes the computer folder current
    // again, so that its own image can be asked for first.
    computer->Reset(THierarchicalEnumeratorFlags{THierarchicalEnumeratorFlag::heoDefault});
    EXPECT_EQ(computer->GetImage(testCase.Kind, testCase.Edge), testCase.Folder);
    ASSERT_TRUE(computer->Next());
    EXPECT_EQ(computer->GetImage(testCase.Kind, testCase.Edge), testCase.Drive);
  }
  // The services are set for the whole program, not for this enumerator, so the replacements are
  // taken out again before other tests run.
  SetSystemImageListServices({});
}

}  // namespace
}  // namespace qel
