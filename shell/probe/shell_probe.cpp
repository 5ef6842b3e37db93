// shell-probe: prints what the shell layer makes of each argument: the
// item's ids (hex, one line per id), its path, its names in every SIGDN
// form, its attribute mask, its special folder and the chain of its parents
// up to the desktop. A diagnostics tool for the item model.
//
// File-system ids are printed in their fields, separated by blanks: size,
// kind, attribute word, size, creation, access and write time, name.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/EnumTexts.h"
#include "core/xml/Guid.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIds.h"
#include "shell/ItemNames.h"
#include "shell/QelItemIdList.h"

namespace {

using namespace qel;

// Two lowercase digits per byte, high half first, without separators: the bytes 0x1f and 0x00 give
// "1f00".
std::string ProbeHex(std::span<const std::byte> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::byte value : bytes) {
    text += kDigits[static_cast<unsigned>(value) >> 4];
    text += kDigits[static_cast<unsigned>(value) & 0xF];
  }
  return text;
}

// The id's hex, split into its fields where its layout is known.
std::string ProbeIdHex(std::span<const std::byte> id) {
  // Widths in bytes, 39 in all; what follows them is the name. The loop does not check the length,
  // so it relies on ReadFileSystemItemId accepting only ids that hold these fields.
  static constexpr std::size_t kFileSystemFields[] = {2, 1, 4, 8, 8, 8, 8};
  const bool fileSystem = ReadFileSystemItemId(id).has_value();
  std::string text;
  std::size_t at = 0;
  if (fileSystem) {
    for (const std::size_t size : kFileSystemFields) {
      text += ProbeHex(id.subspan(at, size)) + " ";
      at += size;
    }
  } else if (id.size() > 3) {
    // Here only the first two bytes and the third are set apart: 05 00 1f aa bb gives "0500 1f
    // aabb". An id of three bytes or fewer is printed in one piece.
    text = ProbeHex(id.subspan(0, 2)) + " " + ProbeHex(id.subspan(2, 1)) + " ";
    at = 3;
  }
  return text + ProbeHex(id.subspan(at));
}

// What the id names, in words.
std::string ProbeIdMeaning(std::span<const std::byte> id) {
  // Simple is tested before IsFolder, so a simple entry is called "entry" even if it also counts
  // as a folder.
  if (const auto entry = ReadFileSystemItemId(id))
    return (entry->Simple ? "entry \"" : entry->IsFolder() ? "folder \"" : "file \"") + entry->Name + "\"";
  if (const auto mount = ReadDriveItemId(id)) return "drive \"" + *mount + "\"";
  if (const auto classId = ReadVirtualFolderItemId(id)) return "virtual folder " + GUIDToString(*classId);
  return "other";
}

std::string ProbeAttributeNames(const std::uint32_t mask) {
  // The names come out in the order of this table, as in "CANCOPY|CANLINK|FOLDER". A bit that is
  // not listed adds nothing to the text, but still shows in the hex mask that ProbePrintItem
  // prints beside it.
  static constexpr std::pair<std::uint32_t, const char*> kNames[] = {
      {SFGAO_CANCOPY, "CANCOPY"},         {SFGAO_CANMOVE, "CANMOVE"},
      {SFGAO_CANLINK, "CANLINK"},         {SFGAO_STORAGE, "STORAGE"},
      {SFGAO_CANRENAME, "CANRENAME"},     {SFGAO_CANDELETE, "CANDELETE"},
      {SFGAO_HASPROPSHEET, "HASPROPSHEET"}, {SFGAO_DROPTARGET, "DROPTARGET"},
      {SFGAO_ISSLOW, "ISSLOW"},           {SFGAO_LINK, "LINK"},
      {SFGAO_READONLY, "READONLY"},       {SFGAO_HIDDEN, "HIDDEN"},
      {SFGAO_STREAM, "STREAM"},           {SFGAO_REMOVABLE, "REMOVABLE"},
      {SFGAO_BROWSABLE, "BROWSABLE"},     {SFGAO_FILESYSANCESTOR, "FILESYSANCESTOR"},
      {SFGAO_FOLDER, "FOLDER"},           {SFGAO_FILESYSTEM, "FILESYSTEM"},
      {SFGAO_HASSUBFOLDER, "HASSUBFOLDER"}};
  std::string text;
  for (const auto& [flag, name] : kNames)
    if (mask & flag) text += (text.empty() ? "" : "|") + std::string(name);
  return text;
}

