#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "core/ShellErrors.h"
#include "core/paths/MountTable.h"
#include "shell/DesktopFolder.h"
#include "shell/ItemNames.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellFolderTesting.h"
#include "shell/VirtualFolders.h"

// Item cases that hold whatever the namespace below the items is: each case
// runs once against a fake desktop folder that counts the calls it gets,
// and once against the real desktop root over a temporary folder tree.

namespace qel {
namespace {

namespace fs = std::filesystem;
using testing::TFakeFolderCall;

enum class TItemCasesNamespace { Fake, FolderTree };

platform::TMountEntry ItemCasesMount(const std::string& mountPoint) {
  platform::TMountEntry entry;
  entry.MountPoint = mountPoint;
  entry.FileSystemType = "ext4";
  entry.Source = "/dev/itemcases";
  return entry;
}

class ItemCases : public ::testing::TestWithParam<TItemCasesNamespace> {
 protected:
  void SetUp() override {
    if (GetParam() == TItemCasesNamespace::Fake) {
      // Paths that need not exist: the items must not ask for them.
      fRoot = "/tmp/t";
      fFake = std::make_shared<testing::TFakeShellFolder>(
          std::vector<testing::TFakeShellFolder::TChild>{{"tmp", SFGAO_FOLDER}});
      SetDesktopFolderSource([fake = fFake]() -> std::shared_ptr<IInterface> { return fake; });
    } else {
      fTree = fs::temp_directory_path() / ("item_cases_" + std::to_string(::getpid()));
      fs::remove_all(fTree);
      fs::create_directories(fTree / "t" / "mnt");
      fs::create_directories(fTree / "t" / "sub");
      fRoot = (fTree / "t").string();
      InstallDesktopRootFolder();
    }
    ReleaseDesktopFolder();
    fMounts.emplace(TMountEntries{ItemCasesMount("/"), ItemCasesMount(fRoot + "/mnt")});
  }
  void TearDown() override {
    fMounts.reset();
    SetDesktopFolderSource({});
    // Installing the desktop root also installed the virtual folders' names.
    SetVirtualFolderNameSource({});
    ReleaseDesktopFolder();
    if (!fTree.empty()) fs::remove_all(fTree);
  }

  // Every call the fake got; the folder tree has no counter.
  int ProviderCalls() const {
    if (!fFake) return 0;
    int calls = 0;
    for (const TFakeFolderCall call : {TFakeFolderCall::Parse, TFakeFolderCall::Enumerate, TFakeFolderCall::Bind,
                                       TFakeFolderCall::Compare, TFakeFolderCall::Attributes,
                                       TFakeFolderCall::DisplayName})
      calls += fFake->CallCount(call);
    return calls;
  }

  std::string fRoot;
  fs::path fTree;
  std::shared_ptr<testing::TFakeShellFolder> fFake;
  std::optional<TScopedMountTable> fMounts;
};

struct TItemCase {
  const char* Name;
  bool NeedsFiles;  // only where the paths exist
  std::function<void(const std::string& root)> Run;
};

const TItemCase kItemCases[] = {
    {"a trailing slash names the same item, decided from the texts", false,
     [](const std::string& root) {
       const auto plain = TQelItemIdList::CreateFromPath(root);
       const auto slashed = TQelItemIdList::CreateFromPath(root + "/");
       EXPECT_TRUE(plain->Equals(slashed, TItemIdListComparison::ilcDisplay));
       EXPECT_TRUE(slashed->Equals(plain, TItemIdListComparison::ilcDisplay));
       EXPECT_FALSE(plain->IsResolved());
       EXPECT_FALSE(slashed->IsResolved());
     }},
    {"another letter case is another item", false,
     [](const std::string& root) {
       std::string upper = root;
       upper.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(upper.back())));
       ASSERT_NE(upper, root);
       const auto item = TQelItemIdList::CreateFromPath(root);
       EXPECT_FALSE(item->Equals(TQelItemIdList::CreateFromPath(upper), TItemIdListComparison::ilcDisplay));
     }},
    {"a missing path stays unresolved until asked and keeps its text", false,
     [](const std::string& root) {
       const std::string text = root + "/missing/x";
       const auto item = TQelItemIdList::CreateFromPath(text);
       EXPECT_FALSE(item->IsResolved());
       EXPECT_EQ(item->Path(), text);
       EXPECT_FALSE(item->IsResolved());
       EXPECT_TRUE(item->IsInvalid());
       EXPECT_TRUE(item->IsResolved());
       EXPECT_EQ(item->Path(), text);
     }},
    {"an invalid item equals itself", false,
     [](const std::string& root) {
       const std::shared_ptr<IItemIdList> item = TQelItemIdList::CreateFromPath(root + "/missing");
       ASSERT_TRUE(item->IsInvalid());
       EXPECT_TRUE(item->Equals(item, TItemIdListComparison::ilcDisplay));
       EXPECT_TRUE(item->Equals(item, TItemIdListComparison::ilcExact));
       EXPECT_FALSE(item->Equals(nullptr, TItemIdListComparison::ilcExact));
     }},
    {"the desktop has no parent", false,
     [](const std::string&) {
       EXPECT_THROW((void)TQelItemIdList::Create(TItemIdList())->GetParent(), EPaneviewError);
     }},
    {"a mount point is named by its whole path", false,
     [](const std::string& root) {
       EXPECT_EQ(TQelItemIdList::CreateFromPath("/")->Name(), "/");
       EXPECT_EQ(TQelItemIdList::CreateFromPath(root + "/mnt")->Name(), root + "/mnt");
       EXPECT_EQ(TQelItemIdList::CreateFromPath(root + "/mnt/")->Name(), root + "/mnt");
       EXPECT_EQ(TQelItemIdList::CreateFromPath(root + "/mnt/below")->Name(), "below");
     }},
    {"a folder's parent is the folder above, a mount point's is This PC", true,
     [](const std::string& root) {
       const auto item = TQelItemIdList::CreateFromPath(root + "/sub/");
       ASSERT_FALSE(item->IsInvalid());
       EXPECT_EQ(item->GetParent()->Path(), root);
       EXPECT_TRUE(item->GetParent()->Equals(TQelItemIdList::CreateFromPath(root), TItemIdListComparison::ilcExact));
       const auto mountPoint = TQelItemIdList::CreateFromPath(root + "/mnt");
       ASSERT_FALSE(mountPoint->IsInvalid());
       EXPECT_EQ(mountPoint->GetParent()->Depth(), 1);
       EXPECT_EQ(mountPoint->GetParent()->Path(), "");
     }},
};

TEST_P(ItemCases, HoldInEveryNamespace) {
  for (const TItemCase& itemCase : kItemCases) {
    if (itemCase.NeedsFiles && GetParam() == TItemCasesNamespace::Fake) continue;
    SCOPED_TRACE(itemCase.Name);
    itemCase.Run(fRoot);
    // None of these needs the namespace's folders.
    EXPECT_EQ(ProviderCalls(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Namespaces, ItemCases,
                         ::testing::Values(TItemCasesNamespace::Fake, TItemCasesNamespace::FolderTree),
                         [](const ::testing::TestParamInfo<TItemCasesNamespace>& info) {
                           return info.param == TItemCasesNamespace::Fake ? std::string("Fake")
                                                                          : std::string("FolderTree");
                         });

}  // namespace
}  // namespace qel
