/*
 * Checks the registered services from the outside: what the container resolves, how a reported
 * change reaches a root by its path alone, and how the lookup finds a volume's index. The tests
 * share the program's one registry, so the fixture releases it before and after each test, while
 * the registrations stay in the container. Types registered by a single test are removed again by
 * a scoped helper, and the lookup is reset by hand.
 */
#include "ntfs/roots/MftServiceRegistrations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "enumerators/RootOperations.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/results/ScanRootTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/MftRootLookup.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "options/locator/ServiceLocator.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "tests/ConcurrentTesting.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// The program's registry, released again at the end, so that every test
// meets a fresh one.
class MftServicesTest : public ::testing::Test {
 protected:
  // The release comes first so that roots left by earlier code in the process are gone.
  // Registering takes effect only once per process, which is enough because the registration asks
  // TMftRoots::Instance for the registry instead of holding on to one.
  MftServicesTest() {
    TMftRoots::ReleaseInstance();
    RegisterMftServices();
    TQelGlobalContainer::Build();
  }
  ~MftServicesTest() override { TMftRoots::ReleaseInstance(); }

  // Destroyed after the destructor's body, so the options still exist while the registry is being
  // released.
  testing::TScopedSizeArrayOptions fOptions;
};

TEST_F(MftServicesTest, TheRootCollectionServiceIsTheRegistryItself) {
  const auto registry = TMftRoots::Instance();
  EXPECT_EQ(TQelGlobalContainer::Resolve<IScanRoots>(), std::static_pointer_cast<IScanRoots>(registry));
  // Two resolves must give the same object; a registration that built a new registry each time
  // would hide the search engine's roots.
  EXPECT_EQ(TQelGlobalContainer::Resolve<IScanRoots>(), TQelGlobalContainer::Resolve<IScanRoots>());
}

// The whole way: the container's root collection, the registry's root made
// for the path's protocol prefix, and the root's own path walk.
TEST_F(MftServicesTest, AChangeReportedAtAPathReachesTheRegistrysRoots) {
  TQelGlobalContainer::RegisterType<IHierarchicalRoot, testing::TTestScanRoot, std::shared_ptr<IScanRoots>,
                                    std::shared_ptr<IHierarchicalEnumerator>, std::string>("rootstest:");
  // The fixture has already built the container; the root class registered just above needs
  // another Build.
  TQelGlobalContainer::Build();
  const testing::TScopedServiceRemoval rootClass(TQelGlobalContainer::ServiceName<IHierarchicalRoot>("rootstest:"));
  const testing::TScopedRootEnumeratorFactory factory;
  const auto root = TMftRoots::Instance()->CreateRootIfNotExists("rootstest://host/data", true);
  ASSERT_NE(std::dynamic_pointer_cast<testing::TTestScanRoot>(root), nullptr);

  // Only the path is handed over. The root has to be found through the container's IScanRoots,
  // which is the registry that made it.
  TBaseRootOperations::NotifyViaRoot("rootstest://host/data/new.txt", TElementOperation::tvoAdd);

  EXPECT_NE(root->GetObjectForPath("rootstest://host/data/new.txt", false,
                                   {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile}, nullptr),
            nullptr);
}

// Index roots keep themselves current; a change reported at a path inside
// one is no error.
TEST_F(MftServicesTest, AChangeInsideAnIndexRootIsNoError) {
  const tolvane::testing::TTemporaryFolder folder;
  const std::string top = (folder.Path() / "top").string();
  fs::create_directories(top);
  const auto root = TMftRoots::Instance()->CreateRootIfNotExists(top, true);
  ASSERT_NE(std::dynamic_pointer_cast<TVirtualMftRoot>(root), nullptr);
  // The file new.txt is never created on disk, and still none of the three operations may throw.
  for (const auto operation : {TElementOperation::tvoAdd, TElementOperation::tvoChanged, TElementOperation::tvoRemove})
    EXPECT_NO_THROW(TBaseRootOperations::NotifyViaRoot(top + "/new.txt", operation));
}

TEST_F(MftServicesTest, EachZipRootResolvedIsANewVirtualRoot) {
  const auto enumerator = New<testing::TFakeRootEnumerator>("/data/a.zip", kZipProtocolPrefix);
  const auto owner = std::static_pointer_cast<IScanRoots>(TMftRoots::Instance());
  const auto resolve = [&] {
    // The casts and the explicit std::string give the arguments the types and the order used at
    // registration: owner, enumerator, path.
    return TQelGlobalContainer::Resolve<IHierarchicalRoot>(
        kZipProtocolPrefix, owner, std::static_pointer_cast<IHierarchicalEnumerator>(enumerator),
        std::string("/data/a.zip"));
  };
  const auto first = resolve();
  const auto second = resolve();
  EXPECT_NE(std::dynamic_pointer_cast<TVirtualMftRoot>(first), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TVirtualMftRoot>(second), nullptr);
  // Resolving from the container bypasses the registry's search by path, so equal arguments do not
  // lead to a shared root.
  EXPECT_NE(first, second);
}

TEST_F(MftServicesTest, ManyThreadsGetOneRegistry) {
  constexpr int kThreads = 16;
  // Threads can only race for the first use, so each round releases the registry to bring that
  // moment back: 25 rounds with 16 threads each.
  for (int round = 0; round < 25; ++round) {
    TMftRoots::ReleaseInstance();
    // Sized beforehand so that each thread writes to a slot of its own and no lock is needed.
    std::vector<std::shared_ptr<TMftRoots>> seen(kThreads);
    testing::RunConcurrently(kThreads,
                             [&seen](int index) { seen[static_cast<std::size_t>(index)] = TMftRoots::Instance(); });
    for (const auto& registry : seen) ASSERT_EQ(registry, seen.front()) << "round " << round;
    ASSERT_EQ(TMftRoots::Instance(), seen.front());
  }
}

// The index enumerators find the volume's index through the lookup: the
// registry's root of the volume, read from its table, with the sub-folders
// of every folder; never a walked root.
TEST_F(MftServicesTest, TheLookupFindsTheVolumesIndexInTheRegistry) {
  // RegisterMftServices does not install the lookup; only BuildMftServices does, so the test
  // installs it itself.
  TMftRoots::InstallMftRootLookup();
  testing::TMappedVolumes volumes;
  const std::string volume = volumes.Map(tolvane::testing::SampleVolume().Image, "sample");
  const auto root = TMftRoots::Instance()->CreateRootIfNotExists(volume, true);
  const auto walked = TMftRoots::Instance()->CreateRootIfNotExists(volume + "/Documents", true);
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));

  const auto found = LookupMftRoot(volume + "/");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<IHierarchicalRoot>(found), root);
  std::vector<std::string> topFolders;
  for (const auto& folder : found->GetSubFolderEntries(kRootFolderMftRecordNumber))
    topFolders.push_back(folder.MftUniqueHardlinkData.Name);
  EXPECT_NE(std::find(topFolders.begin(), topFolders.end(), "Documents"), topFolders.end());
  // The registry does hold a root for this folder, but it is a walked one, which the lookup does
  // not hand out.
  EXPECT_EQ(LookupMftRoot(volume + "/Documents/"), nullptr);
  EXPECT_EQ(LookupMftRoot(volumes.Folder().string() + "/elsewhere/"), nullptr);
  // The lookup is shared by the whole process; an empty one keeps later tests from reaching this
  // registry.
  SetMftRootLookup({});
}

}  // namespace
}  // namespace qel
