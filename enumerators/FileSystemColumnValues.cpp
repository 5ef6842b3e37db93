/*
 * Works out one column's value for one path on demand, raw or as display text.
 * GetFileSystemColumnValue routes by column: view types go to a large switch, volume columns to
 * the volume cache, and what is left to the shell layer. GetFileSystemFormattedValue calls it and
 * then picks a text form by view type. The hash columns first ask IsOfflineFileToSkip, which
 * itself comes back through GetFileSystemColumnValue for the attribute word; this ends there
 * because the attribute case reads no hash. Many helpers turn a failed read into Null or empty
 * text, so a cell stays blank instead of the error reaching the caller.
 */
#include "enumerators/FileSystemColumnValues.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "columns/Attributes.h"
#include "columns/InternalColumns.h"
#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/SystemImageList.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/dates/FileTime.h"
#include "core/files/File.h"
#include "core/files/FileAttributes.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/security/AccessRights.h"
#include "core/security/FileSecurity.h"
#include "core/security/User.h"
#include "core/streams/TypedHashes.h"
#include "core/streams/Version.h"
#include "core/text/MaskMatch.h"
#include "core/text/StringUtils.h"
#include "enumerators/NTApiEnumerator.h"
#include "enumerators/VolumeInformation.h"
#include "options/common/CommonGlobalOptions.h"
#include "options/common/SizeFormat.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "regfile/Utf8.h"
#include "platform/VolumeSource.h"

