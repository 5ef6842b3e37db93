/*
 * Checks the three stages of the installed answers: defaults before installing, forwarded calls
 * for a partly filled set, and defaults again after an empty set.
 */
#include "columns/SystemImageList.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

TEST(SystemImageListTest, DefaultsUntilTheUserInterfaceAnswersAndAgainAfterwards) {
  EXPECT_EQ(TQelSystemImageList::GetIndexFromPathByExt("/a/b.txt", TQelImageListSize::si_Small), -1);
  EXPECT_EQ(TQelSystemImageList::GetFolderIconNumber(), -1);
  EXPECT_EQ(TQelSystemImageList::GetFileType("txt"), "");

  TSystemImageListServices services;
  // Mixes both arguments into the result, so a lost one shows: 8 characters * 10 + 1 for si_Small
  // gives 81.
  services.IndexFromPathByExt = [](std::string_view path, TQelImageListSize size) {
    return static_cast<int>(path.size()) * 10 + static_cast<int>(size);
  };
  services.FileType = [](std::string_view extension) { return "Type of " + std::string(extension); };
  SetSystemImageListServices(std::move(services));
  EXPECT_EQ(TQelSystemImageList::GetIndexFromPathByExt("/a/b.txt", TQelImageListSize::si_Small), 81);
  EXPECT_EQ(TQelSystemImageList::GetFileType("txt"), "Type of txt");
  // Questions without an answer keep their default.
  EXPECT_EQ(TQelSystemImageList::GetIndexFromPath("/a", TQelImageListSize::si_Small), -1);
  EXPECT_EQ(TQelSystemImageList::GetIndexFromExtension(".zip", TQelImageListSize::si_Jumbo), -1);

  // The set is shared by the whole process, so this also keeps the lambdas above from answering in
  // later tests.
  SetSystemImageListServices({});
  EXPECT_EQ(TQelSystemImageList::GetIndexFromPathByExt("/a/b.txt", TQelImageListSize::si_Small), -1);
  EXPECT_EQ(TQelSystemImageList::GetFileType("txt"), "");
}

}  // namespace
}  // namespace qel
