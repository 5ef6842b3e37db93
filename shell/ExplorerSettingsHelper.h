#pragma once
// TShellControlHelper: what the shell controls, the navigator and other
// parts of the program call to look and behave like Explorer, as far as it
// needs no widget: the Explorer settings, scaling and text metrics over Qt
// Gui, the auto-complete flags, names for display and renaming, attribute
// letters, icon association in the registry layer and the clipboard's file
// names. The members that take a widget are in shell/controls.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QtCore/QSize>

#include "columns/PropertyValue.h"
#include "core/EnumTexts.h"
#include "core/threading/ThreadingTypes.h"
#include "core/xml/Guid.h"
#include "shell/ExplorerSettings.h"
#include "shell/FileNameFormat.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ShellControlTypes.h"

class QColor;
class QFont;

namespace qel {

// The sources of shell auto-completion for an edit field.
QEL_ENUM(TQelShellAutoCompleteOption, acoFileSystem, acoFolderOnly, acoURL, acoVirtualNameSpace);
using TQelShellAutoCompleteOptions = std::uint32_t;  // bits 1 << option
[[nodiscard]] constexpr TQelShellAutoCompleteOptions AutoCompleteOption(TQelShellAutoCompleteOption option) noexcept {
  return 1u << static_cast<unsigned>(option);
}

// The auto-complete flags and the ones an option set maps to.
inline constexpr std::uint32_t SHACF_FILESYSTEM = 0x1;
inline constexpr std::uint32_t SHACF_URLHISTORY = 0x2;
inline constexpr std::uint32_t SHACF_URLMRU = 0x4;
inline constexpr std::uint32_t SHACF_USETAB = 0x8;
inline constexpr std::uint32_t SHACF_FILESYS_DIRS = 0x20;
inline constexpr std::uint32_t SHACF_VIRTUAL_NAMESPACE = 0x40;
inline constexpr std::uint32_t SHACF_AUTOAPPEND_FORCE_OFF = 0x80000000;
inline constexpr std::uint32_t SHACF_AUTOSUGGEST_FORCE_OFF = 0x20000000;
// An empty set: suggestions and appending forced off, all sources.
inline constexpr std::uint32_t SHACF_DEFAULT_FORCED_OFF = 0xA0000047;
[[nodiscard]] std::uint32_t AutoCompleteFlags(TQelShellAutoCompleteOptions options) noexcept;

// File attribute bits named by AttributesToString.
inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr std::uint32_t FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr std::uint32_t FILE_ATTRIBUTE_COMPRESSED = 0x800;
inline constexpr std::uint32_t FILE_ATTRIBUTE_OFFLINE = 0x1000;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NOT_CONTENT_INDEXED = 0x2000;

class TShellControlHelper {
 public:
  TShellControlHelper() = delete;

  // --- Explorer settings -----------------------------------------------------------
  [[nodiscard]] static bool ShellShowInfoTip();
  // Items open with a single click.
  [[nodiscard]] static bool ShellSingleClickActivate();
  [[nodiscard]] static bool ShellShowExtensions();
  [[nodiscard]] static bool ShellShowLibraries();
  [[nodiscard]] static bool ShellShowOneDrive();
  [[nodiscard]] static bool ShellShowNamespace(const TGUID& folderClassId);
  // Answered by the settings of SetExplorerSettings.
  [[nodiscard]] static bool ShellShowAllFolders();
  [[nodiscard]] static bool ShellExpandToCurrentFolder();
  [[nodiscard]] static bool ShellShowFavorites();

  // --- Look and metrics ------------------------------------------------------------
  // Gives the font the font Explorer names items in (the system's font).
  static void ApplyExplorerFont(QFont& font);
  // pixels (given for 96 pixels per inch) at the resolution of the active
  // window's screen, else the primary screen's; never less than pixels.
  [[nodiscard]] static int ScaledPixels(int pixels);
  // pixels at ppi pixels per inch, rounded half away from zero; never less
  // than pixels.
  [[nodiscard]] static int ScalePixels(int pixels, int ppi);
  // The extent of the text in the font; zero size for no text.
  [[nodiscard]] static QSize GetTextExtent(std::string_view text, const QFont& font);
  [[nodiscard]] static int GetTextWidth(std::string_view text, const QFont& font);
  // Whether a background is dark: its rounded perceived brightness,
  // sqrt(0.299 R^2 + 0.587 G^2 + 0.114 B^2), is below 128.
  [[nodiscard]] static bool IsDarkBackground(const QColor& color);

