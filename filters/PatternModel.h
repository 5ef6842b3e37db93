#pragma once
// The shared vocabulary of filter patterns: pattern types and classes, and
// the small item interfaces that a pattern asks of what it tests.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "columns/Attributes.h"
#include "columns/InternalColumns.h"
#include "columns/PatternTargets.h"
#include "columns/PropertyValueProviders.h"
#include "columns/ViewTypes.h"
#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/dates/FileTime.h"
#include "core/files/TemporaryFiles.h"
#include "core/streams/Stream.h"
#include "core/Object.h"

namespace qel {

// Persisted by ordinal: append only.
QEL_ENUM(TPatternType, ptyInclude, ptyExclude);
QEL_ENUM(TPatternClass, pcWildcard, pcRegEx, pcExact);

using TPatternTypes = EnumSet<TPatternType>;
// Stored in two bytes: only the targets of ordinals 0 to 15 can be held.
using TPatternTargets = EnumSet<TPatternTarget>;

class TPatternTargetsHelper {
 public:
  TPatternTargetsHelper() = delete;

  // Raises EUnknownValueException for a column that is no pattern target.
  [[nodiscard]] static TPatternTargets FromMetaDataArray(const TMetaDataArray& columns);
  // The targets' columns in ascending order of the targets.
  [[nodiscard]] static TMetaDataArray ToMetaDataArray(TPatternTargets targets);
};

// Which patterns of a list its text shows, and how.
class TPatternsToStringRepresentationOptions {
 public:
  TPatternsToStringRepresentationOptions(bool pActivePatternsOnly, TPatternTypes pIncludedPatternTypes,
                                         TMetaDataArray pIncludedPatternTargets, std::string pDelimiter,
                                         bool pAddUncheckedPrefixForInactivePatterns)
      : fActivePatternsOnly(pActivePatternsOnly),
        fIncludedPatternTypes(pIncludedPatternTypes),
        fIncludedPatternTargets(std::move(pIncludedPatternTargets)),
        fAddUncheckedPrefixForInactivePatterns(pAddUncheckedPrefixForInactivePatterns),
        fDelimiter(std::move(pDelimiter)) {}

  // Active patterns of every type and target, separated by "; ".
  [[nodiscard]] static TPatternsToStringRepresentationOptions Default() { return {true, {}, {}, "; ", false}; }

  [[nodiscard]] bool ActivePatternsOnly() const noexcept { return fActivePatternsOnly; }
  // Empty: every type.
  [[nodiscard]] TPatternTypes IncludedPatternTypes() const noexcept { return fIncludedPatternTypes; }
  // Empty: every target.
  [[nodiscard]] const TMetaDataArray& IncludedPatternTargets() const noexcept { return fIncludedPatternTargets; }
  [[nodiscard]] bool AddUncheckedPrefixForInactivePatterns() const noexcept {
    return fAddUncheckedPrefixForInactivePatterns;
  }
  // Written after every entry; the last one is removed.
  [[nodiscard]] const std::string& Delimiter() const noexcept { return fDelimiter; }

 private:
  bool fActivePatternsOnly;
  TPatternTypes fIncludedPatternTypes;
  TMetaDataArray fIncludedPatternTargets;
  bool fAddUncheckedPrefixForInactivePatterns;
  std::string fDelimiter;
};

// One scanned item that sits in a folder tree: the current item of an
// enumerator or a result object. Filters ask it for its path, whether it is a
// folder, its attributes and from which kind of scan target it comes ("file:",
// "webdav:"). A test given an object without this interface treats it as a
// file without attributes.
//
// The name, times, sizes and extra columns default to the item's own column
// values, so that items which answer those columns need not repeat them;
// enumerators and result objects give them directly.
class IHierarchicalBase : public virtual IMetaDataFormatter {
 public:
  // The name without the path.
  [[nodiscard]] virtual std::string GetObjectName() const {
    return GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name));
  }
  [[nodiscard]] virtual std::string GetFullPath() const = 0;
  // Bit 31: the attributes are not known.
  [[nodiscard]] virtual TAttributes GetAttributes() const = 0;
  // File times in UTC ticks; 0 when not set.
  [[nodiscard]] virtual TQelFileTime GetLastAccessDate() const {
    return TQelFileTime::FromInt64(GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_LastAccess)));
  }
  [[nodiscard]] virtual TQelFileTime GetLastChangeDate() const {
    return TQelFileTime::FromInt64(GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_LastChange)));
  }
  // Bytes.
  [[nodiscard]] virtual std::int64_t GetSize() const {
    return GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Size));
  }
  // Bytes allocated on the medium.
  [[nodiscard]] virtual std::int64_t GetAllocated() const {
    return GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Allocated));
  }
  [[nodiscard]] virtual bool IsFolder() const = 0;
  // The extra columns this item can supply.
  [[nodiscard]] virtual TMetaDataArray AdditionalMetaData() const { return {}; }
  [[nodiscard]] virtual std::string GetProtocolPrefix() const = 0;
};

// An item whose content can be read as a stream (a file inside an archive).
class IContentStream : public virtual IInterface {
 public:
  // A new stream at the start of the content; a file-stream error when it cannot be opened.
  [[nodiscard]] virtual std::unique_ptr<TStream> OpenContentStream() = 0;
};

}  // namespace qel
