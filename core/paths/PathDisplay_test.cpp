#include <gtest/gtest.h>

#include "core/paths/Path.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

TEST(TPathDisplay, ShortenPath) {
  struct Case {
    const char* Path;
    std::size_t Length;
    const char* Expected;
  };
  const Case cases[] = {
      {"/home/user/x.txt", 16, "/home/user/x.txt"},
      {"/home/user/documents/x.txt", 2, "__"},
      {"abcdefghij", 5, "abcd\u2026"},
      {"/home/user/documents/projects/report.txt", 25, "/\u2026nts/projects/report.txt"},
      {"https://host/a/b/c/d/file.txt", 25, "https://host/\u2026/d/file.txt"},
      {"https://me:secret@host/a/b/c/d/file.txt", 25, "https://host/\u2026/d/file.txt"},
      {"/a/verylongfilename.txt", 10, "_/verylon\u2026"},
      {"/verylongname.txt", 8, "/veryl\u2026"},
      {"/home/user/dir/", 12, "/\u2026/user/dir/"},
  };
  for (const auto& c : cases) {
    const std::string shortened = TPath::ShortenPath(c.Path, c.Length, U'_');
    EXPECT_EQ(shortened, c.Expected) << c.Path;
    EXPECT_LE(Utf8Length(shortened), c.Length) << c.Path;
  }
}

TEST(TPathDisplay, RemoveDriveIndicatorChar) {
  struct Case {
    const char* Path;
    const char* Expected;
  };
  const Case cases[] = {
      {"/a/b", "a/b"},
      {"smb://host/share/x", "_UNC_/host/share/x"},
      {"https://h/x", "https/h/x"},
      {"\\\\srv\\share", "_UNC_\\srv\\share"},
      {"C:\\x", "C\\x"},
      {"rel/x", "rel/x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TPath::RemoveDriveIndicatorChar(c.Path), c.Expected) << c.Path;
}

}  // namespace
}  // namespace qel
