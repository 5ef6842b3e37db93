#include "shell/MenuItems.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"

namespace qel {

namespace {

// Copies the entries below source into target; the anchor's copy, when met,
// goes to anchorCopy.
void MenuItemsCopyLevel(const TQelMenuItem& source, TQelMenuItem& target, const TQelMenuItem* anchor,
                        TQelMenuItem*& anchorCopy) {
  for (std::size_t index = 0; index < source.Count(); ++index) {
    const TQelMenuItem& entry = source[index];
    TQelMenuItem& copy = target.Add(TQelMenuItem::CopyOf(entry));
    if (&entry == anchor) anchorCopy = &copy;
    MenuItemsCopyLevel(entry, copy, anchor, anchorCopy);
  }
}

std::uint32_t MenuItemsHighestOwnId(const TQelMenuItem& menu) {
  std::uint32_t highest = menu.Id >= kFirstOwnMenuId ? menu.Id : 0;
  for (std::size_t index = 0; index < menu.Count(); ++index)
    highest = std::max(highest, MenuItemsHighestOwnId(menu[index]));
  return highest;
}

void MenuItemsAddCommandLevel(const TCommandMenu& source, TQelMenuItem& target, std::uint32_t& nextId) {
  for (const TCommandMenuItem& entry : source) {
    if (entry.IsSeparator) {
      target.AddSeparator();
      continue;
    }
    TQelMenuItem& item = target.Add(entry.Caption);
    item.Enabled = entry.Enabled;
    item.Command = entry.Command;
    item.OnClick = entry.OnClick;
    if (entry.Items.empty())
      item.Id = nextId++;
    else
      MenuItemsAddCommandLevel(entry.Items, item, nextId);
  }
}

}  // namespace

std::unique_ptr<TQelMenuItem> TQelMenuItem::CopyOf(const TQelMenuItem& source) {
  auto copy = std::make_unique<TQelMenuItem>();
  copy->Id = source.Id;
  copy->Caption = source.Caption;
  copy->Verb = source.Verb;
  copy->HelpText = source.HelpText;
  copy->Name = source.Name;
  copy->Default = source.Default;
  copy->Enabled = source.Enabled;
  copy->Checked = source.Checked;
  copy->Separator = source.Separator;
  copy->Visible = source.Visible;
  copy->Command = source.Command;
  copy->OnClick = source.OnClick;
  // A deep copy: the entry owns its picture, whoever changes the original's.
  copy->Image = source.Image.copy();
  return copy;
}

std::optional<std::size_t> TQelMenuItem::MenuIndex() const noexcept {
  if (!fParent) return std::nullopt;
  const auto& siblings = fParent->fItems;
  const auto found = std::ranges::find_if(siblings, [this](const auto& item) { return item.get() == this; });
  return static_cast<std::size_t>(std::distance(siblings.begin(), found));
}

TQelMenuItem& TQelMenuItem::Root() noexcept {
  TQelMenuItem* root = this;
  while (root->fParent) root = root->fParent;
  return *root;
}

TQelMenuItem& TQelMenuItem::Insert(std::size_t index, std::unique_ptr<TQelMenuItem> item) {
  if (!item) throw EArgumentException("A menu entry is required");
  if (item->fParent) throw EInvalidOperation("The menu entry belongs to another menu");
  item->fParent = this;
  index = std::min(index, fItems.size());
  return **fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
}

TQelMenuItem& TQelMenuItem::Add(std::string caption, const std::uint32_t id) {
  auto item = std::make_unique<TQelMenuItem>();
  item->Caption = std::move(caption);
  item->Id = id;
  return Add(std::move(item));
}

TQelMenuItem& TQelMenuItem::AddSeparator() {
  auto item = std::make_unique<TQelMenuItem>();
  item->Separator = true;
  return Add(std::move(item));
}

void TQelMenuItem::Delete(const std::size_t index) {
  if (index >= fItems.size()) throw EArgumentOutOfRangeException("The menu has no entry at this position");
  fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(index));
}

