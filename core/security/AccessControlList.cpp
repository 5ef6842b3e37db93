/*
 * Converts access lists between binary form and owned elements, and sorts, compares, merges and
 * prints them. Loading and merging add elements through Add, which sets this list as their owner.
 * Lookups hand out raw pointers into the list, which end with the element they point to. Whether a
 * DACL exists is a separate flag that loading and adding leave alone, so it has to be set through
 * SetPresent.
 */
#include "core/security/AccessControlList.h"

#include <algorithm>
#include <map>

#include "core/Translate.h"
#include "core/security/ConsolidatedRights.h"
#include "core/security/FileSecurity.h"
#include "core/security/SecurityErrors.h"
#include "core/security/UserPermission.h"
#include "core/text/StringUtils.h"

namespace qel {

void TAccessControlList::LoadFromAcl(std::span<const std::uint8_t> acl) {
  if (acl.empty()) return;
  std::vector<platform::TAce> entries;
  // Parsing goes into a local vector before Clear, so a malformed ACL raises with the old elements
  // still in place.
  if (const auto error = platform::ParseAcl(acl, entries); error != 0) throw SecurityError(error);
  Clear();
  for (const auto& entry : entries) {
    TAccessElementType type;
    if (entry.Type == platform::ACCESS_ALLOWED_ACE_TYPE)
      type = TAccessElementType::aetAccessAllowed;
    else if (entry.Type == platform::ACCESS_DENIED_ACE_TYPE)
      type = TAccessElementType::aetAccessDenied;
    else
      continue;
    Add(type, entry.Mask, entry.Sid, entry.Flags);
  }
}

std::vector<std::uint8_t> TAccessControlList::BuildAcl() const {
  std::vector<platform::TAce> entries;
  entries.reserve(fItems.size());
  for (const auto& item : fItems) {
    std::uint8_t type;
    if (item->AccessElementType() == TAccessElementType::aetAccessAllowed)
      type = platform::ACCESS_ALLOWED_ACE_TYPE;
    else if (item->AccessElementType() == TAccessElementType::aetAccessDenied)
      type = platform::ACCESS_DENIED_ACE_TYPE;
    else
      continue;
    // The flags field of an entry is one byte, so only the low 8 bits of the inheritance are
    // written: 0x113 becomes 0x13. Entries go out in list order, and Windows evaluates them in
    // that order, so sort beforehand where precedence matters.
    entries.push_back({type, static_cast<std::uint8_t>(item->Inheritance() & 0xFF), item->AccessRights(), item->SID()});
  }
  std::vector<std::uint8_t> acl;
  if (const auto error = platform::BuildAcl(entries, acl); error != 0) throw SecurityError(error);
  return acl;
}

void TAccessControlList::SortCanonical() {
  const auto groupOf = [](const TAccessControlElement& element) {
    // Inherited must be tested first: such an entry has a nonzero flag and would otherwise land in
    // group 1.
    if (element.IsInherited()) return 2;
    return element.Inheritance() == 0 ? 0 : 1;
  };
  std::vector<std::unique_ptr<TAccessControlElement>> sorted;
  sorted.reserve(fItems.size());
  // Six passes over the list, one for each group and type, keep the original order within each. An
  // explicit allow, an inherited deny and an explicit deny come out as explicit deny, explicit
  // allow, inherited deny.
  for (int group = 0; group < 3; ++group) {
    for (const bool denied : {true, false}) {
      for (const auto& item : fItems) {
        if (groupOf(*item) != group) continue;
        if ((item->AccessElementType() == TAccessElementType::aetAccessDenied) != denied) continue;
        sorted.push_back(std::make_unique<TAccessControlElement>(this, *item));
      }
    }
  }
  // The sorted list holds copies and the old elements are destroyed here, so pointers and
  // references obtained before the sort are no longer valid.
  fItems = std::move(sorted);
}

TAccessControlElement* TAccessControlList::Find(std::string_view ownerGroupName) {
  for (const auto& item : fItems)
    if (SameTextFolded(item->LogonName().ToString(), ownerGroupName)) return item.get();
  return nullptr;
}

TAccessControlElement* TAccessControlList::FindSid(const TSid& sid) {
  for (const auto& item : fItems)
    if (SidsEqual(item->SID(), sid)) return item.get();
  return nullptr;
}

bool TAccessControlList::Equals(const TAccessControlList* acl) const {
  if (acl == nullptr) return false;
  // Each side's elements must all be found in the other, by SID: accounts of
  // the same name in different domains are different accounts.
  const auto containedIn = [](const TAccessControlList& from, const TAccessControlList& in) {
    return std::all_of(from.fItems.begin(), from.fItems.end(), [&](const auto& element) {
      return std::any_of(in.fItems.begin(), in.fItems.end(),
                         [&](const auto& candidate) { return element->Equals(candidate.get()); });
    });
  };
  // Both directions are needed: {A} is contained in {A, B}, but not the reverse. Order and
  // repetition do not count, so {A, A, B} equals {A, B}.
  return containedIn(*this, *acl) && containedIn(*acl, *this);
}

void TAccessControlList::RemoveDuplicates() {
  // Walking from the back keeps the lower indexes valid after Delete(i) and lets the first of
  // several equal elements survive. An empty list ends the loop at once.
  for (std::size_t i = fItems.size(); i-- > 0;) {
    const bool duplicate = std::any_of(fItems.begin(), fItems.begin() + static_cast<std::ptrdiff_t>(i),
                                       [&](const auto& earlier) { return earlier->Equals(fItems[i].get()); });
    if (duplicate) Delete(i);
  }
}

void TAccessControlList::MergeInto(TAccessControlList& foreignAcl) {
  // Elements that this pass adds to the foreign list are not visited.
  const std::size_t foreignCount = foreignAcl.Count();
  for (std::size_t i = 0; i < foreignCount && i < foreignAcl.Count(); ++i) {
    TAccessControlElement& foreign = foreignAcl[i];
    TAccessControlElement* own = FindSid(foreign.SID());
    if (own == nullptr) {
      // Merged entries are added with inheritance 0, so the flags of the foreign element are not
      // carried over.
      Add(foreign.AccessElementType(), foreign.AccessRights(), foreign.SID(), 0);
      continue;
    }
    switch (foreign.ComparePrivileges(*own)) {
      case TPrivilegeRelation::prHigher:
        // own dangles after this call and must not be used again. The replacement goes to the end
        // of the list, for example allowed 0x3 in place of allowed 0x1.
        Remove(own);
        Add(foreign.AccessElementType(), foreign.AccessRights(), foreign.SID(), 0);
        break;
      // Neither entry covers the other, or one allows and the other denies, so the rights are
      // combined per trustee instead of replacing an entry.
      case TPrivilegeRelation::prDifferent: {
        TUserPermission foreignUser(foreignAcl, foreign.SID());
        TUserPermission ownUser(*this, own->SID());
        ownUser.Merge(foreignUser);
        break;
      }
      case TPrivilegeRelation::prEqual:
      case TPrivilegeRelation::prLower:
        break;
    }
  }
}

std::string TAccessControlList::ToString(TAclInheritance show, std::string_view separator) {
  const std::string everyone = Translate("Everyone") + ": ";
  // Must precede the test for an empty list: a list without DACL is usually empty as well, yet
  // means full access rather than none.
  if (!fPresent) return everyone + Translate("full");
  if (fItems.empty()) return everyone + "-r-w-x";
  const TConsolidatedAccessControlList consolidated(*this, show);
  std::vector<std::pair<std::string, std::string>> accounts;
  for (const auto& account : consolidated.Accounts()) accounts.emplace_back(account.Name, account.Right.ToString());
  // Accounts of the same name (a user and their private group) keep list order.
  std::stable_sort(accounts.begin(), accounts.end(),
                   [](const auto& a, const auto& b) { return CompareTextAscii(a.first, b.first) < 0; });
  const std::string_view between = separator.empty() ? std::string_view(" | ") : separator;
  std::string text;
  for (const auto& [account, rights] : accounts) {
    // Accounts without rights to show are skipped, so the result can be empty for a list that has
    // elements. Testing text, not the position, keeps a skipped first account from leaving a
    // leading separator.
    if (rights.empty()) continue;
    if (!text.empty()) text += between;
    text += account + ": " + rights;
  }
  return text;
}

bool TAccessControlList::CopyAccessControlList(std::string_view source, std::string_view destination) {
  try {
    TFileSecurity sourceSecurity(source);
    TFileSecurity destinationSecurity(destination);
    destinationSecurity.SetAccessControlList(sourceSecurity.GetAccessControlList());
    return true;
  } catch (const EOSError&) {
    return false;
  }
}

TAccessControlElement& TAccessControlList::Add(TAccessElementType type, TAccessRights rights, const TSIDEx& sid,
                                               TInheritance inheritance) {
  // Elements live on the heap, so the returned reference survives growth of the vector and ends
  // when the element is removed or the list is sorted, reloaded or cleared.
  fItems.push_back(std::make_unique<TAccessControlElement>(this, type, rights, sid, inheritance));
  return *fItems.back();
}

TAccessControlElement& TAccessControlList::AddCopy(const TAccessControlElement& source) {
  fItems.push_back(std::make_unique<TAccessControlElement>(this, source));
  return *fItems.back();
}

void TAccessControlList::Delete(std::size_t index) {
  // The index must be below Count(); unlike operator[], erase does not check it.
  fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(index));
}

void TAccessControlList::Remove(const TAccessControlElement* element) {
  // Matches by address, not by content, so an equal element of another list removes nothing.
  const auto found = std::find_if(fItems.begin(), fItems.end(), [&](const auto& item) { return item.get() == element; });
  if (found != fItems.end()) fItems.erase(found);
}

}  // namespace qel
