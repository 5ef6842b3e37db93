// Valid, unique and dated file names.
#include <cstdio>

#include "core/Exceptions.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/text/StringUtils.h"
#include "platform/PathsEnvironment.h"
#include "platform/PathsFileSystem.h"

namespace qel {
namespace {

// Invalid in file names on any file system the program writes to.
constexpr std::u32string_view kInvalidFileNameChars = U":\\/*?<>|\"\x7F\t";
// Invalid in folder paths, besides every character below 32.
constexpr std::u32string_view kInvalidFolderPathChars = U"\"*:<>?|\x7F";

// Upper bound on the numbered candidates; once it is used up, GetUniqueFileName throws instead of
// searching on.
constexpr int kMaxUniqueNameAttempts = 100000;

// A zero newChar means "delete": nothing is appended, so "a:b" becomes "ab".
void AppendReplacement(std::string& out, char32_t newChar) {
  if (newChar != U'\0') Utf8Append(out, newChar);
}

// The stamp is in local time. Names made with it are not tested for existence, so equal stamps
// give equal names.
std::string DateTimePrefix() { return TDateUtils::GetPrefixByDateTime(TQelFileTime::Now().ToLocal()); }

}  // namespace

std::string TPath::GetValidFileName(std::string_view fileName, char32_t newChar, bool dos8_3,
                                    std::string_view additionalInvalidChars) {
  std::u32string name = Utf8ToUtf32(fileName);
  // The cut to eight characters comes before the dots are replaced, so no extension survives:
  // "long.name.txt" becomes "long.nam", then "long_nam".
  if (dos8_3) {
    name.resize(std::min<std::size_t>(name.size(), 8));
    for (auto& c : name)
      if (c == U'.') c = newChar;
  }
  const std::u32string additional = Utf8ToUtf32(additionalInvalidChars);
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char32_t c = name[i];
    // Looking up both case forms makes the extra characters case-insensitive: with "#d", "Data#1"
    // loses its "D" as well.
    const bool isAdditional = additional.find(c) != std::u32string::npos ||
                              additional.find(LowerCaseChar(c)) != std::u32string::npos ||
                              additional.find(UpperCaseChar(c)) != std::u32string::npos;
    // A control character in last place is left to the trimming below.
    const bool isControl = c < 32 && i + 1 < name.size();
    // The zero test matters in last place, which isControl leaves out: with dos8_3 and a zero
    // newChar, "abc." ends in a zero that has to be dropped here.
    if (kInvalidFileNameChars.find(c) != std::u32string_view::npos || isAdditional || isControl || c == U'\0')
      AppendReplacement(out, newChar);
    else
      Utf8Append(out, c);
  }
  return Trim(out);
}

// Works in one pass and drops repeated delimiters and the spaces around them: "/a//b  /  c"
// becomes "/a/b/c". Only the slash separates folders; a backslash is copied like a letter.
std::string TPath::GetValidDirectoryPath(std::string_view folderPath, char32_t newChar) {
  std::string out;
  bool afterDelimiter = false;
  std::size_t position = 0;
  while (position < folderPath.size()) {
    const char32_t c = Utf8Next(folderPath, position);
    if (c < 32 || kInvalidFolderPathChars.find(c) != std::u32string_view::npos) {
      AppendReplacement(out, newChar);
    } else if (c == U'/') {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      if (!afterDelimiter) out += '/';
      afterDelimiter = true;
    } else if (c == U' ' && afterDelimiter) {
      continue;
    } else {
      Utf8Append(out, c);
      afterDelimiter = false;
    }
  }
  return Trim(out);
}

// Folder and name are split first because their rules differ: a slash must survive in the folder
// part but is invalid in a name.
std::string TPath::GetValidFilePath(std::string_view filePath, char32_t newChar) {
  if (filePath.empty()) return {};
  const std::string parent = GetParentFolder(filePath);
  const std::string name = ExtractFileName(filePath);
  // A path such as "/" has neither part, and cleaning two empty halves would lose it.
  if (parent.empty() && name.empty()) return std::string(filePath);
  const std::string validName = GetValidFileName(name, newChar, false, {});
  if (parent.empty()) return validName;
  return Combine(GetValidDirectoryPath(parent, newChar), validName);
}

// Nothing is created, so a second call before the caller writes the file returns the same name.
std::string TPath::GetUniqueFileName(std::string_view fileName, std::string_view filePath) {
  const std::string folder =
      filePath.empty() || filePath.ends_with('/') ? std::string(filePath) : std::string(filePath) + "/";
  const std::string candidate = folder + std::string(fileName);
  // Whatever is not Missing counts as taken, folders included.
  if (platform::GetPathKind(candidate) == platform::TPathKind::Missing) return candidate;
  // The number goes before the last extension: "x.txt" gives "x (1).txt", and "dir" gives "dir
  // (1)".
  const std::string extension = ExtractFileExtension(fileName, 0);
  const std::string stem(fileName.substr(0, fileName.size() - extension.size()));
  for (int number = 1; number <= kMaxUniqueNameAttempts; ++number) {
    const std::string unique = folder + stem + " (" + std::to_string(number) + ")" + extension;
    if (platform::GetPathKind(unique) == platform::TPathKind::Missing) return unique;
  }
  throw EArgumentException("Call of Windows API function shell32.PathMakeUniqueName() failed for path \"" + candidate +
                           "\"");
}

std::string TPath::GetUniqueFileName(std::string_view fullFileName) {
  return GetUniqueFileName(ExtractFileName(fullFileName), ExtractFilePath(fullFileName));
}

// Only the inner extension at the end of the name moves behind the date;
// the same text elsewhere in the path (a folder "x.old/") stays.
std::string TPath::FileNameWithDate(std::string_view fileName) {
  // For "report.tar.gz" the extension is ".gz" and the inner one ".tar", which leaves "report" to
  // carry the date: "report_<date>.tar.gz".
  const std::string extension = ExtractFileExtension(fileName, 0);
  std::string base(fileName.substr(0, fileName.size() - extension.size()));
  const std::string inner = ExtractFileExtension(base, 0);
  base.resize(base.size() - inner.size());
  const std::string dated = MakeCanonic(ExpandPathVariables(base + "_" + DateTimePrefix() + inner + extension));
  const std::string folder = GetParentFolder(dated);
  // The folder is created here, before any file exists, so the caller can open the returned path
  // at once.
  if (!folder.empty()) CreateFolderPath(folder);
  return dated;
}

}  // namespace qel
