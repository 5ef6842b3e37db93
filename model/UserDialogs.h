#pragma once
// The small questions that file commands ask the user: a one-line input (a
// new folder's name) and the confirmation of a delete. The user interface
// installs its input dialog; until then the input counts as cancelled. The
// confirmation is a task dialog, which without a user interface is refused,
// and in runs without user interface (NOGUI) counts as granted.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"

namespace qel {

// Shows a modal one-line input with the caption, the prompt and the value to
// start with; nothing when cancelled.
using TInputQueryHandler = std::function<std::optional<std::string>(
    const std::string& pCaption, const std::string& pPrompt, const std::string& pValue)>;

// Installs the user interface's input dialog; empty brings the default back.
void SetInputQueryHandler(TInputQueryHandler pHandler);

// The text the user entered; nothing when cancelled (always without input dialog).
[[nodiscard]] std::optional<std::string> QueryString(const std::string& pCaption, const std::string& pPrompt,
                                                     const std::string& pValue);

// The sign-in dialog of a scan target: caption, prompts and the values the
// dialog starts with; the dialog writes the user's entries back.
struct TInputQuerySettings {
  std::string Caption;
  std::string UserPrompt = "&Username";
  std::string PasswordPrompt = "&Password";
  std::string PersistPrompt = "Save these credentials for future usage";
  char PasswordChar = '*';
  std::string UserName;
  std::string Password;
  bool Persist = true;
};

// Which sign-in dialog: user name and password, the Google Drive account,
// or a certificate (which also offers the user's own account).
enum class TCredentialsDialogKind { Credentials, GoogleDrive, Certificate };

// Shows the sign-in dialog on the main thread; false when the user cancelled.
using TCredentialsDialogHandler = std::function<bool(TCredentialsDialogKind pKind, TInputQuerySettings& pSettings)>;

// Installs the user interface's sign-in dialogs; empty brings the default
// back, which cancels every sign-in.
void SetCredentialsDialogHandler(TCredentialsDialogHandler pHandler);

[[nodiscard]] bool ShowCredentialsDialog(TCredentialsDialogKind pKind, TInputQuerySettings& pSettings);

// Opens the bulk-rename dialog for the objects (two or more, chosen in a view).
using TBulkRenameHandler = std::function<void(const THierarchicalObjects& pObjects)>;

// Installs the renaming dialog; empty brings the default back, which shows nothing.
void SetBulkRenameHandler(TBulkRenameHandler pHandler);

// Shows the bulk-rename dialog; false when there is none to show.
bool ShowBulkRenameDialog(const THierarchicalObjects& pObjects);
// A bulk-rename dialog is installed.
[[nodiscard]] bool HasBulkRenameDialog();

// Asks whether to delete the objects (for good with pNoUndo); true when the
// user agrees, and without asking when the program runs without user interface.
[[nodiscard]] bool ShowDeleteConfirmation(const THierarchicalObjects& pObjects, bool pNoUndo);

// The objects of a selection, grouped by their roots.
using TItemsByRoot = std::vector<std::pair<std::shared_ptr<IHierarchicalRoot>, THierarchicalObjects>>;

// Asks once whether to remove items for good when a root cannot move its
// items to the recycle bin; true when none needs the question, and without
// asking when the program runs without user interface.
[[nodiscard]] bool ShowForceDeleteConfirmation(const TItemsByRoot& pSource);

// Asks before an operation on system-critical folders (TPath::
// IsSystemCriticalFolder) among the objects of local, WebDAV and virtual-disk
// roots: lists up to 10 of them and answers whether to go on. True without
// asking when there is none, and in runs without user interface.
[[nodiscard]] bool WarnForSystemFolders(const THierarchicalObjects& pObjects, TFileOperationType pOperation);

}  // namespace qel
