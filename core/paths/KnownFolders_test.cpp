/*
 * Checks special folder lookup in layers: parsing user-dirs.dirs text, mapping a hand-filled
 * TXdgFolders to paths, and reading the real environment. The TPath functions built on those
 * layers follow. Tests that change variables do so through scoped objects, usually pointing at a
 * temporary folder, so the order of declarations decides what a later call sees. TPath remembers
 * the application data path, so a test that changes the XDG variables must call
 * InvalidateCommonAppDataPath before asking for it, and again before it ends.
 */
#include "core/paths/KnownFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "platform/RegistryLocations.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using enum TQelShellFolder;

// The whole map is compared, so an entry that should have been left out fails the test just as a
// missing one does.
TEST(SpecialFolders, ParsesUserDirs) {
  // Leading blanks, escaped quotes and a value without quotes are accepted, and a trailing slash
  // is dropped: the DOCUMENTS line ends up as /home/me/My "Docs". MUSIC and PICTURES both name the
  // home folder, one of them with a slash, so both must vanish.
  constexpr std::string_view kText =
      "# This file is written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"/\"\n"
      "XDG_DOWNLOAD_DIR=\"/data/downloads\"\n"
      "XDG_MUSIC_DIR=\"$HOME\"\n"
      "XDG_PICTURES_DIR=\"$HOME/\"\n"
      "XDG_VIDEOS_DIR=\"relative/videos\"\n"
      "XDG_TEMPLATES_DIR=$HOME/Templates\n"
      "NOT_XDG=\"/x\"\n"
      "garbage\n";
  const auto dirs = ParseUserDirs(kText, "/home/me");
  const std::map<std::string, std::string, std::less<>> expected{
      {"DESKTOP", "/home/me/Desktop"},
      {"DOCUMENTS", "/home/me/My \"Docs\""},
      {"DOWNLOAD", "/data/downloads"},
      {"TEMPLATES", "/home/me/Templates"},
  };
  EXPECT_EQ(dirs, expected);
}

// Needs neither disk nor environment, since SpecialFolderPathOf works on the struct it is given.
TEST(SpecialFolders, MapToTheXdgFolders) {
  TXdgFolders folders;
  folders.Home = "/home/me";
  folders.ConfigHome = "/home/me/.config";
  folders.DataHome = "/home/me/.local/share";
  folders.CacheHome = "/home/me/.cache";
  folders.StateHome = "/home/me/.local/state";
  folders.FirstConfigDir = "/etc/xdg";
  // The folder names differ from their keys on purpose: a path built from an English default such
  // as Desktop would not match.
  folders.UserDirs = {{"DESKTOP", "/home/me/Schreibtisch"}, {"DOCUMENTS", "/home/me/Dokumente"},
                      {"DOWNLOAD", "/home/me/Downloads"},   {"PICTURES", "/home/me/Bilder"},
                      {"MUSIC", "/home/me/Musik"},          {"VIDEOS", "/home/me/Videos"},
                      {"TEMPLATES", "/home/me/Vorlagen"}};
  // Several special folders share one path, and some paths are derived: fonts and applications
  // hang below DataHome, autostart below ConfigHome or FirstConfigDir. /opt and
  // /usr/share/applications come from none of the fields set above.
  const std::pair<TQelShellFolder, const char*> mapped[] = {
      {SF_DESKTOP, "/home/me/Schreibtisch"},
      {SF_DESKTOPDIRECTORY, "/home/me/Schreibtisch"},
      {SF_PERSONAL, "/home/me/Dokumente"},
      {SF_DOWNLOADS, "/home/me/Downloads"},
      {SF_MYPICTURES, "/home/me/Bilder"},
      {SF_MY_MUSIC, "/home/me/Musik"},
      {SF_MY_VIDEOS, "/home/me/Videos"},
      {SF_TEMPLATES, "/home/me/Vorlagen"},
      {SF_PROFILE, "/home/me"},
      {SF_APPDATA, "/home/me/.config"},
      {SF_LOCAL_APPDATA, "/home/me/.local/share"},
      {SF_COMMON_APPDATA, "/etc/xdg"},
      {SF_INTERNET_CACHE, "/home/me/.cache"},
      {SF_HISTORY, "/home/me/.local/state"},
      {SF_FONTS, "/home/me/.local/share/fonts"},
      {SF_PROGRAMS, "/home/me/.local/share/applications"},
      {SF_STARTMENU, "/home/me/.local/share/applications"},
      {SF_COMMON_PROGRAMS, "/usr/share/applications"},
      {SF_STARTUP, "/home/me/.config/autostart"},
      {SF_COMMON_STARTUP, "/etc/xdg/autostart"},
      {SF_PROGRAM_FILES, "/opt"},
      {SF_PROGRAM_FILESX86, "/opt"},
  };
  for (const auto& [folder, path] : mapped)
    EXPECT_EQ(SpecialFolderPathOf(folder, folders), path) << EnumToString(folder);
  // A folder without a counterpart answers with an empty string and does not throw, so callers
  // have to test for empty.
  for (auto folder : {SF_FILESYSTEMFOLDER, SF_BITBUCKET, SF_CONTROLS, SF_DRIVES, SF_NETWORK, SF_WINDOWS, SF_SYSTEM,
                      SF_SYSTEMX86, SF_LIBRARIES, SF_QUICKACCESS, SF_ONEDRIVE, SF_UNKNOWN, SF_INVALID})
    EXPECT_EQ(SpecialFolderPathOf(folder, folders), "") << EnumToString(folder);
  EXPECT_EQ(EnumToString(SF_INVALID), "SF_INVALID");
  // SF_INVALID must stay the last enumerator. Adding one behind it, or changing the enum without
  // the count, fails here.
  EXPECT_EQ(static_cast<int>(SF_INVALID), kQelShellFolderCount - 1);
}

