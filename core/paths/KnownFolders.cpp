#include "core/paths/KnownFolders.h"

#include "core/text/StringUtils.h"
#include "platform/PathsEnvironment.h"
#include "platform/PathsFileSystem.h"

namespace qel {
namespace {

// A user-dirs.dirs value: a double-quoted shell word with "\" escapes.
std::string UnquoteShellValue(std::string_view value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  std::string out;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == '\\' && i + 2 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default below the home folder.
std::string BaseFolder(std::string_view variable, std::string_view home, std::string_view defaultBelowHome) {
  if (auto value = platform::GetEnvironmentValue(variable); value && value->starts_with('/')) return *value;
  return home.empty() ? std::string() : std::string(home) + "/" + std::string(defaultBelowHome);
}

std::string FirstAbsoluteEntry(std::string_view list, std::string_view fallback) {
  for (const auto& entry : SplitQuoted(list, ':', '\0'))
    if (entry.starts_with('/')) return entry;
  return std::string(fallback);
}

std::string Below(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string() : folder + "/" + std::string(name);
}

std::string UserDir(const TXdgFolders& folders, std::string_view key) {
  const auto found = folders.UserDirs.find(key);
  return found == folders.UserDirs.end() ? std::string() : found->second;
}

}  // namespace

std::map<std::string, std::string, std::less<>> ParseUserDirs(std::string_view text, std::string_view home) {
  std::map<std::string, std::string, std::less<>> dirs;
  for (const auto& rawLine : SplitQuoted(text, '\n', '\0')) {
    const std::string line = Trim(rawLine);
    if (line.empty() || line.starts_with('#')) continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = Trim(line.substr(0, equals));
    if (!name.starts_with("XDG_") || !name.ends_with("_DIR") || name.size() <= 8) continue;
    std::string value = UnquoteShellValue(Trim(line.substr(equals + 1)));
    if (value == "$HOME" || value == "$HOME/") continue;
    if (value.starts_with("$HOME/"))
      value = std::string(home) + value.substr(5);
    else if (!value.starts_with('/'))
      continue;
    while (value.size() > 1 && value.ends_with('/')) value.pop_back();
    if (value == home) continue;
    dirs[name.substr(4, name.size() - 8)] = value;
  }
  return dirs;
}

TXdgFolders ReadXdgFolders() {
  TXdgFolders folders;
  folders.Home = platform::GetHomeFolder();
  folders.ConfigHome = platform::GetUserConfigFolder();
  folders.DataHome = BaseFolder("XDG_DATA_HOME", folders.Home, ".local/share");
  folders.CacheHome = BaseFolder("XDG_CACHE_HOME", folders.Home, ".cache");
  folders.StateHome = BaseFolder("XDG_STATE_HOME", folders.Home, ".local/state");
  folders.FirstConfigDir =
      FirstAbsoluteEntry(platform::GetEnvironmentValue("XDG_CONFIG_DIRS").value_or(""), "/etc/xdg");
  if (!folders.ConfigHome.empty()) {
    constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;
    if (auto text = platform::ReadFileStart(folders.ConfigHome + "/user-dirs.dirs", kMaxUserDirsBytes))
      folders.UserDirs = ParseUserDirs(*text, folders.Home);
  }
  // The variables of the same names count where the file has no entry.
  for (std::string_view key :
       {"DESKTOP", "DOCUMENTS", "DOWNLOAD", "MUSIC", "PICTURES", "PUBLICSHARE", "TEMPLATES", "VIDEOS"}) {
    if (folders.UserDirs.contains(key)) continue;
    auto value = platform::GetEnvironmentValue("XDG_" + std::string(key) + "_DIR");
    if (value && value->starts_with('/') && *value != folders.Home) folders.UserDirs[std::string(key)] = *value;
  }
  if (!folders.UserDirs.contains("DESKTOP") && !folders.Home.empty())
    folders.UserDirs["DESKTOP"] = folders.Home + "/Desktop";
  return folders;
}

std::string SpecialFolderPathOf(TQelShellFolder folder, const TXdgFolders& folders) {
  using enum TQelShellFolder;
  switch (folder) {
    case SF_DESKTOP:
    case SF_DESKTOPDIRECTORY:
      return UserDir(folders, "DESKTOP");
    case SF_PERSONAL:
      return UserDir(folders, "DOCUMENTS");
    case SF_MYPICTURES:
      return UserDir(folders, "PICTURES");
    case SF_MY_MUSIC:
      return UserDir(folders, "MUSIC");
    case SF_MY_VIDEOS:
      return UserDir(folders, "VIDEOS");
    case SF_DOWNLOADS:
      return UserDir(folders, "DOWNLOAD");
    case SF_TEMPLATES:
      return UserDir(folders, "TEMPLATES");
    case SF_COMMON_DOCUMENTS:  // the documents that other users may see
      return UserDir(folders, "PUBLICSHARE");
    case SF_PROFILE:
      return folders.Home;
    case SF_APPDATA:
      return folders.ConfigHome;
    case SF_LOCAL_APPDATA:
      return folders.DataHome;
    case SF_COMMON_APPDATA:
      return folders.FirstConfigDir;
    case SF_INTERNET_CACHE:
      return folders.CacheHome;
    case SF_HISTORY:
      return folders.StateHome;
    case SF_FONTS:
      return Below(folders.DataHome, "fonts");
    case SF_PROGRAMS:
    case SF_STARTMENU:
      return Below(folders.DataHome, "applications");
    case SF_COMMON_PROGRAMS:
    case SF_COMMON_STARTMENU:
      return "/usr/share/applications";
    case SF_STARTUP:
    case SF_ALTSTARTUP:
      return Below(folders.ConfigHome, "autostart");
    case SF_COMMON_STARTUP:
      return Below(folders.FirstConfigDir, "autostart");
    case SF_PROGRAM_FILES:
      return "/opt";
    case SF_PROGRAM_FILESX86:
      return SpecialFolderPathOf(SF_PROGRAM_FILES, folders);
    case SF_PROGRAM_FILES_COMMONX86:
      return SpecialFolderPathOf(SF_PROGRAM_FILES_COMMON, folders);
    case SF_SYSTEMX86:
      return SpecialFolderPathOf(SF_SYSTEM, folders);
    default:
      return {};
  }
}

std::string GetSpecialFolderPath(TQelShellFolder folder) { return SpecialFolderPathOf(folder, ReadXdgFolders()); }

}  // namespace qel
