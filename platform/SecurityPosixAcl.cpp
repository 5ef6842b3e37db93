/*
 * Reads and writes POSIX ACLs, modes and owners through libacl and the system calls, reporting
 * failures as Windows error numbers. Reading starts with ReadUnixFileFacts, whose result
 * ReadPosixAcl needs: the mode stands in for the ACL where the file system has none, and the
 * folder flag decides whether a default ACL can exist. Writing goes through AclOfEntries, which
 * builds and validates the whole list before the file is touched. Path and handle variants share
 * the same helpers; the handle variants deal with the access ACL only.
 */
#include "platform/SecurityPosixAcl.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

using namespace winerror;

// Lists from libacl are allocated by the library and have to go back through acl_free, so the
// smart pointer needs its own deleter.
struct TAclFree {
  void operator()(void* object) const noexcept { ::acl_free(object); }
};
using TAclHandle = std::unique_ptr<std::remove_pointer_t<acl_t>, TAclFree>;

// Reads errno, so it must run before another library call can overwrite the value.
std::uint32_t ErrorOfErrno() { return errno == ENOTSUP ? ERROR_NOT_SUPPORTED : WinErrorFromErrno(errno); }

// The minimal ACL that a mode is equivalent to: 0640 gives 6 for the owner, 4 for the group and 0
// for others. Masking with 7 keeps the set-ID and sticky bits out.
std::vector<TPosixAclEntry> EntriesOfMode(std::uint32_t mode) {
  return {{TPosixAclTag::UserObj, 0, static_cast<std::uint8_t>((mode >> 6) & 7)},
          {TPosixAclTag::GroupObj, 0, static_cast<std::uint8_t>((mode >> 3) & 7)},
          {TPosixAclTag::Other, 0, static_cast<std::uint8_t>(mode & 7)}};
}

std::optional<TPosixAclTag> TagOf(acl_tag_t tag) {
  switch (tag) {
    case ACL_USER_OBJ: return TPosixAclTag::UserObj;
    case ACL_USER: return TPosixAclTag::User;
    case ACL_GROUP_OBJ: return TPosixAclTag::GroupObj;
    case ACL_GROUP: return TPosixAclTag::Group;
    case ACL_MASK: return TPosixAclTag::Mask;
    case ACL_OTHER: return TPosixAclTag::Other;
    default: return std::nullopt;
  }
}

acl_tag_t AclTagOf(TPosixAclTag tag) {
  switch (tag) {
    case TPosixAclTag::UserObj: return ACL_USER_OBJ;
    case TPosixAclTag::User: return ACL_USER;
    case TPosixAclTag::GroupObj: return ACL_GROUP_OBJ;
    case TPosixAclTag::Group: return ACL_GROUP;
    case TPosixAclTag::Mask: return ACL_MASK;
    case TPosixAclTag::Other: return ACL_OTHER;
  }
  return ACL_UNDEFINED_TAG;
}

bool ReadEntry(acl_entry_t entry, TPosixAclEntry& result) {
  acl_tag_t tag = ACL_UNDEFINED_TAG;
  acl_permset_t permset = nullptr;
  if (::acl_get_tag_type(entry, &tag) != 0 || ::acl_get_permset(entry, &permset) != 0) return false;
  const auto ownTag = TagOf(tag);
  if (!ownTag) return false;
  result.Tag = *ownTag;
  result.Id = 0;
  // Only named users and groups carry a qualifier; for the other tags the Id stays 0. The
  // qualifier is an allocated copy that is freed separately from the list.
  if (tag == ACL_USER || tag == ACL_GROUP) {
    void* qualifier = ::acl_get_qualifier(entry);
    if (qualifier == nullptr) return false;
    result.Id = tag == ACL_USER ? static_cast<std::uint32_t>(*static_cast<uid_t*>(qualifier))
                                : static_cast<std::uint32_t>(*static_cast<gid_t*>(qualifier));
    ::acl_free(qualifier);
  }
  // acl_get_perm returns 1 for a set permission and -1 on error, so the comparison with 1 keeps an
  // error from counting as a granted right.
  result.Perms = static_cast<std::uint8_t>((::acl_get_perm(permset, ACL_READ) == 1 ? kPosixRead : 0) |
                                           (::acl_get_perm(permset, ACL_WRITE) == 1 ? kPosixWrite : 0) |
                                           (::acl_get_perm(permset, ACL_EXECUTE) == 1 ? kPosixExecute : 0));
  return true;
}

