/*
 * Checks that the container's provider hands out the file-type groups of the current options
 * object, and that the shared list is sorted only when it is out of order. The first test switches
 * the container over with a scope object, asks the provider before and after options exist, and
 * restores the container on leaving. The second counts real sorts through a subclass of the list.
 */
#include "product/FileTypeGroupsProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// Counts how often the list is sorted.
class TSortCountingGroups : public TFileTypeGroups {
 public:
  // SortFileTypeGroupsWhenUnordered calls Sort through the interface and so reaches this override.
  // The inherited sort still runs, which lets the test check the resulting order as well as the
  // count.
  void Sort() override {
    ++Sorts;
    TFileTypeGroups::Sort();
  }
  [[nodiscard]] std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const auto& group : ToArray()) captions.push_back(group->GetCaption());
    return captions;
  }
  int Sorts = 0;
};

// The options' provider is the container's default while the scope lives;
// afterwards the container provides no groups again, for the other tests.
class TScopedOptionsGroupsProvider {
 public:
  // A registration takes effect only at the next Build, so both constructor and destructor must
  // build after registering.
  TScopedOptionsGroupsProvider() {
    RegisterFileTypeGroupsProvider();
    TQelGlobalContainer::Build();
  }
  ~TScopedOptionsGroupsProvider() {
    TQelGlobalContainer::RegisterType<IFileTypeGroupsProvider, TDSMFileTypeGroupsProvider>().DelegateTo(
        []() -> std::shared_ptr<IFileTypeGroupsProvider> { return nullptr; });
    TQelGlobalContainer::Build();
  }
  // A copy would put the container back when it is destroyed, while the first scope is still in
  // use.
  TScopedOptionsGroupsProvider(const TScopedOptionsGroupsProvider&) = delete;
  TScopedOptionsGroupsProvider& operator=(const TScopedOptionsGroupsProvider&) = delete;
};

TEST(FileTypeGroupsProviderTest, ServesTheOptionsGroupsAndRaisesWithoutOptions) {
  const platform::testing::TScopedRegistryRoot registry;
  ASSERT_TRUE(registry.IsReady());
  SetProcessArguments({});
  const testing::TTemporaryFolder folder;
  const TScopedOptionsGroupsProvider scope;

  // Guards the next checks: an options object left over from elsewhere would make the provider
  // answer instead of raising.
  ASSERT_EQ(TQelGlobalOptions::Instance(), nullptr);
  const auto provider = TQelGlobalContainer::Resolve<IFileTypeGroupsProvider>();
  ASSERT_NE(std::dynamic_pointer_cast<TDSMFileTypeGroupsProvider>(provider), nullptr);
  EXPECT_THROW((void)provider->GetFileTypeGroups(), EInvalidOperation);

  // The provider was resolved before these options existed and still finds them, since it looks up
  // the instance on each call. Declared last, the options are also destroyed before the scope,
  // folder and registry.
  const auto options = New<TQELDiskSpaceGlobalOptions>(
      TGlobalOptionsConfig::Create(folder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  EXPECT_EQ(provider->GetFileTypeGroups(), options->GetFileTypes());
  EXPECT_EQ(CurrentFileTypeGroups(), options->GetFileTypes());
}

TEST(FileTypeGroupsProviderTest, GroupsAreSortedOnlyWhenOutOfOrder) {
  const auto comparer = New<TFileTypeGroupComparer>();
  TSortCountingGroups groups;
  // This sequence is in order only when case is ignored; by character code the lower-case "images"
  // would come after "Videos".
  groups.AddGroup("Audio", "*.mp3", "", "");
  groups.AddGroup("images", "*.png", "", "");
  groups.AddGroup("Videos", "*.mp4", "", "");

  SortFileTypeGroupsWhenUnordered(groups, *comparer);
  EXPECT_EQ(groups.Sorts, 0);

  // Appended after "Videos", "Documents" breaks the order, so the next call sorts once and the
  // call after it leaves the list alone.
  groups.AddGroup("Documents", "*.doc", "", "");
  SortFileTypeGroupsWhenUnordered(groups, *comparer);
  EXPECT_EQ(groups.Sorts, 1);
  EXPECT_EQ(groups.Captions(), (std::vector<std::string>{"Audio", "Documents", "images", "Videos"}));
  SortFileTypeGroupsWhenUnordered(groups, *comparer);
  EXPECT_EQ(groups.Sorts, 1);
}

}  // namespace
}  // namespace qel