namespace qel {

namespace {

// Longer "extensions" are parts of names, not extensions.
constexpr int kFsColumnMaxExtensionLength = 32;
// Optical media store whole sectors.
constexpr std::int64_t kFsColumnCDSectorSize = 2048;

// Program and program-data files: their version is the one their version
// resource carries.
constexpr std::string_view kFsColumnExecutableMasks =
    "*.0058;*.005b;*.005e;*.0096;*.1031;*.acm;*.ax;*.bin;*.bpl;*.cjstyles;*.cnv;*.com;*.cpl;*.dat;*.de;*.dic;*.dll*;"
    "*.drv;*.ds;*.dub;*.e32;*.efi;*.exe;*.fae;*.fil;*.flt;*.flt_1031;*.fon;*.fpi;*.fr;*.gsp;*.hxi;*.hxs;*.ico;*.iec;"
    "*.ime;*.ja;*.lex;*.lnk;*.msstyles;*.mui*;*.node;*.ocx;*.olb;*.old;*.otf;*.prearm;*.pyd;*.r0;*.rbf;*.rc;*.res*;"
    "*.rll*;*.rs;*.sam;*.scr;*.sfx;*.svn-base;*.svndll;*.svnexe;*.sys;*.tlb;*.tmp;*.tsp;*.ttc;*.ttf;*.vdm;*.w10;"
    "*.winmd;*.x64;*.x86;*.xll*;";
// Documents whose version is a document property.
constexpr std::string_view kFsColumnDocumentMasks =
    "*.123;*.book;*.dic;*.doc;*.doc?;*.dot;*.dot?;*.fm;*.frx;*.lex;*.lwp;*.mde;*.mdt;*.mpp;*.mwp;*.nk2;*.odp;*.odt;"
    "*.odm;*.one*;*.pdf;*.pip;*.pot;*.potx;*.pps;*.ppt;*.ppt?;*.pwi;*.pub;*.rtf;*.sam;*.thmx;*.vdx;*.vsd;*.vsdx;*.vss;"
    "*.vst;*.vsx;*.wk?;*.xla;*.xlam;*.xlk;*.xls;*.xls?;*.xlt;*.xlt?;";
// Beside the documents, the files whose author and save time the shell's
// document properties tell.
constexpr std::string_view kFsColumnMoreAuthoredMasks = ";*.eml;*.exe;*.dll;*.msi";

// The mask lists, compiled once: names are tested per item.
const TMaskList& FsColumnExecutableMaskList() {
  // A local static is built on the first call, and the language makes that safe when several
  // threads arrive at once.
  static const TMaskList masks(kFsColumnExecutableMasks);
  return masks;
}
const TMaskList& FsColumnDocumentMaskList() {
  static const TMaskList masks(kFsColumnDocumentMasks);
  return masks;
}
const TMaskList& FsColumnAuthoredMaskList() {
  // The copies into std::string are there because the two constants are string views, which are
  // joined here as strings.
  static const TMaskList masks(std::string(kFsColumnDocumentMasks) + std::string(kFsColumnMoreAuthoredMasks));
  return masks;
}

// System.Document.Version.
constexpr TShellColumnId kFsColumnDocumentVersion{GuidLiteral("{D5CDD502-2E9C-101B-9397-08002B2CF9AE}"), 29};
// The volume facts of the auxiliary set.
constexpr TShellColumnId kFsColumnClusterSize{AuxiliaryColumnFmtid, 1};
constexpr TShellColumnId kFsColumnFileSystem{AuxiliaryColumnFmtid, 4};
constexpr TShellColumnId kFsColumnVolumeName{AuxiliaryColumnFmtid, 53};

// Size, allocation or attribute word of the object as its folder's listing
// gives them: the native enumerator positioned on the object (a link is not
// followed). Null when the object cannot be examined.
TVariant FsColumnObjectFact(const std::string& path, TViewType viewType) {
  // Only EOSError becomes Null; other exceptions pass on to the caller.
  try {
    const auto enumerator = TCustomNTApiEnumerator::CreateForObject(path);
    return enumerator->GetPlainValue(TViewTypeHelper::ToMetaData(viewType));
  } catch (const EOSError&) {
    return TVariant::Null();
  }
}

// A volume root: "/", a share root, or the mount point of a mounted volume.
bool IsFsColumnVolumeRoot(const std::string& path) {
  if (IsRootPath(path)) return true;
  // A relative path is not compared with mount points, which are absolute.
  if (!path.starts_with('/')) return false;
  const std::string normalized = platform::NormalizeVolumePath(path);
  const auto mounts = CurrentMountTable();
  // The entry found is the mount that holds the path, not necessarily one that starts at it. With
  // a volume mounted at /mnt/data, both /mnt/data and /mnt/data/x lead to that entry, and the
  // comparison below accepts just the first. Both sides are normalized so that spelling
  // differences do not matter.
  const platform::TMountEntry* mount = FindMountOf(normalized, *mounts);
  return mount != nullptr && platform::NormalizeVolumePath(mount->MountPoint) == normalized;
}

// Rooted paths come back unchanged, so the user sees them as given; others are made canonic first.
std::string FsColumnDisplayPath(const std::string& path) {
  return TPath::IsRooted(path) ? path : TPath::MakeCanonic(path);
}

// The folder that holds the object, with its trailing delimiter; a volume
// root is its own folder.
std::string FsColumnFolderPath(const std::string& path) {
  if (IsRootPath(path)) return path;
  try {
    // The trailing delimiter has to go first: "/a/b/" must give "/a/", while its last part would
    // otherwise be empty and the folder would be the path itself.
    std::string folder = TPath::ExtractFilePath(TPath::ExcludeTrailingPathDelimiter(path));
    // An empty folder stays empty, because adding the delimiter would turn "no folder" into the
    // root.
    if (!folder.empty() && !folder.ends_with('/')) folder += '/';
    return folder;
  } catch (const EInvalidArgumentValue&) {
    return {};
  }
}

// Gives the time as a raw 64-bit count, not as text. GetFileSystemFormattedValue rebuilds a
// TQelFileTime from the same number, so the two must keep the same unit.
TVariant FsColumnTime(const std::string& path, TFileTimeColumn column) {
  try {
    const TQelFileTime time = TFile::GetTime(path, column);
    if (!time.IsValid()) return TVariant::Null();
    return static_cast<std::int64_t>(time.Date());
  } catch (const EOSError&) {
    return TVariant::Null();
  }
}

TVariant FsColumnCDSize(const std::string& path) {
  const std::int64_t size = TFile::GetSizeByNtApi(path, false);
  if (size == TFile::kUnknownSize) return TVariant::Null();
  // Rounds up to the next whole sector: 2049 bytes give (2049 + 2047) / 2048 = 2 sectors, so 4096,
  // while 2048 stays 2048 and an empty file stays 0.
  return (size + kFsColumnCDSectorSize - 1) / kFsColumnCDSectorSize * kFsColumnCDSectorSize;
}

// The share of the size that the volume saves, in whole percent; 0 for a file
// that takes as much room as its size or more.
std::int64_t FsColumnCompressionRate(const std::string& path) {
  const std::int64_t size = TFile::GetSizeByNtApi(path, false);
  // Also keeps the division below from dividing by zero for an empty file.
  if (size < 1) return 0;
  const std::int64_t onDisk = TFile::GetSizeOnDisk(path, false);
  if (onDisk == TFile::kUnknownSize) return 0;
  // Halves go to the even neighbour (the default rounding mode).
  const auto rate = static_cast<std::int64_t>(
      std::nearbyint(100.0 - static_cast<double>(onDisk) / static_cast<double>(size) * 100.0));
  // 1000 bytes that take 400 on disk give 60. The same 1000 bytes in a 4096-byte block give -310,
  // which is reported as 0. A half such as 12.5 becomes 12.
  return rate < 1 ? 0 : rate;
}

std::string FsColumnHash(const std::string& path, TViewType viewType) {
  // This comes before the file is opened, since reading the content of an offline file could fetch
  // it.
  if (IsOfflineFileToSkip(path)) return {};
  // A folder has no content; the hash routines would give it the digest of
  // empty input.
  platform::TFileStatus status;
  // A nonzero result means the status could not be read, and status is used only after that test
  // has passed.
  if (platform::QueryFileStatus(path, true, status) != 0 || status.IsFolder()) return {};
  try {
    // Whatever is not vt_MD5 is hashed as SHA-256, so a new hash view type needs its own branch
    // here as well as a case in the switch.
    return viewType == TViewType::vt_MD5 ? TMD5::Calculate(path, true) : TSHA256::Calculate(path, true);
  } catch (const EOSError&) {
    return {};
  }
}

// The owner's account name; empty when the owner cannot be read.
std::string FsColumnOwnerAccount(const std::string& path) {
  // The user lookups need a real account name, so a failure must give empty text here. The owner
  // column calls GetOwnerNameOrError instead.
  try {
    return TFile::GetOwnerName(path);
  } catch (const EOSError&) {
    return {};
  }
}

std::string FsColumnVersion(const std::string& path) {
  const std::string name = TPath::ExtractFileName(path);
  // The order of the two tests matters: *.dic, *.lex and *.sam stand in both mask lists and are
  // treated as program files. A name without an extension, or with one too long to count, also
  // takes this branch.
  if (FsColumnExecutableMaskList().Matches(name) ||
      TPath::ExtractFileExtension(name, kFsColumnMaxExtensionLength).empty())
    return TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, path, false, true);
  if (FsColumnDocumentMaskList().Matches(name)) {
    const TShellColumnId columns[] = {kFsColumnDocumentVersion};
    return GetShellPropertyDisplayText(path, columns);
  }
  return {};
}

TVariant FsColumnAuthored(const std::string& path, const TShellColumnId& equivalent) {
  // The mask test spares other files the shell query and gives them Null.
  if (!FsColumnAuthoredMaskList().Matches(TPath::ExtractFileName(path))) return TVariant::Null();
  return GetShellPropertyVariant(path, equivalent);
}

std::string FsColumnLinkTarget(const std::string& path) { return TFile::ResolveLinkTarget(path, true).Destination; }

// Maps a view type to the routine that works it out. Types without a case fall to the default,
// which asks the shell for an equivalent column. Failures are handled in the helpers, not here,
// apart from vt_FRN; what a helper lets through reaches the caller.
TVariant FsColumnViewTypeValue(const std::string& path, TViewType viewType) {
  switch (viewType) {
    case TViewType::vt_Name: return TPath::ExtractFileName(path);
    case TViewType::vt_DisplayPath: return FsColumnDisplayPath(path);
    case TViewType::vt_Size:
    case TViewType::vt_Allocated:
    case TViewType::vt_Attributes: return FsColumnObjectFact(path, viewType);
    case TViewType::vt_CDSize: return FsColumnCDSize(path);
    // The path counts as one, whether it is a file or a folder.
    case TViewType::vt_Files: return std::int64_t{1};
    case TViewType::vt_LastChange: return FsColumnTime(path, TFileTimeColumn::LastChange);
    case TViewType::vt_LastAccess: return FsColumnTime(path, TFileTimeColumn::LastAccess);
    case TViewType::vt_CreationDate: return FsColumnTime(path, TFileTimeColumn::CreationDate);
    case TViewType::vt_Owner: return TFile::GetOwnerNameOrError(path);
    case TViewType::vt_FileType:
      // The root test comes first, since the type below is derived from the extension alone, and a
      // mount point's name says nothing about being a volume.
      if (IsFsColumnVolumeRoot(path)) return Translate("Drive");
      return TQelSystemImageList::GetFileType(TPath::ExtractFileExtension(path, kFsColumnMaxExtensionLength));
    case TViewType::vt_Extension: return TPath::ExtractFileExtension(path, kFsColumnMaxExtensionLength);
    case TViewType::vt_DisplayPathWithoutName:
    case TViewType::vt_PathWithoutName: return FsColumnFolderPath(path);
    case TViewType::vt_CompressionRate: return FsColumnCompressionRate(path);
    case TViewType::vt_Permissions: return TFileSecurity::GetPermissions(path, TAclInheritance::aiAll, {});
    case TViewType::vt_InheritPermissions:
      return TFileSecurity::GetPermissions(path, TAclInheritance::aiInheritedOnly, {});
    case TViewType::vt_OwnPermissions:
      return TFileSecurity::GetPermissions(path, TAclInheritance::aiNonInheritedOnly, {});
    case TViewType::vt_Version: return FsColumnVersion(path);
    case TViewType::vt_Error:
    case TViewType::vt_ErrorCode: return TVariant::Null();
    case TViewType::vt_Hardlinks: {
      // The fallback is passed in and compared afterwards, so an unreadable count becomes Null
      // instead of showing as 4294967295.
      constexpr std::uint32_t kUnknownCount = UINT32_MAX;
      const std::uint32_t count = TFile::GetHardLinkCount(path, kUnknownCount);
      if (count == kUnknownCount) return TVariant::Null();
      return static_cast<std::int64_t>(count);
    }
    case TViewType::vt_ADS: return TFile::GetAlternateStreamsSize(path);
    case TViewType::vt_MD5:
    case TViewType::vt_SHA256: return FsColumnHash(path, viewType);
    case TViewType::vt_UserFullName: {
      const std::string owner = FsColumnOwnerAccount(path);
      // Without an owner the user lookup is skipped and the cell stays empty.
      return owner.empty() ? std::string() : TUser::GetUserFullName(owner);
    }
    case TViewType::vt_UserComment: {
      const std::string owner = FsColumnOwnerAccount(path);
      return owner.empty() ? std::string() : TUser::GetUserComment(owner);
    }
    case TViewType::vt_OfficeAuthor: return FsColumnAuthored(path, TShellColumns::Author());
    case TViewType::vt_OfficeLastSaveDate: return FsColumnAuthored(path, TShellColumns::SaveTime());
    case TViewType::vt_PathLength: return static_cast<std::int64_t>(Utf8Length(path));
    case TViewType::vt_LinkTarget: return FsColumnLinkTarget(path);
    case TViewType::vt_FRN:
      try {
        return TFile::GetFileReferenceNumber(path);
      } catch (const EOSError&) {
        return TVariant::Null();
      }
    // The title, comment or description a document carries; Null until the
    // shell's properties can be read.
    case TViewType::vt_Description: {
      const TShellColumnId columns[] = {TShellColumns::Title(), TShellColumns::Comment(),
                                        TShellColumns::FileDescription()};
      const std::string description = GetShellPropertyDisplayText(path, columns);
      // Empty text becomes Null here, unlike in the default case, which returns the text as it is.
      return description.empty() ? TVariant::Null() : TVariant(description);
    }
    case TViewType::vt_OwnerSID: return TFile::GetOwnerSidString(path);
    case TViewType::vt_EffectiveFullPath: {
      std::string target = FsColumnLinkTarget(path);
      // The path itself is the answer when there is no link target. std::move avoids a copy, which
      // the conditional would otherwise make of the named string.
      return target.empty() ? FsColumnDisplayPath(path) : std::move(target);
    }
    case TViewType::vt_DirLevelAbsolute: return static_cast<std::int64_t>(TPath::GetDepth(path, "/"));
    case TViewType::vt_NameWithoutExtension: return TPath::RemoveFileExtension(TPath::ExtractFileName(path));
    case TViewType::vt_ImageIndex:
      return static_cast<std::int32_t>(TQelSystemImageList::GetIndexFromPath(path, TQelImageListSize::si_Small));
    case TViewType::vt_PathDelimiter: return "/";
    default: {
      const TShellColumnId equivalent = TViewTypeHelper::ToShellColumnId(viewType);
      // Without an equivalent shell column there is nothing to ask for, so the value is Null.
      if (!equivalent.IsValid()) return TVariant::Null();
      const TShellColumnId columns[] = {equivalent};
      return GetShellPropertyDisplayText(path, columns);
    }
  }
}

// The facts of the volume that holds the path.
TVariant FsColumnVolumeValue(const std::string& path, const TShellColumnId& column) {
  // The path is made rooted first, because a relative one does not tell which volume holds it.
  const auto volume = TVolumeInformationCache::GetDriveInformation(FsColumnDisplayPath(path));
  if (column == TShellColumns::Volume_FreeSpace() || column == TShellColumns::Volume_TotalSpace()) {
    const std::int64_t size = column == TShellColumns::Volume_FreeSpace() ? volume->FreeSpace() : volume->TotalSize();
    // Not told in time, or not known at all.
    if (size < 0) return TVariant::Null();
    return size;
  }
  if (column == kFsColumnFileSystem) return volume->FileSystem();
  if (column == kFsColumnClusterSize) return volume->ClusterSize();
  // The volume name is the fallback, not a checked case. A column newly accepted by
  // IsFsColumnVolumeColumn needs a branch above, or it will show the volume's name.
  return volume->VolumeName();
}

// Decides which columns may reach FsColumnVolumeValue, so the two must be changed together.
bool IsFsColumnVolumeColumn(const TShellColumnId& column) {
  return column == TShellColumns::Volume_FreeSpace() || column == TShellColumns::Volume_TotalSpace() ||
         column == kFsColumnFileSystem || column == kFsColumnClusterSize || column == kFsColumnVolumeName;
}

}  // namespace

