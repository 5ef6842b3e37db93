#pragma once
// A menu tracker for tests: each shown menu takes the next step of a script
// (rest on some entries, then choose one by caption, verb or identifier, or
// close), and every shown menu is kept as text for assertions.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "shell/MenuTracker.h"

namespace qel::testing {

// One line per visible entry, two blanks per level: the caption as stored,
// then " =ID" for an entry with identifier, " (verb)", " [default]",
// " [disabled]", " [checked]"; "-" for a separator.
inline void DescribeMenuLevel(const TQelMenuItem& menu, const std::string& indent, std::string& text) {
  for (std::size_t index = 0; index < menu.Count(); ++index) {
    const TQelMenuItem& entry = menu[index];
    if (!entry.Visible) continue;
    text += indent;
    if (entry.Separator) {
      text += "-\n";
      continue;
    }
    text += entry.Caption;
    if (entry.Id != 0) text += " =" + std::to_string(entry.Id);
    if (!entry.Verb.empty()) text += " (" + entry.Verb + ")";
    if (entry.Default) text += " [default]";
    if (!entry.Enabled) text += " [disabled]";
    if (entry.Checked) text += " [checked]";
    text += '\n';
    DescribeMenuLevel(entry, indent + "  ", text);
  }
}

[[nodiscard]] inline std::string DescribeMenu(const TQelMenuItem& menu) {
  std::string text;
  DescribeMenuLevel(menu, "", text);
  return text;
}

class TScriptedMenuTracker : public IMenuTracker {
 public:
  struct TShownMenu {
    std::string Text;  // DescribeMenu of the menu as shown
    TPoint Point;
    std::uint32_t Flags = 0;
    std::uint32_t Answer = 0;
  };

  // Entries are found depth-first by caption as shown (accelerator marks
  // removed) or as stored, ignoring ASCII case; hovered ones the same way.
  TScriptedMenuTracker& ChooseCaption(std::string caption, std::vector<std::string> hover = {}) {
    fSteps.push_back({TStepKind::Caption, std::move(caption), 0, std::move(hover)});
    return *this;
  }
  TScriptedMenuTracker& ChooseVerb(std::string verb, std::vector<std::string> hover = {}) {
    fSteps.push_back({TStepKind::Verb, std::move(verb), 0, std::move(hover)});
    return *this;
  }
  // Answers the identifier as it stands, even one the menu does not hold.
  TScriptedMenuTracker& ChooseId(std::uint32_t id) {
    fSteps.push_back({TStepKind::Id, {}, id, {}});
    return *this;
  }
  TScriptedMenuTracker& Close(std::vector<std::string> hover = {}) {
    fSteps.push_back({TStepKind::Close, {}, 0, std::move(hover)});
    return *this;
  }

  [[nodiscard]] const std::vector<TShownMenu>& Shown() const noexcept { return fShown; }
  [[nodiscard]] std::size_t StepsLeft() const noexcept { return fSteps.size(); }

  // A menu without a step left is closed. A step that names no entry raises
  // EInvalidOperation, so a test sees a menu that lacks what it expects.
  std::uint32_t TrackPopupMenu(const TQelMenuItem& menu, TPoint point, std::uint32_t flags,
                               const TMenuHoverFunc& onHover) override {
    TShownMenu& shown = fShown.emplace_back(TShownMenu{DescribeMenu(menu), point, flags, 0});
    if (fSteps.empty()) return 0;
    const TStep step = std::move(fSteps.front());
    fSteps.pop_front();
    for (const std::string& caption : step.Hover) onHover(Require(FindByCaption(menu, caption), caption));
    switch (step.Kind) {
      case TStepKind::Caption:
        shown.Answer = Require(FindByCaption(menu, step.Text), step.Text).Id;
        break;
      case TStepKind::Verb:
        shown.Answer = Require(FindByVerb(menu, step.Text), step.Text).Id;
        break;
      case TStepKind::Id:
        shown.Answer = step.Id;
        break;
      case TStepKind::Close:
        break;
    }
    return shown.Answer;
  }

 private:
  enum class TStepKind { Caption, Verb, Id, Close };
  struct TStep {
    TStepKind Kind;
    std::string Text;
    std::uint32_t Id;
    std::vector<std::string> Hover;
  };

  static const TQelMenuItem& Require(const TQelMenuItem* entry, std::string_view name) {
    if (!entry) throw EInvalidOperation("The menu shown has no entry \"" + std::string(name) + "\"");
    return *entry;
  }
  static const TQelMenuItem* FindByCaption(const TQelMenuItem& menu, std::string_view caption) {
    for (std::size_t index = 0; index < menu.Count(); ++index) {
      const TQelMenuItem& entry = menu[index];
      if (!entry.Separator &&
          (SameTextAscii(entry.Caption, caption) || SameTextAscii(StripMenuAccelerators(entry.Caption), caption)))
        return &entry;
      if (const TQelMenuItem* found = FindByCaption(entry, caption)) return found;
    }
    return nullptr;
  }
  static const TQelMenuItem* FindByVerb(const TQelMenuItem& menu, std::string_view verb) {
    for (std::size_t index = 0; index < menu.Count(); ++index) {
      const TQelMenuItem& entry = menu[index];
      if (!entry.Verb.empty() && SameTextAscii(entry.Verb, verb)) return &entry;
      if (const TQelMenuItem* found = FindByVerb(entry, verb)) return found;
    }
    return nullptr;
  }

  std::deque<TStep> fSteps;
  std::vector<TShownMenu> fShown;
};

// Installs a tracker until the guard ends, then the one before it.
class TScopedMenuTracker {
 public:
  explicit TScopedMenuTracker(std::shared_ptr<IMenuTracker> tracker) : fPrevious(GetMenuTracker()) {
    SetMenuTracker(std::move(tracker));
  }
  ~TScopedMenuTracker() { SetMenuTracker(fPrevious); }
  TScopedMenuTracker(const TScopedMenuTracker&) = delete;
  TScopedMenuTracker& operator=(const TScopedMenuTracker&) = delete;

 private:
  std::shared_ptr<IMenuTracker> fPrevious;
};

}  // namespace qel::testing
