#pragma once
// "Open with": the applications that the freedesktop MIME associations
// offer for a file's type (mimeapps.list in the XDG configuration and data
// folders, the MimeType of the desktop entries in the applications folders),
// and starting one of them on files with its Exec line taken apart into
// argv - never through a shell, whatever the file names hold.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The keys of a desktop entry's [Desktop Entry] group with their values
// unescaped (\s \n \t \r \\); the first of a repeated key counts.
[[nodiscard]] std::map<std::string, std::string, std::less<>> ReadDesktopEntryKeys(std::string_view pText);

// One application that can open a type.
struct TOpenWithApplication {
  std::string Id;           // the desktop file id ("org.example.Editor.desktop")
  std::string Name;         // its Name, shown as it stands (data, not a caption with shortcuts)
  std::string Exec;         // the Exec line
  std::string WorkingDir;   // its Path, when given
  std::string Icon;
  std::string DesktopFile;  // the file it was read from
  bool Terminal = false;    // Terminal=true: a program for a terminal
};

// The user's terminal emulator (the Debian alternative), which runs the
// program and arguments after "-e" as they are.
inline constexpr const char* kTerminalEmulatorProgram = "x-terminal-emulator";

// The folders searched, in order of precedence.
struct TMimeAssociationFolders {
  std::vector<std::string> ConfigDirs;        // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
  std::vector<std::string> ApplicationDirs;   // $XDG_DATA_HOME/applications, then $XDG_DATA_DIRS/applications
};

// The folders of this process's environment.
[[nodiscard]] TMimeAssociationFolders CurrentMimeAssociationFolders();

// The MIME type of the file (by name and content) followed by its
// ancestors, the most specific first.
[[nodiscard]] std::vector<std::string> MimeTypesOfFile(const std::string& pPath);

// The applications for the types (the most specific first): the defaults
// of [Default Applications], then [Added Associations], then every desktop
// entry whose MimeType lists the type; an application once, the
// associations that [Removed Associations] lists left out, hidden entries
// and entries without Exec too.
[[nodiscard]] std::vector<TOpenWithApplication> ApplicationsForMimeTypes(const std::vector<std::string>& pTypes,
                                                                         const TMimeAssociationFolders& pFolders);
// The applications for the file's type in this process's folders.
[[nodiscard]] std::vector<TOpenWithApplication> OpenWithApplications(const std::string& pPath);

// The argv of each program to start for the files: the Exec line split by
// the desktop entries' quoting rules, each field code %f/%u one file and
// %F/%U every file as elements of their own (a file name is never split or
// reinterpreted), %c the name, %k the desktop file, %i "--icon" and the icon,
// "%%" a "%". A line that takes one file at a time gives one argv per file;
// a line without a file code gets the files appended. Empty for a line that
// cannot be read (an unclosed quote, an empty program).
[[nodiscard]] std::vector<std::vector<std::string>> ExpandDesktopExec(const TOpenWithApplication& pApplication,
                                                                      const std::vector<std::string>& pFiles);

// Starts the application on the files (StartProgramFromPath, in its
// working folder); a program for a terminal starts in the terminal
// emulator ("x-terminal-emulator -e" and its argv). EOSError when its line
// cannot be read, when it needs a terminal and none is installed (before
// anything starts), or when it cannot be started.
void RunOpenWithApplication(const TOpenWithApplication& pApplication, const std::vector<std::string>& pFiles);

}  // namespace qel
