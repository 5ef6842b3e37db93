/*
 * Checks on real temporary files that captions follow the format, for items added before and after
 * a change, and that the totals add up. The sizes are read in the background, so the test runs the
 * event loop until they are there before it looks at the selection.
 */
#include "shell/controls/FileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

std::vector<std::string> FileListCaptionsOf(const TQelFileList& list) {
  std::vector<std::string> captions;
  for (int i = 0; i < list.ItemCount(); ++i) captions.push_back(list.Item(i).GetCaption());
  return captions;
}

TEST(FileListCaptions, PathOrNameByTheFormatAndTheNumberOfColumns) {
  const testing::TTemporaryFolder folder;
  std::ofstream(folder / "a.txt") << "abc";
  std::ofstream(folder / "b.txt") << "12345";
  TQelFileList list;
  (void)list.Add(folder / "a.txt", false);
  EXPECT_EQ(FileListCaptionsOf(list), std::vector<std::string>{"a.txt"}) << "Auto with four columns: the name";
  list.SetCaptionFormat(TFileListCaption::Path);
  (void)list.Add(folder / "b.txt", false);
  EXPECT_EQ(FileListCaptionsOf(list), (std::vector<std::string>{folder / "a.txt", folder / "b.txt"}));
  list.SetCaptionFormat(TFileListCaption::FileName);
  EXPECT_EQ(FileListCaptionsOf(list), (std::vector<std::string>{"a.txt", "b.txt"}));

  // The totals come once the sizes arrive from the background.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    // 3 bytes of "abc" and 5 of "12345" make 8.
    return list.TotalFileSize() == 8 && list.TotalFileCount() == 2;
  }));
  list.SetItemSelected(1, true);
  // Row 1 is b.txt with its 5 bytes.
  EXPECT_EQ(list.SelectedFileSize(), 5);
  EXPECT_EQ(list.SelectedFileCount(), 1);
}

}  // namespace
}  // namespace qel
