#pragma once
// The keys, mouse actions, in-place renaming, type-ahead and drag and drop
// that every result list shares. Attached to a tree with a command receiver
// (normally the list's presenter, which runs commands on its selection) and,
// for drag and drop, a drag manager; detached by Dispose or destruction.
//
//   TVTCommonEvents<IMetaDataFormatter> events(tree, presenter, dragManager);
//
// Keys: Ctrl+V pastes (also without a selection); with a selection F2
// renames (in place for one item, the bulk-rename dialog for several), Del
// deletes (Shift+Del for good), Alt+Enter shows properties, Enter runs the
// default command, Ctrl+X cuts and Ctrl+C copies. The read-only mode takes
// away paste, delete, cut, renaming and drops; the restricted mode renaming
// and drag and drop.
//
// Whether an item may be renamed is asked of its root on the worker pool: the
// editor opens when the answer comes (the GUI thread never waits for a root),
// and not at all when it takes longer than the time-out.
//
// Everything runs on the main thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/threading/WorkerPool.h"
#include "model/DragManager.h"
#include "model/ResultObjects.h"
#include "model/ShellCommand.h"
#include "ui/views/VirtualTree.h"

namespace qel {

// The options the handlers follow, read anew for every event.
struct TCommonEventsOptions {
  bool ReadOnlyMode = false;
  bool RestrictedMode = false;
  bool AllowDragDrop = true;
  bool AllowRenaming = true;
  bool IncludeColumnHeaderWhenResizing = false;
};
using TCommonEventsOptionsQuery = std::function<TCommonEventsOptions()>;

// The program's options; the defaults above while there is no options object.
[[nodiscard]] TCommonEventsOptions ProgramCommonEventsOptions();

// The key state of a drag for the modifier keys and mouse buttons held.
[[nodiscard]] std::uint32_t ShiftStateToKeyState(TShiftState pShift);

struct TVTCommonEventsSettings {
  // Empty: the program's options.
  TCommonEventsOptionsQuery Options;
  // Where mouse-downs go that the list does not act on (the window's own
  // handler); may be empty.
  std::function<void(TVTMouseButton pButton, TShiftState pShift, TPoint pPoint)> FormMouseDown;
  // How long the root may take to say whether an item can be renamed.
  std::chrono::milliseconds RenameQuestionTimeout{3000};
  // Empty: the steady clock.
  std::function<std::chrono::steady_clock::time_point()> Clock;
  // Where the rename question runs; empty: the global worker pool.
  std::shared_ptr<IWorkerThreadPool> Pool;
};

class TVTCommonEventsBase {
 public:
  // pCommandInvokable is not owned and must outlive the attachment; without
  // it nothing is attached. pDragManager may be empty (no drag and drop).
  TVTCommonEventsBase(IVirtualTree& pView, IUICommandInvokable* pCommandInvokable,
                      std::shared_ptr<IDragManager> pDragManager, TVTCommonEventsSettings pSettings = {});
  virtual ~TVTCommonEventsBase();
  TVTCommonEventsBase(const TVTCommonEventsBase&) = delete;
  TVTCommonEventsBase& operator=(const TVTCommonEventsBase&) = delete;

  // Gives the tree its own key handler back and removes the others; once.
  void Dispose();
  [[nodiscard]] bool IsAttached() const noexcept { return fAttached; }

  // The result objects of the selected rows, each once, in selection order:
  // a file collection stands for its members, other rows that are no result
  // objects are skipped.
  [[nodiscard]] static THierarchicalObjects GetSelection(const IVirtualTree& pView);
  // The data of the first selected row; empty without selection.
  [[nodiscard]] static std::shared_ptr<IMetaDataFormatter> GetFirstSelectedNodeData(const IVirtualTree& pView);

  // Whether fitting the columns to their content includes the captions:
  // for an empty list, or when the options say so. Asked before the
  // header's menu opens.
  [[nodiscard]] bool HeaderAutoResizeIncludesCaption() const;

  // A rename question is waiting for the item's root.
  [[nodiscard]] bool IsRenameQuestionPending() const noexcept { return fRenameQuestion != nullptr; }

  // The handlers, as the tree calls them.
  void KeyDown(TVTKey& pKey);
  void MouseDown(TVTMouseButton pButton, TShiftState pShift, TPoint pPoint);
  void Editing(PVirtualNode pNode, int pColumn, bool& pAllowed);
  void CreateEditor(PVirtualNode pNode, int pColumn, const std::string& pText, int& pSelStart, int& pSelLength);
  void NewText(PVirtualNode pNode, int pColumn, const std::string& pNewText);
  void IncrementalSearch(PVirtualNode pNode, const std::string& pSearchText, int& pResult);
  void CreateDataObject(std::shared_ptr<IDataObject>& pDataObject);
  void DragOver(const std::shared_ptr<IDataObject>& pDataObject, TShiftState pShift, bool pLeaving, TPoint pPoint,
                PVirtualNode pTarget, std::uint32_t& pEffect, bool& pAccept);
  void DragDrop(const std::shared_ptr<IDataObject>& pDataObject, TShiftState pShift, TPoint pPoint,
                std::uint32_t& pEffect);

 private:
  struct TRenameQuestion;

  void Attach();
  [[nodiscard]] TCommonEventsOptions Options() const;
  [[nodiscard]] std::chrono::steady_clock::time_point Now() const;
  void Invoke(TShellAction pAction);
  [[nodiscard]] bool HandleCommandKey(TVTKey& pKey, const TCommonEventsOptions& pOptions);
  void AskRenamePermission(PVirtualNode pNode, int pColumn, const std::shared_ptr<IHierarchicalObject>& pItem);
  void RenamePermissionAnswered(const std::shared_ptr<TRenameQuestion>& pQuestion, bool pAnswer);
  // The receiver as the view's own drop target; empty when it is none.
  [[nodiscard]] std::shared_ptr<IDropTargetProvider> DropTargetOfReceiver() const;
  [[nodiscard]] static bool DropsAllowed(const TCommonEventsOptions& pOptions);

  IVirtualTree& fView;
  IUICommandInvokable* const fCommandInvokable;
  std::shared_ptr<IDragManager> fDragManager;
  const TVTCommonEventsSettings fSettings;
  std::function<void(TVTKey&)> fOriginalOnKeyDown;
  bool fAttached = false;
  bool fDragAttached = false;
  // The question asked last; shared with the pool's answer, which finds it
  // cleared once the object is disposed or a newer question replaced it.
  std::shared_ptr<TRenameQuestion> fRenameQuestion;
  // The node the root allowed to be renamed: the editor opened for it once.
  PVirtualNode fRenameGrant = nullptr;
  std::shared_ptr<IMetaDataFormatter> fRenameGrantData;
};

// The common events of a tree whose rows hold T objects (the result views:
// IMetaDataFormatter).
template <class T>
class TVTCommonEvents final : public TVTCommonEventsBase {
 public:
  using TVTCommonEventsBase::TVTCommonEventsBase;
};

}  // namespace qel