// The list is passed by reference because acl_create_entry may replace it. On failure a
// half-filled entry can remain in it, so the caller has to discard the whole list.
bool AddEntry(acl_t& acl, const TPosixAclEntry& source) {
  acl_entry_t entry = nullptr;
  acl_permset_t permset = nullptr;
  if (::acl_create_entry(&acl, &entry) != 0 || ::acl_set_tag_type(entry, AclTagOf(source.Tag)) != 0) return false;
  // The tag has to be set before this point: acl_set_qualifier accepts only entries already tagged
  // as a named user or group. An Id on any other tag is ignored.
  if (source.Tag == TPosixAclTag::User || source.Tag == TPosixAclTag::Group) {
    const id_t id = source.Id;
    if (::acl_set_qualifier(entry, &id) != 0) return false;
  }
  if (::acl_get_permset(entry, &permset) != 0 || ::acl_clear_perms(permset) != 0) return false;
  if ((source.Perms & kPosixRead) && ::acl_add_perm(permset, ACL_READ) != 0) return false;
  if ((source.Perms & kPosixWrite) && ::acl_add_perm(permset, ACL_WRITE) != 0) return false;
  if ((source.Perms & kPosixExecute) && ::acl_add_perm(permset, ACL_EXECUTE) != 0) return false;
  return ::acl_set_permset(entry, permset) == 0;
}

void FillPosixFacts(const struct stat& info, TUnixFileFacts& facts) {
  facts.Uid = static_cast<std::uint32_t>(info.st_uid);
  facts.Gid = static_cast<std::uint32_t>(info.st_gid);
  // Drops the file type and keeps permissions, set-ID and sticky bits: 0100644 becomes 0644.
  facts.Mode = static_cast<std::uint32_t>(info.st_mode & 07777);
  facts.IsFolder = S_ISDIR(info.st_mode);
}

// The entries of an ACL read by acl_get_file or acl_get_fd (null: errno says why).
std::uint32_t EntriesOfAcl(acl_t raw, bool defaultAcl, const TUnixFileFacts& facts,
                           std::vector<TPosixAclEntry>& entries) {
  // Takes ownership of the list at once, so it is freed on each return below. Entries are appended
  // to the vector, which the callers have cleared.
  const TAclHandle acl(raw);
  if (!acl) {
    // A file system without ACL support is not treated as a failure. The access ACL is then
    // derived from the mode, and a default ACL stays empty.
    if (errno != ENOTSUP) return WinErrorFromErrno(errno);
    if (!defaultAcl) entries = EntriesOfMode(facts.Mode);
    return ERROR_SUCCESS;
  }
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl.get(), which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    TPosixAclEntry read;
    if (!ReadEntry(entry, read)) return ErrorOfErrno();
    entries.push_back(read);
  }
  return ERROR_SUCCESS;
}

// The checked ACL of the entries, or null with the error.
TAclHandle AclOfEntries(const std::vector<TPosixAclEntry>& entries, std::uint32_t& error) {
  error = ERROR_SUCCESS;
  acl_t raw = ::acl_init(static_cast<int>(entries.size()));
  if (raw == nullptr) {
    error = ErrorOfErrno();
    return nullptr;
  }
  TAclHandle acl(raw);
  for (const auto& entry : entries) {
    acl_t grown = acl.get();
    const bool added = AddEntry(grown, entry);
    // The handle lets go of the old pointer before taking the new one. Otherwise reset would free
    // the old list, which is either the very list still in use or one the library has already
    // replaced. As nothing is freed here, errno from AddEntry is also still intact below.
    acl.release();
    acl.reset(grown);  // acl_create_entry may move the list
    if (!added) {
      error = ErrorOfErrno();
      return nullptr;
    }
  }
  // Validity requires one entry each for owner, group and others, no duplicate ids, and a mask
  // once a user or group is named. The three entries of mode 0640 pass; adding a named user
  // without a mask yields ERROR_INVALID_PARAMETER, as does an empty list.
  if (::acl_valid(acl.get()) != 0) {
    error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  return acl;
}

}  // namespace

