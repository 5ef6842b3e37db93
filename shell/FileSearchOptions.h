#pragma once
// The criteria of a classic folder search: name patterns (wildcards or
// regular expressions, plain words wrapped in "*" on request), files, folders
// or both, hidden entries, recursion, a size range and ranges of the
// creation, last-access and last-write dates. Matches answers one question
// per folder entry; ToAQS writes the criteria as an Advanced Query Syntax
// text.
//
// A value type: the file list keeps one and each search work item copies it
// (copy or Assign) and calls Matches on its own thread. The compiled patterns
// are immutable and shared between copies, so copying costs no compilation
// and Matches allocates nothing. Setters must not run while another thread
// calls Matches on the same instance.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/FileTime.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/FormatSettings.h"
#include "shell/ItemIds.h"

namespace qel {

enum class TFilesFolders : std::uint8_t { ffFilesOnly = 0, ffFoldersOnly = 1, ffFilesAndFolders = 2 };

class TQelSearchOptions {
 public:
  TQelSearchOptions();

  // Every field back to its default: no size bounds (MaxFileSize -1), no
  // dates, files and folders, hidden entries left out, recursive, Filter "*"
  // with an empty pattern list, AutoWildcard on, no full paths, no regular
  // expressions.
  void Reset();
  // Takes over every criterion of source through the setters.
  void Assign(const TQelSearchOptions& source);

  // The entry named name (cut at its first NUL) with its find data, in the
  // folder folderPath (ending with "/"). "." and ".." never match. A regular
  // expression that does not compile matches nothing; other errors of the
  // expression engine raise ERegularExpressionError.
  [[nodiscard]] bool Matches(std::string_view name, const TItemIdFindData& findData,
                             std::string_view folderPath) const;
  [[nodiscard]] bool Matches(const TFileSystemItemId& entry, std::string_view folderPath) const {
    return Matches(entry.Name, entry.FindData, folderPath);
  }
  // The date test of Matches: inclusive bounds, a date counts only above 1.0.
  [[nodiscard]] bool MatchesDates(const TItemIdFindData& findData) const noexcept;
  // Whether Matches reads sizes or dates: without, it reads of the find
  // data only the folder and hidden bits, which a walk tells without
  // reading every entry's status.
  [[nodiscard]] bool ReadsSizesOrDates() const noexcept;

  // The criteria as a Windows Search query: size and date conditions by
  // their canonical property names joined by " & ", then Filter as set.
  // Dates are written as their date part in settings' short date pattern.
  [[nodiscard]] std::string ToAQS() const;
  [[nodiscard]] std::string ToAQS(const TFormatSettings& settings) const;

  [[nodiscard]] std::int64_t MaxFileSize() const noexcept { return fMaxFileSize; }
  void SetMaxFileSize(std::int64_t value) noexcept { fMaxFileSize = value; }
  [[nodiscard]] std::int64_t MinFileSize() const noexcept { return fMinFileSize; }
  void SetMinFileSize(std::int64_t value) noexcept { fMinFileSize = value; }
  // Read by the search that uses the options; Matches does not look at it.
  [[nodiscard]] bool RecursiveSearch() const noexcept { return fRecursiveSearch; }
  void SetRecursiveSearch(bool value) noexcept { fRecursiveSearch = value; }

