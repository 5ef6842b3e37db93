/*
 * Puts the program's questions to the user through handlers that the user interface installs, or
 * through task dialogs built here. Input, sign-in and bulk rename each have a slot of their own,
 * and with an empty slot the answer is a cancel or false. The delete and system-folder questions
 * need no slot: they fill a TTaskDialogProperties and compare the result of ShowTaskDialog with
 * the agreeing button. Those questions check IsNoGui before they show anything and then count as
 * agreed.
 */
#include "model/UserDialogs.h"

#include <cstdint>
#include <utility>

#include "core/CommandLine.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "columns/ViewTypes.h"
#include "core/logging/TaskDialog.h"
#include "core/paths/Path.h"
#include "core/text/Format.h"
#include "core/text/TextCompare.h"
#include "model/RootOperations.h"

namespace qel {

namespace {

constinit TSlot<TInputQueryHandler> gInputQueryHandler;
constinit TSlot<TCredentialsDialogHandler> gCredentialsDialogHandler;
constinit TSlot<TBulkRenameHandler> gBulkRenameHandler;

// Results of the custom Yes and No buttons; the dialogs below add the buttons with these numbers
// and compare the answer with them.
constexpr int kDeleteConfirmationYes = 6;
constexpr int kDeleteConfirmationNo = 7;

// One object is named by its full path. Several objects, an empty list and a single null entry get
// the text with the count.
std::string DeleteConfirmationText(const THierarchicalObjects& pObjects, const bool pNoUndo) {
  if (pObjects.size() == 1 && pObjects.front()) {
    const std::string name = pObjects.front()->GetFullPath();
    return pNoUndo ? Format(Translate("Are you sure you want to permanently delete \"%s\"?"), {name})
                   : Format(Translate("Are you sure you want to move \"%s\" to the trash?"), {name});
  }
  const auto count = static_cast<std::int64_t>(pObjects.size());
  return pNoUndo ? Format(Translate("Are you sure you want to permanently delete these %d items?"), {count})
                 : Format(Translate("Are you sure you want to move these %d items to the trash?"), {count});
}

// At most this many critical folders are named.
constexpr std::size_t kSystemFolderWarningLines = 10;

// The root of a local file system, a WebDAV folder or a virtual disk.
bool SystemFolderWarningApplies(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  // An object whose root is gone has no protocol to judge, so it never causes a warning.
  if (!pRoot) return false;
  // Lower case makes "FILE:" match "file:" below; the comparison takes the whole prefix with its
  // colon.
  const std::string prefix =
      AsciiLowerCase(pRoot->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix)));
  return prefix == "file:" || prefix == "webdav:" || prefix == "vdisk:";
}

}  // namespace

void SetInputQueryHandler(TInputQueryHandler pHandler) { gInputQueryHandler.Install(std::move(pHandler)); }

std::optional<std::string> QueryString(const std::string& pCaption, const std::string& pPrompt,
                                       const std::string& pValue) {
  // The call goes through a local copy, so it does not depend on what the slot holds while the
  // dialog is open.
  const TInputQueryHandler handler = gInputQueryHandler.Get();
  if (!handler) return std::nullopt;
  return handler(pCaption, pPrompt, pValue);
}

void SetCredentialsDialogHandler(TCredentialsDialogHandler pHandler) {
  gCredentialsDialogHandler.Install(std::move(pHandler));
}

bool ShowCredentialsDialog(const TCredentialsDialogKind pKind, TInputQuerySettings& pSettings) {
  const TCredentialsDialogHandler handler = gCredentialsDialogHandler.Get();
  // The test for an empty handler must come first, as calling an empty std::function throws.
  // Without a handler pSettings stays as it was.
  return handler && handler(pKind, pSettings);
}

void SetBulkRenameHandler(TBulkRenameHandler pHandler) { gBulkRenameHandler.Install(std::move(pHandler)); }

bool ShowBulkRenameDialog(const THierarchicalObjects& pObjects) {
  const TBulkRenameHandler handler = gBulkRenameHandler.Get();
  if (!handler) return false;
  // The handler returns nothing, so true means that the dialog was shown, not that anything was
  // renamed.
  handler(pObjects);
  return true;
}