// Covers the order of sources for a user folder: the file first, then the variable of that name,
// then a default where there is one.
TEST(SpecialFolders, ReadFromTheEnvironmentAndUserDirs) {
  testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "config");
  // The file names the documents folder alone, so the other user folders have to come from
  // elsewhere.
  folder.WriteFile("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
  testing::TScopedEnvironment home("HOME", folder / "home");
  testing::TScopedEnvironment config("XDG_CONFIG_HOME", folder / "config");
  // A relative value counts as unset, so DataHome falls back to .local/share below the HOME set
  // above.
  testing::TScopedEnvironment data("XDG_DATA_HOME", "relative/is/ignored");
  testing::TScopedEnvironment cache("XDG_CACHE_HOME", std::nullopt);
  // The slash operator binds tighter than plus, so the list reads relative, then the temporary
  // system folder, then /etc/xdg. The first entry is skipped for being relative and the second
  // becomes FirstConfigDir.
  testing::TScopedEnvironment configDirs("XDG_CONFIG_DIRS", "relative:" + folder / "system" + ":/etc/xdg");
  testing::TScopedEnvironment music("XDG_MUSIC_DIR", folder / "music");
  // Must lose against the entry in the file: SF_PERSONAL is expected to be home/Docs below.
  testing::TScopedEnvironment documents("XDG_DOCUMENTS_DIR", "/overridden/by/the/file");

  const TXdgFolders folders = ReadXdgFolders();
  EXPECT_EQ(folders.Home, folder / "home");
  EXPECT_EQ(folders.ConfigHome, folder / "config");
  EXPECT_EQ(folders.DataHome, folder / "home/.local/share");
  EXPECT_EQ(folders.CacheHome, folder / "home/.cache");
  EXPECT_EQ(folders.FirstConfigDir, folder / "system");
  // These calls take no struct and resolve from the environment as it is now, so they must run
  // while the scoped variables are alive.
  EXPECT_EQ(GetSpecialFolderPath(SF_PERSONAL), folder / "home/Docs");
  EXPECT_EQ(GetSpecialFolderPath(SF_MY_MUSIC), folder / "music");
  // The desktop has a default below the home folder, whereas downloads has none and stays empty.
  EXPECT_EQ(GetSpecialFolderPath(SF_DESKTOP), folder / "home/Desktop");
  EXPECT_EQ(GetSpecialFolderPath(SF_DOWNLOADS), "");
}

