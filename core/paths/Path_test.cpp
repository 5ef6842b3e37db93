#include "core/paths/Path.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/paths/MountTable.h"

namespace qel {
namespace {

struct TextCase {
  const char* Input;
  const char* Expected;
};

TEST(TPath, GetParentFolder) {
  const TextCase cases[] = {
      {"/", ""},
      {"/data", "/"},
      {"/data/", "/"},
      {"/data/file.txt", "/data"},
      {"/a/x", "/a"},
      {"/data/sub/", "/data"},
      {"https://host", "https://"},
      {"https://host/x", "https://host"},
      {"smb://srv/share/dir", "smb://srv/share"},
      {"x", ""},
      {"../x", ".."},
      {"./x", "."},
      {"a/file", ""},
      {"ab/file", ""},
      {"abc/file", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(TPath::GetParentFolder(c.Input), c.Expected) << c.Input;
  try {
    (void)TPath::GetParentFolder("");
    ADD_FAILURE();
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_EQ(error.Message(), "The parameter pPath must no be empty");
  }
  EXPECT_EQ(TPath::GetParentFolderName("/data/sub/x.txt"), "sub");
  std::vector<std::string> parents{"kept"};
  TPath::GetAllParentFolderNames("/data/sub/x.txt", parents);
  EXPECT_EQ(parents, (std::vector<std::string>{"kept", "data", "sub"}));
}

TEST(TPath, FileNamesAndFolderParts) {
  const TextCase names[] = {
      {"/", ""},
      {"smb://server", ""},
      {"smb://server/", ""},
      {"/data/", "data"},
      {"/data/x.txt", "x.txt"},
      {"x.txt", "x.txt"},
      {"smb://server/share", "share"},
      {"https://host", "host"},
  };
  for (const auto& c : names) EXPECT_EQ(TPath::ExtractFileName(c.Input), c.Expected) << c.Input;

  const TextCase folders[] = {
      {"/data/x.txt", "/data"}, {"/x.txt", "/"}, {"a/b", ""},
      {"ab/c", "ab"},           {"x", ""},       {"smb://srv/share/x", "smb://srv/share"},
  };
  for (const auto& c : folders) EXPECT_EQ(TPath::ExtractFilePath(c.Input), c.Expected) << c.Input;
  for (const char* notAFile : {"/", "/data/", "smb://srv/share", "smb://srv/share/", "smb://srv"})
    EXPECT_THROW((void)TPath::ExtractFilePath(notAFile), EInvalidArgumentValue) << notAFile;
  try {
    (void)TPath::ExtractFilePath("https://me:secret@host/dir/");
    ADD_FAILURE();
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_EQ(error.Message().find("secret"), std::string::npos) << error.Message();
    EXPECT_NE(error.Message().find("is not a path to a file. Consider using GetParentFolder() instead."),
              std::string::npos);
  }
}

TEST(TPath, DelimitersAndLastParts) {
  EXPECT_EQ(TPath::ExcludeTrailingPathDelimiter("/data/"), "/data");
  EXPECT_EQ(TPath::ExcludeTrailingPathDelimiter("/data//"), "/data/");
  EXPECT_TRUE(TPath::EndsWithPathDelimiter("/x/"));
  EXPECT_TRUE(TPath::ContainsPathDelimiter("a/b"));
  EXPECT_FALSE(TPath::ContainsPathDelimiter("a\\b"));
  EXPECT_TRUE(TPath::IsPathDelimiter("/a", 1));
  EXPECT_FALSE(TPath::IsPathDelimiter("/a", 3));
  EXPECT_EQ(TPath::GetPathDelimiter("/a/b"), "/");
  EXPECT_EQ(TPath::GetPathDelimiter("a\\b"), "\\");
  EXPECT_EQ(TPath::GetPathDelimiter("x"), "/");

  EXPECT_EQ(TPath::ReplaceLastPart("/data/old/", "new"), "/data/new");
  EXPECT_THROW((void)TPath::ReplaceLastPart("name", "new"), EInvalidArgumentValue);
  EXPECT_EQ(TPath::ReplaceRootDirectory("/mnt/a/x", "/mnt/a/", "/srv/b/"), "/srv/b/x");
  EXPECT_EQ(TPath::ReplaceRootDirectory("/home/u", "/", "/mnt/x/"), "/mnt/x/home/u");
  std::string relative;
  TPath::GetSubPath("/data/sub/x", "sub", relative);
  EXPECT_EQ(relative, "sub/x");
  TPath::GetSubPath("/data/x", "none", relative);
  EXPECT_EQ(relative, "/data/x");
}

TEST(TPath, SplitPathToFolders) {
  struct Case {
    const char* Path;
    std::vector<std::string> Folders;
  };
  const Case cases[] = {
      {"/data/x", {"data", "x"}},
      {"/data/x/", {"data", "x", ""}},
      {"//data//x", {"data", "x"}},
      {"smb://srv/share", {"srv", "share"}},
      {"https://host/a%20b/c", {"host", "a b", "c"}},
      {"/", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TPath::SplitPathToFolders(c.Path), c.Folders) << c.Path;
}

TEST(TPath, SplitPathWithWildcards) {
  struct Case {
    const char* Path;
    const char* Fixed;
    const char* Wildcard;
  };
  const Case cases[] = {
      {"/data/x.txt", "/data/x.txt", ""},           {"/data/*.txt", "/data/", "*.txt"},
      {"/d*/x/*.txt", "/", "d*/x/*.txt"},           {"/data/a?/b", "/data/", "a?/b"},
      {"smb://srv*/share", "smb://", "srv*/share"}, {"https://host/dir/*", "https://host/dir/", "*"},
      {"::{GUID}\\*", "::{GUID}\\*", ""},
  };
  for (const auto& c : cases) {
    std::string wildcard = "stale";
    EXPECT_EQ(TPath::SplitPathWithWildcards(c.Path, wildcard), c.Fixed) << c.Path;
    EXPECT_EQ(wildcard, c.Wildcard) << c.Path;
  }
}

TEST(TPath, Extensions) {
  EXPECT_EQ(TPath::ExtractFileExtension("/a.b/c", 0), "");
  EXPECT_EQ(TPath::ExtractFileExtension("/a/c.tar.gz", 0), ".gz");
  EXPECT_EQ(TPath::ExtractFileExtension("x.verylongextension", 4), "");
  EXPECT_EQ(TPath::ExtractFileExtension("x.abcd", 4), ".abcd");
  // A leading "." marks a hidden file, not an extension.
  EXPECT_EQ(TPath::ExtractFileExtension("/home/me/.bashrc", 0), "");
  EXPECT_EQ(TPath::ExtractFileExtension(".profile", 0), "");
  EXPECT_EQ(TPath::ExtractFileExtension("/home/me/.config.json", 0), ".json");
  EXPECT_EQ(TPath::ReplaceFileExtension("/home/me/.bashrc", "bak"), "/home/me/.bashrc.bak");
  EXPECT_EQ(TPath::RemoveFileExtension("/home/me/.bashrc"), "/home/me/.bashrc");
  EXPECT_EQ(TPath::ExtractFullPathWithoutExtension("/a/c.tar.gz"), "/a/c.tar");
  EXPECT_EQ(TPath::RemoveFileExtension("/a/report.TXT", "txt"), "/a/report");
  EXPECT_EQ(TPath::RemoveFileExtension("/a/report.TXT", "doc"), "/a/report.TXT");
  EXPECT_EQ(TPath::RemoveFileExtension("/a/report.txt"), "/a/report");
  EXPECT_EQ(TPath::EnsureFileExtension("/a/report", "txt"), "/a/report.txt");
  EXPECT_EQ(TPath::EnsureFileExtension("/a/report.TXT", ".txt"), "/a/report.TXT");
  EXPECT_EQ(TPath::EnsureFileExtension("/a/report..", ".txt"), "/a/report.txt");
  EXPECT_EQ(TPath::EnsureFileExtension("/a/report.", ""), "/a/report");
  EXPECT_EQ(TPath::EnsureFileExtension("", "txt"), "");
  EXPECT_EQ(TPath::ReplaceFileExtension("/a/report.txt", "csv"), "/a/report.csv");
  EXPECT_EQ(TPath::AddFileNameInFix("/a/report.txt", "_1"), "/a/report_1.txt");
  EXPECT_EQ(TPath::AddFileNameInFix("/a/report.txt", ""), "/a/report.txt");
}

TEST(TPath, CombineAndCanonicForms) {
  struct Case {
    const char* Base;
    const char* Relative;
    const char* Expected;
  };
  const Case combined[] = {
      {"/a", "../b", "/b"},
      {"/a", "/b", "/a/b"},
      {"/a/", "b", "/a/b"},
      {"", "x", "x"},
      {"a", "", "a"},
      {"a", "b", "a/b"},
      {"/a", "./b/./c", "/a/b/c"},
      {"/a", "https://h/x", "https://h/x"},
      {"https://host/a", "../b", "https://host/b"},
      {"https://host", "../x", "https://host/x"},
  };
  for (const auto& c : combined) EXPECT_EQ(TPath::Combine(c.Base, c.Relative), c.Expected) << c.Base << c.Relative;
  EXPECT_THROW((void)TPath::Combine("", ""), EArgumentException);
  const std::vector<std::string> parts{"/a", "b", "c.txt"};
  EXPECT_EQ(TPath::Combine(parts), "/a/b/c.txt");
  try {
    (void)TPath::Combine(std::span<const std::string>{});
    ADD_FAILURE();
  } catch (const EArgumentException& error) {
    EXPECT_EQ(error.Message(), "Array must not be empty.");
  }

  const TextCase canonic[] = {
      {"/srv/share/../x", "/srv/x"},
      {"/a//b", "/a/b"},
      {"/a/./b/", "/a/b/"},
      {"/x/*", "/x/"},
      {"/..", "/"},
      {"/../../x", "/x"},
      {"https://host/a/../b/./c", "https://host/b/c"},
      {"smb://srv/share/x/..", "smb://srv/share"},
  };
  for (const auto& c : canonic) EXPECT_EQ(TPath::MakeCanonic(c.Input), c.Expected) << c.Input;

  const TextCase relativeParts[] = {
      {"a/b/../c", "/a/c"}, {"../x", "/x"}, {"/a/b/..", "/a"}, {"C:/../x", "C:/x"}, {"/a/./.", "/a"},
  };
  for (const auto& c : relativeParts) EXPECT_EQ(TPath::RemoveRelativeParts(c.Input), c.Expected) << c.Input;
  EXPECT_EQ(TPath::RemoveRelativeParts("C:\\..\\x", '\\'), "C:\\x");
  EXPECT_EQ(TPath::RemoveRelativeParts("..\\x", '\\'), "\\x");
}

TEST(TPath, MakeRelative) {
  EXPECT_EQ(TPath::MakeRelative("/data/x", "/data"), "x");
  EXPECT_EQ(TPath::MakeRelative("/data/x/y", "/data/"), "x/y");
  EXPECT_EQ(TPath::MakeRelative("/data", "/data"), "");
  EXPECT_EQ(TPath::MakeRelative("/x", "/"), "x");
  // Only whole folders are parents: /foo is none of /foobar.
  for (const auto& [full, base] : {std::pair{"/foobar", "/foo"}, std::pair{"/other/x", "/data"}}) {
    try {
      (void)TPath::MakeRelative(full, base);
      ADD_FAILURE() << full;
    } catch (const EInvalidArgumentValue& error) {
      EXPECT_EQ(error.Message(), "The given root path must be a true parent of the givern full path");
    }
  }
}

TEST(TPath, Depth) {
  struct Case {
    const char* Path;
    int Depth;
  };
  const Case cases[] = {
      {"/", 0},
      {"/a/b", 2},
      {"/a/b/", 2},
      {"/a/./b/../c", 2},
      {"/a/*/x?", 3},
      {"smb://", 0},
      {"\\\\*", 0},
      {"smb://srv/share/a", 2},
      {"https://host", 0},
      {"gdrive://folder/x", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(TPath::GetDepth(c.Path, "/"), c.Depth) << c.Path;
  EXPECT_EQ(TPath::GetDepth("https://host/a\\b", "\\"), 2);
}

TEST(TPath, TopmostRootAndPathWithoutRoot) {
  struct Case {
    const char* Path;
    bool ServerOnly;
    const char* Root;
  };
  const Case cases[] = {
      {"/data/x", false, "/"},
      {"https://h:8443/x", false, "https://h:8443"},
      {"https://h:443/x", false, "https://h"},
      {"https://me:secret@h/x", false, "https://h"},
      {"smb://srv/share/x", true, "smb://srv"},
      {"bucket/folder/x", false, "bucket/folder"},
      {"bucket/folder/x", true, "bucket"},
      {"name", false, "name"},
  };
  for (const auto& c : cases) EXPECT_EQ(TPath::GetTopmostRootpath(c.Path, c.ServerOnly), c.Root) << c.Path;

  const TextCase withoutRoot[] = {
      {"/data/x", "data/x"}, {"/", ""},          {"smb://srv/share/a/b", "a/b"}, {"smb://srv/share", ""},
      {"smb://", ""},        {"rel/x", "rel/x"}, {"https://h/x", "https://h/x"},
  };
  for (const auto& c : withoutRoot) EXPECT_EQ(TPath::ExtractFullPathWithoutDrive(c.Input), c.Expected) << c.Input;
}

TEST(TPath, VolumeRootsFromTheMountTable) {
  TScopedMountTable mounts(
      platform::ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               "2 1 8:2 / /home rw - ext4 /dev/sda2 rw\n"
                               "3 1 0:50 / /mnt/share rw - cifs //srv/shr rw\n"));
  EXPECT_EQ(TPath::GetDrive("/home/u/x", false), "/home/");
  EXPECT_EQ(TPath::GetDrive("/home/u/x", true), "/home");
  EXPECT_EQ(TPath::GetDrive("/homework/x", false), "/");
  EXPECT_EQ(TPath::GetDrive("/etc", true), "/");
  EXPECT_EQ(TPath::GetDrive("smb://srv/share/x", false), "smb://srv/share/");
  EXPECT_EQ(TPath::GetDrive("smb://srv/sh*/x", true), "smb://srv");
  EXPECT_EQ(TPath::GetDrive("https://host/x", false), "");
  EXPECT_EQ(TPath::GetDrive("relative/x", false), "");
  EXPECT_TRUE(TPath::ShareSameRoot("/home/a", "/home/b/c"));
  EXPECT_FALSE(TPath::ShareSameRoot("/home/a", "/etc/x"));
  const std::vector<std::string> sameVolume{"relative", "/home/a", "/home/b"};
  EXPECT_TRUE(TPath::ShareSameRoot(sameVolume));
  const std::vector<std::string> twoVolumes{"/home/a", "/mnt/share/x"};
  EXPECT_FALSE(TPath::ShareSameRoot(twoVolumes));
  EXPECT_TRUE(TPath::ShareSameRoot(std::span<const std::string>(twoVolumes).first(1)));
}

TEST(TPath, Tests) {
  EXPECT_TRUE(TPath::IsRooted("/x"));
  EXPECT_TRUE(TPath::IsRooted("smb://srv/x"));
  EXPECT_FALSE(TPath::IsRooted("x/y"));
  // Names here may hold any byte but "/" and NUL.
  for (const char* path : {"/data/x", "/data/*.txt", "/a|b", "/q\" <x>?", "/tab\there", "/del\x7F"})
    EXPECT_TRUE(TPath::IsPath(path)) << path;
  for (const char* noPath : {"x/y", "https://host/x", "", "smb://srv", "*/x"})
    EXPECT_FALSE(TPath::IsPath(noPath)) << noPath;
  EXPECT_FALSE(TPath::IsPath(std::string_view("/a\0b", 4)));
  for (const char* root : {"smb://", "SMB://*", "\\\\", "\\\\*"}) EXPECT_TRUE(TPath::IsNetworkRoot(root)) << root;
  EXPECT_FALSE(TPath::IsNetworkRoot("smb://srv"));
  EXPECT_TRUE(TPath::IsShadowCopy("smb://srv/share/@GMT-2024.01.01-00.00.00/x"));
  EXPECT_FALSE(TPath::IsShadowCopy("/data/x"));
}

}  // namespace
}  // namespace qel