std::uint32_t ReadUnixFileFacts(std::string_view path, TUnixFileFacts& facts) {
  struct stat info {};
  // The view need not end in a null character, so it is copied into a string for the system call.
  // stat follows symbolic links, so the facts are those of the target.
  if (::stat(std::string(path).c_str(), &info) != 0) return WinErrorFromErrno(errno);
  FillPosixFacts(info, facts);
  return ERROR_SUCCESS;
}

std::uint32_t ReadUnixFileFacts(int handle, TUnixFileFacts& facts) {
  struct stat info {};
  if (::fstat(handle, &info) != 0) return WinErrorFromErrno(errno);
  FillPosixFacts(info, facts);
  return ERROR_SUCCESS;
}

std::uint32_t ReadPosixAcl(std::string_view path, bool defaultAcl, const TUnixFileFacts& facts,
                           std::vector<TPosixAclEntry>& entries) {
  entries.clear();
  // Only folders have default ACLs; for anything else the answer is an empty list, without asking
  // the file system.
  if (defaultAcl && !facts.IsFolder) return ERROR_SUCCESS;
  return EntriesOfAcl(::acl_get_file(std::string(path).c_str(), defaultAcl ? ACL_TYPE_DEFAULT : ACL_TYPE_ACCESS),
                      defaultAcl, facts, entries);
}

std::uint32_t ReadPosixAcl(int handle, const TUnixFileFacts& facts, std::vector<TPosixAclEntry>& entries) {
  entries.clear();
  return EntriesOfAcl(::acl_get_fd(handle), false, facts, entries);
}

std::uint32_t WritePosixAcl(std::string_view path, bool defaultAcl, const std::vector<TPosixAclEntry>& entries) {
  const std::string file(path);
  // An empty default list means removal. It could not take the normal way, since AclOfEntries
  // rejects a list without the three required entries; an empty access list does go there and is
  // refused.
  if (defaultAcl && entries.empty()) {
    if (::acl_delete_def_file(file.c_str()) == 0) return ERROR_SUCCESS;
    return ErrorOfErrno();
  }
  std::uint32_t error = ERROR_SUCCESS;
  const TAclHandle acl = AclOfEntries(entries, error);
  if (!acl) return error;
  if (::acl_set_file(file.c_str(), defaultAcl ? ACL_TYPE_DEFAULT : ACL_TYPE_ACCESS, acl.get()) != 0)
    return ErrorOfErrno();
  return ERROR_SUCCESS;
}

std::uint32_t WritePosixAcl(int handle, const std::vector<TPosixAclEntry>& entries) {
  std::uint32_t error = ERROR_SUCCESS;
  const TAclHandle acl = AclOfEntries(entries, error);
  if (!acl) return error;
  if (::acl_set_fd(handle, acl.get()) != 0) return ErrorOfErrno();
  return ERROR_SUCCESS;
}

// On a file whose ACL has a mask, chmod changes the mask through the group bits and leaves the
// owning group's entry alone.
std::uint32_t ChangeFileMode(std::string_view path, std::uint32_t mode) {
  if (::chmod(std::string(path).c_str(), static_cast<mode_t>(mode)) != 0) return WinErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

std::uint32_t ChangeFileOwnership(std::string_view path, std::optional<std::uint32_t> uid,
                                  std::optional<std::uint32_t> gid) {
  // chown leaves an id unchanged when it is given as -1, so a missing value maps to that: uid 1000
  // without a gid changes the owner only. Changing the owner can clear the set-ID bits, so a
  // caller that sets both should change the mode afterwards.
  const auto newUid = uid ? static_cast<uid_t>(*uid) : static_cast<uid_t>(-1);
  const auto newGid = gid ? static_cast<gid_t>(*gid) : static_cast<gid_t>(-1);
  if (::chown(std::string(path).c_str(), newUid, newGid) != 0) return WinErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

}  // namespace qel::platform
