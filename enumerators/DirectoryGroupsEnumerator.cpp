/*
 * Finds the names of the groups that one user or one group directly belongs to and hands them out
 * one by one. A constructor sets the filter, AfterConstruction turns it into a request, and the
 * first Next runs that request and passes each result row to the virtual FillInternalList. That
 * method adds names to one sorted list, over which an index then moves. For a user it also runs a
 * second search, for the primary group.
 */
#include "enumerators/DirectoryGroupsEnumerator.h"

#include <algorithm>

#include "core/Core.h"
#include "core/logging/DebugLog.h"
#include "core/security/LogonName.h"
#include "core/security/SecurityErrors.h"
#include "core/security/Sid.h"
#include "core/security/Sid2Username.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "platform/Ldap.h"

namespace qel {
namespace {

constexpr std::string_view kPrimaryGroupAttribute = "primaryGroupID";

// The group's common name in a memberof line ("memberOf=CN=Staff,OU=...").
std::string GroupCommonNameOfLine(std::string_view line) {
  // Matched without regard to ASCII case, so "memberOf=cn=Alpha,OU=Groups" gives "Alpha"; a line
  // without the marker, such as "memberof=OU=NoName", gives an empty name.
  static constexpr std::string_view kMarker = "=CN=";
  if (line.size() < kMarker.size()) return {};
  for (std::size_t at = 0; at + kMarker.size() <= line.size(); ++at) {
    if (!SameTextAscii(line.substr(at, kMarker.size()), kMarker)) continue;
    const std::string name = Trim(line.substr(at + kMarker.size()));
    return name.substr(0, name.find(','));
  }
  return {};
}

}  // namespace

// Ordering and equality use the same folded comparison, so an equal name can only sit at the
// insertion point. The first spelling stays: after "Alpha", "ALPHA" is dropped.
void TDirectoryNameList::Add(std::string name) {
  const auto less = [](const std::string& a, const std::string& b) { return CompareTextFolded(a, b) < 0; };
  const auto at = std::lower_bound(fNames.begin(), fNames.end(), name, less);
  if (at != fNames.end() && CompareTextFolded(*at, name) == 0) return;
  fNames.insert(at, std::move(name));
}

void TBaseADSISearchEnumerator::AfterConstruction() {
  TBaseHierarchicalEnumerator::AfterConstruction();
  InitializeSearch();
}

bool TBaseADSISearchEnumerator::Next() {
  if (!fAddresses) FillAddresses();
  // The index starts at -1: with two names the calls move it to 0, then to 1, and the third finds
  // 1 + 1 >= 2 and returns false.
  if (!fAddresses || fCurrentAddressIndex + 1 >= static_cast<int>(fAddresses->Names().size())) return false;
  ++fCurrentAddressIndex;
  return true;
}

void TBaseADSISearchEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  TBaseHierarchicalEnumerator::Reset(flags);
  fCurrentAddressIndex = -1;
}

std::string TBaseADSISearchEnumerator::GetObjectName() const {
  if (!fAddresses || fCurrentAddressIndex < 0 || fCurrentAddressIndex >= static_cast<int>(fAddresses->Names().size()))
    return {};
  return fAddresses->Names()[static_cast<std::size_t>(fCurrentAddressIndex)];
}

std::vector<std::vector<std::string>> TBaseADSISearchEnumerator::RunSearch(
    const TDirectorySearchRequest& request) const {
  return TDirectorySearch::Get()->Search(request.BasePath, request.Filter, request.Attributes);
}

TBaseGroupsEnumerator::TBaseGroupsEnumerator(std::string_view domain)
    : fDomain(domain.empty() ? TNetwork::GetMachineDomainName() : std::string(domain)) {}

// The name is escaped because "*", parentheses and backslashes have a meaning in a filter: "Ops*"
// becomes "Ops\2a". The object class goes in as given.
std::string TBaseGroupsEnumerator::AccountFilter(std::string_view objectClass, std::string_view accountName) {
  return "(&(objectClass=" + std::string(objectClass) +
         ")(sAMAccountName=" + platform::LdapEscapeFilterValue(accountName) + "))";
}

