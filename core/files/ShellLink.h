#pragma once
// Shortcut files: Windows shell links (.lnk, [MS-SHLLINK]) read from their
// bytes - outside input, every size and offset checked - and the
// freedesktop desktop entries (.desktop) that the program writes wherever it
// creates a shortcut for the user.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// What a shell link says about its target (texts in UTF-8).
struct TShellLinkInfo {
  std::uint32_t LinkFlags = 0;
  std::uint32_t FileAttributes = 0;
  std::uint32_t ShowCommand = 0;
  std::string LocalBasePath;      // LinkInfo, "C:\Data\" (Unicode form preferred)
  std::string CommonPathSuffix;   // LinkInfo, "x.txt"
  std::string NetName;            // LinkInfo, "\\server\share"
  std::string DeviceName;         // LinkInfo, "Z:"
  std::string Name;               // StringData: description
  std::string RelativePath;
  std::string WorkingDir;
  std::string Arguments;
  std::string IconLocation;
  std::string EnvironmentTarget;  // EnvironmentVariableDataBlock ("%windir%\x.exe")

  // LocalBasePath + CommonPathSuffix; else NetName + "\" + CommonPathSuffix;
  // else the environment target; else empty.
  [[nodiscard]] std::string Target() const;
};

inline constexpr std::uint32_t SLDF_RUNAS_USER = 0x2000;

// The 76-byte header with its size and class id.
[[nodiscard]] bool IsShellLinkData(std::string_view bytes) noexcept;
// nullopt when the bytes are no shell link or a part does not fit. 8-bit
// strings are read as Windows-1252.
[[nodiscard]] std::optional<TShellLinkInfo> ParseShellLink(std::string_view bytes);

// --- Desktop entries ---------------------------------------------------------------

struct TDesktopEntryLink {
  std::string Name;         // shown name
  std::string Target;       // a path or URL
  std::string Arguments;    // with arguments the entry is an application launcher
  std::string WorkingDir;   // Path= of an application
  std::string Description;  // Comment=
  std::string Icon;         // Icon=
};

// The text of a desktop entry: Type=Link with URL= (a path as file:// URL)
// when there are no arguments, else Type=Application with Exec= (the target
// quoted, then the arguments) and Path=.
[[nodiscard]] std::string MakeDesktopEntry(const TDesktopEntryLink& link);
// The target of a desktop entry's [Desktop Entry] group: the URL of a link
// (a file:// URL as its path), the program of an application's Exec line;
// empty otherwise.
[[nodiscard]] std::string ParseDesktopEntryTarget(std::string_view text);
// The text with the application's Exec line run through pkexec (unchanged
// when it is no application or already does so).
[[nodiscard]] std::string DesktopEntryRunAsAdministrator(std::string_view text);

// "file://" + the path with bytes outside the unreserved set and "/" percent-encoded.
[[nodiscard]] std::string PathToFileUrl(std::string_view path);
// The path of a file:// URL (percent-decoded; a host other than "" or
// "localhost" gives empty); empty for other text.
[[nodiscard]] std::string FileUrlToPath(std::string_view url);

}  // namespace qel
