#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRootWorkItem.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

using testing::TTestMftRoot;
using tolvane::testing::TNtfsImageBuilder;
using TFillSettings = TMftRootWorkItem::TFillSettings;

// Everything a filled root holds, each folder's files and sub-folders in
// their order.
struct TFilledIndex {
  std::map<std::int64_t, std::vector<TMftItemData>> Files;
  std::map<std::int64_t, TMftHardlinkData> Folders;
  std::map<std::int64_t, std::vector<std::int64_t>> SubFolders;
  int TotalObjectsFound = 0;
};

std::string DescribeEntry(const TMftItemData& entry) {
  return std::to_string(entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber) + " \"" +
         entry.MftHardlinkData.MftUniqueHardlinkData.Name + "\"";
}

// The first place where the two differ; empty when they hold the same.
std::string FirstDifference(const TFilledIndex& expected, const TFilledIndex& actual) {
  if (expected.TotalObjectsFound != actual.TotalObjectsFound)
    return "entries added: " + std::to_string(expected.TotalObjectsFound) + " and " +
           std::to_string(actual.TotalObjectsFound);
  if (expected.Folders != actual.Folders) return "the folders differ";
  if (expected.SubFolders != actual.SubFolders) return "the sub-folder lists differ";
  for (const auto& [parent, files] : expected.Files) {
    const auto found = actual.Files.find(parent);
    if (found == actual.Files.end()) return "no file list for folder " + std::to_string(parent);
    for (std::size_t i = 0; i < std::max(files.size(), found->second.size()); ++i) {
      if (i < files.size() && i < found->second.size() && files[i] == found->second[i]) continue;
      return "folder " + std::to_string(parent) + ", entry " + std::to_string(i) + ": " +
             (i < files.size() ? DescribeEntry(files[i]) : "none") + " and " +
             (i < found->second.size() ? DescribeEntry(found->second[i]) : "none");
    }
  }
  return expected.Files.size() == actual.Files.size() ? "" : "more file lists";
}

TFilledIndex ReadFilledIndex(THierarchicalMftRoot& root) {
  TFilledIndex index;
  const auto lists = root.GetFiles()->GetEnumerator();
  for (const auto& list : *lists) index.Files[list->GetParent()] = list->ToArray();
  const auto folders = root.GetFolders()->GetEnumerator();
  for (const auto& folder : *folders) index.Folders[folder.Key] = folder.Value;
  for (const auto& [record, folder] : index.Folders) {
    const auto children = root.GetSubFolderDictionary()->GetSubFolders(record);
    for (const std::int64_t child : *children) index.SubFolders[record].push_back(child);
  }
  index.TotalObjectsFound = root.GetTotalObjectsFound();
  return index;
}

// A tree of some thousand names that the table holds in many chunks: files
// of one folder spread over the table between those of others, hard links
// across folders, streams and 8.3 names.
const std::filesystem::path& TreeImage() {
  static const std::filesystem::path image = [] {
    static const tolvane::testing::TTemporaryFolder folder;
    auto path = folder.Path() / "tree.img";
    tolvane::testing::FormatNtfsImage(path, {.SizeBytes = 64ull << 20, .ClusterSize = 4096, .Label = "Tree"});
    TNtfsImageBuilder builder(path);
    std::vector<std::int64_t> folders{tolvane::testing::kRootFolderRecord};
    for (int i = 0; i < 24; ++i)
      folders.push_back(builder.CreateFolder(folders[static_cast<std::size_t>(i / 3)], "folder " + std::to_string(i)));
    for (int i = 0; i < 1500; ++i) {
      const auto parent = folders[static_cast<std::size_t>(i * 7 % folders.size())];
      const auto file = builder.CreateFile(parent, "file " + std::to_string(i) + ".txt", static_cast<std::uint64_t>(i % 5) * 1500);
      if (i % 97 == 0) builder.AddHardLink(file, folders[static_cast<std::size_t>((i + 1) % folders.size())], "link " + std::to_string(i));
      if (i % 131 == 0) builder.AddNamedStream(file, "Zone.Identifier", 26);
      if (i % 211 == 5) builder.SetDosName(file, parent, "F" + std::to_string(i) + "~1.TXT");
    }
    builder.Close();
    return path;
  }();
  return image;
}

class MftRootParallelFill : public ::testing::Test {
 protected:
  TFilledIndex Fill(const std::filesystem::path& image, const std::string& name, const TFillSettings& settings) {
    const auto root = New<TTestMftRoot<>>(fVolumes.Map(image, name));
    root->FillSettings = settings;
    root->Scan();
    if (const auto fill = root->LastFill()) fill->WaitFor();
    EXPECT_TRUE(testing::WaitForFillEnd(*root));
    EXPECT_TRUE(HasState(root->GetState(), rsScanned));
    return ReadFilledIndex(*root);
  }

  testing::TScopedSizeArrayOptions fOptions;
  testing::TMappedVolumes fVolumes;
};

// The fill on several threads holds what the fill on one thread holds, in
// the same order within each folder, however the table is cut into chunks:
// chunks of one record, chunks that end inside an extent or span a record
// split across extents, and chunks larger than the table.
TEST_F(MftRootParallelFill, HoldsWhatTheFillOnOneThreadHolds) {
  const auto fragmentedImage = fVolumes.Folder() / "fragmented.img";
  testing::FragmentedVolume().Write(fragmentedImage);
  const struct {
    const char* Name;
    std::filesystem::path Image;
  } images[] = {
      {"sample", tolvane::testing::SampleVolume().Image},
      {"fragmented", fragmentedImage},
      {"tree", TreeImage()},
  };
  const TFillSettings parallel[] = {{2, 2048}, {4, 1024}, {3, 5 * 1024}, {8, 1 << 20}};
  int mapped = 0;
  for (const auto& image : images) {
    SCOPED_TRACE(image.Name);
    const auto sequential = Fill(image.Image, image.Name + std::to_string(mapped++), {1, 1 << 20});
    ASSERT_GT(sequential.TotalObjectsFound, 5);
    for (const auto& settings : parallel) {
      SCOPED_TRACE(std::to_string(settings.Threads) + " threads, chunks of " + std::to_string(settings.ChunkBytes));
      EXPECT_EQ(FirstDifference(sequential, Fill(image.Image, image.Name + std::to_string(mapped++), settings)), "");
    }
  }
}

}  // namespace
}  // namespace qel
