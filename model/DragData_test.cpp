/*
 * Checks the uri-list text in both directions: a round trip through escaped paths, then lists
 * whose unusable lines must be skipped.
 */
#include "model/DragData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

TEST(DragDataTest, PathsTravelAsFileUris) {
  const TDragData data{{"/data/a b%.txt", "/data/ü/#1"}};
  const std::string list = data.ToUriList();
  // The percent sign is itself escaped, as %25; left bare, "%.t" would be read back as a malformed
  // escape and the path lost.
  EXPECT_EQ(list, "file:///data/a%20b%25.txt\r\nfile:///data/%C3%BC/%231\r\n");
  EXPECT_EQ(TDragData::FromUriList(list), data);

  struct Case {
    const char* Text;
    std::vector<std::string> Paths;
  };
  const Case cases[] = {
      {"# a comment\nfile:///x\n", {"/x"}},
      {"file://localhost/y%20z", {"/y z"}},
      {"file://otherhost/x\r\nhttps://host/x\r\n", {}},
      {"file:///bad%zzescape\r\nfile:///good\r\n", {"/good"}},
      {"file://no-slash\r\n\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TDragData::FromUriList(c.Text).Paths, c.Paths) << c.Text;
}

}  // namespace
}  // namespace qel
