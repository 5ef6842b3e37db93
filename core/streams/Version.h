#pragma once
// Version numbers (major.minor.revision.bugfix with an optional label) and
// the version facts of files, which the program reads through one cached
// function.
//
// Linux executables carry no version resource. The running program answers
// with its own product name and version (TProductInfo); every other file
// answers as a file without version resource: empty texts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/EnumTexts.h"
#include "core/containers/ConcurrentCache.h"

namespace qel {

QEL_ENUM(TFileInfoKey, fiAll, fiVersionAll, fiFileVersion, fiProductVersion, fiInternalName, fiProductName);

class TVersion {
 public:
  struct TFileVersionInfo {
    std::string CompanyName;
    std::string FileDescription;
    std::string FileVersion;
    std::string InternalName;
    std::string LegalCopyRight;
    std::string LegalTradeMarks;
    std::string OriginalFileName;
    std::string ProductName;
    std::string ProductVersion;
    std::string Comments;
    std::string SpecialBuildStr;
    std::string PrivateBuildStr;
    std::string FileFunction;
    bool DebugBuild = false;
    bool PreRelease = false;
    bool SpecialBuild = false;
    bool PrivateBuild = false;
    bool Patched = false;
    bool InfoInferred = false;
  };

  struct TVersionCacheKey {
    TFileInfoKey FileInfoKey = TFileInfoKey::fiAll;
    std::string Path;
  };
  // Equal keys: the same key and the same path (paths are case-sensitive here).
  struct TVersionCacheKeyComparer {
    [[nodiscard]] std::size_t operator()(const TVersionCacheKey& key) const noexcept;
    [[nodiscard]] bool operator()(const TVersionCacheKey& a, const TVersionCacheKey& b) const noexcept;
  };
  using TVersionCache = TConcurrentCache<TVersionCacheKey, std::string, TVersionCacheKeyComparer,
                                         TVersionCacheKeyComparer>;

  // 0.0.0.0 without label.
  TVersion() = default;
  TVersion(int major, int minor, int revision, int bugfix) noexcept;
  // The conversion from text (Parse).
  explicit TVersion(std::string_view versionText) { Parse(versionText); }

  // --- Version facts of files ---

  // The text of the key for the file (the running program's file when the
  // path is empty); empty when the file has no such value. With useCache the
  // answer comes from, and goes into, the process-wide cache, whose entries
  // never expire. keepLastAccessTime is accepted for callers; no file is
  // read here, so its last-access time never changes.
  [[nodiscard]] static std::string GetFileInfo(TFileInfoKey keyInfo, const std::string& path,
                                               bool keepLastAccessTime, bool useCache);
  // Parse of the file version (cache used).
  [[nodiscard]] static TVersion GetFileVersion(const std::string& path, bool keepLastAccessTime);
  // "5.2.3.0" gives 5.23: major, the locale's decimal separator, then minor
  // and revision as digits. -1 when the version has fewer than two dots or
  // does not convert.
  [[nodiscard]] static double GetFileVersionFloat(const std::string& fileName, bool keepLastAccessTime);
  // The file beside the program with its name and "." plus the extension has
  // the program's own file version (bugfix compared).
  [[nodiscard]] static bool ResFileEqualsAppFileVersion(std::string_view resFileExtension);
  // The version facts of a file; all empty for a file without them.
  [[nodiscard]] static TFileVersionInfo ReadFileVersionInfo(const std::string& path);
  [[nodiscard]] static std::shared_ptr<TVersionCache> GetProductVersionCache();

  // --- The value ---

  void Assign(int major, int minor, int revision, int bugfix) noexcept;
  // Also copies the label.
  void Assign(const TVersion& version);

  // Trims the text, then takes up to four "."-separated decimal numbers (0
  // for a missing or non-numeric one); a blank ends the numbers and the text
  // behind it becomes the label: "2.1 beta" is 2.1.0.0 with label "beta".
  void Parse(std::string_view versionText);
  // major.minor, then .revision.bugfix when bugfix is not 0, else .revision
  // when revision is not 0; then a blank and the label if there is one.
  [[nodiscard]] std::string ToString() const;

  // Numbers first; equal major, minor and revision with different bugfixes:
  // a bugfix of 0 matches any (0), else the larger wins. Otherwise the
  // labels, compared ignoring ASCII case. -1/0/1 or the label comparison's sign.
  [[nodiscard]] int CompareTo(const TVersion& version, bool ignoreBugfix) const;
  [[nodiscard]] bool Equal(const TVersion& version, bool ignoreBugfix) const { return CompareTo(version, ignoreBugfix) == 0; }
  [[nodiscard]] bool Greater(const TVersion& version) const { return CompareTo(version, false) > 0; }
  [[nodiscard]] bool GreaterEqual(const TVersion& version) const { return CompareTo(version, false) >= 0; }
  [[nodiscard]] bool Lesser(const TVersion& version) const { return CompareTo(version, false) < 0; }
  [[nodiscard]] bool LesserEqual(const TVersion& version) const { return CompareTo(version, false) <= 0; }
  // Bugfix compared; not an ordering in the strict sense, since a bugfix of
  // 0 equals every bugfix.
  friend bool operator==(const TVersion& a, const TVersion& b) { return a.CompareTo(b, false) == 0; }
  friend bool operator!=(const TVersion& a, const TVersion& b) { return a.CompareTo(b, false) != 0; }
  friend bool operator<(const TVersion& a, const TVersion& b) { return a.CompareTo(b, false) < 0; }
  friend bool operator<=(const TVersion& a, const TVersion& b) { return a.CompareTo(b, false) <= 0; }
  friend bool operator>(const TVersion& a, const TVersion& b) { return a.CompareTo(b, false) > 0; }
  friend bool operator>=(const TVersion& a, const TVersion& b) { return a.CompareTo(b, false) >= 0; }

  // major + minor / 10 + revision / 100 (lossy: 1.12 gives 2.2).
  [[nodiscard]] double ToFloat() const noexcept;
  // Whole part, first decimal, the rest times 10 rounded (tens carried into
  // minor); bugfix 0, no label.
  [[nodiscard]] static TVersion FromFloat(double value) noexcept;

  // Major -1.
  [[nodiscard]] static TVersion Invalid() noexcept { return TVersion(-1, 0, 0, 0); }
  [[nodiscard]] bool IsValid() const noexcept { return fMajor >= 0; }

  [[nodiscard]] int Major() const noexcept { return fMajor; }
  [[nodiscard]] int Minor() const noexcept { return fMinor; }
  [[nodiscard]] int Revision() const noexcept { return fRevision; }
  [[nodiscard]] int Bugfix() const noexcept { return fBugfix; }
  [[nodiscard]] const std::string& ExtraInfo() const noexcept { return fExtraInfo; }

 private:
  std::int32_t fMajor = 0;
  std::int32_t fMinor = 0;
  std::int32_t fRevision = 0;
  std::int32_t fBugfix = 0;
  std::string fExtraInfo;
};

}  // namespace qel