TVariant GetFileSystemColumnValue(const std::string& pPath, const TShellColumnId& pColumn) {
  if (pPath.empty()) return TVariant::Null();
  if (TMetaDataHelper::IsViewType(pColumn)) {
    // The range is checked before the id is turned into a view type, so an id outside the
    // enumeration gives Null and does not reach the switch.
    if (pColumn.GetPid() >= kViewTypeCount) return TVariant::Null();
    return FsColumnViewTypeValue(pPath, TMetaDataHelper::GetViewType(pColumn));
  }
  // The volume columns have to be caught before the shell fallback at the end, which would
  // otherwise be asked for them.
  if (IsFsColumnVolumeColumn(pColumn)) return FsColumnVolumeValue(pPath, pColumn);
  // The shell item object itself, made by the shell layer.
  if (pColumn == ItemIdListColumn) return GetShellItemIdList(pPath);
  // Keywords of a PDF are read through its IFilter; other files and other columns go on to the
  // shell property below.
  if (pColumn == TShellColumns::Keywords() && TFile::HasExtension(pPath, "pdf"))
    return GetIFilterMetaData(pPath, pColumn);
  return GetShellPropertyVariant(pPath, pColumn);
}

bool IsOfflineFileToSkip(const std::string& pPath) {
  // Only an options object that has the setting turned off ends the check here. Without an options
  // object the attributes are still tested, so offline files are skipped by default.
  if (const TQELCommonGlobalOptions* options = TQELCommonGlobalOptions::Instance();
      options != nullptr && !options->GetDoNotDownloadOfflineFiles())
    return false;
  const TVariant attributes =
      GetFileSystemColumnValue(pPath, TViewTypeHelper::ToMetaData(TViewType::vt_Attributes));
  const auto word = attributes.ToInt64();
  // -1 stands for attributes that are not known.
  return word && *word != -1 && (*word & fileattr::FILE_ATTRIBUTE_OFFLINE) != 0;
}

