/*
 * Holds the decisions and texts of a progress window as functions of a passed state: when to open,
 * what the two lines say and how the caption is formed. None of them touches a window or keeps
 * data between calls; the current tick comes in as an argument.
 */
#include "ui/kit/ProgressRules.h"

#include "core/Translate.h"
#include "core/text/Format.h"

namespace qel {
namespace {

std::string ProgressRulesNumber(std::int64_t value) {
  return Format("%.0n", {static_cast<double>(value)});
}

std::string ProgressRulesItemUnit(const TProgressTextState& state) {
  return state.ItemUnit.empty() ? Translate("Items") : state.ItemUnit;
}

}  // namespace

bool ProgressWindowOpenDue(const TProgressOpenState& state, std::int64_t now) noexcept {
  if (state.Executed || state.ShowCount <= 0 || state.Cancelled) return false;
  // Due from the exact tick on: started at 5000 with a delay of 1000, 5999 is too early and 6000
  // is not.
  if ((state.Flags & pdoNoDelay) == 0 && state.StartTick + static_cast<std::int64_t>(state.Delay) > now) return false;
  // Past four fifths the window stays away: 81 of 100 holds it back, 80 does not. A position at or
  // beyond Max does not count as almost done.
  const bool almostDone = state.Max > 0 && state.Position < state.Max &&
                          static_cast<double>(state.Position) / static_cast<double>(state.Max) > 0.8;
  return !almostDone;
}

std::string FormatStatusCaption(const TProgressTextState& state) {
  const std::string pattern =
      state.StatusCaption.empty() ? Translate("Processing %max% %unit%") : state.StatusCaption;
  struct TPlaceholder {
    std::string_view name;
    std::string value;
  };
  const TPlaceholder placeholders[] = {{"%max%", ProgressRulesNumber(state.Max)},
                                       {"%unit%", ProgressRulesItemUnit(state)},
                                       {"%pos%", ProgressRulesNumber(state.Position)}};
  std::string text;
  std::size_t at = 0;
  // Scans the pattern once from left to right and never rescans inserted text, so a unit
  // containing %pos% stays as it is. Text that matches no placeholder is copied character by
  // character.
  while (at < pattern.size()) {
    bool replaced = false;
    for (const auto& placeholder : placeholders) {
      if (pattern.compare(at, placeholder.name.size(), placeholder.name) == 0) {
        text += placeholder.value;
        at += placeholder.name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) text += pattern[at++];
  }
  return text;
}

void ComputeAutoTextLines(const TProgressTextState& state, std::string& line1, std::string& line2) {
  if ((state.Flags & pdoNoAutoText) != 0 || !state.Opened) return;
  const bool beyondTotal = state.Position > state.Max;
  if (line1.empty()) {
    line1 = (state.Marquee && state.StatusCaption.empty()) || beyondTotal ? Translate("Processing")
                                                                          : FormatStatusCaption(state);
  }
  if (line2.empty()) {
    const std::string unit = ProgressRulesItemUnit(state);
    // Untranslated, Max 10 at position 4 with the unit Rows gives "Rows left: 6"; position 12
    // gives "Rows done: 12" instead of a negative rest.
    line2 = state.Marquee || beyondTotal
                ? Format(Translate("%s done: "), {unit}) + ProgressRulesNumber(state.Position)
                : Format(Translate("%s left: "), {unit}) + ProgressRulesNumber(state.Max - state.Position);
  }
}

std::string ProgressCaptionWithProductName(std::string_view caption, std::string_view productName,
                                           std::string_view productNameWithExtras) {
  if (caption.empty()) return std::string(productNameWithExtras);
  if (caption.find(productName) != std::string_view::npos) return std::string(caption);
  return std::string(caption) + " - " + std::string(productNameWithExtras);
}

}  // namespace qel
