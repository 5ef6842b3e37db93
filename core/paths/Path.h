#pragma once
// TPath, the one place where the program takes paths apart, puts them
// together, compares them and converts them between their forms: local
// paths, the URLs of network shares (smb://host/share, nfs://, sftp://) and
// other scan targets (https://, s3://, gdrive://), and the placeholders of
// special folders (%SF_APPDATA%).
//
// Paths are Linux paths: "/" is the only delimiter; the root of the tree is
// "/"; a volume root is a mount point; a network share is named by its URL
// or reached through the mount point of a mounted share. Path identity is
// case-sensitive. Most functions work on the text alone; those that read the
// mount table or the file system say so.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumTexts.h"
#include "core/containers/ConcurrentCache.h"
#include "core/containers/ListInterfaces.h"
#include "core/paths/PathUtils.h"
#include "core/paths/ShellFolder.h"
#include "core/text/StringComparers.h"

namespace qel {

// How exported paths are written as links.
QEL_ENUM(THyperLinkExportType, hetNotClickable, hetClickable, hetClickableAndColorized);

// A local folder shared to the network, and the URL it is shared under.
struct TLocalShare {
  std::string LocalFolder;
  std::string URL;
};
// Gives the local shares; the network layer installs one (Samba shares),
// without it no local folder counts as shared.
using TLocalSharesSource = std::function<std::vector<TLocalShare>()>;
void SetLocalSharesSource(TLocalSharesSource source);

class TPath {
 public:
  TPath() = delete;

  // --- Names, parts and delimiters -------------------------------------------------

  // The last component (one trailing "/" removed first); empty for "/" and for a bare smb://host.
  [[nodiscard]] static std::string ExtractFileName(std::string_view filePath);
  // The folder part of a file path ("/" for a file directly below the root;
  // empty for a relative folder part of one character). Raises
  // EInvalidArgumentValue for a root, an smb server or a path that ends with "/".
  [[nodiscard]] static std::string ExtractFilePath(std::string_view filePath);
  // The parent folder: empty for "/" and for a name without folder; the
  // parent of https://host is https://, of ../x it is "..". Raises
  // EInvalidArgumentValue for an empty path.
  [[nodiscard]] static std::string GetParentFolder(std::string_view path);
  [[nodiscard]] static std::string GetParentFolderName(std::string_view fullPath);
  // The components of the parent folder, in order, appended to parents.
  static void GetAllParentFolderNames(std::string_view fullPath, std::vector<std::string>& parents);
  // The path below its root: without the leading "/", or below the share of an smb URL.
  [[nodiscard]] static std::string ExtractFullPathWithoutDrive(std::string_view fileName);
  [[nodiscard]] static std::string ExtractFullPathWithoutExtension(std::string_view path);
  // The volume root that holds the path: the mount point of an absolute
  // path (from the mount table), the share root of an smb URL; with a
  // trailing "/" unless removeTrailingDelimiter ("/" stays "/"). Empty for
  // other text.
  [[nodiscard]] static std::string GetDrive(std::string_view pathOrFullFileName, bool removeTrailingDelimiter);
  // "\" for text that holds "\" and no "/"; otherwise "/".
  [[nodiscard]] static std::string GetPathDelimiter(std::string_view path);
  [[nodiscard]] static bool ContainsPathDelimiter(std::string_view path);
  [[nodiscard]] static bool IsPathDelimiter(std::string_view path, std::size_t index);
  [[nodiscard]] static bool EndsWithPathDelimiter(std::string_view path);
  [[nodiscard]] static std::string ExcludeTrailingPathDelimiter(std::string_view path);
  // The components: of a URL its host and path, of a path those below "/";
  // a trailing "/" gives an empty last component.
  [[nodiscard]] static std::vector<std::string> SplitPathToFolders(std::string_view path);
  // The last component replaced; raises EInvalidArgumentValue when there is no folder part.
  [[nodiscard]] static std::string ReplaceLastPart(std::string_view path, std::string_view newName);
  // The first occurrence of the old root replaced by the new one.
  [[nodiscard]] static std::string ReplaceRootDirectory(std::string_view fullPath, std::string_view oldRootDir,
                                                        std::string_view newRootDir);
  // relPathFolder: the path from the first occurrence of folder on (all of it when folder does not occur).
  static void GetSubPath(std::string_view fullPath, std::string_view folder, std::string& relPathFolder);
  // The number of levels below the root ("/" 0, "/a/b" 2; of a URL its path).
  [[nodiscard]] static int GetDepth(std::string_view path, std::string_view pathDelimiter = "/");
  // "/" for a local path, scheme://host[:port] for a URL, the archive file
  // of a path inside a ZIP archive; for relative text its first components.
  [[nodiscard]] static std::string GetTopmostRootpath(std::string_view path, bool returnServerPathOnly = false);
  // The leading part up to an archive file with the extension (not a folder of that name); empty when none.
  [[nodiscard]] static std::string GetContainerBasePath(std::string_view path, std::string_view containerExtension);