std::string GetFileSystemFormattedValue(const std::string& pPath, const TShellColumnId& pColumn) {
  const TVariant value = GetFileSystemColumnValue(pPath, pColumn);
  // Null becomes empty text, so a caller of this function cannot tell an unknown value from an
  // empty one.
  if (!value.HasValue()) return {};
  // Text from outside the view types, such as document properties, has its invisible characters
  // removed; view type text is returned unchanged.
  if (!TMetaDataHelper::IsViewType(pColumn)) return ReplaceInvisibleChars(value.ToString(), "");
  // The set is built once, on the first call that gets this far. A new size column must be added
  // here, or its bytes will show as a bare number.
  static const TViewTypes kSizeColumns{TViewType::vt_Size,          TViewType::vt_Allocated,
                                       TViewType::vt_Wasted,        TViewType::vt_CDSize,
                                       TViewType::vt_AverageFileSize, TViewType::vt_ADS,
                                       TViewType::vt_SizeChange,    TViewType::vt_SizeChangeLastWeek,
                                       TViewType::vt_SizeChangeLastMonth};
  const auto number = value.ToInt64();
  if (number && TMetaDataHelper::IsViewTypeIn(pColumn, kSizeColumns)) return Format(TSizeFormat::Default(), *number);
  if (number) {
    switch (TMetaDataHelper::GetViewType(pColumn)) {
      case TViewType::vt_Attributes:
        // The cast keeps the low 32 bits, which hold the attribute word.
        return TAttributesHelper::ToString(TAttributesHelper::FromFileAttributes(static_cast<std::uint32_t>(*number)));
      case TViewType::vt_LastChange:
      case TViewType::vt_LastAccess:
      // Reverses the conversion made in FsColumnTime.
      case TViewType::vt_CreationDate: return TQelFileTime(static_cast<std::uint64_t>(*number)).ToString(true);
      default: break;
    }
  }
  // Names and paths end up here, as do plain numbers such as the hard link count or the
  // compression rate, which get no unit.
  return value.ToString();
}

}  // namespace qel
