#include "enumerators/EnumeratorFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/logging/LoggingTesting.h"
#include "enumerators/DriveEnumerator.h"
#include "enumerators/EnumeratorTesting.h"
#include "enumerators/FilterEnumerator.h"
#include "enumerators/NTApiEnumerator.h"
#include "model/results/EnumeratorFactorySlot.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using testing::TFakeEnumeratorItem;
using testing::TFakeHierarchicalEnumerator;

// What the fake classes were asked, and which class takes which path.
struct TFactoryTestLog {
  std::vector<std::string> Asked;          // class names, in order
  std::vector<std::string> ReceivedPaths;  // the paths they received
  std::string AcceptingClass;              // empty: no class takes the path
};

TFactoryTestLog& FactoryTestLog() {
  static TFactoryTestLog log;
  return log;
}

std::shared_ptr<IHierarchicalEnumerator> FactoryTestAnswer(const std::string& className, const std::string& path,
                                                           const THierarchicalEnumeratorOptions& options) {
  auto& log = FactoryTestLog();
  log.Asked.push_back(className);
  log.ReceivedPaths.push_back(path);
  if (log.AcceptingClass != className) return nullptr;
  return New<TFakeHierarchicalEnumerator>(
      path, std::vector{TFakeEnumeratorItem::File("a.txt"), TFakeEnumeratorItem::File("b.doc")}, options);
}

