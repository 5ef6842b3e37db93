/*
 * Turns a file into the list of applications that can open it, and an application with files into
 * program starts. The path runs from the environment's folders and the file's MIME types, through
 * a fresh scan of desktop entries and mimeapps.list files, to an ordered list without duplicates;
 * the chosen entry's Exec line then becomes argv vectors that are started one by one. Nothing is
 * cached between calls, so each listing reads the disk again. The parsing helpers treat missing
 * files, groups and keys as empty text, which lets the later steps work without existence checks.
 */
#include "shell/ItemVerbsOpenWith.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/KnownFolders.h"
#include "enumerators/ShellPathCommands.h"
#include "platform/OsError.h"
#include "core/text/Placeholders.h"
#include "platform/PathsEnvironment.h"
#include "platform/Process.h"

namespace qel {

namespace {

using TOpenWithGroups = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

// A file that cannot be opened reads as empty text and so parses to no groups. The callers count
// on this, since most folders searched need not hold a mimeapps.list.
std::string OpenWithReadFile(const std::string& pPath) {
  QFile file(QString::fromStdString(pPath));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

std::string_view OpenWithTrim(std::string_view pText) {
  while (!pText.empty() && (pText.front() == ' ' || pText.front() == '\t')) pText.remove_prefix(1);
  // The "\r" goes too, so that a file with CRLF line ends gives the same groups and values; with
  // it left in, "[Group]\r" would not end in "]" and the header would be missed.
  while (!pText.empty() && (pText.back() == ' ' || pText.back() == '\t' || pText.back() == '\r'))
    pText.remove_suffix(1);
  return pText;
}

// The groups of a desktop-entry style file: "[Group]" lines and "Key=Value"
// lines; localized keys ("Name[de]") are kept under their full key.
TOpenWithGroups OpenWithParseKeyFile(std::string_view pText) {
  TOpenWithGroups groups;
  std::string group;
  // Each pass consumes one line and its "\n". The last line may lack one: find then gives npos,
  // substr takes the whole rest, and the remaining text becomes empty, which ends the loop.
  while (!pText.empty()) {
    const std::size_t end = pText.find('\n');
    const std::string_view line = OpenWithTrim(pText.substr(0, end));
    pText.remove_prefix(end == std::string_view::npos ? pText.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // A group header that occurs twice continues the same map entry, so the first value of a key
      // also wins across the repeated groups.
      group = std::string(line.substr(1, line.size() - 2));
      continue;
    }
    // Only the first "=" separates, so "Exec=app --file=%f" has the key "Exec" and the value "app
    // --file=%f". Lines before the first group header belong nowhere and are skipped.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || group.empty()) continue;
    auto& entries = groups[group];
    // The first of a duplicated key counts.
    entries.emplace(std::string(OpenWithTrim(line.substr(0, equals))), std::string(OpenWithTrim(line.substr(equals + 1))));
  }
  return groups;
}

// The escapes of a string value: \s \n \t \r \\.
std::string OpenWithUnescape(std::string_view pValue) {
  std::string text;
  for (std::size_t i = 0; i < pValue.size(); ++i) {
    // A backslash that ends the value has nothing to escape and stays as it is.
    if (pValue[i] != '\\' || i + 1 == pValue.size()) {
      text += pValue[i];
      continue;
    }
    switch (pValue[++i]) {
      case 's': text += ' '; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case '\\': text += '\\'; break;
      // An unknown escape keeps both characters, so a backslash meant for the Exec quoting rules,
      // such as the one in \", survives until ExpandDesktopExec reads it.
      default: text += '\\'; text += pValue[i]; break;
    }
  }
  return text;
}

// Empty parts between separators are kept, but a separator at the end adds none: "a;;b;" gives
// "a", "" and "b".
std::vector<std::string> OpenWithSplit(std::string_view pText, const char pSeparator) {
  std::vector<std::string> parts;
  while (!pText.empty()) {
    const std::size_t end = pText.find(pSeparator);
    parts.emplace_back(pText.substr(0, end));
    pText.remove_prefix(end == std::string_view::npos ? pText.size() : end + 1);
  }
  return parts;
}

std::vector<std::string> OpenWithSplitList(std::string_view pValue) {
  std::vector<std::string> items;
  for (const auto& part : OpenWithSplit(pValue, ';')) {
    // The view points into part, so it must be copied into items before the loop moves on. Blank
    // items are dropped, which covers ";;" within a list.
    const std::string_view item = OpenWithTrim(part);
    if (!item.empty()) items.emplace_back(item);
  }
  return items;
}

// An absent group or key gives the same empty string as an empty value; callers cannot tell them
// apart. The maps compare with std::less<>, so the views are looked up without building strings.
std::string OpenWithValue(const TOpenWithGroups& pGroups, std::string_view pGroup, std::string_view pKey) {
  const auto group = pGroups.find(pGroup);
  if (group == pGroups.end()) return {};
  const auto value = group->second.find(pKey);
  return value == group->second.end() ? std::string() : value->second;
}

// Every desktop entry of the folders by its id; the first folder wins.
struct TOpenWithInstalled {
  // Holds unusable entries as well, marked by an empty Exec, because their ids must block the same
  // ids in later folders.
  std::map<std::string, TOpenWithApplication, std::less<>> ById;
  // The ids of usable entries for each MIME type, by folder precedence and then by id. An id may
  // occur twice when its MimeType repeats a type; the caller removes duplicates.
  std::map<std::string, std::vector<std::string>, std::less<>> IdsByType;
};

TOpenWithInstalled OpenWithScanApplications(const std::vector<std::string>& pFolders) {
  TOpenWithInstalled installed;
  for (const std::string& folder : pFolders) {
    const QDir root(QString::fromStdString(folder));
    QDirIterator files(root.path(), {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
    std::vector<std::pair<std::string, std::string>> found;
    while (files.hasNext()) {
      const QString file = files.next();
      // The id is the path below the folder with "/" turned into "-": "kde/editor.desktop" becomes
      // "kde-editor.desktop". The same id in another folder therefore matches whatever its
      // subfolder layout.
      found.emplace_back(root.relativeFilePath(file).replace('/', '-').toStdString(), file.toStdString());
    }
    // Directory iteration has no fixed order, so sorting keeps the menu order stable. It also
    // settles a clash within one folder: "a-b.desktop" and "a/b.desktop" share an id, and the
    // former wins because "-" sorts before "/".
    std::sort(found.begin(), found.end());
    for (const auto& [id, file] : found) {
      if (installed.ById.contains(id)) continue;
      const TOpenWithGroups groups = OpenWithParseKeyFile(OpenWithReadFile(file));
      TOpenWithApplication application;
      application.Id = id;
      application.DesktopFile = file;
      application.Name = OpenWithUnescape(OpenWithValue(groups, "Desktop Entry", "Name"));
      application.Exec = OpenWithUnescape(OpenWithValue(groups, "Desktop Entry", "Exec"));
      application.WorkingDir = OpenWithUnescape(OpenWithValue(groups, "Desktop Entry", "Path"));
      application.Icon = OpenWithUnescape(OpenWithValue(groups, "Desktop Entry", "Icon"));
      application.Terminal = OpenWithValue(groups, "Desktop Entry", "Terminal") == "true";
      const bool usable = OpenWithValue(groups, "Desktop Entry", "Type") == "Application" &&
                          OpenWithValue(groups, "Desktop Entry", "Hidden") != "true" && !application.Exec.empty();
      // A hidden or unusable entry still hides the same id further down.
      if (usable)
        for (const std::string& type : OpenWithSplitList(OpenWithValue(groups, "Desktop Entry", "MimeType")))
          installed.IdsByType[type].push_back(id);
      // The empty Exec is the mark that ApplicationsForMimeTypes checks. It is set after usable
      // has been worked out, as that test reads Exec itself.
      if (!usable) application.Exec.clear();
      installed.ById.emplace(id, std::move(application));
    }
  }
  return installed;
}

std::vector<std::string> OpenWithEnvironmentDirs(const char* pVariable, std::string_view pDefault) {
  const auto value = platform::GetEnvironmentValue(pVariable);
  std::vector<std::string> dirs;
  // An unset and an empty variable both mean the default. Relative and empty entries are dropped:
  // "/a::b:/c" gives "/a" and "/c". A variable that holds nothing but such entries gives no
  // folders, not the default.
  for (auto& dir : OpenWithSplit(value && !value->empty() ? std::string_view(*value) : pDefault, ':'))
    if (dir.starts_with('/')) dirs.push_back(std::move(dir));
  return dirs;
}

}  // namespace

std::map<std::string, std::string, std::less<>> ReadDesktopEntryKeys(std::string_view pText) {
  auto groups = OpenWithParseKeyFile(pText);
  // Indexing creates the group when the text has none, so such a text returns an empty map.
  auto entries = std::move(groups["Desktop Entry"]);
  for (auto& [key, value] : entries) value = OpenWithUnescape(value);
  return entries;
}

TMimeAssociationFolders CurrentMimeAssociationFolders() {
  const TXdgFolders xdg = ReadXdgFolders();
  TMimeAssociationFolders folders;
  // The order of the pushes is the order of precedence that the scan and the association lists
  // follow. An empty home folder is skipped, since appending "/applications" to it would name a
  // folder at the root.
  if (!xdg.ConfigHome.empty()) folders.ConfigDirs.push_back(xdg.ConfigHome);
  for (auto& dir : OpenWithEnvironmentDirs("XDG_CONFIG_DIRS", "/etc/xdg")) folders.ConfigDirs.push_back(std::move(dir));
  if (!xdg.DataHome.empty()) folders.ApplicationDirs.push_back(xdg.DataHome + "/applications");
  for (const auto& dir : OpenWithEnvironmentDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    folders.ApplicationDirs.push_back(dir + "/applications");
  return folders;
}

std::vector<std::string> MimeTypesOfFile(const std::string& pPath) {
  const QMimeDatabase database;
  const QMimeType type = database.mimeTypeForFile(QString::fromStdString(pPath));
  std::vector<std::string> types;
  if (!type.isValid()) return types;
  types.push_back(type.name().toStdString());
  // The ancestors let a general program open a special type: a source file that is also text/plain
  // reaches the text editors, after the programs for its own type.
  for (const QString& ancestor : type.allAncestors()) types.push_back(ancestor.toStdString());
  return types;
}

std::vector<TOpenWithApplication> ApplicationsForMimeTypes(const std::vector<std::string>& pTypes,
                                                           const TMimeAssociationFolders& pFolders) {
  const TOpenWithInstalled installed = OpenWithScanApplications(pFolders.ApplicationDirs);
  std::vector<TOpenWithGroups> lists;
  // The configuration folders' lists come before those of the applications folders, and the loops
  // below rely on this order for precedence.
  for (const auto& dir : pFolders.ConfigDirs) lists.push_back(OpenWithParseKeyFile(OpenWithReadFile(dir + "/mimeapps.list")));
  for (const auto& dir : pFolders.ApplicationDirs)
    lists.push_back(OpenWithParseKeyFile(OpenWithReadFile(dir + "/mimeapps.list")));

  std::vector<TOpenWithApplication> applications;
  std::set<std::string, std::less<>> taken;
  // Adds an application at most once, at its first and so best position. The insert into taken
  // comes last in the condition, so an id that is not installed or not usable is never marked as
  // taken.
  const auto take = [&](const std::string& pId) {
    const auto found = installed.ById.find(pId);
    if (found == installed.ById.end() || found->second.Exec.empty() || !taken.insert(pId).second) return;
    applications.push_back(found->second);
  };
  // One type is finished before the next begins, so an application merely associated with the
  // specific type comes before the default of its ancestor. The removals start empty for each
  // type: an id removed for one type may still be listed for an ancestor.
  for (const std::string& type : pTypes) {
    for (const auto& list : lists)
      for (const auto& id : OpenWithSplitList(OpenWithValue(list, "Default Applications", type))) take(id);
    // A removal hides the associations of its own and of lower files.
    std::set<std::string, std::less<>> removed;
    for (const auto& list : lists) {
      for (const auto& id : OpenWithSplitList(OpenWithValue(list, "Added Associations", type)))
        if (!removed.contains(id)) take(id);
      // Noted after this file's additions were taken, so the removals act on the additions of
      // later files and on the MimeType entries below. Defaults were taken earlier and are not
      // affected.
      for (auto& id : OpenWithSplitList(OpenWithValue(list, "Removed Associations", type))) removed.insert(std::move(id));
    }
    if (const auto ids = installed.IdsByType.find(type); ids != installed.IdsByType.end())
      for (const auto& id : ids->second)
        if (!removed.contains(id)) take(id);
  }
  return applications;
}

std::vector<TOpenWithApplication> OpenWithApplications(const std::string& pPath) {
  return ApplicationsForMimeTypes(MimeTypesOfFile(pPath), CurrentMimeAssociationFolders());
}

std::vector<std::vector<std::string>> ExpandDesktopExec(const TOpenWithApplication& pApplication,
                                                        const std::vector<std::string>& pFiles) {
  // The line's arguments by its quoting rules: blanks separate, double
  // quotes group, and inside them "\" escapes '"', '`', '$' and '\'.
  std::vector<std::string> words;
  {
    const std::string& line = pApplication.Exec;
    std::string word;
    // Tells an empty quoted argument from mere blanks: "" sets it without adding a character and
    // still yields a word, while two blanks in a row yield none.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted) {
        if (c == '"') {
          quoted = false;
        } else if (c == '\\' && i + 1 < line.size() && std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos) {
          word += line[++i];
        } else {
          word += c;
        }
      } else if (c == ' ' || c == '\t') {
        if (inWord) words.push_back(std::move(word));
        // A moved-from string has unspecified content, so it is cleared before the next word.
        word.clear();
        inWord = false;
      } else if (c == '"') {
        quoted = true;
        inWord = true;
      } else {
        word += c;
        inWord = true;
      }
    }
    // An empty result stands for an unreadable line; RunOpenWithApplication turns it into an error
    // before anything starts.
    if (quoted) return {};
    if (inWord) words.push_back(std::move(word));
  }
  if (words.empty() || words.front().empty()) return {};

  bool takesFiles = false;
  bool oneAtATime = false;
  for (const auto& word : words) {
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
      if (word[i] != '%') continue;
      // Stepping over the code keeps "%%f" from counting as a file code: "%%" is read as a pair,
      // and the "f" that follows is plain text.
      const char code = word[++i];
      if (code == 'f' || code == 'u') takesFiles = oneAtATime = true;
      if (code == 'F' || code == 'U') takesFiles = true;
    }
  }

  const auto expand = [&](const std::vector<std::string>& pGroup) {
    std::vector<std::string> argv;
    for (const auto& word : words) {
      // A code that is the whole argument may stand for several or none.
      if (word == "%F" || word == "%U") {
        argv.insert(argv.end(), pGroup.begin(), pGroup.end());
        continue;
      }
      if (word == "%f" || word == "%u") {
        // Without files the argument disappears altogether, whereas a code inside a longer word,
        // as in "--file=%f", leaves the rest of the word.
        if (!pGroup.empty()) argv.push_back(pGroup.front());
        continue;
      }
      if (word == "%i") {
        if (!pApplication.Icon.empty()) {
          argv.emplace_back("--icon");
          argv.push_back(pApplication.Icon);
        }
        continue;
      }
      std::string text;
      // The scan runs over the Exec word and not over the text built from it, so a "%" in a file
      // name or application name is never taken for a code.
      for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%' || i + 1 == word.size()) {
          text += word[i];
          continue;
        }
        switch (word[++i]) {
          case '%': text += '%'; break;
          case 'f': case 'u': case 'F': case 'U':
            if (!pGroup.empty()) text += pGroup.front();
            break;
          case 'c': text += pApplication.Name; break;
          case 'k': text += pApplication.DesktopFile; break;
          default: break;  // deprecated and unknown codes are dropped
        }
      }
      // Pushed even when empty: a word such as "%d" whose code is dropped leaves an empty argument
      // in its place.
      argv.push_back(std::move(text));
    }
    if (!takesFiles) argv.insert(argv.end(), pGroup.begin(), pGroup.end());
    return argv;
  };

