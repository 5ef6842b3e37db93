#include "core/paths/KnownFolderTable.h"

#include <utility>

#include "core/text/TextCompare.h"

namespace qel {

namespace {

using enum TQelShellFolder;

constexpr std::array<TSpecialFolderRow, kQelShellFolderCount> kSpecialFolderRows{{
    // The names that "shell:" addresses use for folders that exist here, and
    // plain forms of them.
    {SF_DESKTOPDIRECTORY, {"Desktop"}, 16, "{B4BFCC3A-DB2C-424C-B029-7FE99A87C641}"},
    {SF_PERSONAL, {"Personal", "Documents"}, 5, "{FDD39AD0-238F-46AF-ADB4-6C85480369C7}"},
    {SF_DOWNLOADS, {"Downloads"}, -1, "{374DE290-123F-4565-9164-39C4925E467B}"},
    {SF_MY_MUSIC, {"My Music", "Music"}, 13, "{4BD8D571-6D19-48D3-BE97-422220080E43}"},
    {SF_MYPICTURES, {"My Pictures", "Pictures"}, 39, "{33E28130-4E1E-4676-835A-98395C3BC3BB}"},
    {SF_MY_VIDEOS, {"My Video", "Videos"}, 14, "{18989B1D-99B5-455B-841C-AB7C74E4DDFC}"},
    {SF_TEMPLATES, {"Templates"}, 21, "{A63293E8-664E-48DB-A079-DF759E0509F7}"},
    {SF_COMMON_DOCUMENTS, {"Public", "Common Documents"}, 46, "{ED4824AF-DCE4-45A8-81E2-FC7965083634}"},
    {SF_PROFILE, {"Profile"}, -1, "{F3CE0F7C-4901-4ACC-8648-D5D44B04EF8F}"},
    {SF_APPDATA, {"AppData"}, 26, "{3EB685DB-65F9-4CF6-A03A-E3EF65729F3D}"},
    {SF_LOCAL_APPDATA, {"Local AppData"}, 28, "{F1B32785-6FBA-4FCF-9D55-7B8E7F157091}"},
    {SF_COMMON_APPDATA, {"Common AppData"}, 35, "{62AB5D82-FDC1-4DC3-A9DD-070D1D495D97}"},
    {SF_INTERNET_CACHE, {"Cache"}, 32, "{352481E8-33BE-4251-BA85-6007CAEDCF9D}"},
    {SF_HISTORY, {"History"}, 34, "{D9DC8A3B-B784-432E-A781-5A1130A75963}"},
    {SF_FONTS, {"Fonts"}, 20, "{FD228CB7-AE11-4AE3-864C-16F3910AB8FE}"},
    {SF_PROGRAMS, {"Programs"}, 2, "{A77F5D77-2E2B-44C3-A6A2-ABA601054A51}"},
    {SF_STARTMENU, {"Start Menu"}, 11, "{625B53C3-AB48-4EC1-BA1F-A1EF4146FC19}"},
    {SF_STARTUP, {"Startup"}, 7, "{B97D20BB-F46A-4C97-BA10-5E3608430854}"},
    {SF_COMMON_PROGRAMS, {"Common Programs"}, 23, "{0139D44E-6AFE-49F2-8690-3DAFCAE6FFB8}"},
    {SF_COMMON_STARTMENU, {"Common Start Menu"}, 22, "{A4115719-D62E-491D-AA7C-E74B8BE3B067}"},
    {SF_COMMON_STARTUP, {"Common Startup"}, 24, "{82A5EA35-D9CD-47C5-9629-E15D2F714E6E}"},
    {SF_PROGRAM_FILES, {"ProgramFiles"}, 38, "{905E63B6-C1BF-494E-B29C-65B732D3D21A}"},
    {SF_PROGRAM_FILESX86, {"ProgramFilesX86"}, 42, "{7C5A40EF-A0FB-4BFC-874A-C0F2E0B9FA8E}"},
    // The virtual folders that have names.
    {SF_DRIVES, {"MyComputerFolder"}, 17, "{0AC0837C-BBF8-452A-850D-79D08E667CA7}"},
    {SF_NETWORK, {"NetworkPlacesFolder"}, 18, "{D20BEEC4-5CA8-4905-AE3B-BF251EA09B53}"},
    {SF_BITBUCKET, {"RecycleBinFolder"}, 10, "{B7534046-3ECB-4C18-BE4E-64CD4CB7D6AC}"},
    // The rest, in the order of the folder values.
    {SF_FILESYSTEMFOLDER, {}, 17, "{0AC0837C-BBF8-452A-850D-79D08E667CA7}"},
    {SF_CONTROLS, {}, 3, "{82A74AEB-AEB4-465C-A014-D097EE346D63}"},
    {SF_DESKTOP, {}, 0, "{B4BFCC3A-DB2C-424C-B029-7FE99A87C641}"},
    {SF_NETHOOD, {}, 19, "{C5ABBF53-E17F-4121-8900-86626FC2C973}"},
    {SF_PRINTERS, {}, 4, "{76FC4E2D-D6AD-4519-A663-37BD56068185}"},
    {SF_RECENT, {}, 8, "{AE50C081-EBD2-438A-8655-8A092E34987A}"},
    {SF_SENDTO, {}, 9, "{8983036C-27C0-404B-8F08-102D10DCFD74}"},
    {SF_FAVORITES, {}, 6, "{1777F761-68AD-4D8A-87BD-30B759FA33DD}"},
    {SF_COMMON_DESKTOPDIRECTORY, {}, 25, "{C4AA340D-F20F-4863-AFEF-F87EF2E6BA25}"},
    {SF_PRINTHOOD, {}, 27, "{9274BD8D-CFD1-41C3-B35E-B13F55A758F4}"},
    {SF_COMMON_FAVORITES, {}, 31, "{1777F761-68AD-4D8A-87BD-30B759FA33DD}"},
    {SF_COOKIES, {}, 33, "{2B0F765D-C0E9-4171-908E-08A611B84FF6}"},
    {SF_ALTSTARTUP, {}, 29, "{B97D20BB-F46A-4C97-BA10-5E3608430854}"},
    {SF_INTERNET, {}, 1, "{4D9F7874-4E0C-4904-967B-40B0D20C3E4B}"},
    {SF_SYSTEM, {}, 37, "{1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}"},
    {SF_PROGRAM_FILES_COMMON, {}, 43, "{F7F1ED05-9F6D-47A2-AAAE-29D317C6F066}"},
    {SF_WINDOWS, {}, 36, "{F38BF404-1D43-42F2-9305-67DE0B28FC23}"},
    {SF_PROGRAM_FILES_COMMONX86, {}, 44, "{DE974D24-D9C6-4D3E-BF91-F4455120B917}"},
    {SF_SYSTEMX86, {}, 41, "{D65231B0-B2F1-4857-A4CE-A8E7C6EA7D27}"},
    {SF_LIBRARIES, {}, -1, "{1B3EA5DC-B587-4786-B4EF-BD1DC332AEAE}"},
    {SF_LIBRARY_DOCUMENTS, {}, -1, "{7B0DB17D-9CD2-4A93-9733-46CC89022E7C}"},
    {SF_LIBRARY_PICTURES, {}, -1, "{A990AE9F-A03B-4E80-94BC-9912D7504104}"},
    {SF_LIBRARY_MUSIC, {}, -1, "{2112AB0A-C86A-4FFE-A368-0DE96E47012E}"},
    {SF_LIBRARY_VIDEOS, {}, -1, "{491E922F-5643-4AF4-A7EB-4E7A138D8174}"},
    {SF_LIBRARY_PUBLIC, {}, -1, "{48DAF80B-E6CF-4F4E-B800-0E69D84EE384}"},
    {SF_HOME_GROUP, {}, -1, "{52528A6B-B9E3-4ADD-B60D-588C2DBA842D}"},
    {SF_LINKS, {}, -1, "{BFB9D5E0-C6A9-404C-B2B2-AE6DB6AF4968}"},
    {SF_QUICKACCESS, {}, -1, {}},
    {SF_ONEDRIVE, {}, -1, "{A52BBA46-E9E1-435F-B3D9-28DAA648C0F6}"},
    {SF_QUICKLAUNCH, {}, -1, "{52A4F021-7B75-48A9-9F6B-4B87A210BC8F}"},
    {SF_UNKNOWN, {}, 17, "{0AC0837C-BBF8-452A-850D-79D08E667CA7}"},
    {SF_INVALID, {}, -1, {}},
}};

// Older or alternative ids of the same folders; they win over the rows.
constexpr std::array<std::pair<std::string_view, TQelShellFolder>, 13> kKnownFolderAliases{{
    {"{0DDD015D-B06C-45D5-8C4C-F59713854639}", SF_MYPICTURES},
    {"{F42EE2D3-909F-4907-8871-4C22FC0BF756}", SF_PERSONAL},
    {"{A0C69A99-21C8-4671-8703-7934162FCF1D}", SF_MY_MUSIC},
    {"{35286A68-3C57-41A1-BBB1-0EAE73D76C95}", SF_MY_VIDEOS},
    {"{7D83EE9B-2244-4E70-B1F5-5393042AF1E4}", SF_DOWNLOADS},
    {"{679f85cb-0220-4080-b29b-5540cc05aab6}", SF_QUICKACCESS},
    {"{26EE0668-A00A-44D7-9371-BEB064C98683}", SF_CONTROLS},
    {"{323CA680-C24D-4099-B94D-446DD2D7249E}", SF_FAVORITES},
    {"{A302545D-DEFF-464B-ABE8-61C8648D939B}", SF_LIBRARIES},
    {"{5E6C858F-0E22-4760-9AFE-EA3317B67173}", SF_PROFILE},
    {"{754AC886-DF64-4CBA-86B5-F7FBF4FBCEF5}", SF_DESKTOPDIRECTORY},
    {"{6D809377-6AF0-444b-8957-A3773F02200E}", SF_PROGRAM_FILES},
    {"{6365D5A7-0F0D-45E5-87F6-0DA56B6A4F7D}", SF_PROGRAM_FILES_COMMON},
}};

}  // namespace

std::span<const TSpecialFolderRow> SpecialFolderRows() noexcept { return kSpecialFolderRows; }

const TSpecialFolderRow& SpecialFolderRowOf(const TQelShellFolder folder) noexcept {
  for (const TSpecialFolderRow& row : kSpecialFolderRows) {
    if (row.Folder == folder) return row;
  }
  return kSpecialFolderRows.back();  // SF_INVALID's row
}

std::optional<TQelShellFolder> FindSpecialFolderByName(const std::string_view name) noexcept {
  if (name.empty()) return std::nullopt;
  for (const TSpecialFolderRow& row : kSpecialFolderRows) {
    for (const std::string_view rowName : row.Names) {
      if (!rowName.empty() && SameTextAscii(rowName, name)) return row.Folder;
    }
  }
  return std::nullopt;
}

std::optional<TQelShellFolder> FindSpecialFolderByKnownFolderId(const std::string_view id) noexcept {
  if (id.empty()) return std::nullopt;
  for (const auto& [aliasId, folder] : kKnownFolderAliases) {
    if (SameTextAscii(aliasId, id)) return folder;
  }
  // In the order of the folder values, as the values decide which of two
  // folders with one id is meant.
  for (int value = static_cast<int>(SF_BITBUCKET); value < kQelShellFolderCount; ++value) {
    const TSpecialFolderRow& row = SpecialFolderRowOf(static_cast<TQelShellFolder>(value));
    if (!row.KnownFolderId.empty() && SameTextAscii(row.KnownFolderId, id)) return row.Folder;
  }
  return std::nullopt;
}

}  // namespace qel