// Returns what a shell command prints, without the newlines at its end. The exit status is
// dropped, so a command that fails silently and a pipe that cannot be opened both give an empty
// string.
std::string KnownFoldersCommandOutput(const std::string& command) {
  // pclose is the deleter, so the pipe is closed on each way out; unique_ptr does not call it for
  // a null pointer.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string output;
  if (!pipe) return output;
  // fgets takes at most 255 characters at a time, so a longer line arrives in pieces that are
  // joined again.
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), pipe.get()) != nullptr) output += buffer;
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// Compares the library with the desktop's own tool on the same file, so that both read its syntax
// alike.
TEST(SpecialFolders, UserFoldersAreThoseThatXdgUserDirNames) {
  // command -v prints where the shell finds the tool and nothing when it does not, so empty output
  // means the test cannot run here.
  if (KnownFoldersCommandOutput("command -v xdg-user-dir").empty()) GTEST_SKIP() << "xdg-user-dir is missing";
  testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "config");
  // The entries include a name with a space and an absolute path outside the home folder, which
  // quoting and $HOME expansion must leave intact.
  folder.WriteFile("config/user-dirs.dirs",
                   "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                   "XDG_DOCUMENTS_DIR=\"$HOME/My Documents\"\n"
                   "XDG_DOWNLOAD_DIR=\"" + folder / "elsewhere/Downloads" + "\"\n"
                   "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
                   "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
                   "XDG_PUBLICSHARE_DIR=\"$HOME/Public\"\n"
                   "XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n"
                   "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n");
  // The child process inherits these two variables, so the tool and the library look at the same
  // home and the same file.
  testing::TScopedEnvironment home("HOME", folder / "home");
  testing::TScopedEnvironment config("XDG_CONFIG_HOME", folder / "config");
  struct TCase {
    const char* Key;
    TQelShellFolder Folder;
  };
  // The public folder has no special folder of its own.
  const TCase cases[] = {
      {"DESKTOP", SF_DESKTOP},     {"DESKTOP", SF_DESKTOPDIRECTORY}, {"DOCUMENTS", SF_PERSONAL},
      {"DOWNLOAD", SF_DOWNLOADS},  {"MUSIC", SF_MY_MUSIC},           {"PICTURES", SF_MYPICTURES},
      {"TEMPLATES", SF_TEMPLATES}, {"VIDEOS", SF_MY_VIDEOS},
  };
  for (const TCase& c : cases) {
    // A variable inherited from the outside must not take part in the comparison. It is unset for
    // one round and restored when the round ends.
    testing::TScopedEnvironment unsetOverride("XDG_" + std::string(c.Key) + "_DIR", std::nullopt);
    const std::string expected = KnownFoldersCommandOutput(std::string("xdg-user-dir ") + c.Key);
    // Without this check, two empty answers would count as agreement.
    EXPECT_FALSE(expected.empty()) << c.Key;
    EXPECT_EQ(GetSpecialFolderPath(c.Folder), expected) << c.Key;
  }
  // Compares one folder with a fixed path as well, in case the tool and the library agree on a
  // wrong one.
  EXPECT_EQ(GetSpecialFolderPath(SF_PERSONAL), folder / "home/My Documents");
}

