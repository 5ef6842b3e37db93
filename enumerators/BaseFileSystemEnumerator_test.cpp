// Which folders that are symbolic links the file-system enumerators descend
// into, and what their common base asks of the system once.

#include "enumerators/BaseFileSystemEnumerator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/File.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

class BaseFileSystemEnumeratorTest : public ::testing::Test {
 protected:
  BaseFileSystemEnumeratorTest() {
    for (const char* folder :
         {"scan", "scan/real", "scan/nested", "only-links", "outside", "outside/inner", "outside2", "outside3"})
      EXPECT_EQ(::mkdir((fTemp / folder).c_str(), 0755), 0) << folder;
    fTemp.WriteFile("only-links/file.txt", "files do not count");
    Link("scan/real", "scan/in-link");
    Link(".", "scan/up-link");  // the folder that holds the scanned one
    Link("outside", "scan/out-link");
    Link("outside", "scan/nested/deep-out");
    Link("outside", "only-links/to-outside");
    Link("outside2", "only-links/to-outside2");
    Link("outside3", "outside/further");
    Link("outside/inner", "outside/own-inner");
  }

  void Link(const std::string& target, const std::string& relative) const {
    EXPECT_EQ(::symlink((fTemp / target).c_str(), (fTemp / relative).c_str()), 0) << relative;
  }

  qel::testing::TTemporaryFolder fTemp;
  qel::testing::TScopedFileSystemEnumerators fClasses;
};

// The enumerator of the named folder item, or none when it is not descended into.
std::shared_ptr<IHierarchicalEnumerator> LinkRuleTestChildOf(IHierarchicalEnumerator& enumerator,
                                                             const std::string& name) {
  while (enumerator.Next())
    if (enumerator.GetObjectName() == name) return enumerator.GetChildHierarchicalEnumerator();
  ADD_FAILURE() << name << " was not listed";
  return nullptr;
}

TEST_F(BaseFileSystemEnumeratorTest, LinksAreFollowedByTheirRules) {
  using enum THierarchicalEnumeratorFlag;
  struct TCase {
    const char* Top;
    std::vector<std::string> Names;  // the folders walked down; the last one is decided
    THierarchicalEnumeratorFlags Flags;
    bool Followed;
  };
  const TCase cases[] = {
      {"scan", {"real"}, {}, true},
      // Into or above the scanned tree: never, whatever the settings.
      {"scan", {"in-link"}, {heoFollowLinks}, false},
      {"scan", {"up-link"}, {heoFollowLinks}, false},
      {"scan", {"out-link"}, {heoFollowLinks}, true},
      // A real folder beside it: the links of the top folder are not all there is.
      {"scan", {"out-link"}, {}, false},
      {"only-links", {"to-outside"}, {}, true},
      {"only-links", {"to-outside"}, {heoDontFollowLinksIfAllSiblingsAreLinks}, false},
      // Every sub-folder of "nested" is a link, but it is not the top folder.
      {"scan", {"nested", "deep-out"}, {}, false},
      {"scan", {"nested", "deep-out"}, {heoFollowLinks}, true},
      // Reached through a link: its own links are followed too, unless asked not to.
      {"only-links", {"to-outside", "further"}, {}, true},
      {"only-links", {"to-outside", "further"}, {heoDontFollowLinksIfParentIsLink}, false},
      // Back into what the link it was reached through points at.
      {"only-links", {"to-outside", "own-inner"}, {}, false},
  };
  for (const bool legacy : {false, true}) {
    for (const auto& item : cases) {
      std::string trace = std::string(legacy ? "find-file " : "NT API ") + item.Top;
      for (const auto& name : item.Names) trace += "/" + name;
      SCOPED_TRACE(trace + " " + std::to_string(item.Flags.Bits()));
      THierarchicalEnumeratorFlags flags = item.Flags;
      if (legacy) flags.Include(heoLegacy);
      auto enumerator = THierarchicalEnumeratorFactory::CreateForPath(
          fTemp / item.Top, THierarchicalEnumeratorOptions::Create(flags, nullptr), true);
      ASSERT_NE(enumerator, nullptr);
      for (std::size_t i = 0; i + 1 < item.Names.size(); ++i) {
        enumerator = LinkRuleTestChildOf(*enumerator, item.Names[i]);
        ASSERT_NE(enumerator, nullptr) << item.Names[i];
      }
      EXPECT_EQ(LinkRuleTestChildOf(*enumerator, item.Names.back()) != nullptr, item.Followed);
    }
  }
}

TEST_F(BaseFileSystemEnumeratorTest, ALinkIsNeverFollowedBackIntoTheTreeOrWhereItsFolderPoints) {
  struct TCase {
    std::string Source, Destination, Root;
    bool Followed;
  };
  const std::string top = fTemp / "scan";
  const TCase cases[] = {
      {top + "/out-link", fTemp / "outside", top, true},
      {top + "/in-link", top + "/real", top, false},
      {top + "/up-link", fTemp.Path(), top, false},
      {top + "/x", top, top + "/", false},
      {top + "/x", "", top, false},
      // The link's folder is itself a link to "outside": a target in there is where it was.
      {fTemp / "only-links/to-outside/own-inner", fTemp / "outside/inner", fTemp / "only-links", false},
      {fTemp / "only-links/to-outside/further", fTemp / "outside3", fTemp / "only-links", true},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Source + " -> " + item.Destination);
    EXPECT_EQ(TBaseFileSystemEnumerator::FollowLink(item.Source, item.Destination, item.Root), item.Followed);
  }
}

TEST_F(BaseFileSystemEnumeratorTest, TheTopFolderAsksForTheBackupPrivilegeAtMostOncePerHalfSecond) {
  int requests = 0;
  TFile::ResetModuleState();
  TFile::SetBackupPrivilegeRequester([&] {
    ++requests;
    return false;
  });
  const auto options =
      THierarchicalEnumeratorOptions::Create({THierarchicalEnumeratorFlag::heoUseBackupPrivilege}, nullptr);
  const auto top = New<qel::TNTApiEnumerator>(fTemp / "scan", options);
  EXPECT_EQ(requests, 1);
  (void)New<qel::TFileSystemEnumerator>(fTemp / "scan", options);
  EXPECT_EQ(requests, 1);
  // A folder below the top one never asks.
  TFile::ResetModuleState();
  (void)New<qel::TNTApiEnumerator>(fTemp / "scan/real", top->GetChildOptions());
  EXPECT_EQ(requests, 1);
  TFile::SetBackupPrivilegeRequester({});
  TFile::ResetModuleState();
}

TEST_F(BaseFileSystemEnumeratorTest, AnEmptyPathIsNoFolder) {
  try {
    (void)New<qel::TNTApiEnumerator>("", THierarchicalEnumeratorOptions::Empty());
    ADD_FAILURE() << "an enumerator without a path";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_NE(std::string(error.what()).find("no qualified path identifier"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace qel
