/*
 * Turns a nested list of verbs into menu entries and finds a verb again from an offset or a text.
 * SetVerbs flattens the tree into fCommands, where a verb's index is its offset.
 * VerbMenuBuildLevel walks the same tree and counts in the same order, so an entry's identifier
 * minus idCmdFirst leads back to its verb. InvokeCommand and GetCommandString rely on that match
 * and do not know the flags a menu was built with. A change to what counts as a command, or to the
 * order of the walk, has to reach both sides.
 */
#include "shell/ContextMenuVerbs.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/text/TextCompare.h"

namespace qel {

namespace {

using TVerbMenuEntries = std::vector<std::unique_ptr<TQelMenuItem>>;

// Passed by reference through the recursion, so the numbering runs on from a submenu to the verbs
// after it. IdLast must not lie below IdFirst, because their unsigned difference is used as the
// width of the range.
struct TVerbMenuQuery {
  std::uint32_t IdFirst = 0;
  std::uint32_t IdLast = 0;
  std::uint32_t Flags = 0;
  std::uint32_t NextOffset = 0;  // the offset of the next verb in list order
  std::uint32_t OffsetsUsed = 0;  // the highest offset added plus one
};

bool VerbMenuOffered(const TContextMenuVerb& verb, const std::uint32_t flags) {
  if (verb.Extended && (flags & CMF_EXTENDEDVERBS) == 0) return false;
  // Renaming in place is offered only to a caller that handles it.
  if (SameTextAscii(verb.Verb, "rename") && (flags & CMF_CANRENAME) == 0) return false;
  return true;
}

bool VerbMenuIsCommand(const TContextMenuVerb& verb) { return !verb.Separator && verb.SubVerbs.empty(); }

// No separator at either end and never two in a row.
void VerbMenuTidySeparators(TVerbMenuEntries& entries) {
  TVerbMenuEntries tidy;
  for (auto& entry : entries) {
    // Skipping these leaves at most one separator at the end, which the single pop_back below
    // removes: "-, A, -, -, B, -" becomes "A, -, B".
    if (entry->Separator && (tidy.empty() || tidy.back()->Separator)) continue;
    tidy.push_back(std::move(entry));
  }
  if (!tidy.empty() && tidy.back()->Separator) tidy.pop_back();
  entries = std::move(tidy);
}

TVerbMenuEntries VerbMenuBuildLevel(const std::vector<TContextMenuVerb>& verbs, TVerbMenuQuery& query);

// Counts the verbs of a hidden submenu without adding them. If a hidden submenu with two verbs
// comes first in the list, the verb after it still gets offset 2.
void VerbMenuSkipOffsets(const std::vector<TContextMenuVerb>& verbs, TVerbMenuQuery& query) {
  for (const auto& verb : verbs) {
    if (VerbMenuIsCommand(verb)) ++query.NextOffset;
    VerbMenuSkipOffsets(verb.SubVerbs, query);
  }
}

// Leaves Id to the caller: a command gets one from its offset, a submenu holder gets none.
std::unique_ptr<TQelMenuItem> VerbMenuEntry(const TContextMenuVerb& verb, const std::uint32_t flags) {
  auto entry = std::make_unique<TQelMenuItem>();
  entry->Caption = verb.Caption;
  entry->Verb = verb.Verb;
  entry->HelpText = verb.HelpText;
  entry->Image = verb.Image;
  entry->Default = verb.Default && (flags & CMF_NODEFAULT) == 0;
  entry->Enabled = verb.Enabled;
  entry->Checked = verb.Checked;
  return entry;
}

TVerbMenuEntries VerbMenuBuildLevel(const std::vector<TContextMenuVerb>& verbs, TVerbMenuQuery& query) {
  TVerbMenuEntries entries;
  for (const auto& verb : verbs) {
    if (verb.Separator) {
      entries.push_back(std::make_unique<TQelMenuItem>());
      entries.back()->Separator = true;
      continue;
    }
    const bool offered = VerbMenuOffered(verb, query.Flags);
    if (!verb.SubVerbs.empty()) {
      if (!offered) {
        VerbMenuSkipOffsets(verb.SubVerbs, query);
        continue;
      }
      TVerbMenuEntries children = VerbMenuBuildLevel(verb.SubVerbs, query);
      // Children are tidied already, so a submenu left with nothing but separators is empty here
      // and its holder is dropped too.
      if (children.empty()) continue;
      auto holder = VerbMenuEntry(verb, query.Flags);
      for (auto& child : children) holder->Add(std::move(child));
      entries.push_back(std::move(holder));
      continue;
    }
    // Counted before the checks, so a verb that is left out still uses up its offset: with IdFirst
    // 100 and offsets 6 and 7 hidden, offset 8 gets identifier 108. The check compares the offset
    // with the width of the range, which avoids overflow in IdFirst + offset.
    const std::uint32_t offset = query.NextOffset++;
    // An identifier past the caller's range is left out rather than wrapped.
    if (!offered || offset > query.IdLast - query.IdFirst) continue;
    auto entry = VerbMenuEntry(verb, query.Flags);
    entry->Id = query.IdFirst + offset;
    entries.push_back(std::move(entry));
    query.OffsetsUsed = std::max(query.OffsetsUsed, offset + 1);
  }
  VerbMenuTidySeparators(entries);
  return entries;
}

// Answers the first default in depth-first order. A submenu holder marked as default does not
// count itself, but its verbs are searched.
const TContextMenuVerb* VerbMenuFindDefault(const std::vector<TContextMenuVerb>& verbs) {
  for (const auto& verb : verbs) {
    if (VerbMenuIsCommand(verb) && verb.Default) return &verb;
    if (const TContextMenuVerb* found = VerbMenuFindDefault(verb.SubVerbs)) return found;
  }
  return nullptr;
}

void VerbMenuListCommands(const std::vector<TContextMenuVerb>& verbs, std::vector<const TContextMenuVerb*>& commands) {
  for (const auto& verb : verbs) {
    if (VerbMenuIsCommand(verb)) commands.push_back(&verb);
    VerbMenuListCommands(verb.SubVerbs, commands);
  }
}

HRESULT VerbMenuResultOf(const std::exception& error) {
  // An error code of 0 names no failure, so it falls through to E_FAIL instead of being converted.
  if (const auto* osError = dynamic_cast<const EOSError*>(&error); osError && osError->ErrorCode() != 0) {
    const std::uint32_t code = osError->ErrorCode();
    // A code with the failure bit is a result code already.
    return (code & 0x80000000u) != 0 ? static_cast<HRESULT>(code) : HResultFromWin32(code);
  }
  return E_FAIL;
}

}  // namespace

TVerbContextMenu::TVerbContextMenu(std::vector<TContextMenuVerb> verbs) { SetVerbs(std::move(verbs)); }

void TVerbContextMenu::SetVerbs(std::vector<TContextMenuVerb> verbs) {
  fVerbs = std::move(verbs);
  // These pointers lead into fVerbs, so they are rebuilt after the list is replaced. Pointers
  // taken earlier from VerbAt or FindVerb must not be used after this call.
  fCommands.clear();
  VerbMenuListCommands(fVerbs, fCommands);
}

HRESULT TVerbContextMenu::QueryContextMenu(TQelMenuItem& menu, const std::uint32_t indexMenu,
                                           const std::uint32_t idCmdFirst, const std::uint32_t idCmdLast,
                                           const std::uint32_t flags) {
  // Identifier 0 means "nothing chosen": an entry given it could never run.
  if (idCmdFirst == 0 || idCmdLast < idCmdFirst) return E_INVALIDARG;
  TVerbMenuQuery query{idCmdFirst, idCmdLast, flags, 0, 0};
  TVerbMenuEntries entries;
  if ((flags & CMF_DEFAULTONLY) != 0) {
    const TContextMenuVerb* verb = VerbMenuFindDefault(fVerbs);
    // Both sides point at the same elements of fVerbs, so comparing addresses finds the offset.
    // With no default the search stops at the end, and the test of verb below keeps that offset
    // from being used.
    const auto found = std::ranges::find(fCommands, verb);
    const auto offset = static_cast<std::uint32_t>(found - fCommands.begin());
    if (verb && offset <= idCmdLast - idCmdFirst) {
      entries.push_back(VerbMenuEntry(*verb, flags & ~CMF_NODEFAULT));
      entries.back()->Id = idCmdFirst + offset;
      query.OffsetsUsed = offset + 1;
    }
  } else {
    entries = VerbMenuBuildLevel(fVerbs, query);
  }
  // Clamped once, then advanced per entry, so the entries keep their order and what stood at
  // indexMenu moves behind them.
  std::size_t position = std::min<std::size_t>(indexMenu, menu.Count());
  for (auto& entry : entries) menu.Insert(position++, std::move(entry));
  return QueryContextMenuResult(query.OffsetsUsed);
}

const TContextMenuVerb* TVerbContextMenu::VerbAt(const std::uint32_t offset) const noexcept {
  return offset < fCommands.size() ? fCommands[offset] : nullptr;
}

const TContextMenuVerb* TVerbContextMenu::FindVerb(const std::string_view verb) const noexcept {
  if (verb.empty()) return nullptr;
  const auto found = std::ranges::find_if(fCommands, [verb](const auto* entry) {
    return SameTextAscii(entry->Verb, verb);
  });
  // A listed verb wins over the special meaning of "default", which is tried last.
  if (found != fCommands.end()) return *found;
  return SameTextAscii(verb, "default") ? VerbMenuFindDefault(fVerbs) : nullptr;
}

HRESULT TVerbContextMenu::InvokeCommand(const TCMInvokeCommandInfo& info) {
  const TContextMenuVerb* verb = nullptr;
  if (const auto* offset = std::get_if<std::uint32_t>(&info.Verb))
    verb = VerbAt(*offset);
  else
    verb = FindVerb(std::get<std::string>(info.Verb));
  if (!verb) return E_INVALIDARG;
  if (!verb->Enabled) return kContextMenuAccessDenied;
  TContextMenuInvocation invocation;
  invocation.Verb = verb->Verb;
  invocation.ShiftDown = (info.Mask & CMIC_MASK_SHIFT_DOWN) != 0;
  invocation.ControlDown = (info.Mask & CMIC_MASK_CONTROL_DOWN) != 0;
  invocation.NoUi = (info.Mask & CMIC_MASK_FLAG_NO_UI) != 0;
  invocation.AsyncOk = (info.Mask & CMIC_MASK_ASYNCOK) != 0;
  invocation.Directory = info.Directory;
  invocation.Parameters = info.Parameters;
  invocation.Show = info.Show;
  invocation.Window = info.Window;
  try {
    return RunVerb(*verb, invocation);
  } catch (const std::exception& error) {
    TDebug::DebugLogException("The context menu verb \"" + verb->Verb + "\" failed", &error);
    return VerbMenuResultOf(error);
  }
}

// The text is written only when S_OK is answered for a verb or help text. The A and W types are
// answered alike, as both fill the same std::string.
HRESULT TVerbContextMenu::GetCommandString(const std::uint32_t offset, const std::uint32_t type, std::string& text) {
  const TContextMenuVerb* verb = VerbAt(offset);
  switch (type) {
    case GCS_VALIDATEA:
    case GCS_VALIDATEW:
      return verb ? S_OK : S_FALSE;
    case GCS_VERBA:
    case GCS_VERBW:
      if (!verb || verb->Verb.empty()) return E_INVALIDARG;
      text = verb->Verb;
      return S_OK;
    case GCS_HELPTEXTA:
    case GCS_HELPTEXTW:
      if (!verb) return E_INVALIDARG;
      text = verb->HelpText;
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

}  // namespace qel
