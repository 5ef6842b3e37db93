/*
 * Translates between the self-relative bytes and TSecurityDescriptor, and merges selected parts of
 * two descriptors. ParseSecurityDescriptor follows the four header offsets with ReadSid and
 * ReadAcl; ToSelfRelative does the reverse, appending each part and storing where it landed. Lists
 * stay in binary form throughout, so their entries are not examined here. In both directions
 * offset 0 stands for a part that is not there.
 */
#include "platform/SecurityDescriptor.h"

#include "platform/OsError.h"
#include "platform/SecurityBytes.h"
#include "platform/SecurityErrors.h"

namespace qel::platform {
namespace {

using namespace winerror;
using security_bytes::ReadLong;
using security_bytes::WriteLong;

constexpr std::size_t kDescriptorHeaderBytes = 20;
// These bits are dropped on reading and recomputed on writing, so that Control cannot contradict
// the fields of the structure.
constexpr std::uint16_t kDerivedControlBits = SE_DACL_PRESENT | SE_SACL_PRESENT | SE_SELF_RELATIVE;

// The SID at offset; false when it does not lie inside the bytes.
bool ReadSid(std::span<const std::uint8_t> bytes, std::uint32_t offset, TSid& sid) {
  sid = TSid();
  // A missing owner or group is no error: the SID stays empty and the call succeeds.
  if (offset == 0) return true;
  if (offset < kDescriptorHeaderBytes || offset >= bytes.size()) return false;
  // The span runs to the end of the descriptor because the header gives only a start; how long a
  // SID is follows from its own sub-authority count.
  sid = TSid::FromBytes(bytes.subspan(offset));
  return sid.IsValid();
}

// The ACL at offset, its length from its own header.
bool ReadAcl(std::span<const std::uint8_t> bytes, std::uint32_t offset, std::optional<std::vector<std::uint8_t>>& acl) {
  acl.reset();
  if (offset == 0) return true;  // present but null: no list
  if (offset < kDescriptorHeaderBytes || offset + 8 > bytes.size()) return false;
  // The second word of an ACL header is the size of the whole list, header included, hence at
  // least 8.
  const std::size_t size = security_bytes::ReadWord(bytes, offset + 2);
  if (size < 8 || offset + size > bytes.size()) return false;
  acl.emplace(bytes.begin() + offset, bytes.begin() + offset + static_cast<std::ptrdiff_t>(size));
  return true;
}

// Returns the offset at which the part was placed, ready for the header. An empty part adds
// nothing and yields 0, which reads back as absent.
std::uint32_t Append(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> part) {
  if (part.empty()) return 0;
  const auto offset = static_cast<std::uint32_t>(bytes.size());
  bytes.insert(bytes.end(), part.begin(), part.end());
  return offset;
}

}  // namespace

std::uint32_t ParseSecurityDescriptor(std::span<const std::uint8_t> bytes, TSecurityDescriptor& descriptor) {
  descriptor = TSecurityDescriptor();
  if (bytes.size() < kDescriptorHeaderBytes || bytes[0] != 1) return ERROR_INVALID_SECURITY_DESCR;
  const auto control = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
  if ((control & SE_SELF_RELATIVE) == 0) return ERROR_INVALID_SECURITY_DESCR;
  // Filled separately and moved out at the end, so a failure halfway leaves the caller a default
  // descriptor and not a partial one.
  TSecurityDescriptor parsed;
  parsed.Control = control & static_cast<std::uint16_t>(~kDerivedControlBits);
  if (!ReadSid(bytes, ReadLong(bytes, 4), parsed.Owner) || !ReadSid(bytes, ReadLong(bytes, 8), parsed.Group))
    return ERROR_INVALID_SECURITY_DESCR;
  // Without its present bit a list's offset is not even looked at. A list that is present with
  // offset 0 also ends up as nothing, so writing it back clears the bit.
  if ((control & SE_SACL_PRESENT) && !ReadAcl(bytes, ReadLong(bytes, 12), parsed.Sacl))
    return ERROR_INVALID_SECURITY_DESCR;
  if ((control & SE_DACL_PRESENT) && !ReadAcl(bytes, ReadLong(bytes, 16), parsed.Dacl))
    return ERROR_INVALID_SECURITY_DESCR;
  descriptor = std::move(parsed);
  return ERROR_SUCCESS;
}

std::vector<std::uint8_t> ToSelfRelative(const TSecurityDescriptor& descriptor) {
  std::vector<std::uint8_t> bytes(kDescriptorHeaderBytes, 0);
  std::uint16_t control = (descriptor.Control & static_cast<std::uint16_t>(~kDerivedControlBits)) | SE_SELF_RELATIVE;
  if (descriptor.Dacl) control |= SE_DACL_PRESENT;
  if (descriptor.Sacl) control |= SE_SACL_PRESENT;
  bytes[0] = 1;
  bytes[2] = static_cast<std::uint8_t>(control);
  bytes[3] = static_cast<std::uint8_t>(control >> 8);
  // Append has finished, and may have reallocated the vector, before WriteLong stores into it;
  // WriteLong works by index, so that does no harm. With a 12-byte owner SID the owner lands at 20
  // and the group at 32.
  WriteLong(bytes, 4, Append(bytes, descriptor.Owner.Bytes()));
  WriteLong(bytes, 8, Append(bytes, descriptor.Group.Bytes()));
  if (descriptor.Sacl) WriteLong(bytes, 12, Append(bytes, *descriptor.Sacl));
  if (descriptor.Dacl) WriteLong(bytes, 16, Append(bytes, *descriptor.Dacl));
  return bytes;
}

TSecurityDescriptor ReplaceDescriptorParts(const TSecurityDescriptor& descriptor, const TSecurityDescriptor& parts,
                                           std::uint32_t information) {
  TSecurityDescriptor result = descriptor;
  if (information & OWNER_SECURITY_INFORMATION) {
    result.Owner = parts.Owner;
    // The defaulted bit describes how the part was obtained, so it is taken from the same
    // descriptor as the part itself.
    result.Control = static_cast<std::uint16_t>((result.Control & ~SE_OWNER_DEFAULTED) | (parts.Control & SE_OWNER_DEFAULTED));
  }
  if (information & GROUP_SECURITY_INFORMATION) {
    result.Group = parts.Group;
    result.Control = static_cast<std::uint16_t>((result.Control & ~SE_GROUP_DEFAULTED) | (parts.Control & SE_GROUP_DEFAULTED));
  }
  if (information & DACL_SECURITY_INFORMATION) {
    // If parts has no DACL, naming it in information removes the one in the result.
    result.Dacl = parts.Dacl;
    result.Control = static_cast<std::uint16_t>((result.Control & ~SE_DACL_DEFAULTED) | (parts.Control & SE_DACL_DEFAULTED));
  }
  if (information & SACL_SECURITY_INFORMATION) result.Sacl = parts.Sacl;
  return result;
}

}  // namespace qel::platform
