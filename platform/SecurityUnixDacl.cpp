#include "platform/SecurityUnixDacl.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

using namespace winerror;

constexpr std::uint8_t kAllPerms = kPosixRead | kPosixWrite | kPosixExecute;
constexpr std::uint8_t kInheritable = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

std::uint8_t MaskOf(const std::vector<TPosixAclEntry>& entries) {
  for (const auto& entry : entries)
    if (entry.Tag == TPosixAclTag::Mask) return entry.Perms;
  return kAllPerms;
}

// The rights a denying entry takes away for permission bits: only those that
// the bits gate, so that reading attributes and the like stay with everyone.
std::uint32_t DeniedRightsOfPosixPerms(std::uint8_t perms, bool isFolder) noexcept {
  std::uint32_t rights = 0;
  if (perms & kPosixRead) rights |= FILE_READ_DATA | FILE_READ_EA;
  if (perms & kPosixWrite)
    rights |= FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | (isFolder ? FILE_DELETE_CHILD : 0);
  if (perms & kPosixExecute) rights |= FILE_EXECUTE;
  return rights;
}

// Appends the entries of one ACL. The kernel gives an account the rights of
// the first class it falls in (owner, then a named user, then the groups,
// then other), and a class that matches is final even when a later one would
// give more. A list is read first-entry-wins, so each class's allowed entry
// is followed by a denying one for the rights that later classes give and it
// lacks. The groups count together: a member gets what any matching group
// entry gives, so their denying entries follow all their allowed ones. Where
// each class has at least the rights of the later ones (0644, 0755) there is
// nothing to deny and the list holds allowed entries only.
void AppendAces(const std::vector<TPosixAclEntry>& entries, const TUnixFileFacts& facts, bool inheritOnly,
                std::vector<TAce>& aces) {
  const std::uint8_t mask = MaskOf(entries);
  const auto masked = [&](const TPosixAclEntry& entry) {
    const bool limited = entry.Tag == TPosixAclTag::User || entry.Tag == TPosixAclTag::GroupObj ||
                         entry.Tag == TPosixAclTag::Group;
    return static_cast<std::uint8_t>(limited ? entry.Perms & mask : entry.Perms);
  };
  const auto sidOf = [&](const TPosixAclEntry& entry) {
    switch (entry.Tag) {
      case TPosixAclTag::UserObj: return inheritOnly ? CreatorOwnerSid() : TSid::UnixUser(facts.Uid);
      case TPosixAclTag::User: return TSid::UnixUser(entry.Id);
      case TPosixAclTag::GroupObj: return inheritOnly ? CreatorGroupSid() : TSid::UnixGroup(facts.Gid);
      case TPosixAclTag::Group: return TSid::UnixGroup(entry.Id);
      case TPosixAclTag::Other:
      case TPosixAclTag::Mask: break;
    }
    return TSid::Everyone();
  };
  const auto isGroup = [](TPosixAclTag tag) { return tag == TPosixAclTag::GroupObj || tag == TPosixAclTag::Group; };
  // What the classes after each class give.
  std::uint8_t other = 0;
  std::uint8_t groups = 0;
  std::uint8_t namedUsers = 0;
  for (const auto& entry : entries) {
    if (entry.Tag == TPosixAclTag::Other) other |= entry.Perms;
    if (isGroup(entry.Tag)) groups |= masked(entry);
    if (entry.Tag == TPosixAclTag::User) namedUsers |= masked(entry);
  }
  const std::uint8_t flags = inheritOnly ? static_cast<std::uint8_t>(kInheritable | INHERIT_ONLY_ACE) : 0;
  const auto allow = [&](const TPosixAclEntry& entry) {
    if (const auto perms = masked(entry); perms != 0)
      aces.push_back({ACCESS_ALLOWED_ACE_TYPE, flags, RightsOfPosixPerms(perms, facts.IsFolder), sidOf(entry)});
  };
  const auto deny = [&](const TPosixAclEntry& entry, std::uint8_t later) {
    if (const auto perms = static_cast<std::uint8_t>(later & ~masked(entry)); perms != 0)
      aces.push_back({ACCESS_DENIED_ACE_TYPE, flags, DeniedRightsOfPosixPerms(perms, facts.IsFolder), sidOf(entry)});
  };
  const auto each = [&](TPosixAclTag tag, const auto& add) {
    for (const auto& entry : entries)
      if (entry.Tag == tag) add(entry);
  };
  each(TPosixAclTag::UserObj, [&](const TPosixAclEntry& entry) {
    allow(entry);
    deny(entry, static_cast<std::uint8_t>(namedUsers | groups | other));
  });
  each(TPosixAclTag::User, [&](const TPosixAclEntry& entry) {
    allow(entry);
    deny(entry, static_cast<std::uint8_t>(groups | other));
  });
  each(TPosixAclTag::GroupObj, allow);
  each(TPosixAclTag::Group, allow);
  each(TPosixAclTag::GroupObj, [&](const TPosixAclEntry& entry) { deny(entry, other); });
  each(TPosixAclTag::Group, [&](const TPosixAclEntry& entry) { deny(entry, other); });
  each(TPosixAclTag::Other, allow);
}

