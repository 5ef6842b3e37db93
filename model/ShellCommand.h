#pragma once
// One command on items (open, copy, cut, paste, delete, rename, properties,
// copy the path, ... or any other verb a context menu offers) as one value:
// a known action or a free verb, a destination (target path, new name or new
// folder name) and the options of the file operation. Captions are user texts,
// translated when asked for; verbs are fixed.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/Exceptions.h"
#include "core/Object.h"
#include "options/global/OptionGeometry.h"

namespace qel {

QEL_ENUM_TYPED(TShellAction, std::uint8_t, saDefault, saOpen, saExplore, saCopy, saCut, saPaste, saDelete, saRename,
               saProperties, saCopyPath, saPinToHome, saCreateNewFolder, saOpenCommandPrompt, saDeleteNoUndo,
               saBdeUnlock, saOpenWith, saGoUp, saUnknown);
using TShellActions = EnumSet<TShellAction>;

QEL_ENUM(TOperationOption, soAllowUndo, soFilesOnly, soNoConfirmation, soNoConfirmMkDir, soNoErrorUI,
         soRenameCollision, soSilent, soSimpleProgress, soAsync, soKeepNewer);
using TOperationOptions = EnumSet<TOperationOption>;

// The kind of operation a shell control announces to its before-operation
// events, together with the affected items and the destination.
QEL_ENUM(TQelShellOperation, sopCopy, sopMove, sopDrag, sopDrop, sopCut, sopPaste, sopDelete, sopRemove, sopAdd,
         sopRename);
using TQelShellOperations = EnumSet<TQelShellOperation>;

// The options a new command starts with.
inline constexpr TOperationOptions kDefaultOperationOptions{TOperationOption::soAllowUndo,
                                                            TOperationOption::soNoConfirmMkDir,
                                                            TOperationOption::soAsync};

// The fixed verb ("COPY", "copypath"); saUnknown raises EInvalidOperation.
[[nodiscard]] std::string GetShellActionVerb(TShellAction pAction);
// The translated menu caption ("Cop&y as Path"), without "&" unless
// pWithAccelerator; saUnknown raises EInvalidOperation "No string for
// TShellAction 17".
[[nodiscard]] std::string GetShellActionCaption(TShellAction pAction, bool pWithAccelerator);
// The first action from saDefault to saGoUp whose caption (with accelerator)
// or verb equals the text ignoring ASCII case, so "DELETE" is saDelete;
// EInvalidCast when none does.
[[nodiscard]] TShellAction ShellActionFromText(std::string_view pText);
// The text names the action (false also when it names none).
[[nodiscard]] bool ShellActionMatchesVerb(TShellAction pAction, std::string_view pText);

class TShellCommand {
 public:
  // saDefault, no destination, the default options.
  TShellCommand() : TShellCommand(TShellAction::saDefault) {}
  // The action's verb, the default options (a permanent delete cannot be undone).
  // Implicit, so that an action stands wherever a command is wanted.
  TShellCommand(TShellAction pAction, std::string pDestination = {});
  // A verb or caption, kept unchanged as the verb: its action when it names
  // one ("open", "&Open"), else saUnknown ("runas"). Implicit, so that a verb
  // stands wherever a command is wanted. Only from std::string_view, so that
  // a literal or a std::string handed to an overload set of verb and command
  // (IItemIdListCollection::InvokeCommand) picks the verb without ambiguity.
  TShellCommand(std::string_view pVerb) : TShellCommand(FromVerb(pVerb)) {}
  [[nodiscard]] static TShellCommand FromVerb(std::string_view pVerb);
  // A free verb that stays saUnknown even when it names an action.
  [[nodiscard]] static TShellCommand FreeVerb(std::string pVerb);

  [[nodiscard]] TShellAction Action() const noexcept { return fCommand; }
  // Implicit, so that a command stands wherever an action or a verb is asked.
  operator TShellAction() const noexcept { return fCommand; }
  operator std::string() const { return ToCommand(); }
  // The verb; empty for a saUnknown command without one.
  [[nodiscard]] std::string ToCommand() const;
  // The caption; of a free verb the verb itself ("&" in front with
  // pWithAccelerators), "_" shown as a blank.
  [[nodiscard]] std::string ToString(bool pWithAccelerators = true) const;

  // The left operand decides: a free verb compares by verb ignoring case,
  // an action by action (so a free "OPEN" equals saOpen, not the reverse).
  [[nodiscard]] bool Equals(const TShellCommand& pCommand) const;
  // The verb equals the text ignoring case.
  [[nodiscard]] bool Equals(std::string_view pVerb) const;
  friend bool operator==(const TShellCommand& pLeft, const TShellCommand& pRight) { return pLeft.Equals(pRight); }
  friend bool operator==(const TShellCommand& pLeft, TShellAction pRight) { return pLeft.fCommand == pRight; }
  friend bool operator==(const TShellCommand& pLeft, std::string_view pRight) { return pLeft.Equals(pRight); }
  [[nodiscard]] bool In(TShellActions pActions) const { return pActions.Contains(fCommand); }

  // Target folder, new name or new folder name.
  std::string Destination;
  TOperationOptions OperationOptions = kDefaultOperationOptions;

 private:
  TShellAction fCommand = TShellAction::saDefault;
  std::string fVerb;
};

// Something that carries out a command on the items it stands for: one
// item, a collection of items, a view's selection.
class ICommandInvokable : public virtual IInterface {
 public:
  virtual void InvokeCommand(const TShellCommand& pCommand) = 0;
};

// A view that runs commands on the items the user selected in it (the result
// lists); the keys, mouse and menus of the view reach the items through it.
class IUICommandInvokable : public virtual IInterface {
 public:
  // Runs the command on the selected items; true when it was handed on.
  virtual bool InvokeCommandOnSelected(const TShellCommand& pCommand) = 0;
  [[nodiscard]] virtual int GetSelCount() = 0;
  // Shows the selection's context menu at the screen point; answers the verb
  // the user chose, empty when none.
  virtual std::string ShowContextMenu(TPoint pScreenPoint) = 0;
};

}  // namespace qel