// Fakes under the names and protocol prefixes of the program's classes, so
// that the factory's walk over a list shaped like the program's is seen.
#define FACTORY_TEST_CLASS(Name, Prefix)                                                                  \
  class Name final {                                                                                      \
   public:                                                                                                \
    static std::string ProtocolPrefix() { return Prefix; }                                                \
    static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(const std::string& path,                \
                                                                  const THierarchicalEnumeratorOptions& o) { \
      return FactoryTestAnswer(#Name, path, o);                                                           \
    }                                                                                                     \
  }

FACTORY_TEST_CLASS(TNTApiEnumerator, "file:");
FACTORY_TEST_CLASS(TShellEnumerator, "shell");
FACTORY_TEST_CLASS(TFileSystemEnumerator, "file:");
FACTORY_TEST_CLASS(TDriveEnumerator, "file:");
FACTORY_TEST_CLASS(TWebDavEnumerator, "webdav:");
FACTORY_TEST_CLASS(TIpV4ClassCNetEnumerator, "file:");
FACTORY_TEST_CLASS(TNetworkComputerEnumerator, "file:");
FACTORY_TEST_CLASS(TShareEnumerator, "file:");
FACTORY_TEST_CLASS(TVirtualDiskEnumerator, "vdisk:");
FACTORY_TEST_CLASS(TMixedFileSystemEnumerator, "file:");
FACTORY_TEST_CLASS(TSharepointEnumerator, "sharepoint:");
FACTORY_TEST_CLASS(TZipEnumerator, "zip:");

#undef FACTORY_TEST_CLASS

class THierarchicalEnumeratorFactoryTest : public ::testing::Test {
 protected:
  THierarchicalEnumeratorFactoryTest() {
    FactoryTestLog() = {};
    // A table shaped like the program's (with the index and SharePoint classes).
    const std::vector<TEnumeratorRegistration> table{
        {THierarchicalEnumeratorClass::Of<TNTApiEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<TShellEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<TFileSystemEnumerator>(), false},
        {THierarchicalEnumeratorClass::Of<TDriveEnumerator>(), false},
        {THierarchicalEnumeratorClass::Of<TWebDavEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<TIpV4ClassCNetEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<TNetworkComputerEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<TShareEnumerator>(), false},
        {THierarchicalEnumeratorClass::Of<TVirtualDiskEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<TMixedFileSystemEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<TSharepointEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<TZipEnumerator>(), true},
    };
    RegisterEnumerators(table);
  }

  static std::shared_ptr<IHierarchicalEnumerator> Create(const std::string& path, bool handleWildcards = true) {
    return THierarchicalEnumeratorFactory::CreateForPath(path, THierarchicalEnumeratorOptions::Empty(),
                                                         handleWildcards);
  }

  testing::TScopedEnumeratorRegistrations fRegistrations;
};

const std::vector<std::string> kFactoryAskingOrder{
    "TZipEnumerator",           "TSharepointEnumerator",    "TMixedFileSystemEnumerator", "TVirtualDiskEnumerator",
    "TNetworkComputerEnumerator", "TIpV4ClassCNetEnumerator", "TWebDavEnumerator",          "TShellEnumerator",
    "TNTApiEnumerator",         "TFileSystemEnumerator",    "TDriveEnumerator",           "TShareEnumerator"};

TEST_F(THierarchicalEnumeratorFactoryTest, ClassesAreAskedInListOrderUntilOneTakesThePath) {
  std::vector<std::string> listed;
  for (const auto& enumeratorClass : THierarchicalEnumeratorFactory::GetRegisteredEnumerators())
    listed.push_back(enumeratorClass.ClassName);
  EXPECT_EQ(listed, kFactoryAskingOrder);

  FactoryTestLog().AcceptingClass = "TShareEnumerator";
  ASSERT_NE(Create("/data"), nullptr);
  EXPECT_EQ(FactoryTestLog().Asked, kFactoryAskingOrder);

  FactoryTestLog() = {};
  FactoryTestLog().AcceptingClass = "TWebDavEnumerator";
  ASSERT_NE(Create("/data"), nullptr);
  EXPECT_EQ(FactoryTestLog().Asked.back(), "TWebDavEnumerator");
  EXPECT_EQ(FactoryTestLog().Asked.size(), 7u);
}

TEST_F(THierarchicalEnumeratorFactoryTest, EveryProtocolIsListedOnceInListOrder) {
  EXPECT_THAT(THierarchicalEnumeratorFactory::GetKnownEnumeratorsProtocols(),
              ElementsAre("zip:", "sharepoint:", "file:", "vdisk:", "webdav:", "shell"));
  std::vector<std::string> protocols{"stale"};
  THierarchicalEnumeratorFactory::GetKnownEnumeratorsProtocols(protocols);
  EXPECT_EQ(protocols.size(), 6u);
}

TEST_F(THierarchicalEnumeratorFactoryTest, AMaskBecomesAFileFilterOverTheFolderEnumerator) {
  FactoryTestLog().AcceptingClass = "TNTApiEnumerator";
  const auto filtered = Create("/data/*.txt");
  EXPECT_EQ(FactoryTestLog().ReceivedPaths.back(), "/data/");
  ASSERT_NE(std::dynamic_pointer_cast<TFileFilterEnumerator>(filtered), nullptr);
  ASSERT_TRUE(filtered->Next());
  EXPECT_EQ(filtered->GetObjectName(), "a.txt");
  EXPECT_FALSE(filtered->Next());

  struct Case {
    const char* Path;
    bool HandleWildcards;
    const char* ReceivedPath;
  };
  // A bare "*", no wildcard, or no wildcard handling: the folder's enumerator itself.
  const Case unwrapped[] = {{"/data/*", true, "/data/"}, {"/data/a.txt", true, "/data/a.txt"},
                            {"/data/*.txt", false, "/data/"}};
  for (const auto& c : unwrapped) {
    const auto enumerator = Create(c.Path, c.HandleWildcards);
    EXPECT_NE(std::dynamic_pointer_cast<TFakeHierarchicalEnumerator>(enumerator), nullptr) << c.Path;
    EXPECT_EQ(FactoryTestLog().ReceivedPaths.back(), c.ReceivedPath) << c.Path;
  }
}

// "*" and "?" are legal in names here: a path that exists is no mask.
TEST_F(THierarchicalEnumeratorFactoryTest, AnExistingPathWithWildcardCharactersReachesTheClassesWhole) {
  const qel::testing::TTemporaryFolder folder;
  for (const char* name : {"what?", "whatX", "st*r", "st*r/sub"}) std::filesystem::create_directory(folder / name);
  (void)folder.WriteFile("st*r/a*.txt", "x");
  FactoryTestLog().AcceptingClass = "TNTApiEnumerator";
  struct Case {
    std::string Path;
    std::string ReceivedPath;
    bool Filtered;
  };
  const Case cases[] = {
      {folder / "what?", folder / "what?", false},
      {folder / "st*r/sub", folder / "st*r/sub", false},
      {folder / "st*r/sub/", folder / "st*r/sub/", false},
      {folder / "st*r/a*.txt", folder / "st*r/a*.txt", false},
      // Not there: the last name is the mask over its existing folder,
      // whatever that folder's own name holds.
      {folder / "st*r/*.txt", folder / "st*r/", true},
      {folder / "wh*", folder.Path() + "/", true},
      // Nothing of it exists: split before the first name with a wildcard.
      {folder / "no*ne/sub", folder.Path() + "/", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const auto enumerator = Create(c.Path);
    EXPECT_EQ(FactoryTestLog().ReceivedPaths.back(), c.ReceivedPath);
    EXPECT_EQ(std::dynamic_pointer_cast<TFileFilterEnumerator>(enumerator) != nullptr, c.Filtered);
  }
}

// The same through the program's folder enumerator: the folder's own items.
TEST(EnumeratorFactoryWildcardNames, AFolderNamedLikeAMaskListsItsOwnItems) {
  const qel::testing::TTemporaryFolder folder;
  for (const char* name : {"what?", "whatX", "st*r", "st*r/sub"}) std::filesystem::create_directory(folder / name);
  (void)folder.WriteFile("what?/inside.txt", "x");
  (void)folder.WriteFile("whatX/beside.txt", "x");
  (void)folder.WriteFile("st*r/sub/deep.txt", "x");
  const testing::TScopedEnumeratorRegistrations registrations;
  THierarchicalEnumeratorFactory::RegisterEnumerator<qel::TNTApiEnumerator>(false);
  struct Case {
    const char* Relative;
    std::vector<std::string> Names;
  };
  const Case cases[] = {{"what?", {"inside.txt"}}, {"st*r/sub", {"deep.txt"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Relative);
    const auto enumerator =
        THierarchicalEnumeratorFactory::CreateForPath(folder / c.Relative, THierarchicalEnumeratorOptions::Empty(), true);
    std::vector<std::string> names;
    while (enumerator->Next()) names.push_back(enumerator->GetObjectName());
    EXPECT_EQ(names, c.Names);
  }
}

TEST_F(THierarchicalEnumeratorFactoryTest, AddressRangesTheNetworkFolderAndGoogleDriveAddressesReachTheClassesWhole) {
  FactoryTestLog().AcceptingClass = "TIpV4ClassCNetEnumerator";
  struct Case {
    const char* Path;
    const char* ReceivedPath;
  };
  const Case cases[] = {
      {"\\\\192.168.0.*", "\\\\192.168.0.*"},
      {"192.168.0.1?", "192.168.0.1?"},
      {"https://drive.google.com/drive/folders/*", "https://drive.google.com/drive/folders/*"},
      // The network folder as typed: its "*" is no mask over a folder.
      {"\\\\*", "\\\\*"},
      // Not an address: the last number is out of range, so the mask is split off.
      {"192.168.0.300/*.txt", "192.168.0.300/"},
  };
  for (const auto& c : cases) {
    (void)Create(c.Path);
    EXPECT_EQ(FactoryTestLog().ReceivedPaths.back(), c.ReceivedPath) << c.Path;
  }
}

TEST_F(THierarchicalEnumeratorFactoryTest, ShellAddressesReachTheShellClassAsWritten) {
  FactoryTestLog().AcceptingClass = "TShellEnumerator";
  struct Case {
    const char* Path;
    const char* ReceivedPath;
    bool Filtered;
  };
  const Case cases[] = {
      {"shell:Local AppData", "shell:Local AppData", false},
      {"SHELL:Downloads", "SHELL:Downloads", false},
      {"shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", "shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", false},
      // A mask after a folder's name is split off as after a path.
      {"shell:Downloads/*.txt", "shell:Downloads/", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const auto enumerator = Create(c.Path);
    EXPECT_EQ(FactoryTestLog().ReceivedPaths.back(), c.ReceivedPath);
    EXPECT_EQ(std::dynamic_pointer_cast<TFileFilterEnumerator>(enumerator) != nullptr, c.Filtered);
  }
}

TEST_F(THierarchicalEnumeratorFactoryTest, FailuresNameThePathWithoutCredentials) {
  try {
    (void)Create("");
    FAIL() << "no error";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_EQ(error.Message(), "The parameter pPath was invalid: \"\"     (Path may not be empty)");
  }
  EXPECT_TRUE(FactoryTestLog().Asked.empty());
  try {
    (void)Create("smb://alice:s3cret@server/share");
    FAIL() << "no error";
  } catch (const ENotSupportedException& error) {
    EXPECT_EQ(error.Message(), "This path type is not supported: smb://server/share");
  }
  EXPECT_EQ(FactoryTestLog().Asked.size(), kFactoryAskingOrder.size());
}

// A class whose factory method hands out an enumerator of another class, for /data.
class TDelegatingFactoryTestClass final {
 public:
  static std::string ProtocolPrefix() { return "file:"; }
  static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(const std::string& path,
                                                                const THierarchicalEnumeratorOptions& options) {
    if (path != "/data") return nullptr;
    return New<TFakeHierarchicalEnumerator>(path, std::vector<TFakeEnumeratorItem>{}, options);
  }
};

// The factory's lines of the debug log.
std::vector<std::string> FactoryLines(const testing::TCapturedDebugLog& debugLog) {
  std::vector<std::string> lines;
  for (const auto& message : debugLog.Messages())
    if (message.starts_with("Matching Enumerator") || message.starts_with("No enumerator")) lines.push_back(message);
  return lines;
}

TEST_F(THierarchicalEnumeratorFactoryTest, TheDebugLogNamesTheMatchingClassOrThePathThatNoneTook) {
  const testing::TCapturedDebugLog debugLog;
  THierarchicalEnumeratorFactory::RegisterEnumerator<TDelegatingFactoryTestClass>(false);
  FactoryTestLog().AcceptingClass = "TZipEnumerator";
  (void)Create("/archive.zip");
  FactoryTestLog().AcceptingClass.clear();
  (void)Create("/data");
  FactoryTestLog().AcceptingClass = "none";
  EXPECT_THROW((void)Create("https://bob:pw@host/dav"), ENotSupportedException);
  EXPECT_THAT(FactoryLines(debugLog),
              ElementsAre("Matching Enumerator for path: TZipEnumerator (TFakeHierarchicalEnumerator)",
                          "Matching Enumerator for path: TDelegatingFactoryTestClass (TFakeHierarchicalEnumerator)",
                          "No enumerator found for given path: https://host/dav"));
}

TEST(RegisterEnumerators, HighPriorityClassesGoToTheFrontInReverseOrderOfRegistration) {
  const testing::TScopedEnumeratorRegistrations registrations;
  THierarchicalEnumeratorFactory::RegisterEnumerator<TFileSystemEnumerator>(false);
  THierarchicalEnumeratorFactory::RegisterEnumerator<TZipEnumerator>(true);
  THierarchicalEnumeratorFactory::RegisterEnumerator<TSharepointEnumerator>(true);
  THierarchicalEnumeratorFactory::RegisterEnumerator<TDriveEnumerator>(false);
  std::vector<std::string> listed;
  for (const auto& enumeratorClass : THierarchicalEnumeratorFactory::GetRegisteredEnumerators())
    listed.push_back(enumeratorClass.ClassName);
  EXPECT_THAT(listed,
              ElementsAre("TSharepointEnumerator", "TZipEnumerator", "TFileSystemEnumerator", "TDriveEnumerator"));
}

TEST(RegisterEnumerators, AClassRegisteredAfterAnotherIsAskedRightBehindIt) {
  struct Case {
    const char* Name;
    const char* Predecessor;
    std::vector<std::string> Listed;
  };
  const Case cases[] = {
      {"behind the named class", "TZipEnumerator",
       {"TZipEnumerator", "TSharepointEnumerator", "TFileSystemEnumerator", "TDriveEnumerator"}},
      {"behind the last class", "TDriveEnumerator",
       {"TZipEnumerator", "TFileSystemEnumerator", "TDriveEnumerator", "TSharepointEnumerator"}},
      {"at the front when none has the name", "TMissingEnumerator",
       {"TSharepointEnumerator", "TZipEnumerator", "TFileSystemEnumerator", "TDriveEnumerator"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const testing::TScopedEnumeratorRegistrations registrations;
    THierarchicalEnumeratorFactory::RegisterEnumerator<TFileSystemEnumerator>(false);
    THierarchicalEnumeratorFactory::RegisterEnumerator<TDriveEnumerator>(false);
    THierarchicalEnumeratorFactory::RegisterEnumerator<TZipEnumerator>(true);
    THierarchicalEnumeratorFactory::RegisterEnumeratorAfter(THierarchicalEnumeratorClass::Of<TSharepointEnumerator>(),
                                                            c.Predecessor);
    std::vector<std::string> listed;
    for (const auto& enumeratorClass : THierarchicalEnumeratorFactory::GetRegisteredEnumerators())
      listed.push_back(enumeratorClass.ClassName);
    EXPECT_EQ(listed, c.Listed);
  }
}

// The program's own registrations as the factory holds them: archives and
// disk images first, plain folders last.
TEST(RegisterEnumerators, TheProgramsClassesAreAskedInTheirOrder) {
  RegisterProgramEnumerators();
  std::vector<std::string> listed;
  for (const auto& enumeratorClass : THierarchicalEnumeratorFactory::GetRegisteredEnumerators())
    listed.push_back(enumeratorClass.ClassName);
  EXPECT_THAT(listed, ElementsAre("TZipEnumerator", "TVirtualDiskEnumerator", "TNetworkComputerEnumerator",
                                  "TIpV4ClassCNetEnumerator", "TWebDavEnumerator", "TShellEnumerator",
                                  "TNTApiEnumerator", "TFileSystemEnumerator", "TDriveEnumerator",
                                  "TShareEnumerator", "TSmbFolderEnumerator"));
  EXPECT_THAT(THierarchicalEnumeratorFactory::GetKnownEnumeratorsProtocols(),
              ElementsAre("zip:", "vdisk:", "file:", "webdav:", "shell"));
}

TEST(RegisterEnumerators, TheProgramsRegistrationLetsTheScanRootsReachTheFactory) {
  RegisterProgramEnumerators();
  const testing::TScopedEnumeratorRegistrations registrations;
  FactoryTestLog() = {};
  FactoryTestLog().AcceptingClass = "TZipEnumerator";
  THierarchicalEnumeratorFactory::RegisterEnumerator<TZipEnumerator>(false);
  const auto enumerator = CreateEnumeratorForPath("/data/*.zip", THierarchicalEnumeratorOptions::Empty(), true);
  ASSERT_NE(enumerator, nullptr);
  // The wildcard part became a filter around the class's enumerator.
  EXPECT_NE(std::dynamic_pointer_cast<TFileFilterEnumerator>(enumerator), nullptr);
  EXPECT_THAT(FactoryTestLog().ReceivedPaths, ElementsAre("/data/"));
  // Scanning all drives goes through the computer folder that the drive list answers.
  EXPECT_EQ(GetDriveListPath(), qel::TDriveEnumerator::ComputerFolderName());
}

}  // namespace
}  // namespace qel
