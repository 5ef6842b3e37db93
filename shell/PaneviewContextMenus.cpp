// The navigator's context menus and commands: the shell's menu of the
// object merged into the program's popup menu, the folder's background
// menu, the commands given by callers, and the before-command check that
// every command passes first.
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/text/TextCompare.h"
#include "model/ClipboardAccess.h"
#include "shell/ContextMenu.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListCollection.h"
#include "shell/ItemVerbs.h"
#include "shell/MenuTracker.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkHelper.h"
#include "shell/ShellUiSlots.h"

namespace qel {
namespace {

// Shell entries of a shown menu get the identifiers 1 to 255.
constexpr std::uint32_t kPaneviewFirstShellId = 1;
// With 1 as the first identifier, an entry's offset in its handler is its identifier less one, and
// 0 stays free for "nothing chosen".
constexpr std::uint32_t kPaneviewLastShellId = 255;
// Menus built only to find or run one command.
constexpr std::uint32_t kPaneviewLastVerbId = 32767;
// Used when a sampled selection's menu is built again for all items; that menu is searched and not
// shown, so it may take more identifiers.
constexpr std::uint32_t kPaneviewLastFullMenuId = 10000;
// The shell's first background entries arrange a view the navigator does not
// have; they are taken out of the background menu.
constexpr std::size_t kPaneviewBackgroundEntriesRemoved = 3;

// QueryContextMenu with a handler's exception counted as E_FAIL.
HRESULT PaneviewQueryMenu(IContextMenu& contextMenu, TQelMenuItem& menu, const std::uint32_t index,
                          const std::uint32_t first, const std::uint32_t last, const std::uint32_t flags) noexcept {
  // The function is noexcept, so an exception that got past this block would end the program.
  try {
    return contextMenu.QueryContextMenu(menu, index, first, last, flags);
  } catch (...) {
    return E_FAIL;
  }
}

// The text a handler gives for an offset; empty when it gives none.
std::string PaneviewCommandString(IContextMenu& contextMenu, const std::uint32_t offset, const std::uint32_t type) {
  std::string text;
  try {
    // A handler may have written part of a text before it failed, so the text is cleared on
    // failure as well as on an exception.
    if (!Succeeded(contextMenu.GetCommandString(offset, type, text))) text.clear();
  } catch (...) {
    text.clear();
  }
  return text;
}

// The long text of a hint ("short|long"), the whole hint without a bar.
std::string PaneviewLongHint(const std::string& hint) {
  // "Open|Opens the file" gives "Opens the file", and a hint that ends in the bar gives an empty
  // text.
  const std::size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

// Searches depth first, an entry before its submenu, and returns the first default found. The
// pointer leads into the given menu and is valid only as long as that menu is unchanged.
const TQelMenuItem* PaneviewDefaultEntry(const TQelMenuItem& menu) {
  for (std::size_t index = 0; index < menu.Count(); ++index) {
    const TQelMenuItem& entry = menu[index];
    if (entry.Default && entry.Id >= kPaneviewFirstShellId && !entry.Separator) return &entry;
    if (const TQelMenuItem* const found = PaneviewDefaultEntry(entry)) return found;
  }
  return nullptr;
}

// The identifier range alone tells shell entries from the program's own. Entries with a submenu
// are left out, as they open a menu and stand for no command.
bool PaneviewIsShellEntry(const TQelMenuItem& entry) {
  return entry.Id >= kPaneviewFirstShellId && entry.Id <= kPaneviewLastShellId && entry.Count() == 0;
}

}  // namespace

// The collection is made on first use and bound to the folder of that moment. Code that only wants
// to know whether there is a selection uses HasMultiObjects, which creates nothing.
const std::shared_ptr<IItemIdListCollection>& TPaneview::MultiObjects() {
  if (!fMultiObjects) {
    const std::shared_ptr<IShellFolder> folder = GetShellFolder();
    fMultiObjects = fCollectionFactory ? fCollectionFactory(folder) : std::make_shared<TItemIdListCollection>(folder);
  }
  return fMultiObjects;
}

bool TPaneview::HasMultiObjects() { return fMultiObjects && fMultiObjects->Count() > 0; }

// ---- The before-command check

bool TPaneview::BeforeInvokeCommand(TBeforeCommandEventArgs& eventArgs) {
  // Handlers see the owner as the sender when there is one, so a navigator inside a control
  // reports under that control's identity.
  TObject* const sender = fOwner != nullptr ? fOwner : this;
  if (fOnBeforeShellCommand) {
    bool allowExecute = true;
    fOnBeforeShellCommand(sender, eventArgs.Command.ToCommand(), eventArgs.Items, allowExecute);
    eventArgs.Cancel = !allowExecute;
  }
  // This handler runs even after the first one has refused, and gets the record with Cancel
  // already set. Only the state of Cancel after both decides.
  if (fOnBeforeCommand) fOnBeforeCommand(sender, eventArgs);
  return !eventArgs.Cancel;
}

// The selection handler is asked first and can stop the command before any check runs. A check
// given by the caller then takes the place of BeforeInvokeCommand, so the navigator's own two
// events are not raised in that case.
bool TPaneview::DoBeforeShellCommand(const std::string& verb, const TBeforeCommandFunc& beforeCommand,
                                     const TCommandSource source) {
  if (fOnContextMenuSelect) {
    bool execute = true;
    fOnContextMenuSelect(verb, execute);
    if (!execute) return false;
  }
  const TBeforeCommandFunc check =
      beforeCommand ? beforeCommand : TBeforeCommandFunc([this](TBeforeCommandEventArgs& args) {
        (void)BeforeInvokeCommand(args);
      });
  // A selection takes precedence over the current object here, as it does when the command is run,
  // so the check sees the items the command will work on.
  if (HasMultiObjects()) return TShellControlHelper::DoBeforeShellCommand(check, verb, fMultiObjects, source);
  return TShellControlHelper::DoBeforeShellCommand(check, verb, GetAbsoluteItemIdList(), source);
}

// ---- UI objects

std::shared_ptr<IInterface> TPaneview::GetUIObject(const TGUID& interfaceId) {
  if (!CheckIfValid(false))
    throw EInvalidOperation("No valid shell objects is currently assigned in this instance of " + ClassName());
  if (HasMultiObjects()) return fMultiObjects->GetUIObject(interfaceId);
  const std::shared_ptr<IShellFolder> folder = GetShellFolder();
  if (!folder) throw EInvalidOperation("No valid shell objects is currently assigned in this instance of " + ClassName());
  // Without an object the list of children stays empty, and the folder is asked for an object that
  // belongs to no child.
  const TItemIdList* const own = HasObject() ? fItemIdList->WindowsPointer() : nullptr;
  const std::span<const TItemIdList> children = own != nullptr ? std::span<const TItemIdList>(own, 1)
                                                               : std::span<const TItemIdList>();
  std::shared_ptr<IInterface> object;
  HRESULT result = S_OK;
  try {
    result = folder->GetUIObjectOf(GetOwnerWindow(false), children, interfaceId, object);
  } catch (const std::exception& error) {
    // Other exceptions become EPaneviewError, the type for which ShowContextMenu falls back to the
    // program's own menu instead of passing the exception on.
    throw EPaneviewError(static_cast<std::uint32_t>(0x8000FFFF), error.what());
  }
  CheckShellResult(result);
  return object;
}

std::shared_ptr<IItemIdList> TPaneview::AddLinkTo(const std::string& destinationFolder, const std::string& linkName) {
  return TShellLinkHelper::AddLinkTo(GetAbsoluteItemIdList(), destinationFolder, linkName);
}

// ---- Running a shell menu's entry

HRESULT TPaneview::InvokeShellContextMenuCommand(IContextMenu& contextMenu, const std::string& verb,
                                                 const std::uint32_t id) {
  TCMInvokeCommandInfo info;
  info.Mask = CMIC_MASK_UNICODE | (fAsyncContextMenuOperations ? CMIC_MASK_ASYNCOK : 0);
  info.Window = GetOwnerWindow(true);
  // A positive identifier is sent as an offset counted from 0, so entry 1 becomes 0. Identifier 0
  // means that no entry is known, and the command goes by its verb text.
  if (id > 0)
    info.Verb = id - 1;
  else
    info.Verb = verb;
  info.Show = SW_SHOWNORMAL;
  // A program started on one file starts in that file's folder.
  if (!HasMultiObjects() && HasObject() && !IsFolder()) {
    const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
    const std::string path = absolute ? absolute->Path() : std::string();
    // The slash is kept: "/home/b.txt" gives "/home/", and a file in the root gives "/" and not an
    // empty directory.
    if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) info.Directory = path.substr(0, slash + 1);
  }
  try {
    return contextMenu.InvokeCommand(info);
  } catch (...) {
    return E_FAIL;
  }
}

void TPaneview::ReportMenuHint(const TQelMenuItem& entry) {
  if (!fOnMenuHint) return;
  // Shell entries get their hint from the handler, which exists only while a menu is active.
  // Identifier less one is again the handler's offset.
  if (PaneviewIsShellEntry(entry) && fActiveContextMenu) {
    fOnMenuHint(PaneviewCommandString(*fActiveContextMenu, entry.Id - 1, GCS_HELPTEXTW));
    return;
  }
  fOnMenuHint(fActiveMenu != nullptr ? PaneviewLongHint(entry.HelpText) : std::string());
}

// Ends a run of the object's menu and uses up the selection with it. Each way out of
// ShowContextMenuRun has to pass through here, and ShowContextMenu does it for exceptions;
// otherwise the pointer to the menu copy would outlive the copy.
void TPaneview::EndMenuRun() {
  fActiveContextMenu.reset();
  fActiveMenu = nullptr;
  if (fMultiObjects) fMultiObjects->Clear();
}

// ---- The object's menu

std::string TPaneview::ShowContextMenu(const TPoint point, TPopupMenu* const menu, TQelMenuItem* const shellMenuAnchor,
                                       const TBeforeCommandFunc& beforeCommand) {
  TQelMenuItem* anchor = shellMenuAnchor;
  // The shell's entries are merged into a copy, so the caller's menu keeps its own entries and can
  // be shown again. The anchor handed on must belong to this copy, because the run inserts beside
  // it.
  const std::unique_ptr<TPopupMenu> copy = ClonePopupMenu(menu, anchor);
  std::string result;
  try {
    result = ShowContextMenuRun(point, *copy, anchor, beforeCommand);
  } catch (const EPaneviewError&) {
    EndMenuRun();
    result = std::string(kContextMenuError);
  } catch (...) {
    EndMenuRun();
    throw;
  }
  // When the shell's menu fails, the user still gets the program's menu as it was passed in. The
  // error text is returned even if one of its entries is then chosen.
  if (result == kContextMenuError && menu != nullptr) {
    if (const std::uint32_t id = TrackPopupMenu(menu->Items, point); id != 0) (void)ClickOwnMenuItem(menu->Items, id);
  }
  if (menu != nullptr && menu->OnClose) menu->OnClose();
  return result;
}

std::string TPaneview::ShowContextMenu(const TPoint point, TQelMenuItem* const shellMenuAnchor,
                                       const TBeforeCommandFunc& beforeCommand) {
  if (shellMenuAnchor == nullptr) return ShowContextMenu(point, nullptr, nullptr, beforeCommand);
  // The menu the anchor stands in, as a popup menu of its own.
  TPopupMenu menu;
  // The copying also gives the anchor's counterpart in the new menu, since an anchor in the
  // original would put the shell's entries into the wrong menu.
  TQelMenuItem* const anchor = CopyMenuItems(shellMenuAnchor->Root(), menu.Items, shellMenuAnchor);
  return ShowContextMenu(point, &menu, anchor, beforeCommand);
}

// Builds the menu, shows it, checks the chosen command and runs it. An empty result means that the
// menu was closed, an entry of the program was chosen or the command was refused; otherwise the
// verb is returned, and kContextMenuError when no shell menu could be had.
std::string TPaneview::ShowContextMenuRun(const TPoint point, TPopupMenu& menu, TQelMenuItem* const anchor,
                                          const TBeforeCommandFunc& beforeCommand) {
  TBusyCursorScope busy;
  // A very large selection builds its menu from a sample: handlers that
  // look at every item would keep the user waiting.
  const bool sampled = HasMultiObjects() && fMultiObjects->Count() > kContextMenuLargeSelection;
  std::shared_ptr<IContextMenu> contextMenu;
  if (sampled) {
    const std::shared_ptr<IShellFolder> folder = GetShellFolder();
    const std::shared_ptr<IItemIdListCollection> sample =
        fCollectionFactory ? fCollectionFactory(folder) : std::make_shared<TItemIdListCollection>(folder);
    // The sample is read by index without a check against the count, so the threshold for a large
    // selection must not be below the sample size.
    for (std::int32_t index = 0; index < kContextMenuSampleSize; ++index) sample->Add(fMultiObjects->GetItem(index));
    contextMenu = std::dynamic_pointer_cast<IContextMenu>(sample->GetUIObject(ContextMenuInterfaceId()));
  } else {
    contextMenu = std::dynamic_pointer_cast<IContextMenu>(GetUIObject(ContextMenuInterfaceId()));
  }
  if (!contextMenu) {
    EndMenuRun();
    return std::string(kContextMenuError);
  }
  // Both are set before the menu is shown, because ReportMenuHint reads them while the user moves
  // through the entries.
  fActiveContextMenu = contextMenu;
  fActiveMenu = &menu;

  std::uint32_t flags = CMF_EXPLORE;
  if (IsShiftPressed()) flags |= CMF_EXTENDEDVERBS;
  if (fOnRename) flags |= CMF_CANRENAME;
  // With an anchor inside a submenu the shell's entries go into that submenu, not to the top
  // level.
  TQelMenuItem& target = anchor != nullptr && anchor->Parent() != nullptr ? *anchor->Parent() : menu.Items;
  // The end of the menu is the default. An anchor at index 2 gives position 3, right below it, but
  // fShowContextMenuOnTop overrides the anchor and gives 0.
  std::size_t position = target.Count();
  if (fShowContextMenuOnTop)
    position = 0;
  else if (anchor != nullptr && anchor->MenuIndex())
    position = *anchor->MenuIndex() + 1;
  if (!Succeeded(PaneviewQueryMenu(*contextMenu, target, static_cast<std::uint32_t>(position), kPaneviewFirstShellId,
                                   kPaneviewLastShellId, flags))) {
    EndMenuRun();
    return std::string(kContextMenuError);
  }
  // The busy cursor covers only the building of the menu and has to end before the menu waits for
  // the user.
  busy.Restore();

  std::uint32_t id = TrackPopupMenu(menu.Items, point, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                    [this](const TQelMenuItem& entry) { ReportMenuHint(entry); });
  // ClickOwnMenuItem runs the program's own entries; what is left after this line is an entry of
  // the shell.
  if (id == 0 || ClickOwnMenuItem(menu.Items, id)) {
    EndMenuRun();
    return {};
  }
  std::string verb = PaneviewCommandString(*contextMenu, id - 1, GCS_VERBW);

  const bool readOnlyRefuses =
      fReadOnly && (SameTextAscii(verb, "delete") || SameTextAscii(verb, "cut") || SameTextAscii(verb, "paste"));
  // The read-only refusal comes first, so handlers are not asked about a command that will not
  // run.
  if (readOnlyRefuses || !DoBeforeShellCommand(verb, beforeCommand, TCommandSource::ContextMenu)) {
    EndMenuRun();
    return {};
  }
  if (SameTextAscii(verb, "rename") && fOnRename) {
    fOnRename(*this);
    // The run ends only after the handler has returned, so the selection is still there while it
    // works.
    EndMenuRun();
    return verb;
  }
  // Commands that the items run better than the menu does.
  if (SameTextAscii(verb, "properties") && !HasMultiObjects()) {
    GetAbsoluteItemIdList()->InvokeCommand(TShellCommand(verb));
    EndMenuRun();
    return verb;
  }
  if ((SameTextAscii(verb, "open") || SameTextAscii(verb, "copy")) && HasMultiObjects() && fMultiObjects->Count() > 1) {
    fMultiObjects->InvokeCommand(TShellCommand(verb));
    EndMenuRun();
    return verb;
  }

  if (sampled) {
    // The entry found again by its caption in the menu of all items.
    const TQelMenuItem* const chosen = FindMenuItemById(menu.Items, id);
    // Identifiers from the sample's menu mean nothing in the menu of all items, where handlers may
    // add other entries, so the caption is the link between the two.
    const std::string caption = chosen != nullptr ? chosen->Caption : std::string();
    contextMenu = std::dynamic_pointer_cast<IContextMenu>(fMultiObjects->GetUIObject(ContextMenuInterfaceId()));
    if (!contextMenu) {
      EndMenuRun();
      return std::string(kContextMenuError);
    }
    fActiveContextMenu = contextMenu;
    TQelMenuItem full;
    // If the full menu cannot be built, the identifier stays 0 and the command is sent by its verb
    // instead of by an entry of the sample.
    id = 0;
    if (Succeeded(PaneviewQueryMenu(*contextMenu, full, 0, kPaneviewFirstShellId, kPaneviewLastFullMenuId,
                                    CMF_EXPLORE | CMF_SYNCCASCADEMENU)))
      id = FindMenuItemByCaption(full, caption);
  }
  // This result is stored only for commands run through the menu; the branches above leave the
  // previous one in place.
  fLastCommandResult = InvokeShellContextMenuCommand(*contextMenu, verb, id);
  EndMenuRun();
  return verb;
}

// ---- The folder's background menu

std::shared_ptr<IContextMenu> TPaneview::BackgroundContextMenu() {
  const std::shared_ptr<IShellFolder> folder = GetShellFolder();
  if (!folder) return nullptr;
  std::shared_ptr<IInterface> object;
  try {
    // The empty list of children asks for the menu of the folder itself. A failed result, an
    // exception or an object of another type all end as a null pointer, which callers take as "no
    // menu".
    if (!Succeeded(folder->GetUIObjectOf(GetOwnerWindow(false), {}, ContextMenuInterfaceId(), object))) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  return std::dynamic_pointer_cast<IContextMenu>(object);
}

std::string TPaneview::ShowBackgroundMenu(const TPoint point, TPopupMenu* const menu) {
  const std::shared_ptr<IContextMenu> contextMenu = BackgroundContextMenu();
  if (!contextMenu) return {};
  TQelMenuItem* noAnchor = nullptr;
  const std::unique_ptr<TPopupMenu> copy = ClonePopupMenu(menu, noAnchor);
  fActiveContextMenu = contextMenu;
  fActiveMenu = copy.get();
  std::string result;
  const std::size_t before = copy->Items.Count();
  // The same position serves for the merging and for the removal below, so the entries taken out
  // are the shell's in either placement.
  const std::size_t position = fShowContextMenuOnTop ? 0 : before;
  if (Succeeded(PaneviewQueryMenu(*contextMenu, copy->Items, static_cast<std::uint32_t>(position),
                                  kPaneviewFirstShellId, kPaneviewLastShellId, CMF_EXPLORE))) {
    // The shell's first entries, wherever they were merged.
    const std::size_t added = copy->Items.Count() - before;
    // Each deletion moves the next entry up, so the position stays the same. The bound by the
    // added count protects the program's entries: if the shell added two, two are removed and not
    // three.
    for (std::size_t removed = 0; removed < kPaneviewBackgroundEntriesRemoved && removed < added; ++removed)
      copy->Items.Delete(position);
    const std::uint32_t id = TrackPopupMenu(copy->Items, point, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                            [this](const TQelMenuItem& entry) { ReportMenuHint(entry); });
    if (id != 0 && !ClickOwnMenuItem(copy->Items, id)) {
      result = PaneviewCommandString(*contextMenu, id - 1, GCS_VERBW);
      // A handler may give no verb for an entry. The caller still gets a text that is not empty,
      // in the general case the identifier in digits, and can tell that a command was run.
      if (result.empty()) result = id == 6 ? "refresh" : id == 19 ? "thumbnails" : std::to_string(id);
      TCMInvokeCommandInfo info;
      info.Window = GetOwnerWindow(true);
      info.Verb = id - 1;
      info.Show = SW_SHOWNORMAL;
      try {
        fLastCommandResult = contextMenu->InvokeCommand(info);
      } catch (...) {
        fLastCommandResult = E_FAIL;
      }
      // A failed command returns the same empty text as a closed menu; the cause remains in
      // fLastCommandResult.
      if (!Succeeded(fLastCommandResult)) result.clear();
    }
  }
  // Only the two menu pointers are reset here. Unlike EndMenuRun this keeps the selection, which
  // the background menu does not work on.
  fActiveContextMenu.reset();
  fActiveMenu = nullptr;
  return result;
}

void TPaneview::QueryBackgroundMenu(TPoint /*point*/) {
  const std::shared_ptr<IContextMenu> contextMenu = BackgroundContextMenu();
  if (!contextMenu) return;
  TQelMenuItem menu;
  (void)contextMenu->QueryContextMenu(menu, 0, kPaneviewFirstShellId, kPaneviewLastShellId, CMF_EXPLORE);
}

// ---- Commands from callers

bool TPaneview::InvokeContextMenuCommand(const TShellCommand& command) {
  std::string verb = command.ToCommand();
  // Set before the check, so that handlers see "default" and not an empty verb.
  if (verb.empty()) verb = "default";
  // Nothing to run the command on.
  if (!HasMultiObjects() && !GetAbsoluteItemIdList()) return false;
  // Only a single object is asked whether it can be deleted; a selection goes on to the check
  // without this question.
  if (SameTextAscii(verb, "delete") && !HasMultiObjects() && GetAttributes(SFGAO_CANDELETE) == 0) return false;
  if (!DoBeforeShellCommand(verb, {}, TCommandSource::Call)) return false;

  TBusyCursorScope busy;
  // From here on the selection is cleared on every way out, exceptions included. The refusals
  // above return earlier and leave it as it was.
  struct TClearSelection {
    TPaneview& Navigator;
    ~TClearSelection() {
      if (Navigator.fMultiObjects) Navigator.fMultiObjects->Clear();
    }
  } const clearSelection{*this};

  if (SameTextAscii(verb, "default") && HasMultiObjects()) {
    fMultiObjects->InvokeCommand(TShellCommand(TShellAction::saDefault));
    return true;
  }
  if (SameTextAscii(verb, "copypath")) {
    GetClipboardAccess()->SetText(HasMultiObjects() ? fMultiObjects->ToString() : GetAbsoluteItemIdList()->DisplayPath());
    return true;
  }
  // The first item of the selection joined to the folder when relative.
  const auto firstSelected = [this] {
    // May be called only with a selection that is not empty. An item relative to the folder has to
    // be joined with it before it can run a command on its own.
    std::shared_ptr<IItemIdList> first = fMultiObjects->GetItem(0);
    return first->IsAbsolute() ? first : fFolderIdList->Concat(first);
  };
  if (SameTextAscii(verb, "explore")) {
    if (!HasMultiObjects()) {
      GetAbsoluteItemIdList()->InvokeCommand(TShellCommand(TShellAction::saExplore));
      return true;
    }
    auto* const collection = dynamic_cast<TItemIdListCollection*>(fMultiObjects.get());
    // Three items at depth 3 with one parent open one window, on the first item; at depth 2 each
    // opens its own. A collection of another type cannot be asked about the parent and counts as
    // having several.
    const bool oneParent =
        fMultiObjects->GetItem(0)->Depth() > 2 && collection != nullptr && collection->HaveSameParent();
    if (fMultiObjects->Count() == 1 || oneParent) {
      firstSelected()->InvokeCommand(TShellCommand(TShellAction::saExplore));
    } else {
      for (const std::shared_ptr<IItemIdList>& item : fMultiObjects->Items())
        item->InvokeCommand(TShellCommand(TShellAction::saExplore));
    }
    return true;
  }
  if (ShellActionMatchesVerb(TShellAction::saOpenCommandPrompt, verb)) {
    std::shared_ptr<IItemIdList> target = HasMultiObjects() ? firstSelected() : GetAbsoluteItemIdList();
    // For a file the terminal starts in the folder that contains it.
    if (!target->IsFolder()) target = target->GetParent();
    const std::string path = target->Path();
    // An item without a path gives the terminal no folder to start in, so the command is reported
    // as not run.
    if (path.empty()) return false;
    // The terminal starts in the folder; no command line is made of it.
    InvokeItemVerb(TShellCommand(TShellAction::saOpenCommandPrompt), {}, path);
    return true;
  }

  const std::shared_ptr<IContextMenu> contextMenu =
      std::dynamic_pointer_cast<IContextMenu>(GetUIObject(ContextMenuInterfaceId()));
  if (!contextMenu) return false;
  TQelMenuItem menu;
  HRESULT result = S_OK;
  if (SameTextAscii(verb, "default")) {
    result = PaneviewQueryMenu(*contextMenu, menu, 0, kPaneviewFirstShellId, kPaneviewLastVerbId, CMF_DEFAULTONLY);
    if (Succeeded(result)) {
      // The verb "default" is the navigator's own word, so the default entry is looked up and
      // started by its identifier.
      if (const TQelMenuItem* const entry = PaneviewDefaultEntry(menu))
        result = InvokeShellContextMenuCommand(*contextMenu, verb, entry->Id);
    }
  } else if (SameTextAscii(verb, "rename")) {
    if (fOnRename) fOnRename(*this);
  } else {
    result = PaneviewQueryMenu(*contextMenu, menu, 0, kPaneviewFirstShellId, kPaneviewLastVerbId,
                               CMF_EXPLORE | CMF_EXTENDEDVERBS | CMF_OPTIMIZEFORINVOKE);
    // The menu is built although no entry is picked from it, and the 0 sends the command by its
    // verb text.
    if (Succeeded(result)) result = InvokeShellContextMenuCommand(*contextMenu, verb, 0);
  }
  fLastCommandResult = result;
  return Succeeded(result);
}

// Runs the command on the items directly, without building a menu. The selection is kept
// afterwards, unlike in InvokeContextMenuCommand.
void TPaneview::InvokeCommand(const TShellCommand& command) {
  if (!DoBeforeShellCommand(command.ToCommand(), {}, TCommandSource::Call)) return;
  if (HasMultiObjects())
    fMultiObjects->InvokeCommand(command);
  else if (const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList())
    absolute->InvokeCommand(command);
}

bool TPaneview::InvokeDefaultContextMenuCommand(const std::vector<std::string>& paths) {
  // A separate navigator walks through the paths, so the object and selection of this one stay
  // untouched. It takes over both events and the sender, so handlers see no difference.
  TPaneview navigator(nullptr);
  navigator.fOnBeforeShellCommand = fOnBeforeShellCommand;
  navigator.fOnBeforeCommand = fOnBeforeCommand;
  navigator.fOwner = fOwner != nullptr ? fOwner : this;
  navigator.SetFolderIdList(fFolderIdList);
  for (const std::string& path : paths) {
    navigator.SetObjectName(path);
    // Each path goes through the check by itself, so refusing one does not keep the next from
    // being opened.
    navigator.InvokeCommand(TShellCommand(TShellAction::saDefault));
  }
  return true;
}

}  // namespace qel