void ProbePrintItem(const std::shared_ptr<IItemIdList>& item) {
  static constexpr std::pair<std::uint32_t, const char*> kForms[] = {
      {SIGDN_NORMALDISPLAY, "NORMALDISPLAY"},
      {SIGDN_PARENTRELATIVEPARSING, "PARENTRELATIVEPARSING"},
      {SIGDN_DESKTOPABSOLUTEPARSING, "DESKTOPABSOLUTEPARSING"},
      {SIGDN_PARENTRELATIVEEDITING, "PARENTRELATIVEEDITING"},
      {SIGDN_DESKTOPABSOLUTEEDITING, "DESKTOPABSOLUTEEDITING"},
      {SIGDN_FILESYSPATH, "FILESYSPATH"},
      {SIGDN_URL, "URL"},
      {SIGDN_PARENTRELATIVEFORADDRESSBAR, "PARENTRELATIVEFORADDRESSBAR"},
      {SIGDN_PARENTRELATIVE, "PARENTRELATIVE"}};
  const std::string path = item->Path();
  std::printf("  path: \"%s\"\n", path.c_str());
  // An invalid item is not asked for its id list. The raw pointer is used only within this
  // function, while the caller's shared pointer keeps the item alive.
  const TItemIdList* list = item->IsInvalid() ? nullptr : item->WindowsPointer();
  if (list == nullptr) {
    std::printf("  invalid\n");
    return;
  }
  std::printf("  ids: %d\n", list->Depth());
  for (int index = 0; index < list->Depth(); ++index)
    std::printf("    %s  %s\n", ProbeIdHex(list->Id(index)).c_str(), ProbeIdMeaning(list->Id(index)).c_str());
  for (const auto& [sigdn, name] : kForms)
    std::printf("  %s: \"%s\"\n", name, GetItemIdListName(*list, path, sigdn).c_str());
  const std::uint32_t mask = GetItemIdListAttributes(*list, path);
  std::printf("  attributes: 0x%08x %s\n", mask, ProbeAttributeNames(mask).c_str());
  std::printf("  special folder: %s\n", EnumToString(item->SpecialFolder()).c_str());
  std::printf("  parents:\n");
  // Moves up before printing, so the item itself is not repeated and the last line is the parent
  // at depth 0; an item already at depth 0 prints none. The loop ends only if GetParent returns a
  // non-null item and the depth falls to 0.
  for (std::shared_ptr<IItemIdList> parent = item; parent->Depth() > 0;) {
    parent = parent->GetParent();
    std::printf("    \"%s\" %s\n", parent->Path().c_str(), parent->DisplayName(TItemIdListDisplayNameFormat::dnfNormal).c_str());
  }
}

}  // namespace

int main(const int argc, char** argv) {
  int failures = 0;
  for (int index = 1; index < argc; ++index) {
    std::printf("item \"%s\"\n", argv[index]);
    // An exception ends only this item: the next argument is still probed, and the exit code
    // becomes 1. An item printed as "invalid" does not count as a failure.
    try {
      ProbePrintItem(qel::TQelItemIdList::Parse(argv[index]));
    } catch (const std::exception& error) {
      std::printf("  error: %s\n", error.what());
      ++failures;
    }
    // Puts the item's lines out before the next one starts, so they are not lost if a later item
    // ends the process.
    std::fflush(stdout);
  }
  return failures == 0 ? 0 : 1;
}