bool HasBulkRenameDialog() { return static_cast<bool>(gBulkRenameHandler.Get()); }

bool ShowDeleteConfirmation(const THierarchicalObjects& pObjects, const bool pNoUndo) {
  if (IsNoGui()) return true;
  TTaskDialogProperties dialog;
  dialog.MessageTitle = Translate("Confirm Delete Operation");
  dialog.MessageText = DeleteConfirmationText(pObjects, pNoUndo);
  dialog.IconType = pNoUndo ? TQelDialogIcon::diWarning : TQelDialogIcon::diQuestion;
  dialog.CustomButtons().Add(Translate("&Yes"), kDeleteConfirmationYes);
  dialog.CustomButtons().Add(Translate("&No"), kDeleteConfirmationNo);
  // No is the default, so a hasty confirmation deletes nothing.
  dialog.DefaultButton = kDeleteConfirmationNo;
  // Closing the dialog gives neither number and counts as a refusal.
  return ShowTaskDialog(dialog) == kDeleteConfirmationYes;
}

bool ShowForceDeleteConfirmation(const TItemsByRoot& pSource) {
  if (IsNoGui()) return true;
  for (const auto& [root, items] : pSource) {
    (void)items;
    const auto operations = ResolveRootOperations(root);
    // Roots without operations, or whose operations support the delete command, need no question.
    // The first other root asks, and its answer stands for the whole selection because the loop
    // returns there.
    if (!operations || operations->SupportsCommand(TShellCommand(TShellAction::saDelete), nullptr)) continue;
    TTaskDialogProperties dialog = TTaskDialogProperties::Question(
        Translate("Confirm Delete Operation"), Translate("Some of the items can not be moved to the recycle bin.") +
                                                   "\n" + Translate("Do you want to remove these items from the disk?"));
    dialog.CommonButtons = {TQelDialogButton::dbCancel, TQelDialogButton::dbYes};
    dialog.DefaultButton = mrOk;
    return ShowTaskDialog(dialog) == mrYes;
  }
  return true;
}

bool WarnForSystemFolders(const THierarchicalObjects& pObjects, const TFileOperationType pOperation) {
  std::string text;
  std::int64_t count = 0;
  for (const auto& object : pObjects) {
    if (!object || !SystemFolderWarningApplies(object->GetRoot())) continue;
    const std::string path = object->GetFullPath();
    if (!TPath::IsSystemCriticalFolder(path)) continue;
    // All critical folders are counted but only the first ten are named: with 12, ten paths are
    // listed and the text goes on with "and 2 more".
    if (++count <= static_cast<std::int64_t>(kSystemFolderWarningLines)) text += "\"" + path + "\"\n";
  }
  // Tested after the loop, since only the finished count tells whether there is something to ask.
  if (count == 0 || IsNoGui()) return true;
  if (count > static_cast<std::int64_t>(kSystemFolderWarningLines))
    text += " " + Format(Translate("and %d more critical file(s)"),
                         {count - static_cast<std::int64_t>(kSystemFolderWarningLines)});
  text += "\n\n" + Translate("Do you want to proceed?");
  TTaskDialogProperties dialog;
  // The operation's name is put in lower case because it stands in the middle of the sentence, as
  // in "attempting to move files".
  dialog.MessageTitle =
      Format(Translate("You are attempting to %s files from a system folder. This may affect the stability of "
                       "your system."),
             {LowerCaseText(FileOperationTypeToString(pOperation))});
  dialog.MessageText = text;
  dialog.IconType = TQelDialogIcon::diWarning;
  dialog.CustomButtons().Add(Translate("&Yes"), kDeleteConfirmationYes);
  dialog.CustomButtons().Add(Translate("&No"), kDeleteConfirmationNo);
  dialog.DefaultButton = kDeleteConfirmationYes;
  return ShowTaskDialog(dialog) == kDeleteConfirmationYes;
}

}  // namespace qel
