#include "shell/ExplorerSettingsHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>

#include "columns/ShellColumns.h"
#include "columns/SystemImageList.h"
#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/text/TextCompare.h"
#include "model/ClipboardAccess.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemProperties.h"

namespace qel {

namespace {

// The extension of a name: from its last "." on; a leading "." (a hidden
// name such as ".profile") is no extension.
std::string ExplorerNameExtension(std::string_view name) { return TPath::ExtractFileExtension(name, 0); }

std::string ExplorerNameWithoutExtension(std::string_view name) {
  return std::string(name.substr(0, name.size() - ExplorerNameExtension(name).size()));
}

// A folder that is not also a file (an archive shown as a folder is both).
bool ExplorerIsPlainFolder(IItemIdList& item) { return item.IsFolder() && !item.HasAttributes(SFGAO_STREAM); }

// A key name of the registry layer that an extension or class name may form:
// no separator that would reach another key, no control characters.
bool ExplorerIsKeyName(std::string_view name) {
  return !name.empty() && std::ranges::none_of(name, [](const char c) {
    return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
}

std::string ExplorerClassOfExtension(const std::string& extension) {
  for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const TShellPropertyValue value = GetRegistryValue("Software\\classes\\" + extension + "\\", root);
    if (const std::string* text = value.AsString(); text != nullptr && !text->empty()) return *text;
  }
  return {};
}

}  // namespace

std::uint32_t AutoCompleteFlags(const TQelShellAutoCompleteOptions options) noexcept {
  if (options == 0) return SHACF_DEFAULT_FORCED_OFF;
  std::uint32_t flags = SHACF_USETAB;
  if (options & AutoCompleteOption(TQelShellAutoCompleteOption::acoFileSystem)) flags |= SHACF_FILESYSTEM;
  if (options & AutoCompleteOption(TQelShellAutoCompleteOption::acoFolderOnly)) flags |= SHACF_FILESYS_DIRS;
  if (options & AutoCompleteOption(TQelShellAutoCompleteOption::acoURL)) flags |= SHACF_URLHISTORY | SHACF_URLMRU;
  if (options & AutoCompleteOption(TQelShellAutoCompleteOption::acoVirtualNameSpace)) flags |= SHACF_VIRTUAL_NAMESPACE;
  return flags;
}

bool TShellControlHelper::ShellShowInfoTip() { return GetShellState().ShowInfoTip; }
bool TShellControlHelper::ShellSingleClickActivate() { return !GetShellState().DoubleClickInWebView; }
bool TShellControlHelper::ShellShowExtensions() { return GetShellState().ShowExtensions; }
bool TShellControlHelper::ShellShowLibraries() { return ReadShellShowLibraries(); }
bool TShellControlHelper::ShellShowOneDrive() { return ReadShellShowOneDrive(); }
bool TShellControlHelper::ShellShowNamespace(const TGUID& folderClassId) { return ReadShellShowNamespace(folderClassId); }
bool TShellControlHelper::ShellShowAllFolders() { return GetExplorerSettings()->ShellShowAllFolders(); }
bool TShellControlHelper::ShellExpandToCurrentFolder() { return ReadShellExpandToCurrentFolder(); }
bool TShellControlHelper::ShellShowFavorites() { return ReadShellShowFavorites(); }

void TShellControlHelper::ApplyExplorerFont(QFont& font) {
  if (qGuiApp != nullptr) font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

int TShellControlHelper::ScalePixels(const int pixels, const int ppi) {
  // Rounded half away from zero, as a multiply-then-divide of the system does.
  const std::int64_t product = static_cast<std::int64_t>(pixels) * ppi;
  const std::int64_t scaled = product >= 0 ? (product + 48) / 96 : (product - 48) / 96;
  return static_cast<int>(std::max<std::int64_t>(pixels, scaled));
}

int TShellControlHelper::ScaledPixels(const int pixels) {
  if (qGuiApp == nullptr) return pixels;
  const QWindow* const window = QGuiApplication::focusWindow();
  const QScreen* const screen = window != nullptr && window->screen() != nullptr ? window->screen()
                                                                                   : QGuiApplication::primaryScreen();
  if (screen == nullptr) return pixels;
  return ScalePixels(pixels, static_cast<int>(std::lround(screen->logicalDotsPerInch())));
}

QSize TShellControlHelper::GetTextExtent(const std::string_view text, const QFont& font) {
  if (qGuiApp == nullptr || text.empty()) return {0, 0};
  const QFontMetrics metrics(font);
  return metrics.size(Qt::TextSingleLine, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int TShellControlHelper::GetTextWidth(const std::string_view text, const QFont& font) {
  return GetTextExtent(text, font).width();
}

bool TShellControlHelper::IsDarkBackground(const QColor& color) {
  const QColor rgb = color.toRgb();
  const double r = rgb.red();
  const double g = rgb.green();
  const double b = rgb.blue();
  // Rounded half to even.
  return std::nearbyint(std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b)) < 128;
}

std::vector<std::string> TShellControlHelper::GetFilenamesFromClipboard() {
  const auto clipboard = GetClipboardAccess();
  if (!clipboard) return {};
  return clipboard->GetFileList().value_or(std::vector<std::string>{});
}

std::string TShellControlHelper::GetDisplayName(const std::shared_ptr<IItemIdList>& itemIdList,
                                                const TQelFileNameFormat fileNameFormat, const bool shellNames) {
  // A missing item raises also without shell names: there is nothing to name.
  if (!itemIdList || (shellNames && itemIdList->IsInvalid()))
    throw EArgumentException("pItemIdList is nil or invalid");
  if (!shellNames) {
    std::string name = itemIdList->Name();
    return name.empty() ? itemIdList->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder) : name;
  }
  switch (fileNameFormat) {
    case TQelFileNameFormat::Auto: {
      std::string name = itemIdList->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder);
      if (ShellShowExtensions() || ExplorerIsPlainFolder(*itemIdList)) return name;
      return ExplorerNameWithoutExtension(name);
    }
    case TQelFileNameFormat::IncludeExtensions:
    case TQelFileNameFormat::ExcludeExtensions: {
      if (ExplorerIsPlainFolder(*itemIdList)) return itemIdList->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder);
      std::string name = itemIdList->DisplayName(TItemIdListDisplayNameFormat::dnfRelativeForAddressBar);
      return fileNameFormat == TQelFileNameFormat::ExcludeExtensions ? ExplorerNameWithoutExtension(name) : name;
    }
  }
  return itemIdList->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder);
}