// The permission bits of one ACL being assembled: the three base entries and
// the named ones by id.
struct TAclDraft {
  std::uint8_t Owner = 0;
  std::uint8_t Group = 0;
  std::uint8_t Other = 0;
  std::map<std::uint32_t, std::uint8_t> Users;
  std::map<std::uint32_t, std::uint8_t> Groups;
  bool Used = false;

  [[nodiscard]] bool HasNamed() const { return !Users.empty() || !Groups.empty(); }

  [[nodiscard]] std::uint8_t Mask() const {
    std::uint8_t mask = Group;
    for (const auto& [id, perms] : Users) mask |= perms;
    for (const auto& [id, perms] : Groups) mask |= perms;
    return mask;
  }

  [[nodiscard]] std::vector<TPosixAclEntry> Entries() const {
    std::vector<TPosixAclEntry> entries{{TPosixAclTag::UserObj, 0, Owner}};
    for (const auto& [id, perms] : Users) entries.push_back({TPosixAclTag::User, id, perms});
    entries.push_back({TPosixAclTag::GroupObj, 0, Group});
    for (const auto& [id, perms] : Groups) entries.push_back({TPosixAclTag::Group, id, perms});
    if (HasNamed()) entries.push_back({TPosixAclTag::Mask, 0, Mask()});
    entries.push_back({TPosixAclTag::Other, 0, Other});
    return entries;
  }
};

// Adds an allowed entry's bits to the draft; false when its trustee has no
// place in that ACL.
bool AddToDraft(TAclDraft& draft, const TSid& sid, std::uint8_t perms, const TUnixFileFacts& facts,
                bool forChildren) {
  draft.Used = true;
  if (sid == TSid::Everyone()) {
    draft.Other |= perms;
  } else if (forChildren && sid == CreatorOwnerSid()) {
    draft.Owner |= perms;
  } else if (forChildren && sid == CreatorGroupSid()) {
    draft.Group |= perms;
  } else if (const auto uid = sid.UnixUserId()) {
    if (!forChildren && *uid == facts.Uid)
      draft.Owner |= perms;
    else
      draft.Users[*uid] |= perms;
  } else if (const auto gid = sid.UnixGroupId()) {
    if (!forChildren && *gid == facts.Gid)
      draft.Group |= perms;
    else
      draft.Groups[*gid] |= perms;
  } else {
    return false;
  }
  return true;
}

// A set-id program that everyone may write lets anyone run their own code
// with its owner's or group's rights, so a file everyone may write keeps no
// set-id bits (as chmod-like tools do when they widen a file). The sticky bit
// stays: on a world-writable folder it is what keeps each entry its owner's.
// A folder keeps set-gid too, which only passes its group on to new entries.
std::uint32_t KeptSpecialModeBits(const TUnixFileFacts& facts, std::uint8_t otherPerms) {
  const std::uint32_t special = facts.Mode & 07000;
  if (facts.IsFolder || (otherPerms & kPosixWrite) == 0) return special;
  return special & ~kSetIdModeBits;
}

