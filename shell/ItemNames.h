#pragma once
// The names of an item in the forms the views, the address bar and other
// programs need. A name is made from the item's list and its path: a
// file-system entry is named by its path, a virtual folder by its class
// (display names through an installable source, parsing names as
// "::{GUID}").

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/xml/Guid.h"
#include "shell/ItemIdList.h"

namespace qel {

// The name forms a shell item gives (SIGDN).
inline constexpr std::uint32_t SIGDN_NORMALDISPLAY = 0x00000000;
inline constexpr std::uint32_t SIGDN_PARENTRELATIVEPARSING = 0x80018001;
inline constexpr std::uint32_t SIGDN_DESKTOPABSOLUTEPARSING = 0x80028000;
inline constexpr std::uint32_t SIGDN_PARENTRELATIVEEDITING = 0x80031001;
inline constexpr std::uint32_t SIGDN_DESKTOPABSOLUTEEDITING = 0x8004C000;
inline constexpr std::uint32_t SIGDN_FILESYSPATH = 0x80058000;
inline constexpr std::uint32_t SIGDN_URL = 0x80068000;
inline constexpr std::uint32_t SIGDN_PARENTRELATIVEFORADDRESSBAR = 0x8007C001;
inline constexpr std::uint32_t SIGDN_PARENTRELATIVE = 0x80080001;

// The display name of a virtual folder's class in a name form; empty when
// the source does not know the class.
using TVirtualFolderNameSource = std::function<std::string(const TGUID& classId, std::uint32_t sigdn)>;
// Installs the source of virtual folders' display names (the special-folder
// table); an empty function brings the default back, which knows the
// desktop, the computer ("This PC") and the network ("Network") folders.
void SetVirtualFolderNameSource(TVirtualFolderNameSource source);

// A URL with exactly three "/" that ends with one ("ftp://host/") loses
// that last "/"; any other name stays (file-system paths too).
[[nodiscard]] std::string TrimServerRootSlash(std::string name);

// The name of a path as an item: a root ("/", an smb share) and a mount
// point whole, else the last component; empty for an empty path.
[[nodiscard]] std::string ItemNameOfPath(std::string_view path);

// The name of a list in the form sigdn, given the list's path (empty when
// it has none): a path names itself in FILESYSPATH and the absolute forms
// and by ItemNameOfPath in the relative and display forms; a virtual folder
// is "::{GUID}" in the parsing forms and its display name otherwise, and
// has no FILESYSPATH name; a search folder is its "search-ms:" location in
// the absolute and parsing forms, its query otherwise, and has no
// FILESYSPATH name either. Empty when there is no name of that form.
[[nodiscard]] std::string GetItemIdListName(const TItemIdList& list, std::string_view path, std::uint32_t sigdn);

}  // namespace qel
