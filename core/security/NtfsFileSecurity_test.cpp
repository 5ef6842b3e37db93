#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/security/FileSecurity.h"
#include "core/security/SecurityTesting.h"
#include "core/security/User.h"
#include "platform/SecurityAcl.h"
#include "platform/SecurityXattr.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr std::string_view kDescriptorAttribute = "system.ntfs_acl";

// An NTFS image mounted read-write with ntfs-3g for the object's lifetime.
class TWritableNtfsMount {
 public:
  explicit TWritableNtfsMount(const fs::path& folder) : fMountPoint(folder / "mnt") {
    const fs::path image = folder / "volume.img";
    tolvane::testing::FormatNtfsImage(image);
    fs::create_directory(fMountPoint);
    fMounted = qel::testing::RunTool({"timeout", "20", "ntfs-3g", image.string(), fMountPoint.string()}) == 0;
  }
  ~TWritableNtfsMount() {
    if (fMounted) (void)qel::testing::RunTool({"fusermount", "-u", fMountPoint.string()});
  }
  TWritableNtfsMount(const TWritableNtfsMount&) = delete;
  TWritableNtfsMount& operator=(const TWritableNtfsMount&) = delete;

  [[nodiscard]] bool Mounted() const noexcept { return fMounted; }
  [[nodiscard]] std::string File(std::string_view name) const {
    const fs::path path = fMountPoint / name;
    std::ofstream(path) << "data";
    return path.string();
  }

 private:
  fs::path fMountPoint;
  bool fMounted = false;
};

class NtfsFileSecurity : public ::testing::Test {
 protected:
  void SetUp() override {
    TUser::ReleaseCaches();
    fMount.emplace(fTemp.Path());
    if (!fMount->Mounted()) GTEST_SKIP() << "ntfs-3g could not mount the test image";
  }
  void TearDown() override {
    fMount.reset();
    TUser::ReleaseCaches();
  }

  static void Store(const std::string& path, const TSecurityDescriptor& descriptor) {
    ASSERT_EQ(WriteExtendedAttribute(path, kDescriptorAttribute, ToSelfRelative(descriptor)), 0u);
  }
  static TSecurityDescriptor Stored(const std::string& path) {
    const TExtendedAttribute attribute = ReadExtendedAttribute(path, kDescriptorAttribute);
    EXPECT_EQ(attribute.Error, 0u);
    EXPECT_FALSE(attribute.Absent);
    TSecurityDescriptor descriptor;
    EXPECT_EQ(ParseSecurityDescriptor(attribute.Value, descriptor), 0u);
    return descriptor;
  }
  static std::vector<std::uint8_t> Acl(const std::vector<TAce>& aces) {
    std::vector<std::uint8_t> acl;
    EXPECT_EQ(BuildAcl(aces, acl), 0u);
    return acl;
  }

  tolvane::testing::TTemporaryFolder fTemp;
  std::optional<TWritableNtfsMount> fMount;
};

TEST_F(NtfsFileSecurity, TheStoredDescriptorIsReadAndWrittenAsItIs) {
  const std::string file = fMount->File("report.txt");
  const TSid domainUser = *TSid::Parse("S-1-5-21-1004336348-1177238915-682003330-1001");
  const TSid users = *TSid::Parse("S-1-5-32-545");
  const std::vector<TAce> aces{
      {ACCESS_DENIED_ACE_TYPE, 0, FILE_WRITE_DATA, TSid::Everyone()},
      {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, domainUser},
      {ACCESS_ALLOWED_ACE_TYPE, INHERITED_ACE, FILE_GENERIC_READ, users},
  };
  Store(file, {0, domainUser, users, Acl(aces), std::nullopt});

  TFileSecurity security(file);
  EXPECT_EQ(security.GetOwnerSID(), domainUser);
  EXPECT_EQ(security.GetGroupSID(), users);
  EXPECT_EQ(security.GetOwner(), domainUser.ToString());  // no account of this computer
  TAccessControlList& list = security.GetAccessControlList();
  ASSERT_EQ(list.Count(), aces.size());
  for (std::size_t i = 0; i < aces.size(); ++i) {
    EXPECT_EQ(list[i].SID(), aces[i].Sid) << i;
    EXPECT_EQ(list[i].AccessRights(), aces[i].Mask) << i;
    EXPECT_EQ(list[i].Inheritance(), aces[i].Flags) << i;
  }
  EXPECT_EQ(list.BuildAcl(), Acl(aces));
  EXPECT_EQ(security.ToString(TAclInheritance::aiAll, {}),
            "Everyone: -w | " + domainUser.ToString() + ": full | Users: +r");

  // Entries added through the model land in canonical order; owner and group stay.
  list.Add(TAccessElementType::aetAccessAllowed, FILE_GENERIC_READ, TSid::Everyone(), 0);
  security.ApplyAccessControlList();
  const TSecurityDescriptor written = Stored(file);
  EXPECT_EQ(written.Owner, domainUser);
  EXPECT_EQ(written.Group, users);
  EXPECT_EQ(written.Dacl, Acl({aces[0], aces[1], {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_GENERIC_READ, TSid::Everyone()},
                               aces[2]}));

  security.SetOwner(TSid::UnixUser(1000));
  EXPECT_EQ(Stored(file).Owner, TSid::UnixUser(1000));
  EXPECT_EQ(Stored(file).Dacl, written.Dacl);
}

TEST_F(NtfsFileSecurity, NoDaclAndAnEmptyDaclAreWrittenBackUnchanged) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> dacl;
    const char* text;
  };
  const Case cases[] = {{"no DACL", std::nullopt, "Everyone: full"},
                        {"empty DACL", Acl({}), "Everyone: -r-w-x"}};
  for (const auto& c : cases) {
    const std::string file = fMount->File(c.name);
    Store(file, {0, *TSid::Parse("S-1-5-32-544"), *TSid::Parse("S-1-5-18"), c.dacl, std::nullopt});
    TFileSecurity security(file);
    EXPECT_EQ(security.ToString(TAclInheritance::aiAll, {}), c.text) << c.name;
    security.ApplyAccessControlList();
    EXPECT_EQ(Stored(file).Dacl, c.dacl) << c.name;
    EXPECT_EQ(TFileSecurity::GetPermissions(file, TAclInheritance::aiAll, {}), c.text) << c.name;

    // Copied onto a file that has entries, the DACL (or its absence) comes along.
    const std::string copy = fMount->File(std::string(c.name) + " copy");
    Store(copy, {0, *TSid::Parse("S-1-5-18"), *TSid::Parse("S-1-5-18"), Acl({{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_READ_DATA, TSid::Everyone()}}), std::nullopt});
    EXPECT_TRUE(TAccessControlList::CopyAccessControlList(file, copy)) << c.name;
    EXPECT_EQ(Stored(copy).Dacl, c.dacl) << c.name;
  }
}

}  // namespace
}  // namespace qel