TUnixPermissionsChange Refusal(std::string message) {
  TUnixPermissionsChange change;
  change.Error = ERROR_NOT_SUPPORTED;
  change.Message = std::move(message);
  return change;
}

}  // namespace

TSid CreatorOwnerSid() { return TSid::FromParts(kCreatorAuthority, {0}); }
TSid CreatorGroupSid() { return TSid::FromParts(kCreatorAuthority, {1}); }

std::uint32_t RightsOfPosixPerms(std::uint8_t perms, bool isFolder) noexcept {
  if ((perms & kAllPerms) == kAllPerms) return FILE_ALL_ACCESS;
  std::uint32_t rights = 0;
  if (perms & kPosixRead) rights |= FILE_GENERIC_READ;
  if (perms & kPosixWrite) rights |= FILE_GENERIC_WRITE | (isFolder ? FILE_DELETE_CHILD : 0);
  if (perms & kPosixExecute) rights |= FILE_GENERIC_EXECUTE;
  return rights;
}

std::uint8_t PosixPermsOfRights(std::uint32_t rights) noexcept {
  const std::uint32_t mapped = MapGenericFileRights(rights);
  return static_cast<std::uint8_t>(((mapped & FILE_READ_DATA) ? kPosixRead : 0) |
                                   ((mapped & FILE_WRITE_DATA) ? kPosixWrite : 0) |
                                   ((mapped & FILE_EXECUTE) ? kPosixExecute : 0));
}

std::vector<TAce> DaclOfUnixPermissions(const TUnixPermissions& permissions) {
  std::vector<TAce> aces;
  AppendAces(permissions.Access, permissions.Facts, false, aces);
  if (permissions.Facts.IsFolder) AppendAces(permissions.Default, permissions.Facts, true, aces);
  return aces;
}

TUnixPermissionsChange UnixPermissionsOfDacl(const std::optional<std::vector<TAce>>& dacl,
                                             const TUnixFileFacts& facts) {
  TAclDraft access;
  TAclDraft inherited;
  if (!dacl) {
    access.Owner = access.Group = access.Other = kAllPerms;
  } else {
    for (const TAce& ace : *dacl) {
      std::uint8_t perms = PosixPermsOfRights(ace.Mask);
      if (perms == 0) continue;
      const bool denied = ace.Type == ACCESS_DENIED_ACE_TYPE;
      // Denying everyone has no Unix form: other is the last class, not a
      // limit on the earlier ones.
      if (denied && ace.Sid == TSid::Everyone())
        return Refusal("Denied rights (for " + ace.Sid.ToString() + ") cannot be expressed as Unix permissions");
      if (!denied && ace.Type != ACCESS_ALLOWED_ACE_TYPE) continue;
      // A Unix account's or group's denying entry is the limit of its class,
      // which the class's own entry already is: it adds no rights, but it
      // gives an account without allowed rights an entry of its own.
      if (denied) perms = 0;
      const bool forObject = (ace.Flags & INHERIT_ONLY_ACE) == 0;
      const bool forChildren = facts.IsFolder && (ace.Flags & kInheritable) != 0;
      // CREATOR OWNER and CREATOR GROUP mean nothing for the object itself.
      const bool creator = ace.Sid == CreatorOwnerSid() || ace.Sid == CreatorGroupSid();
      if ((forObject && !creator && !AddToDraft(access, ace.Sid, perms, facts, false)) ||
          (forChildren && !AddToDraft(inherited, ace.Sid, perms, facts, true)))
        return Refusal("Rights of " + ace.Sid.ToString() + " cannot be expressed as Unix permissions");
    }
  }
  TUnixPermissionsChange change;
  change.HasNamedEntries = access.HasNamed();
  change.Access = access.Entries();
  const std::uint8_t groupBits = access.HasNamed() ? access.Mask() : access.Group;
  change.Mode = KeptSpecialModeBits(facts, access.Other) | (std::uint32_t{access.Owner} << 6) |
                (std::uint32_t{groupBits} << 3) | access.Other;
  if (facts.IsFolder && inherited.Used) change.Default = inherited.Entries();
  return change;
}

}  // namespace qel::platform
