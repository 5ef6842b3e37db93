/*
 * Turns access masks, entry types and inheritance views into text. Names are passed through
 * Translate, while the letters and bit strings of RightsToString are not. Callers that give no
 * format get the process-wide setting, read anew on each call. An enum value outside its type ends
 * in EUnknownEnumException, whereas a bit without a name just gives an empty string.
 */
#include "core/security/AccessRights.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "core/Exceptions.h"
#include "core/Translate.h"

namespace qel {
namespace {

// Atomic, so that one thread may change the format while others write texts. A text uses the one
// value it loaded at its start.
std::atomic<TAclStringFormat> gStringFormat{TAclStringFormat::UnixEnhanced};

// The index is the bit number, so the empty places must stay: bits 9 to 15 and 21 to 27 have no
// name, and dropping one would shift the names behind it.
constexpr std::array<std::string_view, 32> kRightNames{
    "List folder / read data", "Create files / write data", "Create folders / append data",
    "Read extended attributes", "Write extended attributes", "Traverse folder / execute file",
    "Delete subfolders and files", "Read attributes", "Write attributes", "", "", "", "", "", "", "",
    "Delete", "Read permissions", "Change permissions", "Take ownership", "Synchronize", "", "", "", "", "", "", "",
    "Full control", "Execute", "Write", "Read"};

}  // namespace

TAclStringFormat AclStringFormat() noexcept { return gStringFormat.load(); }

void SetAclStringFormat(TAclStringFormat format) noexcept { gStringFormat.store(format); }

std::string AccessRightToString(unsigned bit) {
  if (bit >= kRightNames.size() || kRightNames[bit].empty()) return {};
  return Translate(kRightNames[bit]);
}

std::string AccessElementTypeToString(TAccessElementType type) {
  switch (type) {
    case TAccessElementType::aetAccessAllowed: return Translate("Access allowed");
    case TAccessElementType::aetAccessDenied: return Translate("Access denied");
    case TAccessElementType::aetNoEffectiveAccess: return Translate("No effective access");
  }
  throw EUnknownEnumException::CreateFor(type);
}

std::string AclInheritanceToString(TAclInheritance inheritance) {
  switch (inheritance) {
    case TAclInheritance::aiAll: return Translate("Inherited and own");
    case TAclInheritance::aiInheritedOnly: return Translate("Inherited only");
    case TAclInheritance::aiNonInheritedOnly: return Translate("Own only");
  }
  throw EUnknownEnumException::CreateFor(inheritance);
}

std::string RightsToString(TAccessRights rights, std::string_view prefix) {
  return RightsToString(rights, prefix, AclStringFormat());
}

std::string RightsToString(TAccessRights rights, std::string_view prefix, TAclStringFormat format) {
  switch (format) {
    case TAclStringFormat::UnixEnhanced: {
      std::string text;
      const auto add = [&](std::uint32_t right, char letter) {
        // The prefix is repeated before each letter: read and execute with "+" give "+r+x".
        if (rights & right) (text += prefix) += letter;
      };
      add(platform::FILE_READ_DATA, 'r');
      add(platform::FILE_WRITE_DATA, 'w');
      add(platform::FILE_EXECUTE, 'x');
      return text;
    }
    case TAclStringFormat::BitVector:
      return rights == 0 ? std::string() : std::string(prefix) + AccessMaskToBitString(rights, 32);
  }
  throw EUnknownEnumException::CreateFor(format);
}

std::string AccessMaskToBitString(std::uint32_t mask, unsigned width) {
  if (mask == 0) return {};
  std::string bits;
  // Counts down from width - 1 to 0, highest bit first. The width is capped at 32 because shifting
  // a 32-bit value by 32 or more is undefined.
  for (unsigned bit = std::min(width, 32u); bit-- > 0;) bits += (mask >> bit) & 1 ? '1' : '0';
  return bits;
}

}  // namespace qel