// Reads fFilter, which the derived constructors set in their bodies, so it must not run before
// construction is over.
void TBaseGroupsEnumerator::InitializeSearch() {
  SearchRequest() = {"LDAP://" + fDomain, fFilter, {"memberof"}};
}

void TBaseGroupsEnumerator::FillAddresses() {
  // Outside a domain there is no directory to ask.
  if (TNetwork::GetMachineDomainName().empty()) return;
  // The list exists before the search runs, so after a swallowed error it counts as filled and a
  // further Next does not ask again.
  auto& addresses = Addresses();
  if (addresses) addresses->Clear();
  else addresses.emplace();
  std::vector<std::vector<std::string>> rows;
  try {
    rows = RunSearch(SearchRequest());
  } catch (const EADSISearchException& error) {
    TDebugLog::LogException(
        Format("Unable to get user groups because this machine is not part of the domain %s", {fDomain}), error);
    if (GetRaiseADSIException()) throw;
    return;
  }
  // This loop is outside the try: an error from a search made inside FillInternalList reaches the
  // caller whatever GetRaiseADSIException says.
  for (const auto& row : rows) FillInternalList(row);
}

void TBaseGroupsEnumerator::FillInternalList(const std::vector<std::string>& row) {
  for (const auto& line : row) {
    std::string name = GroupCommonNameOfLine(line);
    if (!name.empty()) Addresses()->Add(std::move(name));
  }
}

std::shared_ptr<IHierarchicalEnumerator> TBaseGroupsEnumerator::GetChildHierarchicalEnumerator() {
  return New<TADGroupGroupsEnumerator>(GetObjectName(), fDomain);
}

std::shared_ptr<IUserGroupsEnumerator> TBaseGroupsEnumerator::CurrentChildren() {
  return New<TADGroupGroupsEnumerator>(GetObjectName(), fDomain);
}

TADUserGroupsEnumerator::TADUserGroupsEnumerator(std::string_view userName, std::string_view domain)
    : TBaseGroupsEnumerator(domain), fUserName(userName) {
  fFilter = AccountFilter("user", fUserName);
}

void TADUserGroupsEnumerator::FillInternalList(const std::vector<std::string>& row) {
  TBaseGroupsEnumerator::FillInternalList(row);
  // The primary group is no memberof value: it is the user's domain SID with
  // the group's relative id in place of the user's.
  const std::string userSid = TSID2Username::GetSidAsStringFromUsername(fUserName);
  // "S-1-5-21-1-2-3-1104" keeps "S-1-5-21-1-2-3-", to which a primaryGroupID of 513 is appended
  // below. Without a dash, npos + 1 wraps to 0 and the result is empty.
  const std::string domainSid = userSid.substr(0, userSid.rfind('-') + 1);
  // A copy, since SearchRequest returns a reference and the prepared request must keep its
  // memberof attribute.
  TDirectorySearchRequest request = SearchRequest();
  request.Attributes = {std::string(kPrimaryGroupAttribute)};
  const auto rows = RunSearch(request);
  if (rows.empty() || rows.front().empty()) return;
  const std::string& line = rows.front().front();
  const std::string prefix = std::string(kPrimaryGroupAttribute) + "=";
  if (!line.starts_with(prefix)) return;
  TSid groupSid;
  // Listed as domain\name whatever format names are shown in.
  if (TryStringToSid(groupSid, domainSid + line.substr(prefix.size())))
    Addresses()->Add(TSID2Username::GetLogonName(groupSid, {}).ToString(TUsernameFormat::unfUserAndDomainName));
}

TADGroupGroupsEnumerator::TADGroupGroupsEnumerator(std::string_view groupName, std::string_view domain)
    : TBaseGroupsEnumerator(domain) {
  fFilter = AccountFilter("group", groupName);
}

}  // namespace qel