  // --- Extensions --------------------------------------------------------------------

  // From the last "." of the last component on, a leading "." (hidden
  // name) excepted; empty when longer than maxExtensionLength + 1
  // characters (maxExtensionLength > 0).
  [[nodiscard]] static std::string ExtractFileExtension(std::string_view fileName, int maxExtensionLength);
  [[nodiscard]] static std::string RemoveFileExtension(std::string_view filePath, std::string_view extension);
  [[nodiscard]] static std::string RemoveFileExtension(std::string_view filePath);
  [[nodiscard]] static std::string EnsureFileExtension(std::string_view filePath, std::string_view extension);
  [[nodiscard]] static std::string ReplaceFileExtension(std::string_view filePath, std::string_view extension);
  [[nodiscard]] static std::string AddFileNameInFix(std::string_view fileName, std::string_view inFix);

  // --- Combining and canonical forms -------------------------------------------------

  [[nodiscard]] static std::string Combine(std::string_view basePath, std::string_view relativePath);
  // The first combined with each later one; raises EArgumentException for none.
  [[nodiscard]] static std::string Combine(std::span<const std::string> paths);
  // TPathUtils::MakeCanonic; of a URL its path without "." and ".." parts.
  [[nodiscard]] static std::string MakeCanonic(std::string_view path);
  [[nodiscard]] static std::string RemoveRelativeParts(std::string_view path);
  [[nodiscard]] static std::string RemoveRelativeParts(std::string_view path, char pathDelimiter);
  // The full path below the base, without the delimiter between them.
  // Raises EInvalidArgumentValue unless the base is the full path or one of its parent folders.
  [[nodiscard]] static std::string MakeRelative(std::string_view fullPath, std::string_view basePath);

  // --- Tests ---------------------------------------------------------------------------

  [[nodiscard]] static bool IsRooted(std::string_view path);
  // An absolute path: starts with "/" and holds no NUL (any other byte may
  // be part of a name, "*", "?", "|" and a tab included).
  [[nodiscard]] static bool IsPath(std::string_view text);
  // The network folder: smb:// or smb://* (and the typed "\\" or "\\*").
  [[nodiscard]] static bool IsNetworkRoot(std::string_view path);
  // A path into a snapshot that Samba exposes (@GMT-...).
  [[nodiscard]] static bool IsShadowCopy(std::string_view path);

  // --- Comparison and relations --------------------------------------------------------

