#pragma once
// The Explorer settings that decide how the shell controls show items and
// what the navigation pane offers. Two sources answer them: the shell state
// (extensions shown, info tips, single or double click), which tests and the
// desktop integration may replace, and values of the registry layer read
// under the keys where Explorer keeps them. Missing values give the
// defaults; reading never raises.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "columns/PropertyValue.h"
#include "core/registry/Registry.h"
#include "core/xml/Guid.h"

namespace qel {

// The shell state, one flag per question.
struct TShellStateSettings {
  bool ShowExtensions = true;        // file name extensions are shown
  bool ShowInfoTip = true;           // info tips on hover
  bool DoubleClickInWebView = true;  // items open with a double click
};
using TShellStateSource = std::function<TShellStateSettings()>;
// Installs the source of the shell state; an empty function brings the
// default back (the values above).
void SetShellStateSource(TShellStateSource source);
[[nodiscard]] TShellStateSource GetShellStateSource();
[[nodiscard]] TShellStateSettings GetShellState();

// Makes `state` the shell state until the object ends (tests).
class TScopedShellState {
 public:
  explicit TScopedShellState(const TShellStateSettings& state);
  ~TScopedShellState();
  TScopedShellState(const TScopedShellState&) = delete;
  TScopedShellState& operator=(const TScopedShellState&) = delete;

 private:
  TShellStateSource fPrevious;
};

// A value of the registry layer. path is a key path and a value name joined
// by a backslash ("Key\\Sub\\Value"); the key is opened read-only in the
// 64-bit view under root. A missing key or value gives Null, a text value
// its text, a 32-bit number the number, any other type an empty value.
[[nodiscard]] TShellPropertyValue GetRegistryValue(std::string_view path, HKEY root);

// Whether a registry value equals the number: numbers compare as numbers,
// texts when they read as a whole number; Null and empty values equal
// nothing.
[[nodiscard]] bool RegistryValueEquals(const TShellPropertyValue& value, std::int32_t number);

// The rules, apart from where the values come from.
[[nodiscard]] bool DecideShowLibraries(const TShellPropertyValue& pinned, bool windows8OrLater);
[[nodiscard]] bool DecideShowNamespace(const TShellPropertyValue& pinned, const TShellPropertyValue& policy,
                                       bool windows10OrLater);
[[nodiscard]] bool DecideShowFavorites(const TShellPropertyValue& hubMode, const TShellPropertyValue& navPaneFavorites,
                                       bool windows8OrLater, bool windows10OrLater);

// Where the values are kept.
inline constexpr std::string_view kExplorerAdvancedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
inline constexpr std::string_view kExplorerPinnedValue = "System.IsPinnedToNameSpaceTree";
inline constexpr std::string_view kLibrariesClassId = "{031E4825-7B94-4dc3-B131-E946B44C8DD5}";
inline constexpr std::string_view kOneDriveClassId = "{018D5C66-4533-4307-9B53-224DE2ED1FE6}";

// The registry-backed settings, read on every call.
[[nodiscard]] bool ReadShellShowLibraries();
[[nodiscard]] bool ReadShellShowNamespace(const TGUID& folderClassId);
[[nodiscard]] bool ReadShellShowOneDrive();
[[nodiscard]] bool ReadShellShowAllFolders();
[[nodiscard]] bool ReadShellExpandToCurrentFolder();
[[nodiscard]] bool ReadShellShowFavorites();

// The replaceable answer of ShellShowAllFolders: derive and override to
// decide it otherwise; the base reads the registry.
class TExplorerSettings {
 public:
  virtual ~TExplorerSettings() = default;
  [[nodiscard]] virtual bool ShellShowAllFolders() const;
};

// Makes settings the answer of ShellShowAllFolders; nullptr brings the base
// class back.
void SetExplorerSettings(std::shared_ptr<const TExplorerSettings> settings);
[[nodiscard]] std::shared_ptr<const TExplorerSettings> GetExplorerSettings();

}  // namespace qel