std::string TShellControlHelper::PrepareForRename(const std::string_view oldName, const std::string_view newName,
                                                  const bool controlShowsExtensions) {
  std::string result(newName);
  const std::string oldExtension = ExplorerNameExtension(oldName);
  if (!controlShowsExtensions && !oldExtension.empty() && ExplorerNameExtension(newName).empty())
    result += oldExtension;
  if (SameTextAscii(oldExtension, ".lnk") && !SameTextAscii(ExplorerNameExtension(result), ".lnk"))
    result += oldExtension;
  return result;
}

std::string TShellControlHelper::AttributesToString(const std::uint32_t attributes) {
  if (attributes == 0xFFFFFFFFu) return {};
  static constexpr std::pair<std::uint32_t, char> kLetters[] = {
      {FILE_ATTRIBUTE_READONLY, 'R'},   {FILE_ATTRIBUTE_HIDDEN, 'H'},     {FILE_ATTRIBUTE_SYSTEM, 'S'},
      {FILE_ATTRIBUTE_DIRECTORY, 'D'},  {FILE_ATTRIBUTE_ARCHIVE, 'A'},    {FILE_ATTRIBUTE_COMPRESSED, 'C'},
      {FILE_ATTRIBUTE_REPARSE_POINT, 'L'}, {FILE_ATTRIBUTE_OFFLINE, 'O'}, {FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, 'I'},
  };
  std::string letters;
  for (const auto& [bit, letter] : kLetters)
    if (attributes & bit) letters += letter;
  return letters;
}

bool TShellControlHelper::VarNotNull(const TShellPropertyValue& value) {
  if (value.IsNull() || value.IsEmpty()) return false;
  if (const auto number = value.AsInt32()) return *number != 0;
  if (const auto number = value.AsUInt64()) return *number != 0;
  if (const auto number = value.AsBoolean()) return *number;
  if (const auto number = value.AsDate()) return *number != 0;
  if (const std::string* text = value.AsString()) return !text->empty();
  return true;
}

std::string TShellControlHelper::VariantToString(const TShellPropertyValue& value, const TShellColumnId& columnId) {
  if (value.IsNull() || value.IsEmpty()) return {};
  if (columnId == TShellColumns::WriteTime() || columnId == TShellColumns::CreateTime() ||
      columnId == TShellColumns::AccessTime() || columnId == TShellColumns::ItemDate())
    return value.ToVariant().ToString();
  return FormatPropertyForDisplay(columnId, value);
}

int TShellControlHelper::AssociateIconWithExtension(const std::string_view fileExtension, const std::string_view iconFile,
                                                    const int iconIndex) {
  std::string extension(fileExtension);
  if (!extension.starts_with('.')) extension.insert(0, ".");
  // An extension or class that would name another key is not written.
  if (extension.size() < 2 || !ExplorerIsKeyName(extension)) return -1;
  std::string className = ExplorerClassOfExtension(extension);
  if (!className.empty() && !ExplorerIsKeyName(className)) className.clear();
  const std::string iconText =
      iconIndex >= 0 ? std::string(iconFile) + "," + std::to_string(iconIndex) : std::string(iconFile);
  try {
    TRegistry registry(KEY_ALL_ACCESS);
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKey("\\Software\\classes\\" + extension, true)) return -1;
    if (!className.empty()) {
      registry.WriteString("", className);
      if (!registry.OpenKey("\\Software\\classes\\" + className, true)) return -1;
    }
    if (!registry.OpenKey("DefaultIcon", true)) return -1;
    registry.WriteString("", iconText);
  } catch (const std::exception&) {
    return -1;
  }
  return TQelSystemImageList::GetIndexFromExtension(extension, TQelImageListSize::si_Small);
}

TShellPropertyValue TShellControlHelper::GetRegistryValue(const std::string_view path, const HKEY root) {
  return qel::GetRegistryValue(path, root);
}

}  // namespace qel