  // The texts without one trailing "/" (made canonic first when asked) are
  // equal; with checkAllPathConventions also their local forms, or else their URL forms.
  [[nodiscard]] static bool Equals(std::string_view path1, std::string_view path2, bool makeCanonic = false,
                                   bool checkAllPathConventions = false);
  [[nodiscard]] static bool IsContainedIn(std::span<const std::string> paths, std::string_view path,
                                          bool makeCanonic = false, bool checkAllPathConventions = false);
  [[nodiscard]] static bool AreEqual(std::span<const std::string> paths1, std::span<const std::string> paths2,
                                     bool makeCanonic = false, bool checkAllPathConventions = false);
  // subPath lies strictly below path (equal paths do not; /data/Database is not below /data/Data).
  [[nodiscard]] static bool IsSubPathOf(std::string_view path, std::string_view subPath, bool unifyGivenPaths);
  [[nodiscard]] static bool IsSubPathOf(std::span<const std::string> paths, std::string_view subPath,
                                        bool unifyGivenPaths);
  [[nodiscard]] static bool IsSubPathOf(const std::shared_ptr<ISimpleList<std::string>>& paths,
                                        std::string_view subPath, bool unifyGivenPaths);
  [[nodiscard]] static bool ArePathsRelated(std::string_view path1, std::string_view path2);
  // Some entry is the path or one of its parents, directly or through the path's URL form.
  [[nodiscard]] static bool ContainsRelatedPath(const std::shared_ptr<ISimpleList<std::string>>& paths,
                                                std::string_view path);
  // The one of two paths (of their folders when pathsAreFiles) that holds the other.
  static bool GetSuperiorPath(std::string_view path1, std::string_view path2, bool pathsAreFiles,
                              std::string& superiorPath);
  // The path that holds all entries, if one of them does.
  static bool GetSuperiorPath(std::span<const std::string> paths, bool pathsAreFiles, std::string& superiorPath);
  [[nodiscard]] static bool InSameFolder(std::string_view path1, std::string_view path2);
  // Both on the same volume root (GetDrive).
  [[nodiscard]] static bool ShareSameRoot(std::string_view path1, std::string_view path2);
  [[nodiscard]] static bool ShareSameRoot(std::span<const std::string> paths);

  // --- Current folder and wildcards ----------------------------------------------------

  [[nodiscard]] static std::string GetCurrentDir();
  [[nodiscard]] static std::string GetCurrentDrive();
  // The folder part before the first component with "*" or "?", and the rest as wildcardPart.
  [[nodiscard]] static std::string SplitPathWithWildcards(std::string_view path, std::string& wildcardPart);

  // --- Network forms (the URLs of mounted shares) --------------------------------------

  // The URL form of a path on a mounted network share (/mnt/z/a with
  // //srv/shr mounted on /mnt/z gives smb://srv/shr/a); other paths
  // unchanged, or empty with returnEmptyStringIfFails. Mount points are
  // cached for an hour unless refreshCacheForTheGivenPath.
  [[nodiscard]] static std::string ToUNC(std::string_view path, bool returnEmptyStringIfFails = false,
                                         bool refreshCacheForTheGivenPath = false);
  // The local form of a network URL: below a mounted or shared folder, or
  // the path of an sftp, nfs or file URL on this computer (any computer
  // with forceConversion).
  [[nodiscard]] static std::string ToLocal(std::string_view path, bool returnEmptyStringIfFails = false,
                                           bool forceConversion = false);
  // The URL form from the mount table, without cache.
  [[nodiscard]] static std::string MappedDriveToUNC(std::string_view path, bool returnInitialPathOnFailure);
  // The mount point (with "/") of the network mount whose root is the URL.
  [[nodiscard]] static std::string UNCToMappedDrive(std::string_view uncPath, bool returnEmptyStringIfFails = false);
  // A URL that reaches the path from the network: of a mounted share its
  // URL, of a local path sftp://host/path.
  [[nodiscard]] static std::string ToUNCCanonic(std::string_view path, std::string_view hostName = {});
  // The host that holds the path; this computer's name for local paths.
  [[nodiscard]] static std::string GetServerName(std::string_view path);
  [[nodiscard]] static bool ServerEquals(std::string_view uncPath1, std::string_view uncPath2);
  // The same path with the host given by address instead of name, or by name instead of address.
  [[nodiscard]] static std::string GetAlternativeUNCPath(std::string_view uncPath);

  // The cache behind ToUNC and ToLocal: volume roots (and local shared
  // folders), each with "/", mapped to the URL of their share with "/" (or
  // to themselves), for one hour. On creation and whenever a lookup meets
  // an expired entry, the network mounts and the local shares are loaded.
  class TLocalToUNCPathCache : public TConcurrentCache<std::string, std::string, TComparerHash, TComparerEqual> {
   public:
    static constexpr std::uint64_t kDefaultLifetimeMs = 3'600'000;
    // tickCount: the clock in milliseconds; the system's steady clock when empty.
    explicit TLocalToUNCPathCache(std::function<std::uint64_t()> tickCount = {});
    void AfterConstruction() override;
    // The keys present now.
    [[nodiscard]] std::vector<std::string> Keys();

