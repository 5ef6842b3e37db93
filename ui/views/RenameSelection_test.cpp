#include "ui/views/RenameSelection.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

TEST(RenameSelectionTest, AFilesNameIsSelectedWithoutItsExtension) {
  struct Case {
    const char* Name;
    bool Folder;
    TRenameSelection Expected;
  };
  const Case cases[] = {
      {"report.txt", false, {0, 6}},
      {"report.final.docx", false, {0, 6}},
      {"archive.tar.gz", false, {0, 7}},
      {"README", false, {0, 6}},
      // A name that only begins with a dot has no extension.
      {".bashrc", false, {0, 7}},
      {"notes.", false, {0, 5}},
      {"", false, {0, 0}},
      // Folders: the whole name, dots or not.
      {"photos.2024", true, {0, 11}},
      // Counted in UTF-8 bytes: "ä" is two, "😀" four.
      {"bär.txt", false, {0, 4}},
      {"😀x.png", false, {0, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(NameWithoutExtensionSelection(c.Name, c.Folder), c.Expected);
  }
}

TEST(RenameSelectionTest, OnlyOnePathElementIsANewName) {
  for (const std::string valid : {"report.txt", "a b", ".hidden", "...", "x..y", "name\\with\\backslashes"})
    EXPECT_EQ(NewNameError(valid), "") << valid;
  for (const std::string& invalid :
       {std::string(), std::string("."), std::string(".."), std::string("../etc/passwd"), std::string("a/b"),
        std::string("/tmp/x"), std::string("trailing/"), std::string("nul\0x", 5)})
    EXPECT_NE(NewNameError(invalid), "") << invalid;
  EXPECT_NE(NewNameError("sub/x").find("\"sub/x\""), std::string::npos);
}

}  // namespace
}  // namespace qel
