#include "ui/export/ExportFileNames.h"

#include <gtest/gtest.h>

#include <string>

#include "core/dates/DateTestSupport.h"
#include "core/dates/DateUtils.h"
#include "core/text/DateTimeConvert.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"

namespace qel {
namespace {

class ExportFileNamesTest : public ::testing::Test {
 protected:
  // /mnt/data is a volume of its own; everything else is on /.
  TScopedMountTable fMounts{{platform::TMountEntry{.MountPoint = "/", .FileSystemType = "ext4", .Source = "/dev/vda"},
                             platform::TMountEntry{.MountPoint = "/mnt/data", .FileSystemType = "ext4",
                                                   .Source = "/dev/vdb"}}};
  const std::string fHost = TPath::GetServerName("/");
};

TEST_F(ExportFileNamesTest, ALocalPathNamesHostMountPointAndLastPart) {
  struct Case {
    const char* Path;
    const char* ViewTitle;
    std::string Expected;
  };
  const std::string fifty(50, 'n');
  const Case cases[] = {
      {"/mnt/data/Reports", "", "_mntdata_Reports"},
      {"/mnt/data/Reports/", "", "_mntdata_Reports"},
      // The mount point itself has no name of its own.
      {"/mnt/data", "", "_mntdata"},
      // On the root volume there is no mount point to name.
      {"/home/ann/Reports", "", "_Reports"},
      {"/mnt/data/Reports", "Top files", "_mntdata_Reports_Top files"},
      // Characters no file name may hold on a share are dropped.
      {"/mnt/data/a:b*c?\"d<e>|f", "", "_mntdata_abcdef"},
      // A "%" that is no escape stays; an escape is decoded.
      {"/mnt/data/100%", "", "_mntdata_100%"},
      {"/mnt/data/Team%20Docs", "", "_mntdata_Team Docs"},
      // The name is cut to 50 characters, never inside one.
      {"/mnt/data/ää" "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "",
       "_mntdata_ää" + std::string(48, 'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(GetFileNameFromScanPath(c.Path, c.ViewTitle), fHost + c.Expected);
  }
}

TEST_F(ExportFileNamesTest, AURLNamesItsHostOrProtocol) {
  EXPECT_EQ(GetFileNameFromScanPath("smb://nas/share/Reports"), "nas_nas_Reports");
  EXPECT_EQ(GetFileNameFromScanPath("https://dav.example.org/team/Q%204"), "dav.example.org_dav.example.org_Q 4");
}

TEST_F(ExportFileNamesTest, AnEmptyPathNamesAllScansAndTheTime) {
  const auto now = testing::TScopedNow::AtLocal(EncodeDateTime(2026, 12, 19, 22, 30, 5, 0));
  EXPECT_EQ(GetFileNameFromScanPath(""), "All_Scans_Export_2026-12-19_22-30-05");
}

}  // namespace
}  // namespace qel
