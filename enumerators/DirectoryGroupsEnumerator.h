#pragma once
// The directory groups of a user or of a group, one level at a time: a
// group's own groups are its child enumerator, and the caller walks the levels
// (remembering the groups it has seen, so that cycles end). The directory is
// asked through the installed directory search (TDirectorySearch) on the first
// Next; outside a domain nothing is asked and there are no groups. The factory
// never makes these enumerators for a path.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/security/Network.h"
#include "enumerators/HierarchicalEnumeratorBase.h"

namespace qel {

// What one directory search asks.
struct TDirectorySearchRequest {
  std::string BasePath;
  std::string Filter;
  std::vector<std::string> Attributes;
};

// The found names, sorted and without duplicates, ignoring case.
class TDirectoryNameList {
 public:
  void Add(std::string name);
  void Clear() noexcept { fNames.clear(); }
  [[nodiscard]] const std::vector<std::string>& Names() const noexcept { return fNames; }

 private:
  std::vector<std::string> fNames;
};

class TBaseADSISearchEnumerator : public TBaseHierarchicalEnumerator {
 public:
  TBaseADSISearchEnumerator() = default;

  // Prepares the search (InitializeSearch).
  void AfterConstruction() override;

  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(const std::string& /*path*/,
                                                                             const THierarchicalEnumeratorOptions&) {
    return nullptr;
  }

  // The search's base path.
  [[nodiscard]] std::string GetEnumeratedPath() const override { return fSearch.BasePath; }
  // The first call fills the list.
  bool Next() override;
  // Rewinds; the list is kept and not asked for again.
  void Reset(THierarchicalEnumeratorFlags flags) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override { return nullptr; }
  // The current name; empty before the first and after the last.
  [[nodiscard]] std::string GetObjectName() const override;
  [[nodiscard]] std::string GetFullPath() const override { return GetObjectName(); }
  [[nodiscard]] TAttributes GetAttributes() const override { return {}; }

  // Directory errors reach the caller of Next instead of leaving the list empty.
  [[nodiscard]] bool GetRaiseADSIException() const noexcept { return fRaiseADSIException; }
  void SetRaiseADSIException(bool raise) noexcept { fRaiseADSIException = raise; }

 protected:
  virtual void InitializeSearch() = 0;
  virtual void FillAddresses() = 0;

  [[nodiscard]] TDirectorySearchRequest& SearchRequest() noexcept { return fSearch; }
  // Nothing until filled.
  [[nodiscard]] std::optional<TDirectoryNameList>& Addresses() noexcept { return fAddresses; }
  // The rows of the prepared search through the installed directory search.
  [[nodiscard]] std::vector<std::vector<std::string>> RunSearch(const TDirectorySearchRequest& request) const;

 private:
  TDirectorySearchRequest fSearch;
  std::optional<TDirectoryNameList> fAddresses;
  int fCurrentAddressIndex = -1;
  bool fRaiseADSIException = false;
};

class TBaseGroupsEnumerator : public TBaseADSISearchEnumerator, public virtual IUserGroupsEnumerator {
 public:
  // Without a domain, the computer's (none outside a domain).
  explicit TBaseGroupsEnumerator(std::string_view domain);

  bool Next() override { return TBaseADSISearchEnumerator::Next(); }
  // A group is a directory: its children are the groups it belongs to.
  [[nodiscard]] TAttributes GetAttributes() const override { return TAttributes::FromBits(0x10); }
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  [[nodiscard]] std::string CurrentName() const override { return GetObjectName(); }
  [[nodiscard]] bool CurrentIsContainer() const override { return true; }
  [[nodiscard]] std::shared_ptr<IUserGroupsEnumerator> CurrentChildren() override;

  [[nodiscard]] const std::string& GetDomain() const noexcept { return fDomain; }

 protected:
  void InitializeSearch() override;
  void FillAddresses() override;
  // Adds the groups that one result row names.
  virtual void FillInternalList(const std::vector<std::string>& row);

  // Matches the object of the class whose account name is the name, and nothing else.
  [[nodiscard]] static std::string AccountFilter(std::string_view objectClass, std::string_view accountName);

  std::string fFilter;

 private:
  std::string fDomain;
};

// The groups of a user, its primary group with the domain's name in front.
class TADUserGroupsEnumerator : public TBaseGroupsEnumerator {
 public:
  TADUserGroupsEnumerator(std::string_view userName, std::string_view domain);

 protected:
  void FillInternalList(const std::vector<std::string>& row) override;

 private:
  std::string fUserName;
};

// The groups that a group belongs to.
class TADGroupGroupsEnumerator : public TBaseGroupsEnumerator {
 public:
  TADGroupGroupsEnumerator(std::string_view groupName, std::string_view domain);
};

}  // namespace qel
