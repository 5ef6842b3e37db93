#include "shell/FileSearchOptions.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "columns/PropertyValueDates.h"
#include "columns/ShellColumns.h"
#include "core/dates/DateFormatter.h"
#include "core/files/FileAttributes.h"
#include "core/text/MaskMatch.h"
#include "core/text/Pcre2Support.h"
#include "core/text/RegExUtils.h"
#include "core/text/TextCompare.h"

namespace qel {

namespace {

// Blanks and control characters at both ends go.
std::string_view FileSearchTrim(std::string_view text) noexcept {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// One pair is enough to learn whether there is a match, and the data is not
// tied to one expression, so every search of this thread shares it.
pcre2_match_data* FileSearchMatchData() noexcept {
  thread_local const TPcre2MatchData data(pcre2_match_data_create(1, nullptr));
  return data.get();
}

// The mask matcher with the desktop's rule for masks that hold "*.*".
TMaskList FileSearchMask(const std::string& pattern) {
  if (pattern.ends_with("*.*")) return TMaskList(pattern + ".*");
  return TMaskList(pattern);
}

}  // namespace

// One compiled form per entry of FilterList, in its order: masks, or
// expressions (null where the expression does not compile).
struct TQelSearchOptions::TCompiledPatterns {
  struct TRegEx {
    TPcre2Code Code;
    bool Jit = false;
  };
  std::vector<TMaskList> Masks;
  std::vector<TRegEx> Expressions;
};

void TQelSearchOptions::TDateBound::Set(const TDateTime value) noexcept {
  Date = value;
  FileTime = TQelFileTime(LocalDateTimeToUtcFileTime(value));
}

TQelSearchOptions::TQelSearchOptions() { Reset(); }

void TQelSearchOptions::Reset() {
  fMaxFileSize = -1;
  fMinFileSize = 0;
  fRecursiveSearch = true;
  fFilesAndFolders = TFilesFolders::ffFilesAndFolders;
  fIncludeHidden = false;
  fFilter = "*";
  fAutoWildcard = true;
  fUseFullPathWhenComparing = false;
  fIsRegex = false;
  fFilterList.clear();
  CompilePatterns();
  for (TDateBound* bound : {&fCreationMax, &fCreationMin, &fAccessMax, &fAccessMin, &fLastWriteMax, &fLastWriteMin})
    bound->Set(0);
}

void TQelSearchOptions::Assign(const TQelSearchOptions& source) {
  if (&source == this) return;
  SetCreationDateMax(source.CreationDateMax());
  SetCreationDateMin(source.CreationDateMin());
  SetAccessDateMax(source.AccessDateMax());
  SetAccessDateMin(source.AccessDateMin());
  SetLastWriteDateMax(source.LastWriteDateMax());
  SetLastWriteDateMin(source.LastWriteDateMin());
  SetRecursiveSearch(source.RecursiveSearch());
  SetFilesAndFolders(source.GetFilesAndFolders());
  SetMaxFileSize(source.MaxFileSize());
  SetMinFileSize(source.MinFileSize());
  SetAutoWildcard(source.AutoWildcard());
  SetFilter(source.Filter());
  SetIncludeHidden(source.IncludeHidden());
  SetUseFullPathWhenComparing(source.UseFullPathWhenComparing());
  SetIsRegex(source.IsRegex());
}

void TQelSearchOptions::SetFilter(const std::string_view value) {
  if (value.empty()) {
    fFilter = "*";
    fFilterList.clear();
    CompilePatterns();
    return;
  }
  fFilter = std::string(value);
  SplitFilter();
}

void TQelSearchOptions::SetAutoWildcard(const bool value) {
  fAutoWildcard = value;
  SplitFilter();
}

void TQelSearchOptions::SetIsRegex(const bool value) {
  if (fIsRegex == value) return;
  fIsRegex = value;
  // The wrapping in "*" depends on the kind of pattern; an empty list (every
  // name passes) stays empty.
  if (fFilterList.empty())
    CompilePatterns();
  else
    SplitFilter();
}

void TQelSearchOptions::SplitFilter() {
  // Every ";"-separated part counts, an empty one too (with AutoWildcard it
  // becomes "**", which lets every name pass). The whole text is split: a
  // long list of patterns keeps its tail.
  std::vector<std::string> parts;
  std::string_view rest = FileSearchTrim(fFilter);
  for (std::size_t separator = rest.find(';'); separator != std::string_view::npos; separator = rest.find(';')) {
    parts.emplace_back(FileSearchTrim(rest.substr(0, separator)));
    rest = FileSearchTrim(rest.substr(separator + 1));
  }
  if (!rest.empty()) parts.emplace_back(rest);
  // "*" would break a regular expression ("*^a*" does not compile), and an
  // expression is searched anywhere in the name anyway: only wildcard
  // patterns are wrapped.
  if (fAutoWildcard && !fIsRegex) {
    for (std::string& part : parts)
      if (part.find_first_of("*?") == std::string::npos) part = "*" + part + "*";
  }
  // Sorted ignoring case; an entry equal to an earlier one (case ignored) is dropped.
  std::stable_sort(parts.begin(), parts.end(),
                   [](const std::string& a, const std::string& b) { return CompareTextFolded(a, b) < 0; });
  parts.erase(std::unique(parts.begin(), parts.end(),
                          [](const std::string& a, const std::string& b) { return CompareTextFolded(a, b) == 0; }),
              parts.end());
  fFilterList = std::move(parts);
  CompilePatterns();
}

void TQelSearchOptions::CompilePatterns() {
  auto compiled = std::make_shared<TCompiledPatterns>();
  if (fIsRegex) {
    compiled->Expressions.reserve(fFilterList.size());
    for (const std::string& pattern : fFilterList) {
      TCompiledPatterns::TRegEx expression;
      int errorCode = 0;
      PCRE2_SIZE errorOffset = 0;
      expression.Code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                          PCRE2_CASELESS | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &errorCode,
                                          &errorOffset, nullptr));
      if (expression.Code) expression.Jit = pcre2_jit_compile(expression.Code.get(), PCRE2_JIT_COMPLETE) == 0;
      compiled->Expressions.push_back(std::move(expression));
    }
  } else {
    compiled->Masks.reserve(fFilterList.size());
    for (const std::string& pattern : fFilterList) compiled->Masks.push_back(FileSearchMask(pattern));
  }
  fCompiled = std::move(compiled);
}