   protected:
    [[nodiscard]] std::uint64_t CurrentTickCount() const override;

   private:
    void LoadShares(const std::string& keyToRemove);
    std::function<std::uint64_t()> fTickCount;
  };
  // The module's cache, created on first use.
  [[nodiscard]] static std::shared_ptr<TLocalToUNCPathCache> LocalToUNCPathCache();
  // Replaces the module's cache (tests); nullptr makes the next use create a fresh one.
  static void ReplaceLocalToUNCPathCache(std::shared_ptr<TLocalToUNCPathCache> cache);

  // --- Special folders, application data, classification ------------------------------

  // A leading special folder replaced by its placeholder (/home/u/.config/x
  // gives %SF_APPDATA%/x); the folders are read once.
  [[nodiscard]] static std::string NormalizeSpecialFolder(std::string_view path);
  // Every placeholder replaced by its folder.
  [[nodiscard]] static std::string ExpandSpecialFolder(std::string_view path);
  // <config folder>/<app or title>/ (all users: the system's config
  // folder); with forceDirectory created. Raises EOSError when the base
  // folder is unknown.
  [[nodiscard]] static std::string GetAppDataPath(std::string_view appName, bool allUserPath, bool forceDirectory);
  // This program's folder of the user, $XDG_CONFIG_HOME/Tolvane/, computed
  // once: the folder of the options file and of the user's registry hive too
  // (platform::GetProgramConfigFolder). Raises EOSError when the user has no
  // configuration folder.
  [[nodiscard]] static std::string GetAppDataPath();
  static void InvalidateCommonAppDataPath();
  [[nodiscard]] static std::string GetProductPathForSpecialFolder(TQelShellFolder folder, std::string_view appName,
                                                                  bool forceDirectories);
  // The folder of the running executable.
  [[nodiscard]] static std::string GetExecutingModuleDir();
  // Below a system folder (/usr, /etc, /boot, ...) and no temporary file there.
  [[nodiscard]] static bool IsSystemCriticalFolder(std::string_view path);
  [[nodiscard]] static bool IsSystemVolumeInformationFolder(std::string_view path);
  [[nodiscard]] static bool IsRecycleBinFolder(std::string_view path);

  // --- Valid, unique and dated names -----------------------------------------------------

  // Characters that are invalid in file names (of any file system the
  // program writes to) replaced by newChar (dropped when it is NUL).
  [[nodiscard]] static std::string GetValidFileName(std::string_view fileName, char32_t newChar = U'_',
                                                    bool dos8_3 = false, std::string_view additionalInvalidChars = {});
  [[nodiscard]] static std::string GetValidDirectoryPath(std::string_view folderPath, char32_t newChar = U'_');
  [[nodiscard]] static std::string GetValidFilePath(std::string_view filePath, char32_t newChar = U'_');
  // folder/name, or folder/"name (n).ext" with the first free n.
  [[nodiscard]] static std::string GetUniqueFileName(std::string_view fileName, std::string_view filePath);
  [[nodiscard]] static std::string GetUniqueFileName(std::string_view fullFileName);
  // name_yyyy-MM-dd_hh-nn-ss.ext, placeholders expanded, its folder created.
  [[nodiscard]] static std::string FileNameWithDate(std::string_view fileName);

  // --- Display forms -----------------------------------------------------------------------

  // The path cut to length characters for display: root and last component
  // kept, the folders between replaced by "…".
  [[nodiscard]] static std::string ShortenPath(std::string_view path, std::size_t length, char32_t replacement);
  // The path as a relative name that can stand inside another path
  // (/a/b gives a/b, smb://host/share gives _UNC_/host/share).
  [[nodiscard]] static std::string RemoveDriveIndicatorChar(std::string_view path);
};

}  // namespace qel
