#pragma once
// A context menu handler over a fixed list of verbs: a derived class lists
// its verbs (caption, help text, default, extended, submenus) and runs the
// one chosen; this base adds them to a menu under the shell's flags and
// identifier rules, finds a verb by text or offset and answers its texts.
//
// Offsets are the verbs' places in the list (depth-first, separators and
// submenu holders skipped), the same whatever the flags hide, so an offset
// taken from one menu names the same verb in the next.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "shell/ContextMenu.h"

namespace qel {

struct TContextMenuVerb {
  // Fixed, matched ignoring ASCII case; empty for a separator or a submenu.
  std::string Verb;
  // With "&" before the accelerator letter: escape names from outside with
  // EscapeMenuAccelerators.
  std::string Caption;
  std::string HelpText;
  QImage Image;
  bool Default = false;
  bool Enabled = true;
  bool Checked = false;
  bool Separator = false;
  // Offered only with CMF_EXTENDEDVERBS (the Shift key held).
  bool Extended = false;
  // A submenu holder when not empty.
  std::vector<TContextMenuVerb> SubVerbs;

  [[nodiscard]] static TContextMenuVerb MakeSeparator() {
    TContextMenuVerb separator;
    separator.Separator = true;
    return separator;
  }
};

// What an invocation asks of the chosen verb.
struct TContextMenuInvocation {
  // The verb as listed (not as the caller spelled it).
  std::string Verb;
  // The Shift key: a delete destroys instead of moving to the trash.
  bool ShiftDown = false;
  bool ControlDown = false;
  // No dialog, no question, no progress window.
  bool NoUi = false;
  // The verb may finish after InvokeCommand returned.
  bool AsyncOk = false;
  // The working folder of a started program; empty: the verb decides.
  std::string Directory;
  std::string Parameters;
  std::int32_t Show = SW_SHOWNORMAL;
  // The UI's opaque window id; 0: show nothing.
  std::uint64_t Window = 0;
};

class TVerbContextMenu : public virtual IContextMenu {
 public:
  HRESULT QueryContextMenu(TQelMenuItem& menu, std::uint32_t indexMenu, std::uint32_t idCmdFirst,
                           std::uint32_t idCmdLast, std::uint32_t flags) override;
  // By offset, or by verb ignoring ASCII case ("default" names the default
  // verb unless a verb is called so). An unknown verb or offset and an empty
  // verb answer E_INVALIDARG; a disabled verb does not run (E_ACCESSDENIED).
  // An exception of RunVerb becomes its code: an EOSError's, else E_FAIL.
  HRESULT InvokeCommand(const TCMInvokeCommandInfo& info) override;
  HRESULT GetCommandString(std::uint32_t offset, std::uint32_t type, std::string& text) override;

  [[nodiscard]] const std::vector<TContextMenuVerb>& Verbs() const noexcept { return fVerbs; }
  // The verb at an offset; nullptr when there is none.
  [[nodiscard]] const TContextMenuVerb* VerbAt(std::uint32_t offset) const noexcept;
  // The verb that a text names (as InvokeCommand finds it); nullptr for none.
  [[nodiscard]] const TContextMenuVerb* FindVerb(std::string_view verb) const noexcept;

 protected:
  explicit TVerbContextMenu(std::vector<TContextMenuVerb> verbs = {});
  // Replaces the list (offsets are counted anew).
  void SetVerbs(std::vector<TContextMenuVerb> verbs);
  // Runs the verb; answers S_OK or the failure's code.
  virtual HRESULT RunVerb(const TContextMenuVerb& verb, const TContextMenuInvocation& invocation) = 0;

 private:
  std::vector<TContextMenuVerb> fVerbs;
  // The verbs that can be chosen, by offset.
  std::vector<const TContextMenuVerb*> fCommands;
};

// E_ACCESSDENIED: a verb that is not enabled.
inline constexpr HRESULT kContextMenuAccessDenied = static_cast<HRESULT>(0x80070005);

}  // namespace qel
