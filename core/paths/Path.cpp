// Names, parts, extensions, canonical forms and tests of TPath.
#include "core/paths/Path.h"

#include "core/Exceptions.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/MountTable.h"
#include "core/paths/PathForms.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/text/StringUtils.h"

namespace qel {

using paths_detail::ShowablePath;

// --- Names, parts and delimiters -------------------------------------------------

std::string TPath::ExtractFileName(std::string_view filePath) {
  // The root and a bare SMB server have no name of their own.
  if (filePath == "/" || paths_detail::IsSmbServerURL(filePath)) return {};
  // Without its trailing slash /a/b/ gives b. A text without any slash is itself the name.
  const std::string path = ExcludeTrailingPathDelimiter(filePath);
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives the folder without a trailing slash: /a/b gives /a, /b gives / and a bare name gives empty
// text. Roots, SMB servers and paths that end in a slash throw, because they do not name a file.
std::string TPath::ExtractFilePath(std::string_view filePath) {
  if (IsRootPath(filePath) || paths_detail::IsSmbServerURL(filePath) || filePath.ends_with('/'))
    throw EInvalidArgumentValue("pFilePath", ShowablePath(filePath),
                                "The path \"" + ShowablePath(filePath) +
                                    "\" is not a path to a file. Consider using GetParentFolder() instead.");
  const auto slash = filePath.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  const std::string_view folder = filePath.substr(0, slash);
  // A relative folder of one character is dropped, so a/b gives empty text.
  return folder.size() <= 1 ? std::string() : std::string(folder);
}

// Unlike ExtractFilePath, this accepts folders with a trailing slash: /a/b/ gives /a. Empty input
// throws, and the root has no parent and gives empty text.
std::string TPath::GetParentFolder(std::string_view path) {
  if (path.empty()) throw EInvalidArgumentValue("The parameter pPath must no be empty");
  if (path == "/") return {};
  const std::string withoutTrailing = ExcludeTrailingPathDelimiter(path);
  const auto slash = withoutTrailing.rfind('/');
  std::string rest = slash == std::string::npos ? std::string() : withoutTrailing.substr(0, slash);
  if (path.starts_with('/')) return rest.empty() ? "/" : rest;
  if (rest.size() >= 3) {
    if (rest.size() > 3 && rest.ends_with(":/")) rest += '/';
    return rest;
  }
  // A relative parent of one or two characters counts only as "." or "..".
  return rest == "." || rest == ".." ? rest : std::string();
}

std::string TPath::GetParentFolderName(std::string_view fullPath) { return ExtractFileName(GetParentFolder(fullPath)); }

// Adds to the list without clearing it. The last part of the path is not among the names: /a/b/c
// adds a and b. Empty input throws, as in GetParentFolder.
void TPath::GetAllParentFolderNames(std::string_view fullPath, std::vector<std::string>& parents) {
  for (const auto& part : SplitQuoted(GetParentFolder(fullPath), '/', '\0', sqfSkipEmpty)) parents.push_back(part);
}

// For a local path just the leading slash goes, not the mount point, so /mnt/x/a gives mnt/x/a.
// For an SMB URL the server and share go. A network root or a bare share gives empty text, and
// other texts come back unchanged.
std::string TPath::ExtractFullPathWithoutDrive(std::string_view fileName) {
  if (fileName.starts_with('/')) return std::string(fileName.substr(1));
  if (IsNetworkRoot(fileName)) return {};
  const std::string root = paths_detail::SmbShareRoot(fileName);
  if (root.empty()) return std::string(fileName);
  if (root.size() >= fileName.size()) return {};
  // The slash makes the share match as a whole name, so a longer share name with the same
  // beginning is not cut.
  const std::string withDelimiter = root.ends_with('/') ? root : root + "/";
  return fileName.starts_with(withDelimiter) ? std::string(fileName.substr(withDelimiter.size()))
                                             : std::string(fileName);
}

std::string TPath::ExtractFullPathWithoutExtension(std::string_view path) {
  // A limit of 0 accepts extensions of any length. Just the last one goes: b.tar.gz gives b.tar,
  // and .bashrc stays whole.
  return std::string(path.substr(0, path.size() - ExtractFileExtension(path, 0).size()));
}

std::string TPath::GetDrive(std::string_view pathOrFullFileName, bool removeTrailingDelimiter) {
  std::string root;
  if (pathOrFullFileName.starts_with('/')) {
    // The snapshot must outlive the mount pointer, which points into it.
    const auto mounts = CurrentMountTable();
    if (const auto* mount = FindMountOf(pathOrFullFileName, *mounts))
      root = platform::NormalizeVolumePath(mount->MountPoint);
  } else {
    root = paths_detail::SmbShareRoot(pathOrFullFileName);
  }
  // The root is returned as it is whatever the flag says, since removing its slash would leave
  // nothing. Other roots end in a slash or not as the flag asks.
  if (root.empty() || root == "/") return root;
  root = ExcludeTrailingPathDelimiter(root);
  return removeTrailingDelimiter ? root : root + "/";
}

// A backslash is the delimiter just when the path has one and no slash; mixed paths and plain
// names get a slash.
std::string TPath::GetPathDelimiter(std::string_view path) {
  return path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos ? "\\" : "/";
}

bool TPath::ContainsPathDelimiter(std::string_view path) { return path.find('/') != std::string_view::npos; }

bool TPath::IsPathDelimiter(std::string_view path, std::size_t index) {
  return TPathUtils::IsPathDelimiter(path, index);
}

bool TPath::EndsWithPathDelimiter(std::string_view path) { return path.ends_with('/'); }

std::string TPath::ExcludeTrailingPathDelimiter(std::string_view path) {
  return TPathUtils::ExcludeTrailingPathDelimiter(path);
}

std::vector<std::string> TPath::SplitPathToFolders(std::string_view path) {
  std::string text;
  TURL url;
  if (TURL::IsURL(path) && TURL::TryParse(path, url)) {
    text = url.Host + url.Path;
  } else {
    for (char c : path)
      if (c != '/' || text.empty() || text.back() != '/') text += c;
  }
  if (text.starts_with('/')) text.erase(0, 1);
  if (text.empty()) return {};
  std::vector<std::string> folders;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find('/', start);
    // When no slash is left the length is npos, which takes the rest. A path that ends in a slash
    // therefore yields a last, empty entry.
    folders.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return folders;
}

// A trailing slash does not count as a part: /a/b/ with the new name c gives /a/c. A text without
// a slash left has no folder to keep, so it throws.
std::string TPath::ReplaceLastPart(std::string_view path, std::string_view newName) {
  const std::string withoutTrailing = ExcludeTrailingPathDelimiter(path);
  const auto slash = withoutTrailing.rfind('/');
  if (slash == std::string::npos)
    throw EInvalidArgumentValue("pPath", ShowablePath(path), "Cannot replace lat part in this path");
  return withoutTrailing.substr(0, slash + 1) + std::string(newName);
}

std::string TPath::ReplaceRootDirectory(std::string_view fullPath, std::string_view oldRootDir,
                                        std::string_view newRootDir) {
  // Both roots lose their trailing slash so that the one after the root in the path survives:
  // replacing /a/ by /b turns /a/x into /b/x.
  const std::string oldRoot = ExcludeTrailingPathDelimiter(oldRootDir);
  const std::string newRoot = ExcludeTrailingPathDelimiter(newRootDir);
  // "/" as old root: every absolute path lies below it.
  if (oldRoot.empty())
    return oldRootDir == "/" && fullPath.starts_with('/') ? newRoot + std::string(fullPath) : std::string(fullPath);
  return StringReplace(fullPath, oldRoot, newRoot, {});
}

// The result starts with the folder itself: y in /x/y/z gives y/z. The folder is searched as text,
// and when it is empty or not found the full path is returned.
void TPath::GetSubPath(std::string_view fullPath, std::string_view folder, std::string& relPathFolder) {
  const auto position = folder.empty() ? std::string_view::npos : fullPath.find(folder);
  relPathFolder = std::string(position == std::string_view::npos ? fullPath : fullPath.substr(position));
}

int TPath::GetDepth(std::string_view path, std::string_view pathDelimiter) {
  if (IsNetworkRoot(path) || pathDelimiter.empty()) return 0;
  std::string text(path);
  // Wildcards become plain characters before the text goes to the URL parser or MakeCanonic. The
  // number of parts stays the same.
  for (char& c : text)
    if (c == '*' || c == '?') c = '_';
  bool isGDrive = false;
  TURL url;
  if (TURL::IsURL(text) && TURL::TryParse(text, url)) {
    text = url.Path.starts_with(pathDelimiter) ? url.Path.substr(pathDelimiter.size()) : url.Path;
    isGDrive = SameTextAscii(url.Protocol, "gdrive");
  } else {
    const std::string current = std::string(pathDelimiter) + ".";
    // Looks for /./ and /../ within the path. A rooted path without them skips MakeCanonic, while
    // any other path is made canonic first so that dot parts are not counted.
    const bool hasRelativeParts = text.find(current + std::string(pathDelimiter)) != std::string::npos ||
                                  text.find(current + "." + std::string(pathDelimiter)) != std::string::npos;
    if (!IsRooted(text) || hasRelativeParts) text = MakeCanonic(text);
    text = ExtractFullPathWithoutDrive(text);
  }
  if (text.ends_with(pathDelimiter)) text.resize(text.size() - pathDelimiter.size());
  if (text.empty()) return 0;
  // One more part than delimiters, as both ends are trimmed by now. A gdrive URL counts one less.
  const int depth = static_cast<int>(CountString(text, pathDelimiter)) + 1;
  return isGDrive ? depth - 1 : depth;
}

// The tests run from special to general: a URL gives scheme and host, a path into a zip file gives
// the archive, and any other absolute path gives the root. Relative and backslash paths are cut to
// their first two parts.
std::string TPath::GetTopmostRootpath(std::string_view path, bool returnServerPathOnly) {
  TURL url;
  if (TURL::IsURL(path) && TURL::TryParse(path, url)) {
    std::string root = url.Protocol + "://" + url.Host;
    // A default port is left out, so URLs with and without it give the same root.
    if (url.Port != 0 && !TURL::IsDefaultPort(url.Protocol, url.Port)) root += ":" + std::to_string(url.Port);
    return root;
  }
  // Must come before the test for a leading slash, which would answer with the root. The text
  // search spares other paths the IsZipFile call.
  if (FindTextUpper(path, ".ZIP/") != std::string::npos && IsZipFile(path)) return GetZipArchivePath(path);
  if (path.starts_with('/')) return "/";
  std::string result;
  const std::size_t start = path.starts_with("//") ? 3 : 1;
  // Cuts before the second delimiter: a/b/c gives a/b. It is called when there are enough
  // delimiters, and a/b with its single slash is taken whole below.
  const auto firstComponents = [&](char delimiter) {
    const auto first = path.find(delimiter, start - 1);
    const auto second = first == std::string_view::npos ? first : path.find(delimiter, first + 1);
    return std::string(path.substr(start - 1, second == std::string_view::npos ? second : second - (start - 1)));
  };
  if (CountChar(path, U'/') > start)
    result = firstComponents('/');
  else if (CountChar(path, U'\\') > start)
    result = firstComponents('\\');
  else
    result = std::string(path);
  // Reduces a result that is not rooted to its first part, so a/b becomes a. A slash takes
  // precedence over a backslash, and without either the text stays whole.
  if (returnServerPathOnly && !IsRooted(result)) {
    const auto slash = result.find('/');
    result = result.substr(0, slash != std::string::npos ? slash : result.find('\\'));
  }
  return result;
}

// Finds the outermost container file in a path: with .zip, /a/b.zip/c gives /a/b.zip. Empty text
// means that no part qualifies.
std::string TPath::GetContainerBasePath(std::string_view path, std::string_view containerExtension) {
  std::string extension(containerExtension);
  if (!extension.starts_with('.')) extension.insert(0, ".");
  std::string result;
  std::string_view rest = path;
  while (!rest.empty()) {
    std::size_t matchLength = 0;
    // The length of the match is taken from the search and not from the extension, so the step
    // forward fits the text that was really found.
    const auto found = FindTextUpper(rest, extension, 0, &matchLength);
    const std::size_t taken = found == std::string_view::npos ? rest.size() : found + matchLength;
    result += rest.substr(0, taken);
    rest.remove_prefix(taken);
    // The match must end a path part, so b.zipped does not count. A real folder named x.zip is
    // passed over and the search goes on behind it. The directory test comes last, so it runs just
    // for candidates.
    if ((rest.empty() || rest.starts_with('/')) && EndsTextLocale(result, extension) && !DirectoryExistsNT(result))
      return result;
  }
  return {};
}

// --- Extensions --------------------------------------------------------------------

// A leading "." marks a hidden name, not an extension: ".bashrc" has none.
std::string TPath::ExtractFileExtension(std::string_view fileName, int maxExtensionLength) {
  const auto dot = fileName.rfind('.');
  const auto slash = fileName.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  // Covers a dot in a folder name as well as a leading one: in /a.d/b the dot is at 2 and the name
  // starts at 5.
  if (dot == std::string_view::npos || dot <= nameStart) return {};
  const std::string_view extension = fileName.substr(dot);
  // The limit counts characters without the dot: 3 accepts .txt but not .html. An extension that
  // is too long counts as none and is not shortened.
  if (maxExtensionLength > 0 && Utf8Length(extension) > static_cast<std::size_t>(maxExtensionLength) + 1) return {};
  return std::string(extension);
}

std::string TPath::RemoveFileExtension(std::string_view filePath, std::string_view extension) {
  std::string suffix(extension);
  if (!suffix.empty() && !suffix.starts_with('.')) suffix.insert(0, ".");
  if (suffix.empty() || !EndsTextLocale(filePath, suffix)) return std::string(filePath);
  // Goes back by characters and not by bytes, because the matched end of the path may be encoded
  // in a different number of bytes than the suffix.
  return std::string(filePath.substr(0, Utf8Retreat(filePath, filePath.size(), Utf8Length(suffix))));
}

std::string TPath::RemoveFileExtension(std::string_view filePath) {
  // An ending of more than 32 characters after the dot is taken as part of the name and stays.
  return RemoveFileExtension(filePath, ExtractFileExtension(filePath, 32));
}

// Another extension is kept and the new one added behind it: a.doc with txt gives a.doc.txt. Use
// ReplaceFileExtension to swap them. An empty path stays empty.
std::string TPath::EnsureFileExtension(std::string_view filePath, std::string_view extension) {
  if (filePath.empty()) return {};
  if (HasFileExtension(filePath, extension)) return std::string(filePath);
  // Dots at the end go first, so a. with txt gives a.txt and not two dots.
  std::string result(filePath);
  while (result.ends_with('.')) result.pop_back();
  if (extension.empty()) return result;
  if (!extension.starts_with('.')) result += '.';
  return result + std::string(extension);
}

// The old extension is cut before the new one is added, so a.doc with txt gives a.txt; an empty
// extension just removes the old one.
std::string TPath::ReplaceFileExtension(std::string_view filePath, std::string_view extension) {
  return EnsureFileExtension(ExtractFullPathWithoutExtension(filePath), extension);
}

// Puts the text between name and extension: b.txt with _1 gives b_1.txt. A name without an
// extension, such as .bashrc, gets it at the end.
std::string TPath::AddFileNameInFix(std::string_view fileName, std::string_view inFix) {
  if (inFix.empty()) return std::string(fileName);
  return ExtractFullPathWithoutExtension(fileName) + std::string(inFix) + ExtractFileExtension(fileName, 0);
}

// --- Combining and canonical forms -------------------------------------------------

std::string TPath::Combine(std::string_view basePath, std::string_view relativePath) {
  return TPathUtils::Combine(basePath, relativePath);
}

std::string TPath::Combine(std::span<const std::string> paths) {
  if (paths.empty()) throw EArgumentException("Array must not be empty.");
  // Joins from left to right, each result being the base of the next step. A single entry comes
  // back unchanged.
  std::string result = paths.front();
  for (const auto& path : paths.subspan(1)) result = Combine(result, path);
  return result;
}

std::string TPath::MakeCanonic(std::string_view path) {
  if (!TURL::IsURL(path)) return TPathUtils::MakeCanonic(path);
  // Dot parts are resolved in the path of the URL alone, so a surplus .. cannot eat into the host.
  TURL url = TURL::Create(path);
  url.Path = RemoveRelativeParts(url.Path, '/');
  return url.AsUrl({});
}

std::string TPath::RemoveRelativeParts(std::string_view path) { return TPathUtils::RemoveRelativeParts(path); }

std::string TPath::RemoveRelativeParts(std::string_view path, char pathDelimiter) {
  return TPathUtils::RemoveRelativeParts(path, pathDelimiter);
}

std::string TPath::MakeRelative(std::string_view fullPath, std::string_view basePath) {
  // Only a whole folder of the path is a parent: /foo is none of /foobar.
  const bool isParent =
      fullPath.starts_with(basePath) &&
      (basePath.ends_with('/') || fullPath.size() == basePath.size() || fullPath[basePath.size()] == '/');
  if (!isParent) throw EInvalidArgumentValue("The given root path must be a true parent of the givern full path");
  // Skips the slash between the two parts unless the base already ends in it: /a/b below /a or /a/
  // gives b. Equal paths give empty text.
  const std::size_t skip = basePath.ends_with('/') || fullPath.size() == basePath.size() ? 0 : 1;
  return std::string(fullPath.substr(basePath.size() + skip));
}

// --- Tests ---------------------------------------------------------------------------

bool TPath::IsRooted(std::string_view path) { return TPathUtils::IsRooted(path); }

// Every byte but NUL may stand in a name here: "*", "?", "<", ">", "|", '"',
// a tab or DEL are ordinary name characters, not signs of a pattern.
bool TPath::IsPath(std::string_view text) {
  return text.starts_with('/') && text.find('\0') == std::string_view::npos;
}

// Means the whole network, with or without a wildcard. A URL that names a server is not a network
// root.
bool TPath::IsNetworkRoot(std::string_view path) {
  return path == "\\\\" || path == "\\\\*" || SameTextAscii(path, "smb://") || SameTextAscii(path, "smb://*");
}

// SMB marks a snapshot of a folder by a path part that begins with @GMT- and a time.
bool TPath::IsShadowCopy(std::string_view path) { return path.find("@GMT-") != std::string_view::npos; }

std::string TPath::GetCurrentDir() { return TPathUtils::GetCurrentDir(); }

std::string TPath::GetCurrentDrive() { return TPathUtils::GetCurrentDrive(); }

std::string TPath::SplitPathWithWildcards(std::string_view path, std::string& wildcardPart) {
  wildcardPart.clear();
  if (path.starts_with("::{") || !ContainsWildcard(path)) return std::string(path);
  std::string result(path);
  std::string parent;
  // Climbs until the parent has no wildcard; the size test ends the loop should a parent not get
  // shorter. GetParentFolder throws on empty text, but result holds a wildcard in each round and
  // so is never empty.
  while (true) {
    parent = GetParentFolder(result);
    if (!ContainsWildcard(parent) || parent.size() >= result.size()) break;
    result = parent;
  }
  std::string fixed = parent;
  // The delimiter after the folder goes to the fixed part. For *.txt the parent is empty, so
  // nothing is added and the whole text becomes the wildcard part.
  if (!fixed.empty() && !fixed.ends_with('/') && fixed.size() < path.size()) fixed += path[fixed.size()];
  wildcardPart = std::string(path.substr(std::min(fixed.size(), path.size())));
  return fixed;
}

}  // namespace qel