  // Local date-times; each setter also keeps the UTC file time that Matches
  // compares with.
  [[nodiscard]] TDateTime CreationDateMax() const noexcept { return fCreationMax.Date; }
  void SetCreationDateMax(TDateTime value) noexcept { fCreationMax.Set(value); }
  [[nodiscard]] TQelFileTime CreationDateMax_FileTime() const noexcept { return fCreationMax.FileTime; }
  [[nodiscard]] TDateTime CreationDateMin() const noexcept { return fCreationMin.Date; }
  void SetCreationDateMin(TDateTime value) noexcept { fCreationMin.Set(value); }
  [[nodiscard]] TQelFileTime CreationDateMin_FileTime() const noexcept { return fCreationMin.FileTime; }
  [[nodiscard]] TDateTime AccessDateMax() const noexcept { return fAccessMax.Date; }
  void SetAccessDateMax(TDateTime value) noexcept { fAccessMax.Set(value); }
  [[nodiscard]] TQelFileTime AccessDateMax_FileTime() const noexcept { return fAccessMax.FileTime; }
  [[nodiscard]] TDateTime AccessDateMin() const noexcept { return fAccessMin.Date; }
  void SetAccessDateMin(TDateTime value) noexcept { fAccessMin.Set(value); }
  [[nodiscard]] TQelFileTime AccessDateMin_FileTime() const noexcept { return fAccessMin.FileTime; }
  [[nodiscard]] TDateTime LastWriteDateMax() const noexcept { return fLastWriteMax.Date; }
  void SetLastWriteDateMax(TDateTime value) noexcept { fLastWriteMax.Set(value); }
  [[nodiscard]] TQelFileTime LastWriteDateMax_FileTime() const noexcept { return fLastWriteMax.FileTime; }
  [[nodiscard]] TDateTime LastWriteDateMin() const noexcept { return fLastWriteMin.Date; }
  void SetLastWriteDateMin(TDateTime value) noexcept { fLastWriteMin.Set(value); }
  [[nodiscard]] TQelFileTime LastWriteDateMin_FileTime() const noexcept { return fLastWriteMin.FileTime; }

  [[nodiscard]] TFilesFolders GetFilesAndFolders() const noexcept { return fFilesAndFolders; }
  void SetFilesAndFolders(TFilesFolders value) noexcept { fFilesAndFolders = value; }
  [[nodiscard]] bool IncludeHidden() const noexcept { return fIncludeHidden; }
  void SetIncludeHidden(bool value) noexcept { fIncludeHidden = value; }

  // ";"-separated patterns. An empty text reads back as "*" and lets every
  // name pass.
  [[nodiscard]] const std::string& Filter() const noexcept { return fFilter; }
  void SetFilter(std::string_view value);
  // Wraps every wildcard pattern without "*" or "?" in "*" (a plain word is
  // found anywhere in a name). Regular expressions are never wrapped: they
  // are searched anywhere in the name as they stand.
  [[nodiscard]] bool AutoWildcard() const noexcept { return fAutoWildcard; }
  void SetAutoWildcard(bool value);
  // A pattern that fails on the name is tried on the folder path and name.
  [[nodiscard]] bool UseFullPathWhenComparing() const noexcept { return fUseFullPathWhenComparing; }
  void SetUseFullPathWhenComparing(bool value) noexcept { fUseFullPathWhenComparing = value; }
  // Patterns are regular expressions, searched anywhere in the name with case
  // ignored.
  [[nodiscard]] bool IsRegex() const noexcept { return fIsRegex; }
  void SetIsRegex(bool value);

  // The split patterns, sorted ignoring case and without duplicates; empty
  // (every name passes) after Reset or an empty Filter.
  [[nodiscard]] const std::vector<std::string>& FilterList() const noexcept { return fFilterList; }

 private:
  struct TDateBound {
    TDateTime Date = 0;
    TQelFileTime FileTime;
    void Set(TDateTime value) noexcept;
    // Set only above 1.0.
    [[nodiscard]] bool IsSet() const noexcept { return Date > 1.0; }
  };
  struct TCompiledPatterns;

  void SplitFilter();
  void CompilePatterns();
  [[nodiscard]] bool MatchesPatterns(std::string_view name, std::string_view folderPath) const;

  std::int64_t fMaxFileSize = -1;
  std::int64_t fMinFileSize = 0;
  bool fRecursiveSearch = true;
  TDateBound fCreationMax;
  TDateBound fCreationMin;
  TDateBound fAccessMax;
  TDateBound fAccessMin;
  TDateBound fLastWriteMax;
  TDateBound fLastWriteMin;
  TFilesFolders fFilesAndFolders = TFilesFolders::ffFilesAndFolders;
  bool fIncludeHidden = false;
  std::string fFilter = "*";
  bool fAutoWildcard = true;
  bool fUseFullPathWhenComparing = false;
  bool fIsRegex = false;
  std::vector<std::string> fFilterList;
  // FilterList compiled for the current IsRegex; immutable, shared by copies.
  std::shared_ptr<const TCompiledPatterns> fCompiled;
};

}  // namespace qel
