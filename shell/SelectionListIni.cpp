/*
 * Reads and rewrites one section of an INI file whose keys are the entries of a selection list.
 * Reading splits the whole text into lines, follows the section headers and hands the lines of the
 * wanted section to SelectionIniParseKey. Writing copies the other lines around a section built
 * anew with SelectionIniKeyLine. The quoting in one and the unquoting in the other must stay exact
 * opposites, or saved paths come back changed.
 */
#include "shell/SelectionListIni.h"

#include <cctype>

#include "core/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "shell/SelectionList.h"

namespace qel {

namespace {

bool SelIniIsBlank(const char c) { return c == ' ' || c == '\t'; }

// A carriage return is dropped only at the end, so lines with CR LF breaks, which are split at the
// LF, read like plain ones.
std::string_view SelIniTrim(std::string_view text) {
  while (!text.empty() && SelIniIsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (SelIniIsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A backslash alone needs no quotes, because a key outside quotes is read without any escapes.
bool SelIniNeedsQuotes(const std::string_view key) {
  if (key.empty()) return true;
  if (key.front() == ';' || key.front() == '"' || key.front() == '[') return true;
  if (SelIniIsBlank(key.front()) || SelIniIsBlank(key.back())) return true;
  return key.find_first_of("=\r\n") != std::string_view::npos;
}

bool SelIniSameSection(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The name of a section header line, or false.
bool SelIniSectionName(std::string_view line, std::string_view& name) {
  line = SelIniTrim(line);
  if (line.size() < 2 || line.front() != '[') return false;
  // The first "]" ends the name and the rest of the line is ignored: "[S] x" names "S".
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  name = SelIniTrim(line.substr(1, close - 1));
  return true;
}

// The lines are views into the text, which must outlive them. A final line break adds no empty
// line: "a\nb\n" gives "a" and "b".
std::vector<std::string_view> SelIniLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The file's text; empty for a missing file.
std::string SelIniReadFile(const std::string& fileName) {
  int handle = -1;
  const platform::TOpenOptions options;
  const std::uint32_t error = platform::OpenFile(fileName, options, handle);
  if (error != 0) {
    // A missing file counts as empty, so a first save can create it. Other errors must raise:
    // taken as empty, an unreadable file would be replaced by the new section alone.
    if (error == platform::winerror::ERROR_FILE_NOT_FOUND || error == platform::winerror::ERROR_PATH_NOT_FOUND)
      return {};
    throw EInOutError(fileName + ": " + platform::SystemErrorText(error));
  }
  std::string data;
  const std::uint32_t readError = platform::ReadToEnd(handle, data);
  platform::CloseFile(handle);
  if (readError != 0) throw EInOutError(fileName + ": " + platform::SystemErrorText(readError));
  return data;
}

}  // namespace

std::string SelectionIniKeyLine(const std::string_view key) {
  if (!SelIniNeedsQuotes(key)) return std::string(key) + "=";
  std::string line = "\"";
  for (const char c : key) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '"': line += "\\\""; break;
      case '\r': line += "\\r"; break;
      case '\n': line += "\\n"; break;
      default: line += c;
    }
  }
  return line + "\"=";
}

bool SelectionIniParseKey(std::string_view line, std::string& key) {
  line = SelIniTrim(line);
  if (line.empty() || line.front() == ';') return false;
  if (line.front() == '"') {
    std::string quoted;
    for (std::size_t i = 1; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"') {
        const std::string_view rest = SelIniTrim(line.substr(i + 1));
        // A closing quote counts only before "=" or the end of the line; a line such as "a"b=
        // falls through and is read as a plain key, quotes included.
        if (rest.empty() || rest.front() == '=') {
          key = std::move(quoted);
          return true;
        }
        break;  // not our quoted form: read as a plain key
      }
      // The character after a backslash is taken here, so an escaped quote never reaches the test
      // for the closing one. A lone backslash at the end stays as it is.
      if (c == '\\' && i + 1 < line.size()) {
        const char next = line[++i];
        quoted += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
      } else {
        quoted += c;
      }
    }
  }
  // The value is dropped: "key=1" gives "key", and a line without "=" is a key as a whole.
  const std::size_t equals = line.find('=');
  key = std::string(SelIniTrim(equals == std::string_view::npos ? line : line.substr(0, equals)));
  return !key.empty();
}

std::vector<std::string> ReadSelectionIniSection(const std::string& fileName, const std::string& section) {
  const std::string text = SelIniReadFile(fileName);
  std::vector<std::string> keys;
  bool inSection = false;
  for (const std::string_view line : SelIniLines(text)) {
    std::string_view name;
    if (SelIniSectionName(line, name)) {
      // A section that occurs twice gives the keys of both parts.
      inSection = SelIniSameSection(name, section);
      continue;
    }
    std::string key;
    if (inSection && SelectionIniParseKey(line, key)) keys.push_back(std::move(key));
  }
  return keys;
}

void WriteSelectionIniSection(const std::string& fileName, const std::string& section,
                              const std::vector<std::string>& keys) {
  const std::string old = SelIniReadFile(fileName);
  std::string sectionText = "[" + section + "]\n";
  for (const std::string& key : keys) sectionText += SelectionIniKeyLine(key) + "\n";
  std::string text;
  bool inSection = false;
  bool written = false;
  for (const std::string_view line : SelIniLines(old)) {
    std::string_view name;
    if (SelIniSectionName(line, name)) {
      inSection = SelIniSameSection(name, section);
      if (inSection) {
        // The section stays where it was, once.
        if (!written) text += sectionText;
        written = true;
        continue;
      }
    }
    // Comments and blank lines inside the replaced section go with it.
    if (!inSection) {
      text += line;
      text += '\n';
    }
  }
  if (!written) {
    // Sets an appended section off by one blank line, unless it opens the file.
    if (!text.empty() && !text.ends_with("\n\n")) text += '\n';
    text += sectionText;
  }
  const std::string temporary = fileName + ".tmp";
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Write;
  options.Disposition = platform::TOpenDisposition::CreateAlways;
  int handle = -1;
  std::uint32_t error = platform::OpenFile(temporary, options, handle);
  if (error == 0) {
    error = platform::WriteBytes(handle, text.data(), text.size());
    // The data must reach the disk before the rename, or a crash could leave the real name on an
    // incomplete file.
    if (error == 0) error = platform::SyncFile(handle);
    platform::CloseFile(handle);
    if (error == 0) error = platform::RenamePath(temporary, fileName, true);
    // The old file is still in place here; the error reported is the one that stopped the write,
    // not that of this deletion.
    if (error != 0) (void)platform::DeleteFile(temporary);
  }
  if (error != 0) throw EInOutError(fileName + ": " + platform::SystemErrorText(error));
}

void TQelSelectionList::SaveToIniFile(const std::string& fileName, const std::string& section) {
  WriteSelectionIniSection(fileName, section, Paths());
}

void TQelSelectionList::LoadFromIniFile(const std::string& fileName, const std::string& section) {
  // Read before Clear(), so that a file that cannot be read leaves the list as it was.
  const std::vector<std::string> keys = ReadSelectionIniSection(fileName, section);
  Clear();
  SetPaths(keys);
}

}  // namespace qel