  std::vector<std::vector<std::string>> commands;
  // With "app %f" and two files this gives two commands. With one file or none a single expansion
  // will do, and for none it still starts the program without a file.
  if (oneAtATime && pFiles.size() > 1) {
    for (const auto& file : pFiles) commands.push_back(expand({file}));
  } else {
    commands.push_back(expand(pFiles));
  }
  return commands;
}

void RunOpenWithApplication(const TOpenWithApplication& pApplication, const std::vector<std::string>& pFiles) {
  const auto commands = ExpandDesktopExec(pApplication, pFiles);
  // The whole expansion comes first, so an unreadable line fails before the first of several
  // programs has started.
  if (commands.empty()) throw EOSError(platform::winerror::ERROR_INVALID_DATA, pApplication.DesktopFile);
  if (!pApplication.Terminal) {
    for (const auto& argv : commands)
      StartProgramFromPath(argv.front(), std::vector<std::string>(argv.begin() + 1, argv.end()), pApplication.WorkingDir);
    return;
  }
  // Run on this program's own output it would have no screen and no keys.
  if (platform::FindProgramInPath(kTerminalEmulatorProgram).empty())
    throw EOSError(FormatPlaceholders(Translate("\"{0}\" runs in a terminal, and no terminal emulator "
                                                "(\"{1}\") is installed."),
                                      pApplication.Name.empty() ? pApplication.Id : pApplication.Name,
                                      kTerminalEmulatorProgram),
                   platform::winerror::ERROR_FILE_NOT_FOUND);
  for (const auto& argv : commands) {
    // The program's name goes along as the first argument after "-e", so the whole argv is passed
    // on, not the part after its front as in the direct start above.
    std::vector<std::string> arguments{"-e"};
    arguments.insert(arguments.end(), argv.begin(), argv.end());
    StartProgramFromPath(kTerminalEmulatorProgram, arguments, pApplication.WorkingDir);
  }
}

}  // namespace qel
