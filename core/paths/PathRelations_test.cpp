#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/containers/ConcurrentList.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"

namespace qel {
namespace {

TEST(TPathRelations, SubPaths) {
  struct Case {
    const char* Path;
    const char* SubPath;
    bool IsSub;
  };
  const Case cases[] = {
      {"/data/Data", "/data/Database", false},
      {"/data", "/data", false},
      {"/data/", "/data", false},
      {"/data", "/data/", false},
      {"/data", "/data/x", true},
      {"/data/", "/data/x", true},
      {"/", "/x", true},
      {"/", "/", false},
      {"/Data", "/data/x", false},
      {"smb://srv/share", "smb://srv/share/x", true},
      {"smb://srv/share", "smb://srv/shares", false},
      {"", "/x", false},
      {"/x", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPath::IsSubPathOf(c.Path, c.SubPath, false), c.IsSub) << c.Path << " " << c.SubPath;
  EXPECT_TRUE(TPath::IsSubPathOf("/data/a/..", "/data/x", true));
  EXPECT_FALSE(TPath::IsSubPathOf("/data/a/..", "/data/x", false));

  const std::vector<std::string> roots{"/srv", "/data"};
  EXPECT_TRUE(TPath::IsSubPathOf(roots, "/data/x", false));
  EXPECT_FALSE(TPath::IsSubPathOf(roots, "/database", false));
  const std::shared_ptr<ISimpleList<std::string>> list = TConcurrentList<std::string>::CreateList();
  list->Add("/data");
  EXPECT_TRUE(TPath::IsSubPathOf(list, "/data/x", false));
  EXPECT_FALSE(TPath::IsSubPathOf(std::shared_ptr<ISimpleList<std::string>>(), "/data/x", false));
}

TEST(TPathRelations, Equality) {
  EXPECT_TRUE(TPath::Equals("/data/", "/data"));
  EXPECT_FALSE(TPath::Equals("/Data", "/data"));
  EXPECT_FALSE(TPath::Equals("/data/a/..", "/data"));
  EXPECT_TRUE(TPath::Equals("/data/a/..", "/data", true));

  const std::vector<std::string> none, one{"/a"}, two{"/a/", "/b"}, twoOther{"/b", "/a"};
  EXPECT_FALSE(TPath::AreEqual(none, one));
  EXPECT_TRUE(TPath::AreEqual(none, none));
  EXPECT_TRUE(TPath::AreEqual(two, twoOther));
  EXPECT_TRUE(TPath::IsContainedIn(two, "/a"));
  EXPECT_FALSE(TPath::IsContainedIn(two, "/c"));

  EXPECT_TRUE(TPath::ArePathsRelated("/data/x", "/data"));
  EXPECT_TRUE(TPath::ArePathsRelated("/data", "/data/./"));
  EXPECT_FALSE(TPath::ArePathsRelated("/data", "/database"));
  EXPECT_TRUE(TPath::InSameFolder("/data/a", "/data/b/"));
  EXPECT_FALSE(TPath::InSameFolder("/data/a", "/other/b"));
}

TEST(TPathRelations, EqualityAcrossTheLocalAndTheNetworkForm) {
  TScopedMountTable mounts(
      platform::ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n3 1 0:50 / /mnt/z rw - cifs //srv/shr rw\n"));
  TPath::ReplaceLocalToUNCPathCache(nullptr);
  EXPECT_TRUE(TPath::Equals("/mnt/z/a", "smb://srv/shr/a", false, true));
  EXPECT_FALSE(TPath::Equals("/mnt/z/a", "smb://srv/shr/b", false, true));
  EXPECT_FALSE(TPath::Equals("/mnt/z/a", "smb://srv/shr/a"));
  EXPECT_TRUE(TPath::IsSubPathOf("/mnt/z", "smb://srv/shr/a", true));
  TPath::ReplaceLocalToUNCPathCache(nullptr);
}

TEST(TPathRelations, SuperiorPaths) {
  std::string superior = "stale";
  EXPECT_TRUE(TPath::GetSuperiorPath("/data/x", "/data", false, superior));
  EXPECT_EQ(superior, "/data");
  EXPECT_TRUE(TPath::GetSuperiorPath("/data/a.txt", "/data/sub/b.txt", true, superior));
  EXPECT_EQ(superior, "/data");
  EXPECT_TRUE(TPath::GetSuperiorPath("/data/", "/data", false, superior));
  EXPECT_EQ(superior, "/data/");
  EXPECT_FALSE(TPath::GetSuperiorPath("/data/a", "/data/b", false, superior));
  EXPECT_EQ(superior, "");
  EXPECT_FALSE(TPath::GetSuperiorPath("", "/data", false, superior));

  const std::vector<std::string> nested{"/data/a/b", "/data", "/data/a"};
  EXPECT_TRUE(TPath::GetSuperiorPath(nested, false, superior));
  EXPECT_EQ(superior, "/data");
  const std::vector<std::string> files{"/data/x.txt", "/data/sub/y.txt"};
  EXPECT_TRUE(TPath::GetSuperiorPath(files, true, superior));
  EXPECT_EQ(superior, "/data");
  const std::vector<std::string> apart{"/data", "/srv", "/data/x"};
  EXPECT_FALSE(TPath::GetSuperiorPath(apart, false, superior));
  EXPECT_EQ(superior, "");
  EXPECT_FALSE(TPath::GetSuperiorPath(std::span<const std::string>{}, false, superior));
  const std::vector<std::string> single{"/only"};
  EXPECT_TRUE(TPath::GetSuperiorPath(single, false, superior));
  EXPECT_EQ(superior, "/only");
}

TEST(TPathRelations, ContainsRelatedPath) {
  const std::shared_ptr<ISimpleList<std::string>> paths = TConcurrentList<std::string>::CreateList();
  paths->Add("/srv");
  paths->Add("/data/");
  EXPECT_TRUE(TPath::ContainsRelatedPath(paths, "/data"));
  EXPECT_TRUE(TPath::ContainsRelatedPath(paths, "/data/x"));
  EXPECT_FALSE(TPath::ContainsRelatedPath(paths, "/"));
  EXPECT_FALSE(TPath::ContainsRelatedPath(paths, "/database"));
  try {
    (void)TPath::ContainsRelatedPath(nullptr, "/x");
    ADD_FAILURE();
  } catch (const EArgumentException& error) {
    EXPECT_EQ(error.Message(), "pPaths must be assigned but was not.");
  }
  try {
    (void)TPath::ContainsRelatedPath(paths, "");
    ADD_FAILURE();
  } catch (const EArgumentException& error) {
    EXPECT_EQ(error.Message(), "pPath must not be empty.");
  }
}

}  // namespace
}  // namespace qel
