#include "enumerators/FileSystemColumnValues.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/ShellColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/SystemImageList.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/files/File.h"
#include "core/files/FileAttributes.h"
#include "core/paths/MountTable.h"
#include "core/system/SysUtils.h"
#include "core/paths/Path.h"
#include "core/streams/Version.h"
#include "enumerators/VolumeFacts.h"
#include "enumerators/VolumeInformation.h"
#include "model/MetaDataTesting.h"
#include "model/Variant.h"
#include "options/common/CommonGlobalOptions.h"
#include "platform/VolumeSource.h"
#include "platform/SecurityXattr.h"
#include "tests/NtfsImageBuilder.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using TFsColumnsFolder = qel::testing::TTemporaryFolder;

TShellColumnId FsColumnsTestColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

TVariant FsColumnsTestValue(const std::string& path, TViewType viewType) {
  return GetFileSystemColumnValue(path, FsColumnsTestColumn(viewType));
}

// The output of a shell command line, without its trailing line break; empty
// when it failed.
struct TFsColumnsToolRun {
  int ExitCode = -1;
  std::string Output;
};

TFsColumnsToolRun RunFsColumnsTool(const std::string& commandLine) {
  TFsColumnsToolRun run;
  FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  while (const std::size_t read = ::fread(buffer.data(), 1, buffer.size(), pipe)) run.Output.append(buffer.data(), read);
  run.ExitCode = ::pclose(pipe) == 0 ? 0 : 1;
  while (!run.Output.empty() && run.Output.back() == '\n') run.Output.pop_back();
  return run;
}

std::string FsColumnsToolOutput(const std::string& commandLine) {
  const TFsColumnsToolRun run = RunFsColumnsTool(commandLine);
  return run.ExitCode == 0 ? run.Output : std::string();
}

// The digest md5sum or sha256sum prints.
std::string FsColumnsDigestByTool(const std::string& tool, const std::string& path) {
  const std::string output = FsColumnsToolOutput(tool + " '" + path + "'");
  return output.substr(0, output.find(' '));
}