TEST(SpecialFolders, ApplicationDataFolders) {
  testing::TTemporaryFolder folder;
  testing::TScopedEnvironment config("XDG_CONFIG_HOME", folder / "config");
  testing::TScopedEnvironment configDirs("XDG_CONFIG_DIRS", folder / "system");
  // An earlier test may have left a remembered path, so it is dropped once the variables are set.
  TPath::InvalidateCommonAppDataPath();

  // With both flags false the path lies in the user's config folder and nothing is created, as the
  // next check shows. With both true it lies in the system folder, which then exists.
  EXPECT_EQ(TPath::GetAppDataPath("App", false, false), folder / "config/App/");
  EXPECT_FALSE(std::filesystem::exists(folder / "config"));
  EXPECT_EQ(TPath::GetAppDataPath("App", true, true), folder / "system/App/");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "system/App"));
  // Without arguments the program's own folder is meant, and an empty name means the same.
  EXPECT_EQ(TPath::GetAppDataPath(), folder / "config/Tolvane/");
  EXPECT_EQ(TPath::GetAppDataPath("", false, false), TPath::GetAppDataPath());
  {
    // Changing the variable alone has no effect: the old path is returned until it is invalidated,
    // and only then the moved one.
    testing::TScopedEnvironment moved("XDG_CONFIG_HOME", folder / "moved");
    EXPECT_EQ(TPath::GetAppDataPath(), folder / "config/Tolvane/");
    TPath::InvalidateCommonAppDataPath();
    EXPECT_EQ(TPath::GetAppDataPath(), folder / "moved/Tolvane/");
  }
  // The inner variable has ended but the remembered path still points to the moved folder, so it
  // must be dropped again.
  TPath::InvalidateCommonAppDataPath();

  // Below the application data folder a product path has a vendor level before the application
  // name. The name APPLICATION.TITLE is a placeholder that is replaced by the program's title.
  EXPECT_EQ(TPath::GetProductPathForSpecialFolder(SF_APPDATA, "App", false), folder / "config/QEL Software/App/");
  EXPECT_EQ(TPath::GetProductPathForSpecialFolder(SF_APPDATA, "APPLICATION.TITLE", false),
            folder / "config/QEL Software/Tolvane/");
  // The desktop path gets no vendor level. Its location depends on the machine, so just the end of
  // the path is compared.
  const std::string desktop = TPath::GetProductPathForSpecialFolder(SF_DESKTOPDIRECTORY, "App", false);
  EXPECT_TRUE(desktop.ends_with("/App/")) << desktop;
  EXPECT_EQ(desktop.find("QEL Software"), std::string::npos) << desktop;
  // A folder without a path gives an empty result, not a stray /App/ at the root.
  EXPECT_EQ(TPath::GetProductPathForSpecialFolder(SF_CONTROLS, "App", false), "");
  EXPECT_TRUE(TPath::GetProductPathForSpecialFolder(SF_LOCAL_APPDATA, "App", true).ends_with("/QEL Software/App/"));
}

// The options file's folder, the user's registry hive and the application
// data are one folder, which follows the XDG rules.
TEST(SpecialFolders, OneFolderForTheProgramsUserData) {
  testing::TTemporaryFolder folder;
  // Unset so that a value inherited from the outside cannot influence where the registry folder is
  // expected.
  testing::TScopedEnvironment noRegistryRoot("TOLVANE_REGISTRY_ROOT", std::nullopt);
  // One absolute, one relative and one unset value; the last two both fall back to .config below
  // the home folder. A nullopt removes the variable instead of setting it to empty text.
  struct TFolderCase {
    std::optional<std::string> configHome;
    std::string expected;
  } const cases[] = {
      {folder / "config", folder / "config/Tolvane/"},
      {"relative/config", folder / "home/.config/Tolvane/"},
      {std::nullopt, folder / "home/.config/Tolvane/"},
  };
  testing::TScopedEnvironment home("HOME", folder / "home");
  for (const auto& test : cases) {
    testing::TScopedEnvironment config("XDG_CONFIG_HOME", test.configHome);
    // Each round changes the variable, so without this the second round would still see the first
    // round's path.
    TPath::InvalidateCommonAppDataPath();
    EXPECT_EQ(TPath::GetAppDataPath(), test.expected);
    // The expected folder ends in a slash, so the registry folder name is appended directly.
    EXPECT_EQ(platform::GetRegHiveFile(platform::TRegHiveId::CurrentUser).Folder, test.expected + "registry");
    EXPECT_EQ(ReadXdgFolders().ConfigHome + "/Tolvane/", test.expected);
  }
  // Keeps a path in the deleted temporary folder from reaching later tests.
  TPath::InvalidateCommonAppDataPath();
}

