#pragma once
// The interfaces of the search filters that the product options keep: the
// filter options of the search box, saved searches (the same filters plus
// the query texts, file-type groups and a title), the list of saved searches
// and the exclude-pattern list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/Enumerable.h"
#include "core/dates/Timespan.h"
#include "core/xml/SerializableContainers.h"
#include "filters/CustomPattern.h"
#include "filters/PatternMatchingEx.h"
#include "product/SizeFilter.h"

namespace tolvane {

// The product's exclude patterns: a pattern list with a few questions of its own.
class IExcludePatterns : public virtual qel::IPatterns {
 public:
  // The first pattern of the list equal to pValue, whatever either's active flag.
  [[nodiscard]] virtual bool TryGetValue(const qel::IPattern& pValue, std::shared_ptr<qel::IPattern>& pPattern) const = 0;
  // A new list (without defaults) of this list's active patterns: the same objects, in order.
  [[nodiscard]] virtual std::shared_ptr<IExcludePatterns> GetActive() const = 0;
  // The active patterns are those of a new list with the default patterns.
  [[nodiscard]] virtual bool IsDefault() const = 0;
};

// The file-type group names of a saved search, stored under this class's name.
class TFileGroupList : public qel::TSerializableList<std::string> {};

class IXQTFilterOptions : public virtual qel::IInterface {
 public:
  // Copies the filters of pSource; the exclude patterns become copies of the
  // source's (when its list can be cloned), not the same objects.
  virtual void AssignFilterOptions(const IXQTFilterOptions& pSource) = 0;

  virtual void SetDateAccessedFilterActive(bool pValue) = 0;
  [[nodiscard]] virtual bool GetDateAccessedFilterActive() const = 0;
  virtual void SetDateCreatedFilterActive(bool pValue) = 0;
  [[nodiscard]] virtual bool GetDateCreatedFilterActive() const = 0;
  virtual void SetDateModifiedFilterActive(bool pValue) = 0;
  [[nodiscard]] virtual bool GetDateModifiedFilterActive() const = 0;
  virtual void SetIncludeFiles(bool pValue) = 0;
  [[nodiscard]] virtual bool GetIncludeFiles() const = 0;
  virtual void SetIncludeFolders(bool pValue) = 0;
  [[nodiscard]] virtual bool GetIncludeFolders() const = 0;
  virtual void SetExcludeFilterEnabled(bool pValue) = 0;
  [[nodiscard]] virtual bool GetExcludeFilterEnabled() const = 0;
  virtual void SetExcludePatterns(std::shared_ptr<IExcludePatterns> pValue) = 0;
  [[nodiscard]] virtual std::shared_ptr<IExcludePatterns> GetExcludePatterns() const = 0;
  virtual void SetDateCreatedFilter(const qel::TTimespan& pValue) = 0;
  [[nodiscard]] virtual qel::TTimespan GetDateCreatedFilter() const = 0;
  virtual void SetDateAccessedFilter(const qel::TTimespan& pValue) = 0;
  [[nodiscard]] virtual qel::TTimespan GetDateAccessedFilter() const = 0;
  virtual void SetDateModifiedFilter(const qel::TTimespan& pValue) = 0;
  [[nodiscard]] virtual qel::TTimespan GetDateModifiedFilter() const = 0;
  // A preset other than None also becomes the last size-filter preset.
  virtual void SetSizeFilter(const TSizeFilter& pValue) = 0;
  [[nodiscard]] virtual TSizeFilter GetSizeFilter() const = 0;
  virtual void SetCustomMinSize(std::int64_t pValue) = 0;
  [[nodiscard]] virtual std::int64_t GetCustomMinSize() const = 0;
  virtual void SetCustomMaxSize(std::int64_t pValue) = 0;
  [[nodiscard]] virtual std::int64_t GetCustomMaxSize() const = 0;
  virtual void SetLastSizeFilterPreset(TSizeFilterPreset pValue) = 0;
  [[nodiscard]] virtual TSizeFilterPreset GetLastSizeFilterPreset() const = 0;
};

// A saved search.
class IXQTFileMatchOptions : public virtual IXQTFilterOptions {
 public:
  // The filters, then the title, the query texts and the container-file
  // switch; the file groups are copied into this search's own list.
  virtual void AssignFileMatchOptions(const IXQTFileMatchOptions& pSource) = 0;
  // Everything but the title agrees.
  [[nodiscard]] virtual bool EqualsTo(const IXQTFileMatchOptions& pOptions) const = 0;
  // What the search looks for, one line per part, each ending with CR LF.
  [[nodiscard]] virtual std::string GetSummaryText(bool pWithTitle) const = 0;

  virtual void SetTitle(const std::string& pValue) = 0;
  [[nodiscard]] virtual std::string GetTitle() const = 0;
  virtual void SetSearchPattern(const std::string& pValue) = 0;
  [[nodiscard]] virtual std::string GetSearchPattern() const = 0;
  virtual void SetTraverseContainerFiles(bool pValue) = 0;
  [[nodiscard]] virtual bool GetTraverseContainerFiles() const = 0;
  virtual void SetContentPattern(const std::string& pValue) = 0;
  [[nodiscard]] virtual std::string GetContentPattern() const = 0;
  virtual void SetFileGroups(std::shared_ptr<TFileGroupList> pValue) = 0;
  [[nodiscard]] virtual std::shared_ptr<TFileGroupList> GetFileGroups() const = 0;
};

using TFileMatchOptionsPtr = std::shared_ptr<IXQTFileMatchOptions>;

// The saved searches. Every change saves the options file.
class IXQTFileMatchOptionsList : public virtual qel::IEnumerable<TFileMatchOptionsPtr> {
 public:
  virtual void AddAndSave(const TFileMatchOptionsPtr& pOptions) = 0;
  // Removes the first search of that title (ASCII letters in any case) and
  // saves; nothing happens, nothing is saved, when there is none.
  virtual void RemoveByTitle(const std::string& pTitle) = 0;
  // The list becomes the items, then saves.
  virtual void SetAll(const std::vector<TFileMatchOptionsPtr>& pItems) = 0;
  // The first search of that title (ASCII letters in any case).
  [[nodiscard]] virtual bool TryGetByTitle(const std::string& pTitle, TFileMatchOptionsPtr& pOptions) const = 0;
  // A search equal to pOptionSet, whatever its title.
  [[nodiscard]] virtual bool Contains(const IXQTFileMatchOptions& pOptionSet) const = 0;
  // The title of the first search equal to pOptions; empty when there is none.
  [[nodiscard]] virtual bool FindTitle(const IXQTFileMatchOptions& pOptions, std::string& pTitle) const = 0;
  [[nodiscard]] virtual int Count() const = 0;
};

}  // namespace tolvane
