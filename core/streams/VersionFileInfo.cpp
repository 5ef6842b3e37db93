/*
 * Answers questions about the version of a file as text, as a parsed version or as a
 * floating-point number. A request goes through GetFileInfo, which settles the path, asks the
 * shared cache if allowed, and otherwise gathers the facts and formats the one wanted. The parsed
 * and floating-point forms build on that text and always use the cache, so they keep the first
 * answer stored for a path. Facts are filled in only for the running program's own path.
 */
#include "core/streams/Version.h"

#include <functional>
#include <string_view>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "core/text/StringUtils.h"

namespace qel {

namespace {

std::string ExecutingFile() { return TSystem::GetExecutingFile(); }

// The flags are written as numbers in text, -1 for true and 0 for false.
std::string FlagText(bool flag) { return flag ? "-1" : "0"; }

// Writes one "name= value" line per field in the order of the table. Version_test.cpp picks lines
// by position, so a new or moved field changes what it sees.
std::string AllFields(const TVersion::TFileVersionInfo& info) {
  const std::pair<std::string_view, std::string> fields[] = {
      {"CompanyName", info.CompanyName},
      {"FileDescription", info.FileDescription},
      {"FileVersion", info.FileVersion},
      {"InternalName", info.InternalName},
      {"LegalCopyRight", info.LegalCopyRight},
      {"LegalTradeMarks", info.LegalTradeMarks},
      {"OriginalFileName", info.OriginalFileName},
      {"ProductName", info.ProductName},
      {"ProductVersion", info.ProductVersion},
      {"Comments", info.Comments},
      {"SpecialBuildStr", info.SpecialBuildStr},
      {"PrivateBuildStr", info.PrivateBuildStr},
      {"FileFunction", info.FileFunction},
      {"DebugBuild", FlagText(info.DebugBuild)},
      {"PreRelease", FlagText(info.PreRelease)},
      {"SpecialBuild", FlagText(info.SpecialBuild)},
      {"PrivateBuild", FlagText(info.PrivateBuild)},
      {"Patched", FlagText(info.Patched)},
      {"InfoInferred", FlagText(info.InfoInferred)},
  };
  std::string text;
  for (const auto& [name, value] : fields) {
    // Written before every line but the first, so the text has no line break at its end.
    if (!text.empty()) text += "\r\n";
    text += std::string(name) + "= " + value;
  }
  return text;
}

std::string InfoText(TFileInfoKey keyInfo, const TVersion::TFileVersionInfo& info) {
  // There is no default branch, so a value outside the enumeration, possible through a cast, falls
  // through to the throw below.
  switch (keyInfo) {
    case TFileInfoKey::fiAll: return AllFields(info);
    // Neither part is trimmed, and the punctuation stays when both are empty: such a file gives "
    // ()" and not an empty text.
    case TFileInfoKey::fiVersionAll: return info.ProductVersion + " (" + info.FileVersion + ")";
    case TFileInfoKey::fiFileVersion: return Trim(info.FileVersion);
    case TFileInfoKey::fiProductVersion: return Trim(info.ProductVersion);
    case TFileInfoKey::fiInternalName: return info.InternalName;
    case TFileInfoKey::fiProductName: return info.ProductName;
  }
  throw EUnknownEnumException::CreateFor(keyInfo);
}

}  // namespace

// Equal keys build the same string and so the same hash, as a hash container requires. Path and
// key number are joined without a separator; should two different keys ever collide, the equality
// operator below tells them apart.
std::size_t TVersion::TVersionCacheKeyComparer::operator()(const TVersionCacheKey& key) const noexcept {
  return std::hash<std::string>()(key.Path + std::to_string(static_cast<int>(key.FileInfoKey)));
}

bool TVersion::TVersionCacheKeyComparer::operator()(const TVersionCacheKey& a,
                                                    const TVersionCacheKey& b) const noexcept {
  return a.FileInfoKey == b.FileInfoKey && a.Path == b.Path;
}

std::shared_ptr<TVersion::TVersionCache> TVersion::GetProductVersionCache() {
  // Created on the first call, which C++ makes thread-safe for a local static; later calls share
  // the same cache.
  static const std::shared_ptr<TVersionCache> cache = New<TVersionCache>();
  return cache;
}

TVersion::TFileVersionInfo TVersion::ReadFileVersionInfo(const std::string& path) {
  TFileVersionInfo info;
  const std::string executable = ExecutingFile();
  // The paths are compared as plain text, so a relative path or a link to the running program
  // counts as another file. An empty path is not resolved here but gets empty facts; GetFileInfo
  // replaces it before calling.
  if (path.empty() || path != executable) return info;
  // The running program describes itself from its product information.
  const std::string fileName = TPath::ExtractFileName(executable);
  info.ProductName = TProductInfo::ProductName();
  info.FileDescription = TProductInfo::Title();
  info.ProductVersion = TProductInfo::Version();
  // Turns a comma-separated version into the dotted form that Parse splits: "1, 2, 3" becomes
  // "1.2.3". ProductVersion above keeps the text unchanged.
  info.FileVersion = StringReplace(TProductInfo::Version(), ", ", ".", TReplaceFlags{TReplaceFlag::rfReplaceAll});
  info.InternalName = TPath::RemoveFileExtension(fileName);
  info.OriginalFileName = fileName;
  info.FileFunction = "Application";
  return info;
}

std::string TVersion::GetFileInfo(TFileInfoKey keyInfo, const std::string& path, bool /*keepLastAccessTime*/,
                                  bool useCache) {
  // The empty path is replaced before the key is built, so asking with "" and with the program's
  // full path reaches the same cache entry.
  const TVersionCacheKey key{keyInfo, path.empty() ? ExecutingFile() : path};
  std::string result;
  if (useCache && GetProductVersionCache()->TryGetValue(key, result)) return result;
  result = InfoText(keyInfo, ReadFileVersionInfo(key.Path));
  // Empty answers are stored too, so a file without facts is not examined again. An unknown key
  // has already thrown in InfoText and leaves no entry.
  if (useCache) GetProductVersionCache()->Add(key, result, kCacheNeverExpires);
  return result;
}

TVersion TVersion::GetFileVersion(const std::string& path, bool keepLastAccessTime) {
  return TVersion(GetFileInfo(TFileInfoKey::fiFileVersion, path, keepLastAccessTime, true));
}

double TVersion::GetFileVersionFloat(const std::string& fileName, bool keepLastAccessTime) {
  const std::string version = GetFileInfo(TFileInfoKey::fiFileVersion, fileName, keepLastAccessTime, true);
  const std::size_t firstDot = version.find('.');
  // Without a first dot this stays npos, so the single check below covers both no dot and one dot,
  // as in "5.2".
  const std::size_t secondDot = firstDot == std::string::npos ? firstDot : version.find('.', firstDot + 1);
  if (secondDot == std::string::npos) return -1;
  // The same settings supply the separator here and read it back below, so the result does not
  // depend on which separator is current.
  const TFormatSettings settings = TFormatSettings::Current();
  const std::size_t thirdDot = version.find('.', secondDot + 1);
  std::string text = version.substr(0, firstDot) + settings.DecimalSeparator +
                     version.substr(firstDot + 1, secondDot - firstDot - 1) +
                     version.substr(secondDot + 1, thirdDot == std::string::npos ? std::string::npos
                                                                                  : thirdDot - secondDot - 1);
  double value = 0;
  return TryStrToFloat(text, value, settings) ? value : -1;
}

bool TVersion::ResFileEqualsAppFileVersion(std::string_view resFileExtension) {
  std::string resFile = ExecutingFile();
  // Only a final ".exe", in any ASCII case, is cut off. With the extension "de", both
  // "/opt/tool.exe" and "/opt/tool" lead to "/opt/tool.de".
  if (resFile.size() >= 4 && SameTextAscii(std::string_view(resFile).substr(resFile.size() - 4), ".exe"))
    resFile.resize(resFile.size() - 4);
  resFile += ".";
  resFile += resFileExtension;
  // The empty path stands for the running program. Equal follows CompareTo, so a bugfix of 0 on
  // either side matches any bugfix on the other.
  return GetFileVersion(resFile, false).Equal(GetFileVersion({}, false), false);
}

}  // namespace qel
