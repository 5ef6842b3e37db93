#pragma once
// A context menu handler of the shell layer: it adds its entries to a menu
// model (TQelMenuItem), runs one of them by verb or by offset, and answers
// an offset's verb and help text. Flags, identifiers and result codes keep
// the shell's rules, so the navigator merges, finds and runs entries the
// same way whatever handler made them.

#include <cstdint>
#include <string>
#include <variant>

#include "core/files/ComStream.h"
#include "core/Object.h"
#include "core/xml/Guid.h"
#include "shell/MenuItems.h"

namespace qel {

// What QueryContextMenu adds (CMF).
inline constexpr std::uint32_t CMF_NORMAL = 0x0000;
inline constexpr std::uint32_t CMF_DEFAULTONLY = 0x0001;
inline constexpr std::uint32_t CMF_VERBSONLY = 0x0002;
inline constexpr std::uint32_t CMF_EXPLORE = 0x0004;
inline constexpr std::uint32_t CMF_NOVERBS = 0x0008;
inline constexpr std::uint32_t CMF_CANRENAME = 0x0010;
inline constexpr std::uint32_t CMF_NODEFAULT = 0x0020;
inline constexpr std::uint32_t CMF_EXTENDEDVERBS = 0x0100;
inline constexpr std::uint32_t CMF_OPTIMIZEFORINVOKE = 0x0800;
inline constexpr std::uint32_t CMF_SYNCCASCADEMENU = 0x1000;

// What an invocation carries (CMIC_MASK).
inline constexpr std::uint32_t CMIC_MASK_FLAG_NO_UI = 0x00000400;
inline constexpr std::uint32_t CMIC_MASK_UNICODE = 0x00004000;
inline constexpr std::uint32_t CMIC_MASK_NO_CONSOLE = 0x00008000;
inline constexpr std::uint32_t CMIC_MASK_ASYNCOK = 0x00100000;
inline constexpr std::uint32_t CMIC_MASK_NOASYNC = 0x00000100;
inline constexpr std::uint32_t CMIC_MASK_SHIFT_DOWN = 0x10000000;
inline constexpr std::uint32_t CMIC_MASK_CONTROL_DOWN = 0x40000000;

// Which text GetCommandString answers (GCS).
inline constexpr std::uint32_t GCS_VERBA = 0;
inline constexpr std::uint32_t GCS_HELPTEXTA = 1;
inline constexpr std::uint32_t GCS_VALIDATEA = 2;
inline constexpr std::uint32_t GCS_VERBW = 4;
inline constexpr std::uint32_t GCS_HELPTEXTW = 5;
inline constexpr std::uint32_t GCS_VALIDATEW = 6;

// How a started program shows its window.
inline constexpr std::int32_t SW_HIDE = 0;
inline constexpr std::int32_t SW_SHOWNORMAL = 1;

// The success code of QueryContextMenu: the highest offset used plus one.
[[nodiscard]] constexpr HRESULT QueryContextMenuResult(std::uint32_t offsetsUsed) noexcept {
  return static_cast<HRESULT>(offsetsUsed & 0xFFFF);
}
// The count of offsets a successful QueryContextMenu used.
[[nodiscard]] constexpr std::uint32_t QueryContextMenuCount(HRESULT result) noexcept {
  return static_cast<std::uint32_t>(result) & 0xFFFF;
}

// One invocation: a verb text or an offset (the chosen identifier minus
// idCmdFirst), the CMIC flags, the UI's opaque window id (0: no UI window),
// the working folder of a started program and how it shows.
struct TCMInvokeCommandInfo {
  std::uint32_t Mask = 0;
  std::uint64_t Window = 0;
  std::variant<std::string, std::uint32_t> Verb;
  std::string Parameters;
  std::string Directory;
  std::int32_t Show = SW_SHOWNORMAL;
};

class IContextMenu : public virtual IInterface {
 public:
  // Inserts the handler's entries into menu at indexMenu (appended when it
  // lies past the last entry), entry n with the identifier idCmdFirst + n.
  // Entries whose identifier would exceed idCmdLast are left out. Answers
  // QueryContextMenuResult of the highest offset used plus one.
  virtual HRESULT QueryContextMenu(TQelMenuItem& menu, std::uint32_t indexMenu, std::uint32_t idCmdFirst,
                                   std::uint32_t idCmdLast, std::uint32_t flags) = 0;
  virtual HRESULT InvokeCommand(const TCMInvokeCommandInfo& info) = 0;
  // The verb (GCS_VERB*) or help text (GCS_HELPTEXT*) of an offset;
  // GCS_VALIDATE* answers S_OK for an offset that exists, else S_FALSE.
  virtual HRESULT GetCommandString(std::uint32_t offset, std::uint32_t type, std::string& text) = 0;
};

// The interface id under which GetUIObject hands out an IContextMenu.
[[nodiscard]] const TGUID& ContextMenuInterfaceId() noexcept;

}  // namespace qel
