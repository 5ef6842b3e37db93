#pragma once
// The in-memory model of a discretionary access-control list: read from and
// written to the binary form, ordered for writing, compared, merged, and shown
// as the permission text (each account's effective rights).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/security/AccessControlElement.h"

namespace qel {

class TObjectWithSecurity;

class TAccessControlList {
 public:
  // An empty list, not Present.
  explicit TAccessControlList(TObjectWithSecurity* owner = nullptr) : fOwner(owner) {}
  TAccessControlList(const TAccessControlList&) = delete;
  TAccessControlList& operator=(const TAccessControlList&) = delete;

  // Replaces the elements with the allowed and denied entries of a binary
  // ACL (other entry types are left out); an empty span changes nothing.
  // EOSError when the ACL is malformed.
  void LoadFromAcl(std::span<const std::uint8_t> acl);
  // The binary ACL of the allowed and denied elements, in list order; EOSError
  // when an element cannot be written.
  [[nodiscard]] std::vector<std::uint8_t> BuildAcl() const;
  // Explicit entries without flags, explicit entries with flags, inherited
  // entries; within each group the denied ones first, order kept otherwise.
  void SortCanonical();
  // The first element whose account name (default format) equals the name,
  // ignoring case; nothing when none does.
  [[nodiscard]] TAccessControlElement* Find(std::string_view ownerGroupName);
  // The first element of the trustee; nothing when there is none.
  [[nodiscard]] TAccessControlElement* FindSid(const TSid& sid);
  // Both lists hold equal elements (TAccessControlElement::Equals): every
  // element of each has its equal in the other. False for nothing.
  [[nodiscard]] bool Equals(const TAccessControlList* acl) const;
  // Removes each element that an element before it equals.
  void RemoveDuplicates();
  // Merges another list's elements into this one, trustee by trustee (by
  // SID: a user and a group of the same name are two trustees); where
  // allowed and denied rights of a trustee meet, allowed wins.
  void MergeInto(TAccessControlList& foreignAcl);
  // "account: rights" for each account (separator " | " when empty); a list
  // without DACL gives "Everyone: full", an empty one "Everyone: -r-w-x".
  [[nodiscard]] std::string ToString(TAclInheritance show, std::string_view separator);
  [[nodiscard]] std::string ToString() { return ToString(TAclInheritance::aiAll, {}); }

  // Copies the DACL of one file or folder to another; False when reading or
  // writing fails with an operating-system error.
  [[nodiscard]] static bool CopyAccessControlList(std::string_view source, std::string_view destination);

  // --- the list --------------------------------------------------------------------

  [[nodiscard]] std::size_t Count() const noexcept { return fItems.size(); }
  [[nodiscard]] bool Empty() const noexcept { return fItems.empty(); }
  [[nodiscard]] TAccessControlElement& operator[](std::size_t index) const { return *fItems.at(index); }
  // Appends a new element owned by this list.
  TAccessControlElement& Add(TAccessElementType type, TAccessRights rights, const TSIDEx& sid,
                             TInheritance inheritance);
  // Appends a copy of an element.
  TAccessControlElement& AddCopy(const TAccessControlElement& source);
  void Delete(std::size_t index);
  // Removes the element (which must belong to this list).
  void Remove(const TAccessControlElement* element);
  void Clear() noexcept { fItems.clear(); }

  // True when the list was read from an existing DACL; false for an object
  // without DACL (everyone has full access) and for a new list.
  [[nodiscard]] bool Present() const noexcept { return fPresent; }
  void SetPresent(bool present) noexcept { fPresent = present; }
  [[nodiscard]] TObjectWithSecurity* Owner() const noexcept { return fOwner; }

 private:
  std::vector<std::unique_ptr<TAccessControlElement>> fItems;
  bool fPresent = false;
  TObjectWithSecurity* fOwner;  // not owned
};

}  // namespace qel