  // --- Clipboard -------------------------------------------------------------------
  // The paths of the clipboard's file list, in order; empty when it has none.
  [[nodiscard]] static std::vector<std::string> GetFilenamesFromClipboard();

  // --- Names, values and icons -----------------------------------------------------
  // The caption of an item. Without shellNames: its Name, else its name in
  // the folder. With shellNames (raises EArgumentException "pItemIdList is
  // nil or invalid" for a missing or invalid item): Auto gives the name in
  // the folder as Explorer shows it (a file's extension hidden while the
  // shell hides extensions); IncludeExtensions and ExcludeExtensions give a
  // plain folder its name in the folder and anything else its address-bar
  // name, ExcludeExtensions without the extension.
  [[nodiscard]] static std::string GetDisplayName(const std::shared_ptr<IItemIdList>& itemIdList,
                                                  TQelFileNameFormat fileNameFormat, bool shellNames);
  // The name a rename gives: newName, with the old extension appended when
  // the control hides extensions and only the old name has one, and a
  // ".lnk" extension kept so a shortcut never loses it.
  [[nodiscard]] static std::string PrepareForRename(std::string_view oldName, std::string_view newName,
                                                    bool controlShowsExtensions);
  // The letters RHSDACLOI of the set attributes; empty for 0xFFFFFFFF.
  [[nodiscard]] static std::string AttributesToString(std::uint32_t attributes);
  // False for Null and empty; a number when not 0; a text when not empty;
  // anything else true.
  [[nodiscard]] static bool VarNotNull(const TShellPropertyValue& value);
  // A value as text for display: empty for Null and empty values; the
  // time columns as plain date and time text; other columns as the item
  // properties format them.
  [[nodiscard]] static std::string VariantToString(const TShellPropertyValue& value, const TShellColumnId& columnId);
  // Makes the icon (the file, or "file,index" for an index of 0 or more) the
  // extension's icon in the current user's classes of the registry layer,
  // through the extension's class when it has one; the desktop's own
  // associations stay untouched. The extension's small-icon index, -1 when
  // the registry could not be written.
  static int AssociateIconWithExtension(std::string_view fileExtension, std::string_view iconFile, int iconIndex);
  [[nodiscard]] static TShellPropertyValue GetRegistryValue(std::string_view path, HKEY root);

  // Asks the callback (none: allowed) whether the command may run on the
  // items; a collection of items relative to its base folder is handed on
  // as absolute items. True when the callback did not cancel. (Shell
  // commands; ShellControlHelperCommands.cpp.)
  static bool DoBeforeShellCommand(const TBeforeCommandFunc& beforeCommand, const TShellCommand& command,
                                   const std::shared_ptr<IItemIdListCollection>& items, TCommandSource source);
  static bool DoBeforeShellCommand(const TBeforeCommandFunc& beforeCommand, const TShellCommand& command,
                                   const std::shared_ptr<IItemIdList>& item, TCommandSource source);
  static bool DoBeforeShellCommand(const TBeforeCommandFunc& beforeCommand, std::string_view command,
                                   const std::shared_ptr<IItemIdListCollection>& items, TCommandSource source);
  static bool DoBeforeShellCommand(const TBeforeCommandFunc& beforeCommand, std::string_view command,
                                   const std::shared_ptr<IItemIdList>& item, TCommandSource source);
  // Whether the folder is listed in the background (TItemIdListHelper).
  [[nodiscard]] static bool ShouldEnumerateAsync(const std::shared_ptr<IItemIdList>& folder,
                                                 std::shared_ptr<ICancellationIndicator> cancellationIndicator);
};

}  // namespace qel