bool TQelSearchOptions::MatchesPatterns(const std::string_view name, const std::string_view folderPath) const {
  if (fFilterList.empty()) return true;
  if (fIsRegex) {
    pcre2_match_data* const data = FileSearchMatchData();
    if (data == nullptr) throw std::bad_alloc();
    const auto subject = reinterpret_cast<PCRE2_SPTR>(name.data());
    for (const TCompiledPatterns::TRegEx& expression : fCompiled->Expressions) {
      if (!expression.Code) continue;  // does not compile: matches nothing
      const int result = expression.Jit
                             ? pcre2_jit_match(expression.Code.get(), subject, name.size(), 0, 0, data, nullptr)
                             : pcre2_match(expression.Code.get(), subject, name.size(), 0, 0, data, nullptr);
      if (result >= 0) return true;
      if (result != PCRE2_ERROR_NOMATCH) throw ERegularExpressionError(Pcre2ErrorText(result), result, 0);
    }
    return false;
  }
  std::string fullPath;
  for (const TMaskList& mask : fCompiled->Masks) {
    if (mask.Matches(name)) return true;
    if (fUseFullPathWhenComparing) {
      if (fullPath.empty()) fullPath = std::string(folderPath) + std::string(name);
      if (mask.Matches(fullPath)) return true;
    }
  }
  return false;
}

bool TQelSearchOptions::Matches(std::string_view name, const TItemIdFindData& findData,
                                const std::string_view folderPath) const {
  name = name.substr(0, name.find('\0'));
  if (name == "." || name == "..") return false;
  const bool isFolder = (findData.Attributes & fileattr::FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (fFilesAndFolders == TFilesFolders::ffFilesOnly && isFolder) return false;
  if (fFilesAndFolders == TFilesFolders::ffFoldersOnly && !isFolder) return false;
  if (!MatchesPatterns(name, folderPath)) return false;
  // The size field is unsigned; a size beyond the signed range passes any
  // minimum and no maximum.
  const std::uint64_t size = findData.Size;
  if (fMinFileSize > 0 && size < static_cast<std::uint64_t>(fMinFileSize)) return false;
  if (fMaxFileSize >= 0 && size > static_cast<std::uint64_t>(fMaxFileSize)) return false;
  if ((findData.Attributes & fileattr::FILE_ATTRIBUTE_HIDDEN) != 0 && !fIncludeHidden) return false;
  return MatchesDates(findData);
}

bool TQelSearchOptions::ReadsSizesOrDates() const noexcept {
  return fMinFileSize > 0 || fMaxFileSize >= 0 || fCreationMax.IsSet() || fCreationMin.IsSet() ||
         fAccessMax.IsSet() || fAccessMin.IsSet() || fLastWriteMax.IsSet() || fLastWriteMin.IsSet();
}

bool TQelSearchOptions::MatchesDates(const TItemIdFindData& findData) const noexcept {
  const auto within = [](const TQelFileTime time, const TDateBound& maximum, const TDateBound& minimum) {
    if (maximum.IsSet() && time.Date() > maximum.FileTime.Date()) return false;
    if (minimum.IsSet() && time.Date() < minimum.FileTime.Date()) return false;
    return true;
  };
  return within(findData.CreationTime, fCreationMax, fCreationMin) &&
         within(findData.LastAccessTime, fAccessMax, fAccessMin) &&
         within(findData.LastWriteTime, fLastWriteMax, fLastWriteMin);
}

std::string TQelSearchOptions::ToAQS() const { return ToAQS(TFormatSettings::Current()); }

std::string TQelSearchOptions::ToAQS(const TFormatSettings& settings) const {
  std::string result;
  if (fMinFileSize > 0) result += TShellColumns::Size().ToString() + ":>=" + std::to_string(fMinFileSize) + " & ";
  if (fMaxFileSize >= 0) result += TShellColumns::Size().ToString() + ":<=" + std::to_string(fMaxFileSize) + " & ";
  // Written whenever a date is not 0, even where Matches takes it for no
  // bound (at most 1.0).
  const auto addDates = [&](const TShellColumnId& column, const TDateBound& minimum, const TDateBound& maximum) {
    const std::string property = column.ToString();
    if (minimum.Date != 0)
      result += property + ":>=" + FormatDateTime(settings.ShortDateFormat, std::trunc(minimum.Date), settings) + " & ";
    if (maximum.Date != 0)
      result += property + ":<=" + FormatDateTime(settings.ShortDateFormat, std::trunc(maximum.Date), settings) + " & ";
  };
  addDates(TShellColumns::CreateTime(), fCreationMin, fCreationMax);
  addDates(TShellColumns::AccessTime(), fAccessMin, fAccessMax);
  addDates(TShellColumns::WriteTime(), fLastWriteMin, fLastWriteMax);
  if (!result.empty()) result.resize(result.size() - 2);  // keeps one blank after the last condition
  return result + fFilter;
}

}  // namespace qel
