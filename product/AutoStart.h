#pragma once
// Starting the program in the tray when the user logs in: a desktop entry
// "Tolvane.desktop" in the user's autostart folder ($XDG_CONFIG_HOME/autostart,
// the Startup special folder), running the program with "/TRAY". The folder
// is looked up once and kept until Clear; the options object holds one.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

class TAutoStart {
 public:
  static constexpr std::string_view kShortcutName = "Tolvane.desktop";
  static constexpr std::string_view kShortcutArguments = "/TRAY";

  // The autostart folder with a trailing "/", created when missing; empty
  // (and nothing kept) when there is none or it cannot be created.
  [[nodiscard]] std::string GetAutoStartFolder();
  // The entry for the running program; nothing without a folder. Raises EOSError.
  void CreateAutoStartShortCut();
  // Removes the entry; nothing without a folder, failures unreported.
  void DeleteAutoStartShortcut();
  void Clear() noexcept { fFolder.reset(); }

 private:
  std::optional<std::string> fFolder;
};

}  // namespace tolvane