struct stat FsColumnsLstat(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

// A file of `size` bytes whose only data are its first `dataBytes`: the rest
// is a hole.
std::string WriteFsColumnsSparseFile(const std::string& path, off_t size, std::size_t dataBytes) {
  const int handle = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  EXPECT_GE(handle, 0) << path;
  const std::string data(dataBytes, 'd');
  EXPECT_EQ(::write(handle, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  EXPECT_EQ(::ftruncate(handle, size), 0);
  ::fsync(handle);
  ::close(handle);
  return path;
}

// All columns a file-system object can be asked for: every view type, the
// volume facts, the shell item and a few shell properties.
std::vector<TShellColumnId> AllFsColumnsTestColumns() {
  std::vector<TShellColumnId> columns;
  for (std::size_t ordinal = 0; ordinal < kViewTypeCount; ++ordinal)
    columns.push_back(FsColumnsTestColumn(static_cast<TViewType>(ordinal)));
  columns.insert(columns.end(), {TShellColumns::Volume_FreeSpace(), TShellColumns::Volume_TotalSpace(),
                                 TShellColumnId(AuxiliaryColumnFmtid, 1), TShellColumnId(AuxiliaryColumnFmtid, 4),
                                 TShellColumnId(AuxiliaryColumnFmtid, 53), ItemIdListColumn, TShellColumns::Keywords(),
                                 TShellColumns::Title()});
  return columns;
}

TEST(FileSystemColumnValuesTest, AnEmptyPathHasNoValueInAnyColumn) {
  for (const auto& column : AllFsColumnsTestColumns()) {
    SCOPED_TRACE(ShellColumnIdToDebugText(column));
    EXPECT_TRUE(GetFileSystemColumnValue("", column).IsNull());
    EXPECT_EQ(GetFileSystemFormattedValue("", column), "");
  }
}

TEST(FileSystemColumnValuesTest, AMissingObjectRaisesInNoColumn) {
  TFsColumnsFolder folder;
  const std::string missing = folder / "missing.pdf";
  for (const auto& column : AllFsColumnsTestColumns()) {
    SCOPED_TRACE(ShellColumnIdToDebugText(column));
    EXPECT_NO_THROW((void)GetFileSystemColumnValue(missing, column));
    EXPECT_NO_THROW((void)GetFileSystemFormattedValue(missing, column));
  }
  // The values that the file system would have told are missing too.
  for (const auto viewType : {TViewType::vt_Size, TViewType::vt_Allocated, TViewType::vt_Attributes,
                              TViewType::vt_CDSize, TViewType::vt_LastChange, TViewType::vt_LastAccess,
                              TViewType::vt_CreationDate, TViewType::vt_Hardlinks, TViewType::vt_FRN}) {
    SCOPED_TRACE(EnumToString(viewType));
    EXPECT_TRUE(FsColumnsTestValue(missing, viewType).IsNull());
  }
  for (const auto viewType : {TViewType::vt_MD5, TViewType::vt_SHA256, TViewType::vt_UserFullName,
                              TViewType::vt_UserComment, TViewType::vt_LinkTarget}) {
    SCOPED_TRACE(EnumToString(viewType));
    EXPECT_EQ(FsColumnsTestValue(missing, viewType), TVariant(""));
  }
}

TEST(FileSystemColumnValuesTest, ColumnsOfThePathText) {
  TFsColumnsFolder folder;
  const std::string file = folder.WriteFile("report.final.txt", "x");
  const std::string base = folder.Path();
  const std::string longExtension = "/data/blob." + std::string(33, 'x');
  const struct {
    std::string path;
    TViewType viewType;
    TVariant expected;
  } cases[] = {
      {file, TViewType::vt_Name, "report.final.txt"},
      {file, TViewType::vt_Extension, ".txt"},
      {longExtension, TViewType::vt_Extension, ""},
      {file, TViewType::vt_NameWithoutExtension, "report.final"},
      {file, TViewType::vt_DisplayPath, file},
      {file, TViewType::vt_DisplayPathWithoutName, base + "/"},
      {file, TViewType::vt_PathWithoutName, base + "/"},
      // A folder given with its trailing delimiter still lies in its parent.
      {base + "/sub/", TViewType::vt_DisplayPathWithoutName, base + "/"},
      {"/", TViewType::vt_DisplayPathWithoutName, "/"},
      {"/a/b/c.txt", TViewType::vt_DirLevelAbsolute, std::int64_t{3}},
      {"/", TViewType::vt_DirLevelAbsolute, std::int64_t{0}},
      // Characters, not bytes.
      {"/tmp/\xC3\xA4rger.txt", TViewType::vt_PathLength, std::int64_t{14}},
      {file, TViewType::vt_PathDelimiter, "/"},
      {file, TViewType::vt_Files, std::int64_t{1}},
      {file, TViewType::vt_Error, TVariant::Null()},
      {file, TViewType::vt_ErrorCode, TVariant::Null()},
      // A view type that neither the file system nor a shell property answers.
      {file, TViewType::vt_Percent, TVariant::Null()},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path + " " + EnumToString(test.viewType));
    EXPECT_EQ(FsColumnsTestValue(test.path, test.viewType), test.expected);
  }
}

TEST(FileSystemColumnValuesTest, ARelativePathIsShownFromTheCurrentFolder) {
  const std::string current = TPath::GetCurrentDir();
  EXPECT_EQ(FsColumnsTestValue("some/file.txt", TViewType::vt_DisplayPath),
            TVariant(TPath::Combine(current, "some/file.txt")));
  EXPECT_EQ(FsColumnsTestValue("some/file.txt", TViewType::vt_EffectiveFullPath),
            TVariant(TPath::Combine(current, "some/file.txt")));
}

// Sizes as the optical media and the volume keep them.
TEST(FileSystemColumnValuesTest, SizesOfFilesAndFolders) {
  TFsColumnsFolder folder;
  const std::string odd = folder.WriteFile("odd.bin", std::string(3000, 'a'));
  const std::string sector = folder.WriteFile("sector.bin", std::string(2048, 'a'));
  const std::string empty = folder.WriteFile("empty.bin", "");
  const std::string sub = folder / "sub";
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  const std::string link = folder / "link";
  ASSERT_EQ(::symlink(odd.c_str(), link.c_str()), 0);

  const struct {
    std::string path;
    TVariant size, cdSize;
  } cases[] = {
      {odd, std::int64_t{3000}, std::int64_t{4096}},
      {sector, std::int64_t{2048}, std::int64_t{2048}},
      {empty, std::int64_t{0}, std::int64_t{0}},
      // A folder has no data of its own; a link's size is that of its own
      // text, as the folder listing gives it (and `find -printf %s`), while
      // its data stream, which a disc would hold, is empty.
      {sub, std::int64_t{0}, std::int64_t{0}},
      {link, static_cast<std::int64_t>(odd.size()), std::int64_t{0}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    EXPECT_EQ(FsColumnsTestValue(test.path, TViewType::vt_Size), test.size);
    EXPECT_EQ(FsColumnsTestValue(test.path, TViewType::vt_CDSize), test.cdSize);
  }
  // The allocation is the object's blocks; a folder has none.
  EXPECT_EQ(FsColumnsTestValue(odd, TViewType::vt_Allocated),
            TVariant(static_cast<std::int64_t>(FsColumnsLstat(odd).st_blocks) * 512));
  EXPECT_EQ(FsColumnsTestValue(sub, TViewType::vt_Allocated), TVariant(std::int64_t{0}));
  EXPECT_EQ(FsColumnsTestValue(odd, TViewType::vt_ADS), TVariant(std::int64_t{0}));
}

TEST(FileSystemColumnValuesTest, CompressionRateIsTheShareTheVolumeSaves) {
  TFsColumnsFolder folder;
  const std::string plain = folder.WriteFile("plain.txt", std::string(3000, 'a'));
  const std::string full = folder.WriteFile("full.bin", std::string(8192, 'a'));
  const std::string empty = folder.WriteFile("empty.txt", "");
  // 16 KiB of which one 4 KiB block holds data: three quarters saved.
  const std::string sparse = WriteFsColumnsSparseFile(folder / "sparse.img", 16384, 4096);
  const auto sparseBlocks = static_cast<std::int64_t>(FsColumnsLstat(sparse).st_blocks) * 512;

  EXPECT_EQ(FsColumnsTestValue(plain, TViewType::vt_CompressionRate), TVariant(std::int64_t{0}));
  EXPECT_EQ(FsColumnsTestValue(full, TViewType::vt_CompressionRate), TVariant(std::int64_t{0}));
  EXPECT_EQ(FsColumnsTestValue(empty, TViewType::vt_CompressionRate), TVariant(std::int64_t{0}));
  if (sparseBlocks != 4096) GTEST_SKIP() << "the temporary folder keeps the sparse file in " << sparseBlocks << " bytes";
  EXPECT_EQ(FsColumnsTestValue(sparse, TViewType::vt_CompressionRate), TVariant(std::int64_t{75}));
}

TEST(FileSystemColumnValuesTest, FactsOfTheObjectAsStatTellsThem) {
  TFsColumnsFolder folder;
  const std::string file = folder.WriteFile("data.txt", "hello");
  const std::string hidden = folder.WriteFile(".hidden", "h");
  const std::string sub = folder / "sub";
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  const std::string link = folder / "link";
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  ASSERT_EQ(::link(file.c_str(), (folder / "second-name.txt").c_str()), 0);

  const struct stat status = FsColumnsLstat(file);
  EXPECT_EQ(FsColumnsTestValue(file, TViewType::vt_FRN), TVariant(static_cast<std::int64_t>(status.st_ino)));
  EXPECT_EQ(FsColumnsTestValue(sub, TViewType::vt_FRN),
            TVariant(static_cast<std::int64_t>(FsColumnsLstat(sub).st_ino)));
  EXPECT_EQ(FsColumnsTestValue(file, TViewType::vt_Hardlinks), TVariant(std::int64_t{2}));
  // File-time ticks: 100 ns steps since 1601.
  const std::int64_t modified =
      (static_cast<std::int64_t>(status.st_mtim.tv_sec) + 11'644'473'600) * 10'000'000 + status.st_mtim.tv_nsec / 100;
  EXPECT_EQ(FsColumnsTestValue(file, TViewType::vt_LastChange), TVariant(modified));

  const struct {
    std::string path;
    std::uint32_t present, absent;
  } attributeCases[] = {
      {file, 0, fileattr::FILE_ATTRIBUTE_DIRECTORY | fileattr::FILE_ATTRIBUTE_HIDDEN},
      {hidden, fileattr::FILE_ATTRIBUTE_HIDDEN, fileattr::FILE_ATTRIBUTE_DIRECTORY},
      {sub, fileattr::FILE_ATTRIBUTE_DIRECTORY, fileattr::FILE_ATTRIBUTE_REPARSE_POINT},
      {link, fileattr::FILE_ATTRIBUTE_REPARSE_POINT, fileattr::FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const auto& test : attributeCases) {
    SCOPED_TRACE(test.path);
    const auto word = FsColumnsTestValue(test.path, TViewType::vt_Attributes).ToInt64();
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(*word & test.present, test.present);
    EXPECT_EQ(*word & test.absent, 0);
  }
}

TEST(FileSystemColumnValuesTest, TheEffectivePathOfALinkIsItsTarget) {
  TFsColumnsFolder folder;
  const std::string file = folder.WriteFile("target.txt", "t");
  const std::string link = folder / "link.txt";
  ASSERT_EQ(::symlink("target.txt", link.c_str()), 0);

  EXPECT_EQ(FsColumnsTestValue(link, TViewType::vt_LinkTarget), TVariant(file));
  EXPECT_EQ(FsColumnsTestValue(link, TViewType::vt_EffectiveFullPath), TVariant(file));
  EXPECT_EQ(FsColumnsTestValue(file, TViewType::vt_LinkTarget), TVariant(""));
  EXPECT_EQ(FsColumnsTestValue(file, TViewType::vt_EffectiveFullPath), TVariant(file));
}

TEST(FileSystemColumnValuesTest, HashesAreThoseOfTheSystemTools) {
  TFsColumnsFolder folder;
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7 % 251);
  const std::string file = folder.WriteFile("payload.bin", bytes);
  const std::string empty = folder.WriteFile("empty.bin", "");
  for (const auto& path : {file, empty}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(FsColumnsTestValue(path, TViewType::vt_MD5), TVariant(FsColumnsDigestByTool("md5sum", path)));
    EXPECT_EQ(FsColumnsTestValue(path, TViewType::vt_SHA256), TVariant(FsColumnsDigestByTool("sha256sum", path)));
  }
  // A folder has no content to hash.
  EXPECT_EQ(FsColumnsTestValue(folder.Path(), TViewType::vt_MD5), TVariant(""));
}

TEST(FileSystemColumnValuesTest, OwnerAndAccountAsTheSystemTellsThem) {
  TFsColumnsFolder folder;
  const std::string file = folder.WriteFile("owned.txt", "o");
  const std::string owner = FsColumnsToolOutput("stat -c %U '" + file + "'");
  const std::string uid = FsColumnsToolOutput("stat -c %u '" + file + "'");
  ASSERT_FALSE(owner.empty());
  EXPECT_EQ(FsColumnsTestValue(file, TViewType::vt_Owner), TVariant(owner));
  EXPECT_EQ(FsColumnsTestValue(file, TViewType::vt_OwnerSID), TVariant("S-1-22-1-" + uid));

  // The full name is the first field of the account's comment field; the
  // account name itself when that is empty.
  const std::string gecos = FsColumnsToolOutput("getent passwd '" + owner + "' | cut -d: -f5 | cut -d, -f1");
  EXPECT_EQ(FsColumnsTestValue(file, TViewType::vt_UserFullName), TVariant(gecos.empty() ? owner : gecos));
}

TEST(FileSystemColumnValuesTest, PermissionsShowTheAccessControlEntries) {
  TFsColumnsFolder folder;
  const std::string file = folder.WriteFile("shared.txt", "s");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const auto permissions = [&](TViewType viewType) {
    const TVariant value = FsColumnsTestValue(file, viewType);
    return value.AsString() ? *value.AsString() : std::string("(no text)");
  };
  EXPECT_EQ(permissions(TViewType::vt_Permissions).find("nobody"), std::string::npos);
  if (RunFsColumnsTool("setfacl -m u:nobody:rw '" + file + "'").ExitCode != 0)
    GTEST_SKIP() << "no POSIX ACLs in the temporary folder";
  const std::string entries = FsColumnsToolOutput("getfacl -cp '" + file + "'");
  ASSERT_NE(entries.find("user:nobody:rw-"), std::string::npos) << entries;

  EXPECT_NE(permissions(TViewType::vt_Permissions).find("nobody: +r+w"), std::string::npos)
      << permissions(TViewType::vt_Permissions);
  // The entry was set on the file itself, not passed on by its folder.
  EXPECT_NE(permissions(TViewType::vt_OwnPermissions).find("nobody: +r+w"), std::string::npos);
  EXPECT_EQ(permissions(TViewType::vt_InheritPermissions).find("nobody"), std::string::npos);
}

TEST(FileSystemColumnValuesTest, VolumeRootsAreDrives) {
  TFsColumnsFolder folder;
  const std::string mounted = folder / "mnt";
  ASSERT_EQ(::mkdir(mounted.c_str(), 0755), 0);
  const std::string inside = folder.WriteFile("mnt/readme.pdf", "r");
  platform::TMountEntry root;
  root.MountPoint = "/";
  root.FileSystemType = "ext4";
  platform::TMountEntry volume;
  volume.MountPoint = mounted;
  volume.FileSystemType = "vfat";
  TScopedMountTable table({root, volume});
  TSystemImageListServices services;
  services.FileType = [](std::string_view extension) { return "Type of " + std::string(extension); };
  SetSystemImageListServices(services);

  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {"/", "Drive"},
      {mounted, "Drive"},
      {mounted + "/", "Drive"},
      {inside, "Type of .pdf"},
      {folder.Path(), "Type of "},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    EXPECT_EQ(FsColumnsTestValue(test.path, TViewType::vt_FileType), TVariant(test.expected));
  }
  SetSystemImageListServices({});
}

TEST(FileSystemColumnValuesTest, VersionsComeFromProgramFilesOnly) {
  TFsColumnsFolder folder;
  const std::string program = TSystem::GetExecutingFile();
  const std::string ownVersion = TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, "", false, false);
  ASSERT_FALSE(ownVersion.empty());
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      // The running program describes itself.
      {program, ownVersion},
      // Other programs and libraries carry no version resource here.
      {folder.WriteFile("tool", "#!/bin/sh\n"), ""},
      {folder.WriteFile("library.dll", "MZ"), ""},
      // Documents would tell theirs through the shell.
      {folder.WriteFile("report.docx", "PK"), ""},
      {folder.WriteFile("photo.jpg", "\xFF\xD8"), ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    EXPECT_EQ(FsColumnsTestValue(test.path, TViewType::vt_Version), TVariant(test.expected));
  }
}

TEST(FileSystemColumnValuesTest, ShellPropertiesAnswerNothingYet) {
  TFsColumnsFolder folder;
  const std::string document = folder.WriteFile("paper.pdf", "%PDF-1.4");
  const std::string text = folder.WriteFile("notes.txt", "n");
  for (const auto& path : {document, text}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(FsColumnsTestValue(path, TViewType::vt_OfficeAuthor).IsNull());
    EXPECT_TRUE(FsColumnsTestValue(path, TViewType::vt_OfficeLastSaveDate).IsNull());
    EXPECT_TRUE(FsColumnsTestValue(path, TViewType::vt_Description).IsNull());
    EXPECT_TRUE(GetFileSystemColumnValue(path, ItemIdListColumn).IsNull());
    EXPECT_TRUE(GetFileSystemColumnValue(path, TShellColumns::Title()).IsNull());
  }
  // The keywords of a PDF come from its content filter: a text, empty for now.
  EXPECT_EQ(GetFileSystemColumnValue(document, TShellColumns::Keywords()), TVariant(""));
  EXPECT_TRUE(GetFileSystemColumnValue(text, TShellColumns::Keywords()).IsNull());
  EXPECT_EQ(SetShellPropertyValue(document, TShellColumns::Title(), TVariant("Title")), E_NOTIMPL);
}

TEST(FileSystemColumnValuesTest, FormattedValues) {
  TFsColumnsFolder folder;
  const std::string file = folder.WriteFile(".locked", std::string(3000, 'a'));
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  const TQelFileTime modified = TFile::GetTime(file, TFileTimeColumn::LastChange);

  const struct {
    TViewType viewType;
    std::string expected;
  } cases[] = {
      {TViewType::vt_Size, Format(TSizeFormat::Default(), 3000)},
      {TViewType::vt_CDSize, Format(TSizeFormat::Default(), 4096)},
      {TViewType::vt_Attributes, "RH"},
      {TViewType::vt_LastChange, modified.ToString(true)},
      {TViewType::vt_Hardlinks, "1"},
      {TViewType::vt_Name, ".locked"},
      {TViewType::vt_Error, ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(EnumToString(test.viewType));
    EXPECT_EQ(GetFileSystemFormattedValue(file, FsColumnsTestColumn(test.viewType)), test.expected);
  }
  EXPECT_EQ(Format(TSizeFormat::Default(), 3000), "3 KB");
}

// The sample NTFS image reached through a root of its own.
TEST(FileSystemColumnValuesTest, VolumeFactsOfThePath) {
  tolvane::testing::TTemporaryFolder ntfsFolder;
  const std::string root = (ntfsFolder.Path() / "volume").string();
  platform::MapVolumeImage(root, tolvane::testing::SampleVolume().Image.string());
  const auto geometry = NtfsGeometryOf(tolvane::testing::SampleVolume().Image.string());
  ASSERT_TRUE(geometry);
  const std::string path = root + "/Documents/report.txt";

  EXPECT_EQ(GetFileSystemColumnValue(path, TShellColumnId(AuxiliaryColumnFmtid, 4)), TVariant("NTFS"));
  EXPECT_EQ(GetFileSystemColumnValue(path, TShellColumnId(AuxiliaryColumnFmtid, 53)),
            TVariant(tolvane::testing::SampleVolume().Label));
  EXPECT_EQ(GetFileSystemColumnValue(path, TShellColumnId(AuxiliaryColumnFmtid, 1)), TVariant(std::int64_t{4096}));
  EXPECT_EQ(GetFileSystemColumnValue(path, TShellColumns::Volume_TotalSpace()),
            TVariant(static_cast<std::int64_t>(geometry->TotalBytes)));
  // An image that is not mounted cannot tell its free space.
  EXPECT_TRUE(GetFileSystemColumnValue(path, TShellColumns::Volume_FreeSpace()).IsNull());

  TVolumeInformationCache::RemoveDriveInformation(root);
  platform::UnmapVolumeImage(root);
}

TEST(FileSystemColumnValuesTest, OfflineFilesAreNotReadUnlessTheOptionsAllowIt) {
  // An NTFS volume, where a file can carry attribute bits that no Linux file
  // system has.
  TFsColumnsFolder folder;
  tolvane::testing::FormatNtfsImage(folder / "volume.img");
  const tolvane::testing::TFuseMount mount(folder / "volume.img", folder / "mnt", true);
  if (!mount.Mounted()) GTEST_SKIP() << "ntfs-3g could not mount the test image";
  const std::string online = folder / "mnt/online.txt";
  const std::string offline = folder / "mnt/offline.txt";
  for (const auto& path : {online, offline}) std::ofstream(path, std::ios::binary) << "cloud content";
  const std::uint32_t word = fileattr::FILE_ATTRIBUTE_ARCHIVE | fileattr::FILE_ATTRIBUTE_OFFLINE;
  const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8), 0, 0};
  ASSERT_EQ(platform::WriteExtendedAttribute(offline, "system.ntfs_attrib", bytes), 0u);
  const std::string digest = FsColumnsDigestByTool("md5sum", online);

  // Without options nothing offline is downloaded.
  ASSERT_EQ(TQELCommonGlobalOptions::Instance(), nullptr);
  EXPECT_TRUE(IsOfflineFileToSkip(offline));
  EXPECT_FALSE(IsOfflineFileToSkip(online));
  EXPECT_EQ(FsColumnsTestValue(offline, TViewType::vt_MD5), TVariant(""));
  EXPECT_EQ(FsColumnsTestValue(offline, TViewType::vt_SHA256), TVariant(""));
  EXPECT_EQ(FsColumnsTestValue(online, TViewType::vt_MD5), TVariant(digest));
  EXPECT_EQ(GetFileSystemFormattedValue(offline, FsColumnsTestColumn(TViewType::vt_Attributes)), "AO");

  const auto options = New<TQELCommonGlobalOptions>(
      TGlobalOptionsConfig::Create(folder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  ASSERT_EQ(TQELCommonGlobalOptions::Instance(), options.get());
  EXPECT_TRUE(IsOfflineFileToSkip(offline));  // the default: not downloaded
  options->SetDoNotDownloadOfflineFiles(false);
  EXPECT_FALSE(IsOfflineFileToSkip(offline));
  EXPECT_EQ(FsColumnsTestValue(offline, TViewType::vt_MD5), TVariant(digest));
}

}  // namespace
}  // namespace qel