void TQelMenuItem::Clear() noexcept { fItems.clear(); }

void TQelMenuItem::Click() const {
  if (Enabled && OnClick) OnClick();
}

std::string EscapeMenuAccelerators(const std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '&') escaped += '&';
    escaped += c;
  }
  return escaped;
}

std::string StripMenuAccelerators(const std::string_view caption) {
  std::string shown;
  shown.reserve(caption.size());
  for (std::size_t index = 0; index < caption.size(); ++index) {
    if (caption[index] != '&') {
      shown += caption[index];
    } else if (index + 1 < caption.size() && caption[index + 1] == '&') {
      shown += '&';
      ++index;
    }
  }
  return shown;
}

TQelMenuItem* CopyMenuItems(const TQelMenuItem& source, TQelMenuItem& target, const TQelMenuItem* anchor) {
  TQelMenuItem* anchorCopy = nullptr;
  MenuItemsCopyLevel(source, target, anchor, anchorCopy);
  return anchorCopy;
}

std::unique_ptr<TPopupMenu> ClonePopupMenu(TPopupMenu* source, TQelMenuItem*& anchor) {
  auto clone = std::make_unique<TPopupMenu>();
  if (!source) {
    anchor = nullptr;
    return clone;
  }
  if (source->OnPopup) source->OnPopup(*source);
  anchor = CopyMenuItems(source->Items, clone->Items, anchor);
  return clone;
}

const TQelMenuItem* FindMenuItemById(const TQelMenuItem& menu, const std::uint32_t id) {
  if (id == 0) return nullptr;
  for (std::size_t index = 0; index < menu.Count(); ++index) {
    const TQelMenuItem& entry = menu[index];
    if (entry.Id == id) return &entry;
    if (const TQelMenuItem* found = FindMenuItemById(entry, id)) return found;
  }
  return nullptr;
}

TQelMenuItem* FindMenuItemById(TQelMenuItem& menu, const std::uint32_t id) {
  return const_cast<TQelMenuItem*>(FindMenuItemById(std::as_const(menu), id));
}

bool ClickOwnMenuItem(TQelMenuItem& menu, const std::uint32_t id) {
  if (!IsOwnMenuId(id)) return false;
  TQelMenuItem* entry = FindMenuItemById(menu, id);
  if (!entry) return false;
  entry->Click();
  return true;
}

std::uint32_t FindMenuItemByCaption(const TQelMenuItem& menu, const std::string_view caption) {
  for (std::size_t index = 0; index < menu.Count(); ++index) {
    const TQelMenuItem& entry = menu[index];
    if (entry.Id != 0 && !entry.Separator && SameTextAscii(entry.Caption, caption)) return entry.Id;
    if (const std::uint32_t id = FindMenuItemByCaption(entry, caption); id != 0) return id;
  }
  return 0;
}

void AddCommandMenuItems(const TCommandMenu& source, TQelMenuItem& target) {
  std::uint32_t nextId = std::max(kFirstOwnMenuId, MenuItemsHighestOwnId(target.Root()) + 1);
  MenuItemsAddCommandLevel(source, target, nextId);
}

TCommandMenu CommandMenuFromMenuItems(const TQelMenuItem& menu) {
  TCommandMenu result;
  for (std::size_t index = 0; index < menu.Count(); ++index) {
    const TQelMenuItem& entry = menu[index];
    if (!entry.Visible) continue;
    if (entry.Separator) {
      result.push_back(TCommandMenuItem::Separator());
      continue;
    }
    TCommandMenuItem& item = result.emplace_back();
    item.Caption = entry.Caption;
    item.Enabled = entry.Enabled;
    item.Command = entry.Command;
    if (!item.Command && !entry.Verb.empty()) item.Command = TShellCommand::FromVerb(entry.Verb);
    item.OnClick = entry.OnClick;
    item.Items = CommandMenuFromMenuItems(entry);
  }
  return result;
}

}  // namespace qel