// Runs on the process's own environment: the placeholder table is built once.
TEST(SpecialFolders, PlaceholdersRoundTrip) {
  const std::string appData = GetSpecialFolderPath(SF_APPDATA);
  // With an empty path the texts below would be plain /x/y and prove nothing.
  ASSERT_FALSE(appData.empty());
  // If the folder is /home/me/.config, then /home/me/.config/x/y becomes the placeholder followed
  // by /x/y.
  EXPECT_EQ(TPath::NormalizeSpecialFolder(appData + "/x/y"), "%SF_APPDATA%/x/y");
  EXPECT_EQ(TPath::NormalizeSpecialFolder(appData), "%SF_APPDATA%");
  EXPECT_EQ(TPath::ExpandSpecialFolder("%SF_APPDATA%/x/y"), appData + "/x/y");
  // A folder that merely begins like a special folder is none of it.
  const std::string lookalike = appData + "x/y";
  // With the same folder this is /home/me/.configx/y. It may still be shortened by another special
  // folder that holds it, so the test rules out one placeholder and then asks that expanding gives
  // the text back.
  const std::string normalized = TPath::NormalizeSpecialFolder(lookalike);
  EXPECT_FALSE(normalized.starts_with("%SF_APPDATA%")) << normalized;
  EXPECT_EQ(TPath::ExpandSpecialFolder(normalized), lookalike);
  // Only the leading folder is replaced.
  const std::string nested = appData + "/backup" + appData;
  EXPECT_EQ(TPath::NormalizeSpecialFolder(nested), "%SF_APPDATA%/backup" + appData);
  EXPECT_EQ(TPath::NormalizeSpecialFolder("/nowhere/special"), "/nowhere/special");
  EXPECT_EQ(TPath::NormalizeSpecialFolder(""), "");
  EXPECT_EQ(TPath::ExpandSpecialFolder(""), "");
}

// The classification is checked on path texts, so the folders named here need not exist on the
// machine.
TEST(SpecialFolders, FolderClassification) {
  // The System Volume Information folder counts below any mount point used here and in either
  // letter case.
  for (const char* critical : {"/usr", "/usr/lib/x.so", "/etc/fstab", "/boot/vmlinuz", "/var/lib/dpkg",
                               "/media/ntfs/System Volume Information", "/mnt/w/system volume information/x"})
    EXPECT_TRUE(TPath::IsSystemCriticalFolder(critical)) << critical;
  // /usrdata shares letters with /usr but is a different folder. The others show that temporary,
  // old and log names are exempt even below a system folder.
  for (const char* harmless :
       {"/usrdata", "/home/me", "/usr/lib/x.tmp", "/etc/cache.OLD", "/usr/tmp/x", "/var/log/syslog", "/tmp/x"})
    EXPECT_FALSE(TPath::IsSystemCriticalFolder(harmless)) << harmless;

  // A folder named Trash counts below the user's data folder but not directly in a home folder,
  // and .Trashy shows that the name has to match as a whole.
  EXPECT_TRUE(TPath::IsRecycleBinFolder("/media/ntfs/$Recycle.Bin/S-1-5"));
  EXPECT_TRUE(TPath::IsRecycleBinFolder("/media/usb/.Trash-1000/files/x"));
  EXPECT_TRUE(TPath::IsRecycleBinFolder("/media/usb/.Trash/1000"));
  EXPECT_TRUE(TPath::IsRecycleBinFolder(GetSpecialFolderPath(SF_LOCAL_APPDATA) + "/Trash/files/x"));
  EXPECT_FALSE(TPath::IsRecycleBinFolder("/home/me/Trash/x"));
  EXPECT_FALSE(TPath::IsRecycleBinFolder("/home/me/.Trashy"));
  EXPECT_TRUE(TPath::IsSystemVolumeInformationFolder("/mnt/w/System Volume Information"));
  EXPECT_FALSE(TPath::IsSystemVolumeInformationFolder("/mnt/w/System"));

  // The test program lies in its own module folder, so finding it by name proves the folder right.
  // Renaming the program breaks this check.
  const std::string moduleDir = TPath::GetExecutingModuleDir();
  EXPECT_TRUE(std::filesystem::exists(moduleDir + "/core_paths_tests")) << moduleDir;
}

}  // namespace
}  // namespace qel
