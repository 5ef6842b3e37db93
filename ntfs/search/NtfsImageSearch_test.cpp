// A search over an NTFS volume image added by its file name: the hits are
// the image's entries, named below the image's path.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "core/paths/Path.h"
#include "core/text/StringUtils.h"
#include "enumerators/EnumeratorFactory.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/MftServiceRegistrations.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/NameSearchTesting.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/SearchWorkItems.h"
#include "options/locator/ServiceLocator.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using tolvane::testing::kRootFolderRecord;

// Both conditions are needed: a root that is marked scanned but is still scanning keeps the wait
// going. Polls each millisecond and gives up with false after 60 s.
bool NtfsImageSearchRootFilled(const IHierarchicalRoot& root) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!HasState(root.GetState(), rsScanned) || HasState(root.GetState(), rsScanning)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Files and folders whose names hold "report" in any case, others that come
// close, at several depths.
TEST(NtfsImageSearch, AnImageAddedByItsFileNameIsSearchedLikeAVolumeBelowItsPath) {
  const tolvane::testing::TTemporaryFolder folder;
  const auto image = folder.Path() / "win.img";
  try {
    tolvane::testing::FormatNtfsImage(image);
  } catch (const std::runtime_error& error) {
    GTEST_SKIP() << "mkntfs cannot make a test image here: " << error.what();
  }
  {
    // The inner block destroys the builder before the image is listed and searched. The name
    // repo.txt shares only its first four letters with the needle, and REPORT in capitals needs a
    // match that ignores case.
    tolvane::testing::TNtfsImageBuilder builder(image);
    const auto users = builder.CreateFolder(kRootFolderRecord, "Users");
    const auto ann = builder.CreateFolder(users, "ann");
    builder.CreateFile(ann, "report.txt", 5000);
    builder.CreateFile(ann, "Quarterly REPORT.pdf", 100);
    builder.CreateFile(ann, "repo.txt", 10);
    builder.CreateFolder(kRootFolderRecord, "Reports");
    builder.CreateFile(kRootFolderRecord, "boot.ini", 10);
  }
  const std::string path = image.string();
  std::vector<std::string> expected;
  // The expected paths come from a separate listing of the image, not from the calls above. Only
  // the last path part is tested: in Users/ann/report.txt the last slash is at 9, so the name
  // starts at 10. Without a slash, rfind gives npos, and npos + 1 wraps to 0, which keeps the
  // whole path.
  for (const auto& entry : tolvane::testing::ListWithNtfsls(image)) {
    const std::string name = entry.Path.substr(entry.Path.rfind('/') + 1);
    if (ContainsString(name, "report", true)) expected.push_back(path + "/" + entry.Path);
  }
  std::sort(expected.begin(), expected.end());
  // Without this check, an empty listing would let a search that finds nothing pass.
  ASSERT_EQ(expected.size(), 3U) << "report.txt, Quarterly REPORT.pdf, Reports";

  testing::TScopedSizeArrayOptions options;
  RegisterProgramEnumerators();
  RegisterMftServices();
  TQelGlobalContainer::Build();
  const auto roots = New<TMftRoots>();
  const auto search = New<TMftSearch>(roots);
  // The result list is reached through the class and not through this search, so it is emptied
  // first to keep other hits out of the comparison.
  TBaseSearchWorkItem::ResultList()->Clear();
  const auto root = search->AddImage(path, true);
  ASSERT_NE(root, nullptr);
  // The search starts on a filled root, so the hits do not depend on how far the scan has come.
  ASSERT_TRUE(NtfsImageSearchRootFilled(*root));
  search->StartSearch(testing::NameContainsRequest("report", path));
  // Kept in a variable and asserted only at the end, so that a timeout still runs the discard, the
  // removal of the image and the disposal of the roots.
  const bool finished = testing::WaitForSearchFinished(*search);
  std::vector<std::string> found;
  // The paths are copied out as strings before the search is discarded. A trailing delimiter is
  // cut so that a folder such as Reports compares equal to its listed path.
  for (const auto& hit : TBaseSearchWorkItem::ResultList()->ToArray())
    found.push_back(TPath::ExcludeTrailingPathDelimiter(hit->GetFullPath()));
  std::sort(found.begin(), found.end());
  search->DiscardSearch();

  // Removing the image ends its mapping: its path is a plain file again.
  search->RemoveImage(path, true);
  // An empty location counts as not mapped, as does one of another kind.
  const auto location = platform::LocateVolume(path);
  const bool stillMapped = location && location->Kind == platform::TVolumeSourceKind::MappedImage;
  roots->Dispose();
  ASSERT_TRUE(finished);
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(stillMapped);
}

}  // namespace
}  // namespace qel
