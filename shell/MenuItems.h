#pragma once
// Menus as data: a tree of entries that the shell's context menus fill, that
// the program's own popup menus are made of, and that a menu tracker shows.
// An entry owns its sub-entries and its image; it knows its parent, so an
// anchor entry tells the menu level and the position it stands at.
//
// Captions carry "&" before the accelerator letter and "&&" for a literal
// "&". Texts from outside (file names, verbs of handlers) are data: pass a
// name through EscapeMenuAccelerators before it becomes a caption, so that an
// "&" in it is shown and never becomes a shortcut. Newlines and invalid UTF-8
// stay in the text as they are; showing them as text is the tracker's task.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "model/CommandMenu.h"
#include "model/ShellCommand.h"

namespace qel {

// The program's own entries get identifiers from here up, above every range
// that a shell menu is filled with (at most 1 .. 0x7FFF), so a chosen
// identifier never names both a shell entry and one of the program's.
inline constexpr std::uint32_t kFirstOwnMenuId = 0x8000;

class TQelMenuItem {
 public:
  TQelMenuItem() = default;
  TQelMenuItem(const TQelMenuItem&) = delete;
  TQelMenuItem& operator=(const TQelMenuItem&) = delete;
  ~TQelMenuItem() = default;

  // A new entry with the state of another (identifier, caption, verb, help
  // text, flags, command, click handler, image), without its sub-entries.
  [[nodiscard]] static std::unique_ptr<TQelMenuItem> CopyOf(const TQelMenuItem& source);

  // 0: the entry chooses nothing (separators, submenus, the root). A shell
  // menu's entries lie below kFirstOwnMenuId, the program's from it on.
  std::uint32_t Id = 0;
  // With "&" before the accelerator letter; empty for a separator.
  std::string Caption;
  // The verb that the shell handler gave the entry; empty for the program's.
  std::string Verb;
  // Shown while the pointer rests on the entry.
  std::string HelpText;
  std::string Name;
  bool Default = false;
  bool Enabled = true;
  bool Checked = false;
  bool Separator = false;
  bool Visible = true;
  // The command that the program's entry stands for, when it stands for one.
  std::optional<TShellCommand> Command;
  // Runs when the entry is clicked.
  std::function<void()> OnClick;
  QImage Image;

  [[nodiscard]] std::size_t Count() const noexcept { return fItems.size(); }
  [[nodiscard]] TQelMenuItem& operator[](std::size_t index) { return *fItems.at(index); }
  [[nodiscard]] const TQelMenuItem& operator[](std::size_t index) const { return *fItems.at(index); }
  [[nodiscard]] TQelMenuItem* Parent() const noexcept { return fParent; }
  // The position among the parent's entries; none at the root.
  [[nodiscard]] std::optional<std::size_t> MenuIndex() const noexcept;
  // The topmost entry above this one (itself at the root).
  [[nodiscard]] TQelMenuItem& Root() noexcept;

  // Inserts at the position, or appends when it lies past the last entry.
  TQelMenuItem& Insert(std::size_t index, std::unique_ptr<TQelMenuItem> item);
  TQelMenuItem& Add(std::unique_ptr<TQelMenuItem> item) { return Insert(Count(), std::move(item)); }
  // A new entry with this caption and identifier, appended.
  TQelMenuItem& Add(std::string caption, std::uint32_t id = 0);
  TQelMenuItem& AddSeparator();
  // Raises EArgumentOutOfRangeException for a position past the last entry.
  void Delete(std::size_t index);
  void Clear() noexcept;

  // Runs OnClick when the entry is enabled and has one.
  void Click() const;

 private:
  TQelMenuItem* fParent = nullptr;
  std::vector<std::unique_ptr<TQelMenuItem>> fItems;
};

// A popup menu: its entries under one root, and what runs around showing it.
struct TPopupMenu {
  TQelMenuItem Items;
  // Runs before the menu is shown or copied, so dynamic entries exist.
  std::function<void(TPopupMenu& menu)> OnPopup;
  // Runs after the menu was closed.
  std::function<void()> OnClose;
};

// Doubles every "&", so the text is shown as it stands and never gives an
// accelerator. Use it for every caption made of a file name, a path or
// another text from outside.
[[nodiscard]] std::string EscapeMenuAccelerators(std::string_view text);
// The caption as shown: "&" before a letter removed, "&&" shown as "&".
[[nodiscard]] std::string StripMenuAccelerators(std::string_view caption);

// Copies every entry of source (recursively) into target, appended, and
// answers the copy of anchor; nullptr when anchor is not among source's
// entries at any depth (or is nullptr).
TQelMenuItem* CopyMenuItems(const TQelMenuItem& source, TQelMenuItem& target, const TQelMenuItem* anchor);

// A copy of the popup menu (empty for nullptr): its OnPopup runs first, then
// every entry is copied; anchor, an entry of source or nullptr, is replaced
// by its copy (nullptr when it is no entry of source). The copy has neither
// OnPopup nor OnClose: the caller runs those of the original.
[[nodiscard]] std::unique_ptr<TPopupMenu> ClonePopupMenu(TPopupMenu* source, TQelMenuItem*& anchor);

// Depth-first, the first entry with the identifier (nullptr for 0 or none).
[[nodiscard]] const TQelMenuItem* FindMenuItemById(const TQelMenuItem& menu, std::uint32_t id);
[[nodiscard]] TQelMenuItem* FindMenuItemById(TQelMenuItem& menu, std::uint32_t id);
// The identifier belongs to the program's own entries, not to a shell menu.
[[nodiscard]] constexpr bool IsOwnMenuId(std::uint32_t id) noexcept { return id >= kFirstOwnMenuId; }
// For an identifier of the program's own entries: clicks the first entry
// with it (depth-first) and answers true, also for a greyed entry, which
// does not run. False for a shell entry's identifier or one not in the menu.
bool ClickOwnMenuItem(TQelMenuItem& menu, std::uint32_t id);
// Depth-first, the identifier of the first entry whose caption equals the
// text ignoring ASCII case; 0 when none.
[[nodiscard]] std::uint32_t FindMenuItemByCaption(const TQelMenuItem& menu, std::string_view caption);

// Appends the program's menu below target: captions, enabled state,
// separators, submenus, commands and click handlers. Each entry that can be
// chosen gets an identifier from kFirstOwnMenuId on, after the highest that
// the target's whole menu already uses.
void AddCommandMenuItems(const TCommandMenu& source, TQelMenuItem& target);
// The entries below menu as the program's menu: hidden entries left out; an
// entry without a command but with a verb stands for the command of that verb.
[[nodiscard]] TCommandMenu CommandMenuFromMenuItems(const TQelMenuItem& menu);

}  // namespace qel
