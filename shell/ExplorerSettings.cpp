#include "shell/ExplorerSettings.h"

#include <charconv>
#include <mutex>
#include <string>
#include <utility>

#include "core/Slot.h"
#include "regfile/RegistryTypes.h"
#include "shell/ShellVersion.h"

namespace qel {

namespace {

constinit TSlot<TShellStateSource> gExplorerShellStateSource;

std::mutex gExplorerSettingsLock;
std::shared_ptr<const TExplorerSettings> gExplorerSettings;  // guarded by gExplorerSettingsLock

std::string ExplorerClassKey(std::string_view classes, std::string_view classId) {
  return std::string(classes) + "\\CLSID\\" + std::string(classId);
}

std::string ExplorerValuePath(std::string_view key, std::string_view value) {
  return std::string(key) + "\\" + std::string(value);
}

}  // namespace

void SetShellStateSource(TShellStateSource source) { gExplorerShellStateSource.Install(std::move(source)); }

TShellStateSource GetShellStateSource() { return gExplorerShellStateSource.Get(); }

TShellStateSettings GetShellState() {
  if (const TShellStateSource source = gExplorerShellStateSource.Get()) return source();
  return {};
}

TScopedShellState::TScopedShellState(const TShellStateSettings& state) : fPrevious(GetShellStateSource()) {
  SetShellStateSource([state] { return state; });
}

TScopedShellState::~TScopedShellState() { SetShellStateSource(std::move(fPrevious)); }

TShellPropertyValue GetRegistryValue(const std::string_view path, const HKEY root) {
  const auto separator = path.rfind('\\');
  const std::string_view key = separator == std::string_view::npos ? std::string_view{} : path.substr(0, separator);
  const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  try {
    TRegistry registry(KEY_READ | KEY_WOW64_64KEY);
    registry.SetRootKey(root);
    if (!registry.OpenKeyReadOnly(key)) return TShellPropertyValue::CreateNull();
    const std::optional<platform::TRegValue> value = registry.ReadValue(name);
    if (!value) return TShellPropertyValue::CreateNull();
    if (value->IsText()) return TShellPropertyValue::FromString(value->AsString());
    if (value->Type == platform::REG_DWORD) return TShellPropertyValue::FromInt32(static_cast<std::int32_t>(value->AsDWord()));
    return TShellPropertyValue::CreateEmpty();
  } catch (const std::exception&) {
    // An unreadable hive counts as a missing value.
    return TShellPropertyValue::CreateNull();
  }
}

bool RegistryValueEquals(const TShellPropertyValue& value, const std::int32_t number) {
  if (const auto integer = value.AsInt32()) return *integer == number;
  if (const std::string* text = value.AsString()) {
    std::int64_t parsed = 0;
    const char* const end = text->data() + text->size();
    const auto [last, error] = std::from_chars(text->data(), end, parsed);
    return error == std::errc{} && last == end && !text->empty() && parsed == number;
  }
  return false;
}

bool DecideShowLibraries(const TShellPropertyValue& pinned, const bool windows8OrLater) {
  if (!windows8OrLater) return true;
  if (pinned.IsNull() || pinned.IsEmpty()) return false;
  if (const std::string* text = pinned.AsString(); text != nullptr && text->empty()) return false;
  return !RegistryValueEquals(pinned, 0);
}

bool DecideShowNamespace(const TShellPropertyValue& pinned, const TShellPropertyValue& policy,
                         const bool windows10OrLater) {
  return windows10OrLater && RegistryValueEquals(pinned, 1) && !RegistryValueEquals(policy, 1);
}

bool DecideShowFavorites(const TShellPropertyValue& hubMode, const TShellPropertyValue& navPaneFavorites,
                         const bool windows8OrLater, const bool windows10OrLater) {
  if (windows10OrLater) return !RegistryValueEquals(hubMode, 1);
  if (windows8OrLater) return !RegistryValueEquals(navPaneFavorites, 0);
  return true;
}

bool ReadShellShowLibraries() {
  return DecideShowLibraries(
      GetRegistryValue(ExplorerValuePath(ExplorerClassKey("Software\\Classes", kLibrariesClassId), kExplorerPinnedValue),
                       HKEY_CURRENT_USER),
      IsWindows8OrLater());
}

bool ReadShellShowNamespace(const TGUID& folderClassId) {
  const std::string classId = GUIDToString(folderClassId);
  return DecideShowNamespace(
      GetRegistryValue(ExplorerValuePath(ExplorerClassKey("SOFTWARE\\Classes", classId), kExplorerPinnedValue),
                       HKEY_CURRENT_USER),
      GetRegistryValue(ExplorerValuePath("Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\NonEnum", classId),
                       HKEY_CURRENT_USER),
      IsWindows10OrLater());
}

bool ReadShellShowOneDrive() { return ReadShellShowNamespace(StringToGUID(kOneDriveClassId)); }

bool ReadShellShowAllFolders() {
  return RegistryValueEquals(
      GetRegistryValue(ExplorerValuePath(kExplorerAdvancedKey, "NavPaneShowAllFolders"), HKEY_CURRENT_USER), 1);
}

bool ReadShellExpandToCurrentFolder() {
  return RegistryValueEquals(
      GetRegistryValue(ExplorerValuePath(kExplorerAdvancedKey, "NavPaneExpandToCurrentFolder"), HKEY_CURRENT_USER), 1);
}

bool ReadShellShowFavorites() {
  const bool windows10 = IsWindows10OrLater();
  const bool windows8 = IsWindows8OrLater();
  // Only the value that the system version asks for is read.
  const TShellPropertyValue hubMode =
      windows10 ? GetRegistryValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\HubMode", HKEY_LOCAL_MACHINE)
                : TShellPropertyValue::CreateNull();
  const TShellPropertyValue favorites =
      !windows10 && windows8
          ? GetRegistryValue(ExplorerValuePath(kExplorerAdvancedKey, "NavPaneShowFavorites"), HKEY_CURRENT_USER)
          : TShellPropertyValue::CreateNull();
  return DecideShowFavorites(hubMode, favorites, windows8, windows10);
}

bool TExplorerSettings::ShellShowAllFolders() const { return ReadShellShowAllFolders(); }

void SetExplorerSettings(std::shared_ptr<const TExplorerSettings> settings) {
  const std::lock_guard lock(gExplorerSettingsLock);
  gExplorerSettings = std::move(settings);
}

std::shared_ptr<const TExplorerSettings> GetExplorerSettings() {
  {
    const std::lock_guard lock(gExplorerSettingsLock);
    if (gExplorerSettings) return gExplorerSettings;
  }
  static const auto base = std::make_shared<const TExplorerSettings>();
  return base;
}

}  // namespace qel
