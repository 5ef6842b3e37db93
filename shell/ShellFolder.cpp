/*
 * Translates name-form flags, decides whether a child is listed and orders two item ID lists. The
 * functions keep no state and work from their arguments alone, so they can be called in any order.
 * TShellFolderBase builds its naming, listing and comparing on them.
 */
#include "shell/ShellFolder.h"

#include <algorithm>
#include <array>

#include "shell/ItemAttributes.h"
#include "shell/ItemNames.h"

namespace qel {

std::uint32_t SigdnOfShgdn(const std::uint32_t flags) noexcept {
  // A SIGDN value holds its SHGDN form in the low 16 bits.
  static constexpr std::array kForms{SIGDN_NORMALDISPLAY,          SIGDN_PARENTRELATIVE,
                                     SIGDN_PARENTRELATIVEPARSING,  SIGDN_DESKTOPABSOLUTEPARSING,
                                     SIGDN_PARENTRELATIVEEDITING,  SIGDN_DESKTOPABSOLUTEEDITING,
                                     SIGDN_PARENTRELATIVEFORADDRESSBAR};
  // An exact match wins; the bit tests below catch combinations that have no form of their own.
  // SHGDN_FOREDITING alone (0x1000) has neither tested bit and ends as SIGDN_NORMALDISPLAY.
  for (const std::uint32_t form : kForms)
    if ((form & 0xFFFF) == flags) return form;
  const bool inFolder = (flags & SHGDN_INFOLDER) != 0;
  if ((flags & SHGDN_FORPARSING) != 0) return inFolder ? SIGDN_PARENTRELATIVEPARSING : SIGDN_DESKTOPABSOLUTEPARSING;
  return inFolder ? SIGDN_PARENTRELATIVE : SIGDN_NORMALDISPLAY;
}

bool IsChildListed(const std::uint32_t flags, const std::uint32_t attributes) noexcept {
  if ((attributes & SFGAO_HIDDEN) != 0 && (flags & (SHCONTF_INCLUDEHIDDEN | SHCONTF_INCLUDESUPERHIDDEN)) == 0)
    return false;
  // The folder bit alone decides, so a child that is folder and stream at once counts as a folder.
  return (attributes & SFGAO_FOLDER) != 0 ? (flags & SHCONTF_FOLDERS) != 0 : (flags & SHCONTF_NONFOLDERS) != 0;
}

HRESULT CompareItemIdListBytes(const TItemIdList& left, const TItemIdList& right) noexcept {
  const auto a = left.Bytes();
  const auto b = right.Bytes();
  const auto order = std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
  // As a 32-bit HRESULT 0xFFFF is positive, so a "less" answer still counts as success.
  if (order < 0) return 0xFFFF;  // -1 in the low 16 bits
  return order > 0 ? 1 : 0;
}

}  // namespace qel
