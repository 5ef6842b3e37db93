/*
 * Converts between binary ACLs and vectors of TAce, and turns generic rights into file rights.
 * ParseAcl steps through the entries by the size each one states, while BuildAcl checks and
 * measures them in a first pass and writes them in a second. Both clear their output first and
 * detect errors before adding to it, so a failed call leaves it empty.
 */
#include "platform/SecurityAcl.h"

#include "platform/OsError.h"
#include "platform/SecurityBytes.h"
#include "platform/SecurityErrors.h"

namespace qel::platform {
namespace {

using namespace winerror;
using namespace security_bytes;

constexpr std::size_t kAclHeaderBytes = 8;
constexpr std::size_t kAceHeaderBytes = 8;  // type, flags, size, mask
constexpr std::size_t kLargestAcl = 0xFFFF;

bool IsBasicType(std::uint8_t type) { return type <= SYSTEM_ALARM_ACE_TYPE; }

}  // namespace

// The generic bits are removed before the file rights are added, so none survives in the result.
// GENERIC_WRITE | DELETE (0x40010000) becomes 0x120116 | 0x10000 = 0x130116.
std::uint32_t MapGenericFileRights(std::uint32_t mask) noexcept {
  std::uint32_t mapped = mask & ~(GENERIC_ALL | GENERIC_EXECUTE | GENERIC_WRITE | GENERIC_READ);
  if (mask & GENERIC_READ) mapped |= FILE_GENERIC_READ;
  if (mask & GENERIC_WRITE) mapped |= FILE_GENERIC_WRITE;
  if (mask & GENERIC_EXECUTE) mapped |= FILE_GENERIC_EXECUTE;
  if (mask & GENERIC_ALL) mapped |= FILE_ALL_ACCESS;
  return mapped;
}

std::uint32_t ParseAcl(std::span<const std::uint8_t> acl, std::vector<TAce>& entries) {
  entries.clear();
  if (acl.size() < kAclHeaderBytes) return ERROR_INVALID_ACL;
  const std::size_t size = ReadWord(acl, 2);
  const std::size_t count = ReadWord(acl, 4);
  if (size < kAclHeaderBytes || size > acl.size()) return ERROR_INVALID_ACL;
  // Entries are confined to the size the header states; bytes of the span behind it are ignored.
  const auto body = acl.first(size);
  std::size_t offset = kAclHeaderBytes;
  for (std::size_t index = 0; index < count; ++index) {
    if (offset + kAceHeaderBytes > body.size()) break;
    const std::size_t aceSize = ReadWord(body, offset + 2);
    // The lower limit also keeps the loop moving: an entry of size 0 would otherwise be read again
    // at the same offset.
    if (aceSize < kAceHeaderBytes || offset + aceSize > body.size()) break;
    TAce ace;
    ace.Type = body[offset];
    ace.Flags = body[offset + 1];
    ace.Mask = ReadLong(body, offset + 4);
    // The SID's validity is not tested here. BuildAcl does test it, and refuses such an entry.
    if (IsBasicType(ace.Type))
      ace.Sid = TSid::FromBytes(body.subspan(offset + kAceHeaderBytes, aceSize - kAceHeaderBytes));
    entries.push_back(std::move(ace));
    offset += aceSize;
  }
  return ERROR_SUCCESS;
}

std::uint32_t BuildAcl(std::span<const TAce> entries, std::vector<std::uint8_t>& acl) {
  acl.clear();
  std::size_t size = kAclHeaderBytes;
  for (const TAce& ace : entries) {
    if (!IsBasicType(ace.Type)) return ERROR_INVALID_ACL;
    if (!ace.Sid.IsValid()) return ERROR_INVALID_SID;
    size += kAceHeaderBytes + ace.Sid.Length();
  }
  // The size field is 16 bits wide, so a longer list cannot be expressed and the casts below would
  // cut it short.
  if (size > kLargestAcl || entries.size() > kLargestAcl) return ERROR_INVALID_ACL;
  acl.reserve(size);
  acl.push_back(ACL_REVISION);
  acl.push_back(0);
  AppendWord(acl, static_cast<std::uint16_t>(size));
  AppendWord(acl, static_cast<std::uint16_t>(entries.size()));
  AppendWord(acl, 0);
  for (const TAce& ace : entries) {
    acl.push_back(ace.Type);
    acl.push_back(ace.Flags);
    AppendWord(acl, static_cast<std::uint16_t>(kAceHeaderBytes + ace.Sid.Length()));
    AppendLong(acl, ace.Mask);
    acl.insert(acl.end(), ace.Sid.Bytes().begin(), ace.Sid.Bytes().end());
  }
  return ERROR_SUCCESS;
}

}  // namespace qel::platform
