#pragma once
// What the program copied just before it closes stays on the clipboard. On X
// the clipboard's content lives in the program that copied it: at its end Qt
// hands the content to the desktop's clipboard manager (the freedesktop
// SAVE_TARGETS convention) when one runs. Without one the program keeps
// serving its content, windowless, until another program copies something or
// a time limit passes.
//
//   KeepClipboardAfterExit();          // the copy is what this run is for
//   ...                                // the windows close, the event loop ends
//   ServeClipboardBeforeExit();        // before the application object goes

#include <chrono>

namespace qel {

// How long a run without a clipboard manager keeps serving its copy.
inline constexpr std::chrono::minutes kClipboardServeLimit{10};

// Asks that the clipboard's content outlives this run; false takes it back.
void KeepClipboardAfterExit(bool pKeep = true);
[[nodiscard]] bool ClipboardKeptAfterExit();

// After the event loop, with the application object still there. Returns at
// once unless KeepClipboardAfterExit was asked and the program still owns the
// clipboard with no clipboard manager to hand it to; then runs the event loop
// until another owner takes the clipboard or pLimit passes.
void ServeClipboardBeforeExit(std::chrono::milliseconds pLimit = kClipboardServeLimit);

}  // namespace qel
