#pragma once
// The rules of the progress window, apart from the window: when it opens,
// what its automatic text lines say and how its caption names the product.
// Pure functions, so that every case is checked without a window or a clock.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/ProgressControl.h"

namespace qel {

// What decides whether a shown progress display opens its window now.
struct TProgressOpenState {
  TProgressDialogOptions Flags = 0;
  std::int32_t ShowCount = 0;
  // The window is open or being opened.
  bool Executed = false;
  bool Cancelled = false;
  // Milliseconds of the first attempt to open in this show.
  std::int64_t StartTick = 0;
  std::uint32_t Delay = 1000;
  std::int32_t Max = 0;
  std::int32_t Position = 0;
};

// True when the window should open at `now`: shown, not yet open, not
// cancelled, the delay over (unless pdoNoDelay), and the operation not
// almost done (more than 80 per cent of a known total): short operations
// show nothing.
[[nodiscard]] bool ProgressWindowOpenDue(const TProgressOpenState& state, std::int64_t now) noexcept;

// What the automatic text lines are made of.
struct TProgressTextState {
  TProgressDialogOptions Flags = 0;
  // Lines are completed only once the window has been opened.
  bool Opened = false;
  bool Marquee = false;
  // Pattern of line 1; empty reads as "Processing %max% %unit%".
  std::string StatusCaption{};
  // Name of the counted items; empty reads as "Items".
  std::string ItemUnit{};
  std::int64_t Max = 0;
  std::int64_t Position = 0;
};

// The pattern with "%max%", "%unit%" and "%pos%" replaced in one pass (a
// replacement is never searched again); numbers with the user's thousands
// separators.
[[nodiscard]] std::string FormatStatusCaption(const TProgressTextState& state);

// Fills an empty line 1 with the status ("Processing 1,500 Items", or
// "Processing" when the total is unknown or passed) and an empty line 2 with
// what is left ("Items left: 1,200") or, without a usable total, what is done
// ("Items done: 1,600"). Given lines stay; nothing with pdoNoAutoText or
// before the window opened.
void ComputeAutoTextLines(const TProgressTextState& state, std::string& line1, std::string& line2);

// The window caption: the text followed by " - " and the product name with
// its extras unless it names the product already; an empty text is the
// product name alone.
[[nodiscard]] std::string ProgressCaptionWithProductName(std::string_view caption, std::string_view productName,
                                                         std::string_view productNameWithExtras);

}  // namespace qel
