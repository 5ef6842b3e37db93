#pragma once
// The small types that the shell controls and the navigator share around a
// command: where it came from, the arguments a before-command callback may
// cancel, and the events through which the program refuses a command or a
// navigation; the interfaces through which a shell control joins a
// shell link; the check-box states of items; and the process-wide hook that
// replaces the icon and caption of any path a shell control shows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/EnumTexts.h"
#include "core/Object.h"
#include "model/ShellCommand.h"
#include "shell/ItemIdListCollectionTypes.h"
#include "shell/ItemIdListTypes.h"

class QObject;

namespace qel {

// What asked for a command: program code, a key, or a context menu.
QEL_ENUM(TCommandSource, Call, Keyboard, ContextMenu);

// A command about to run on items; a callback sets Cancel to refuse it.
struct TBeforeCommandEventArgs {
  TBeforeCommandEventArgs() = default;
  // Copies the command, shares the collection, clears Cancel.
  TBeforeCommandEventArgs(TShellCommand command, std::shared_ptr<IItemIdListCollection> items, TCommandSource source)
      : Command(std::move(command)), Items(std::move(items)), CommandSource(source) {}

  TShellCommand Command;
  std::shared_ptr<IItemIdListCollection> Items;
  TCommandSource CommandSource = TCommandSource::Call;
  bool Cancel = false;
};

// Asked once per command before anything happens to the items.
using TBeforeCommandFunc = std::function<void(TBeforeCommandEventArgs& args)>;
// The navigator's event over the same arguments, which it may change.
using TOnBeforeCommand = std::function<void(TObject* sender, TBeforeCommandEventArgs& args)>;
// The verb and the items; clearing allowExecute refuses the command.
using TOnBeforeShellCommand = std::function<void(TObject* sender, const std::string& command,
                                                 const std::shared_ptr<IItemIdListCollection>& items,
                                                 bool& allowExecute)>;
// Asked before a context-menu verb runs; clearing execute refuses it.
using TOnContextMenuSelectEvent = std::function<void(const std::string& command, bool& execute)>;
// Asked before a folder is opened; setting cancel refuses the navigation.
using TNavigationPendingEvent =
    std::function<void(TObject* sender, const std::shared_ptr<IItemIdList>& folder, bool& cancel)>;

// How much a control reloads: everything, what changed, or the check boxes.
QEL_ENUM(TRefreshLevel, rfFull, rfSmart, rfCheckboxes);

// The check-box state of a path in a selection list; ssUnused is never answered.
QEL_ENUM(TQelSelectionState, ssUnused, ssDisabled, ssChecked, ssUnChecked, ssGrayed);

class TQelShellLink;
// The user interface's image list (ui/kit); only pointed to here.
class TCustomImageList;

// A control that a shell link keeps in step with the others (the tree, the
// list, the address bar).
class IQelShellControl : public virtual IInterface {
 public:
  virtual void SetShellLink(TQelShellLink* shellLink) = 0;
  [[nodiscard]] virtual TQelShellLink* GetShellLink() = 0;
  // Another control opened this folder.
  virtual void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) = 0;
  // Another control focused this file (relative to the folder).
  virtual void LinkedFileChanged(const std::shared_ptr<IItemIdList>& folder,
                                 const std::shared_ptr<IItemIdList>& file) = 0;
  virtual void SelectAll() = 0;
  // itemIdList nullptr: all items.
  virtual void Refresh(TRefreshLevel refreshLevel, const std::shared_ptr<IItemIdList>& itemIdList) = 0;
  // Whether the control moved to the parent folder.
  virtual bool GoUp() = 0;
};

class IQelMultiSelectShellControl : public virtual IQelShellControl {
 public:
  // The selected items, absolute, without the parent-folder item.
  [[nodiscard]] virtual std::shared_ptr<IItemIdListCollection> GetSelectedElements() = 0;
};

class IQelSupportsFilter : public virtual IInterface {
 public:
  virtual void SetFilter(const std::string& value) = 0;
};

// What a custom-icon handler answers for one path; setting anything marks the
// arguments customised.
class TCustomizeIconEventArgs {
 public:
  [[nodiscard]] bool Customized() const noexcept { return fCustomized; }
  // The image list that ImageIndex refers to, owned by the user interface;
  // the shell layer only passes it on.
  [[nodiscard]] TCustomImageList* ImageList() const noexcept { return fImageList; }
  // -1: no picture.
  [[nodiscard]] std::int32_t ImageIndex() const noexcept { return fImageIndex; }
  [[nodiscard]] const std::string& Caption() const noexcept { return fCaption; }

  void SetImageList(TCustomImageList* list) noexcept {
    fImageList = list;
    fCustomized = true;
  }
  void SetImageIndex(std::int32_t index) noexcept {
    fImageIndex = index;
    fCustomized = true;
  }
  void SetCaption(std::string caption) {
    fCaption = std::move(caption);
    fCustomized = true;
  }

 private:
  bool fCustomized = false;
  TCustomImageList* fImageList = nullptr;
  std::int32_t fImageIndex = -1;
  std::string fCaption;
};

// Sender: the control that shows the path, or nullptr.
using TCustomizeIconEvent =
    std::function<void(QObject* sender, const std::string& path, TCustomizeIconEventArgs& args)>;

// The one custom-icon handler of the process: the program's resources
// install it, the shell controls ask it for each path they show.
class TGlobalCustomIconHandler {
 public:
  TGlobalCustomIconHandler() = delete;

  // Installs the handler; an empty one removes it.
  static void SetOnGetCustomIconForPath(TCustomizeIconEvent eventHandler);
  // Clears args, asks the handler for the path and tells whether it
  // customised them; false without a handler.
  [[nodiscard]] static bool HasCustomization(QObject* sender, const std::string& path,
                                             TCustomizeIconEventArgs& args);
};

}  // namespace qel
