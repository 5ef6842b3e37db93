/*
 * Gives a tree view its keys, mouse clicks, renaming in place, type-ahead and drag and drop by
 * filling in the view's event callbacks, and passes the work on as shell commands or root
 * operations. Attach puts the handlers in and Dispose takes them out. A rename takes two passes:
 * Editing refuses at first and has the item's root asked away from the main thread, and a yes
 * opens the editor under a short grant. Options are read when an event needs them, so a change
 * such as read-only mode counts from the next event. The view and the command receiver are not
 * owned and must outlive the attachment.
 */
#include "ui/views/TreeCommonEvents.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <exception>
#include <unordered_set>
#include <utility>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/containers/ObserverInterfaces.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/ExceptionHandler.h"
#include "core/text/TextCompare.h"
#include "core/threading/Future.h"
#include "fileops/MetaRootOperations.h"
#include "model/EmptyAreaDoubleClickHandler.h"
#include "model/FolderContentPresenter.h"
#include "model/RootOperations.h"
#include "model/UserDialogs.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/views/RenameSelection.h"

namespace qel {

namespace {

using enum TShiftStateFlag;

// The directory bit of an item's attributes.
constexpr std::int64_t kCommonEventsDirectoryAttribute = 0x10;

TShellColumnId CommonEventsColumn(const TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

// The first pCount characters (code points) of a UTF-8 text.
std::string CommonEventsPrefix(const std::string& pText, const std::size_t pCount) {
  std::size_t characters = 0;
  for (std::size_t position = 0; position < pText.size(); ++position) {
    // A byte that starts a character (not a continuation byte 10xxxxxx).
    if ((static_cast<unsigned char>(pText[position]) & 0xC0) != 0x80) {
      // Stops where the character after the wanted ones begins, so a character of several bytes is
      // never cut. For "éab" and a count of 1, é takes bytes 0 and 1, a starts at byte 2, and two
      // bytes are returned. A text with no more than pCount characters is returned whole.
      if (characters == pCount) return pText.substr(0, position);
      ++characters;
    }
  }
  return pText;
}

// Counts by the same rule as CommonEventsPrefix, so the result can be used as its count: "é" is
// two bytes but one character.
std::size_t CommonEventsCharacterCount(const std::string& pText) {
  return static_cast<std::size_t>(std::ranges::count_if(
      pText, [](const char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

}  // namespace

// A question to the item's root that is still waiting for its answer. fRenameQuestion holds it and
// the background work has only a weak pointer, so resetting that member calls the question off.
// Data is kept beside Node because a row may show another item by the time the answer comes.
struct TVTCommonEventsBase::TRenameQuestion {
  TVTCommonEventsBase* Owner = nullptr;
  PVirtualNode Node = nullptr;
  int Column = 0;
  std::shared_ptr<IMetaDataFormatter> Data;
  std::chrono::steady_clock::time_point Asked;
};

TCommonEventsOptions ProgramCommonEventsOptions() {
  TCommonEventsOptions result;
  // A dynamic_cast of null gives null, so options that are missing and options of another kind
  // both end in the defaults.
  const auto* options = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  if (!options) return result;
  result.ReadOnlyMode = options->GetReadOnlyMode();
  result.RestrictedMode = options->GetRestrictedMode();
  result.AllowDragDrop = options->AllowDragDrop();
  result.AllowRenaming = options->AllowRenaming();
  result.IncludeColumnHeaderWhenResizing = options->GetIncludeColumnHeaderWhenResizing();
  return result;
}

// Each flag sets its own bit, so Shift with the left button gives both. Flags without a
// counterpart here, such as ssDouble, are dropped.
std::uint32_t ShiftStateToKeyState(const TShiftState pShift) {
  std::uint32_t keyState = 0;
  if (pShift.Contains(ssShift)) keyState |= kDragKeyShift;
  if (pShift.Contains(ssCtrl)) keyState |= kDragKeyControl;
  if (pShift.Contains(ssAlt)) keyState |= kDragKeyAlt;
  if (pShift.Contains(ssLeft)) keyState |= kDragKeyLeftButton;
  if (pShift.Contains(ssRight)) keyState |= kDragKeyRightButton;
  if (pShift.Contains(ssMiddle)) keyState |= kDragKeyMiddleButton;
  return keyState;
}

TVTCommonEventsBase::TVTCommonEventsBase(IVirtualTree& pView, IUICommandInvokable* const pCommandInvokable,
                                         std::shared_ptr<IDragManager> pDragManager, TVTCommonEventsSettings pSettings)
    : fView(pView),
      fCommandInvokable(pCommandInvokable),
      fDragManager(std::move(pDragManager)),
      fSettings(std::move(pSettings)) {
  // Without a receiver for the commands no handler is installed, and the view's events stay as
  // they were.
  if (fCommandInvokable) Attach();
}

TVTCommonEventsBase::~TVTCommonEventsBase() { Dispose(); }

// The handlers hold a bare pointer to this object, so they must be taken out before it goes; the
// destructor sees to that through Dispose.
void TVTCommonEventsBase::Attach() {
  TVirtualTreeEvents& events = fView.Events();
  events.OnMouseDown = [this](TVTMouseButton pButton, TShiftState pShift, TPoint pPoint) {
    MouseDown(pButton, pShift, pPoint);
  };
  events.OnEditing = [this](PVirtualNode pNode, int pColumn, bool& pAllowed) { Editing(pNode, pColumn, pAllowed); };
  events.OnIncrementalSearch = [this](PVirtualNode pNode, const std::string& pText, int& pResult) {
    IncrementalSearch(pNode, pText, pResult);
  };
  events.OnNewText = [this](PVirtualNode pNode, int pColumn, const std::string& pText) {
    NewText(pNode, pColumn, pText);
  };
  events.OnCreateEditor = [this](PVirtualNode pNode, int pColumn, const std::string& pText, int& pStart,
                                 int& pLength) { CreateEditor(pNode, pColumn, pText, pStart, pLength); };
  // Only the key handler is kept, to be called first and put back later. The other callbacks are
  // overwritten here and left empty by Dispose.
  fOriginalOnKeyDown = std::move(events.OnKeyDown);
  events.OnKeyDown = [this](TVTKey& pKey) { KeyDown(pKey); };
  fAttached = true;
  if (!fDragManager) return;
  events.OnCreateDataObject = [this](std::shared_ptr<IDataObject>& pDataObject) { CreateDataObject(pDataObject); };
  events.OnDragOver = [this](const std::shared_ptr<IDataObject>& pDataObject, TShiftState pShift, bool pLeaving,
                             TPoint pPoint, PVirtualNode pTarget, std::uint32_t& pEffect, bool& pAccept) {
    DragOver(pDataObject, pShift, pLeaving, pPoint, pTarget, pEffect, pAccept);
  };
  events.OnDragDrop = [this](const std::shared_ptr<IDataObject>& pDataObject, TShiftState pShift, TPoint pPoint,
                             std::uint32_t& pEffect) { DragDrop(pDataObject, pShift, pPoint, pEffect); };
  fDragAttached = true;
}

void TVTCommonEventsBase::Dispose() {
  // A second call ends here, so the destructor may follow an explicit Dispose.
  if (!fAttached) return;
  // With the question gone the weak pointer in the background work expires, and an answer that
  // comes late no longer reaches this object.
  fRenameQuestion.reset();
  TVirtualTreeEvents& events = fView.Events();
  if (fDragAttached) {
    events.OnCreateDataObject = nullptr;
    events.OnDragOver = nullptr;
    events.OnDragDrop = nullptr;
    fDragManager.reset();
    fDragAttached = false;
  }
  events.OnKeyDown = std::move(fOriginalOnKeyDown);
  // A std::function that was moved from may still hold something, so it is emptied here.
  fOriginalOnKeyDown = nullptr;
  events.OnMouseDown = nullptr;
  events.OnEditing = nullptr;
  events.OnIncrementalSearch = nullptr;
  events.OnNewText = nullptr;
  events.OnCreateEditor = nullptr;
  fAttached = false;
}

// Turns the selected rows into items, in the order they first appear and each one once. A group
// row stands for its members and is not listed itself: a group of A and B selected together with
// the row of A gives A and B. Rows without data or with data of another kind are left out.
THierarchicalObjects TVTCommonEventsBase::GetSelection(const IVirtualTree& pView) {
  THierarchicalObjects objects;
  std::unordered_set<const IHierarchicalObject*> seen;
  const auto add = [&objects, &seen](const std::shared_ptr<IHierarchicalObject>& pObject) {
    if (pObject && seen.insert(pObject.get()).second) objects.push_back(pObject);
  };
  for (const PVirtualNode node : pView.GetSelectedNodes()) {
    if (!node || !node->Data) continue;
    if (const auto group = Supports<IFileCollectionItem>(node->Data)) {
      for (const auto& member : group->GetFileCollectionItems()) add(member);
    } else {
      add(Supports<IHierarchicalObject>(node->Data));
    }
  }
  return objects;
}

std::shared_ptr<IMetaDataFormatter> TVTCommonEventsBase::GetFirstSelectedNodeData(const IVirtualTree& pView) {
  const PVirtualNode node = pView.GetFirstSelected();
  return node ? node->Data : nullptr;
}

// With no rows there are no cells to measure, so the caption counts then, whatever the option
// says.
bool TVTCommonEventsBase::HeaderAutoResizeIncludesCaption() const {
  return fView.RootNodeCount() == 0 || Options().IncludeColumnHeaderWhenResizing;
}

TCommonEventsOptions TVTCommonEventsBase::Options() const {
  return fSettings.Options ? fSettings.Options() : ProgramCommonEventsOptions();
}

// A clock given in the settings takes the place of the steady one, and the rename timeout then
// follows it.
std::chrono::steady_clock::time_point TVTCommonEventsBase::Now() const {
  return fSettings.Clock ? fSettings.Clock() : std::chrono::steady_clock::now();
}

void TVTCommonEventsBase::Invoke(const TShellAction pAction) {
  if (!fCommandInvokable) return;
  (void)fCommandInvokable->InvokeCommandOnSelected(TShellCommand(pAction));
}

// --- keys ---------------------------------------------------------------------

void TVTCommonEventsBase::KeyDown(TVTKey& pKey) {
  if (fOriginalOnKeyDown) {
    fOriginalOnKeyDown(pKey);
    // The earlier handler marks a key as used by setting it to 0, and no command runs for such a
    // key.
    if (pKey.Key == 0) return;
  }
  (void)HandleCommandKey(pKey, Options());
}

// Returns true when the key was used and clears it, so that nobody acts on it again. On false the
// key is left as it came.
bool TVTCommonEventsBase::HandleCommandKey(TVTKey& pKey, const TCommonEventsOptions& pOptions) {
  // AltGr can arrive as Ctrl and Alt together, so Ctrl counts only without Alt. Otherwise typing a
  // character with AltGr and V could paste.
  const bool control = pKey.Shift.Contains(ssCtrl) && !pKey.Shift.Contains(ssAlt);
  if (control && pKey.Key == Qt::Key_V) {
    // Nothing is put into the scanned folders in read-only mode.
    if (pOptions.ReadOnlyMode) return false;
    Invoke(TShellAction::saPaste);
    pKey.Key = 0;
    return true;
  }
  // Pasting needs no selection and is dealt with above; the keys below act on the selected rows.
  if (fView.SelectedCount() == 0) return false;
  switch (pKey.Key) {
    case Qt::Key_F2:
      // A single row is edited in place, and Editing decides whether that is allowed. Several rows
      // go to the dialog, which is why the option is tested here for them. F2 counts as used even
      // if renaming is off.
      if (fView.SelectedCount() == 1)
        (void)fView.EditNode(fView.GetFirstSelected(), fView.MainColumn());
      else if (pOptions.AllowRenaming)
        (void)ShowBulkRenameDialog(GetSelection(fView));
      break;
    case Qt::Key_Delete:
      if (pOptions.ReadOnlyMode) return false;
      Invoke(pKey.Shift.Contains(ssShift) ? TShellAction::saDeleteNoUndo : TShellAction::saDelete);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Compared as a whole, so Alt has to be the only flag: Ctrl+Alt+Enter opens the item and
      // does not show its properties.
      Invoke(pKey.Shift == TShiftState{ssAlt} ? TShellAction::saProperties : TShellAction::saDefault);
      break;
    case Qt::Key_X:
      if (!control || pOptions.ReadOnlyMode) return false;
      Invoke(TShellAction::saCut);
      break;
    case Qt::Key_C:
      if (!control) return false;
      Invoke(TShellAction::saCopy);
      break;
    default: return false;
  }
  pKey.Key = 0;
  return true;
}

// --- mouse --------------------------------------------------------------------

void TVTCommonEventsBase::MouseDown(const TVTMouseButton pButton, const TShiftState pShift, const TPoint pPoint) {
  // The user moved on (a double click opens the item): a rename still
  // waiting for the root's answer does not start any more.
  fRenameQuestion.reset();
  const THitInfo hit = fView.GetHitTestInfoAt(pPoint);
  const auto forward = [this, pButton, pShift, pPoint] {
    if (fSettings.FormMouseDown) fSettings.FormMouseDown(pButton, pShift, pPoint);
  };
  // Single clicks and the other buttons only go on to the form's handler.
  if (pButton != TVTMouseButton::mbLeft || !pShift.Contains(ssDouble)) {
    forward();
    return;
  }
  // The hit must be nowhere and nothing else. Such a double click goes to the receiver if it
  // handles empty areas, and the form does not hear of it.
  if (hit.HitPositions == THitPositions{THitPosition::hiNowhere}) {
    if (auto* const handler = dynamic_cast<IEmptyAreaDoubleClickHandler*>(fCommandInvokable))
      handler->EmptyAreaDoubleClick();
    return;
  }
  // The rows of the list have no children: a double click opens the item,
  // unless it toggled the check box.
  if (fView.SelectedCount() > 0 && !hit.HitPositions.Contains(THitPosition::hiOnItemCheckbox)) {
    // A double click on a check box, or one with nothing selected, reaches neither the command nor
    // the form.
    Invoke(TShellAction::saDefault);
    forward();
  }
}

// --- renaming in place --------------------------------------------------------

void TVTCommonEventsBase::Editing(const PVirtualNode pNode, const int pColumn, bool& pAllowed) {
  // Refused from the start, so each early return below means no. The first call for a row gets no
  // further than asking the root. When the answer is yes, RenamePermissionAnswered sets the grant
  // and calls EditNode, which leads here again and is let through.
  pAllowed = false;
  if (!pNode || !Options().AllowRenaming) return;
  const std::shared_ptr<IMetaDataFormatter> data = pNode->Data;
  if (const auto element = Supports<IHierarchicalElement>(data);
      element && element->GetFolderState().Contains(TFolderState::fsIsRoot))
    return;
  // The grant is for this node with this very data, so a row that has come to show another item
  // needs an answer of its own.
  if (fRenameGrant == pNode && fRenameGrantData == data) {
    pAllowed = true;
    return;
  }
  if (const auto item = Supports<IHierarchicalObject>(data)) AskRenamePermission(pNode, pColumn, item);
}

void TVTCommonEventsBase::AskRenamePermission(const PVirtualNode pNode, const int pColumn,
                                              const std::shared_ptr<IHierarchicalObject>& pItem) {
  const auto now = Now();
  // The same question still waiting for its answer is not asked twice.
  if (fRenameQuestion && fRenameQuestion->Node == pNode && fRenameQuestion->Data == pNode->Data &&
      now - fRenameQuestion->Asked <= fSettings.RenameQuestionTimeout)
    return;
  auto question = std::make_shared<TRenameQuestion>(TRenameQuestion{this, pNode, pColumn, pNode->Data, now});
  // Replaces a question about another row. Nothing else holds that one for long, so its answer
  // will find the weak pointer expired.
  fRenameQuestion = question;
  std::weak_ptr<TRenameQuestion> asked = question;
  (void)TFuture<bool>::CreateAndQueue(
      [pItem, asked]() {
        bool answer = false;
        try {
          answer = TMetaRootOperations::Create(nullptr)->SupportsCommand(TShellAction::saRename, pItem);
        } catch (const std::exception&) {
          // A root that cannot tell does not allow the rename.
          answer = false;
        }
        // The background work never reads Owner. That happens on the main thread, after the weak
        // pointer has been turned into one that holds the question.
        QueueToMainThread([asked, answer] {
          // Only the object that asked holds the question: gone with it.
          if (const auto question = asked.lock()) question->Owner->RenamePermissionAnswered(question, answer);
        });
        return answer;
      },
      nullptr, fSettings.Pool);
}

void TVTCommonEventsBase::RenamePermissionAnswered(const std::shared_ptr<TRenameQuestion>& pQuestion,
                                                   const bool pAnswer) {
  // An answer to a question that was replaced or dropped in the meantime is ignored.
  if (fRenameQuestion != pQuestion) return;
  fRenameQuestion.reset();
  // The time runs from the question, not from the answer, so a slow root cannot open an editor
  // long after the user asked for it.
  if (!pAnswer || Now() - pQuestion->Asked > fSettings.RenameQuestionTimeout) return;
  // The user may have moved on meanwhile: only a row still selected and
  // still showing the item is edited.
  const auto selected = fView.GetSelectedNodes();
  if (std::ranges::find(selected, pQuestion->Node) == selected.end() || pQuestion->Node->Data != pQuestion->Data)
    return;
  // Valid just for the EditNode call below, which comes back into Editing. It is cleared right
  // after, so the next attempt asks the root again.
  fRenameGrant = pQuestion->Node;
  fRenameGrantData = pQuestion->Data;
  (void)fView.EditNode(pQuestion->Node, pQuestion->Column);
  fRenameGrant = nullptr;
  fRenameGrantData.reset();
}

void TVTCommonEventsBase::CreateEditor(const PVirtualNode pNode, int, const std::string& pText, int& pSelStart,
                                       int& pSelLength) {
  const auto item = pNode ? Supports<IHierarchicalObject>(pNode->Data) : nullptr;
  if (!item) return;
  std::int64_t attributes = item->GetPlainValue(CommonEventsColumn(TViewType::vt_Attributes));
  // In -1 every bit is set, the directory bit 0x10 among them. Taken as it is, an item with
  // unknown attributes would count as a folder.
  if (attributes == -1) attributes = 0;
  // A folder's whole name is selected, as the editor does by itself.
  if ((attributes & kCommonEventsDirectoryAttribute) != 0) return;
  const TRenameSelection selection = NameWithoutExtensionSelection(pText, false);
  pSelStart = selection.Start;
  pSelLength = selection.Length;
}

void TVTCommonEventsBase::NewText(const PVirtualNode pNode, int, const std::string& pNewText) {
  if (!pNode) return;
  (void)TExceptionHandler::HandleDefaultExceptions([this, pNode, &pNewText] {
    // Holds the item through the whole rename: the command may change the rows, and the receiver
    // is still told about this object afterwards.
    const std::shared_ptr<IMetaDataFormatter> data = pNode->Data;
    const auto item = Supports<IHierarchicalObject>(data);
    const auto root = item ? item->GetRoot() : nullptr;
    const auto operations = root ? ResolveRootOperations(root) : nullptr;
    // An item without a root, or a root without operations, keeps its name, and no message is
    // shown.
    if (!operations) return;
    // The text becomes the item's name in its folder, never a path elsewhere.
    if (const std::string error = NewNameError(pNewText); !error.empty()) {
      ShowErrorDialog(EInvalidArgumentValue(error));
      return;
    }
    operations->ExecuteCommand(item, TShellCommand(TShellAction::saRename, pNewText));
    // Reached only when the command has returned normally. An exception goes to the handler around
    // this block, and the receiver hears of no change.
    if (auto* const observer = dynamic_cast<IObserver<std::shared_ptr<IMetaDataFormatter>>*>(fCommandInvokable))
      observer->Update(data, TElementOperation::tvoChanged);
  });
}

// --- type-ahead ---------------------------------------------------------------

void TVTCommonEventsBase::IncrementalSearch(const PVirtualNode pNode, const std::string& pSearchText, int& pResult) {
  // Without a node the result stays as the caller set it.
  if (!pNode) return;
  std::string text;
  if (const auto item = Supports<IHierarchicalBase>(pNode->Data))
    text = item->GetFormattedString(CommonEventsColumn(TViewType::vt_Name));
  else if (const auto& getText = fView.Events().OnGetText)
    getText(pNode, 0, TVTExportType::etNone, text);
  // Only as much of the name is compared as was typed: "ph" is held against the "ph" of
  // "photo.jpg". Counting characters and not bytes lets a typed "é" meet one whole character of
  // the name.
  pResult = CompareTextLogical(pSearchText, CommonEventsPrefix(text, CommonEventsCharacterCount(pSearchText)));
}

// --- drag and drop ------------------------------------------------------------

bool TVTCommonEventsBase::DropsAllowed(const TCommonEventsOptions& pOptions) {
  // One rule for both directions: it decides whether a drag may start here as well as whether a
  // drop is taken.
  return pOptions.AllowDragDrop && !pOptions.ReadOnlyMode && !pOptions.RestrictedMode;
}

std::shared_ptr<IDropTargetProvider> TVTCommonEventsBase::DropTargetOfReceiver() const {
  auto* const presenter = dynamic_cast<IFolderContentPresenter*>(fCommandInvokable);
  // The drag manager is still called then, but with no target provider.
  if (!presenter) return nullptr;
  // Not owned: the receiver outlives the attachment, and the drag manager
  // keeps no source beyond the call.
  return std::shared_ptr<IDropTargetProvider>(std::shared_ptr<IDropTargetProvider>(), presenter);
}

void TVTCommonEventsBase::CreateDataObject(std::shared_ptr<IDataObject>& pDataObject) {
  pDataObject.reset();
  if (!fDragManager || !DropsAllowed(Options())) return;
  const THierarchicalObjects objects = GetSelection(fView);
  fDragManager->SetDraggedItems(std::vector<std::shared_ptr<IInterface>>(objects.begin(), objects.end()));
  // Only the first item's root is looked at. With no items, or a first one without a root, the
  // data object stays empty.
  if (objects.empty() || !objects.front()->GetRoot()) return;
  try {
    pDataObject = TMetaRootOperations::Create(nullptr)->GetDataObject(objects);
  } catch (const EOSError&) {
    // The system could not describe the items: no drag.
    pDataObject.reset();
  }
}

void TVTCommonEventsBase::DragOver(const std::shared_ptr<IDataObject>& pDataObject, const TShiftState pShift,
                                   const bool pLeaving, const TPoint pPoint, const PVirtualNode pTarget,
                                   std::uint32_t& pEffect, bool& pAccept) {
  // Both results are written on a refusal, so the caller does not act on values from an earlier
  // call.
  if (!fDragManager || !DropsAllowed(Options())) {
    pAccept = false;
    pEffect = kDropEffectNone;
    return;
  }
  // When the drag leaves the view there is no target, even if a row is still passed in.
  const std::shared_ptr<IInterface> target = !pLeaving && pTarget ? pTarget->Data : nullptr;
  // The view gives a point in its own coordinates, and the drag manager is handed the one on the
  // screen.
  TPoint screenPoint = fView.ClientToScreen(pPoint);
  pAccept = fDragManager->DragOver(pDataObject, DropTargetOfReceiver(), target, ShiftStateToKeyState(pShift),
                                   screenPoint, pEffect);
}

void TVTCommonEventsBase::DragDrop(const std::shared_ptr<IDataObject>& pDataObject, const TShiftState pShift,
                                   const TPoint pPoint, std::uint32_t& pEffect) {
  // The drag manager is not tested for null as in DragOver: this handler is installed only with a
  // manager, and Dispose removes it before it lets the manager go.
  if (!DropsAllowed(Options())) {
    // The options changed during the drag: nothing is dropped.
    fDragManager->DragLeave();
    pEffect = kDropEffectNone;
    return;
  }
  TPoint screenPoint = fView.ClientToScreen(pPoint);
  // The caller learns the effect that the manager reports for the drop, which replaces the one it
  // passed in.
  pEffect =
      fDragManager->PerformDragDrop(pDataObject, DropTargetOfReceiver(), screenPoint, ShiftStateToKeyState(pShift));
}

}  // namespace qel
