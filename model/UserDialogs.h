#pragma once
// The small questions that file commands ask the user: a one-line input (a
// new folder's name) and the confirmation of a delete. The user interface
// installs its input dialog; until then the input counts as cancelled. The
// confirmation is a task dialog, which without a user interface is refused,
// and in runs without user interface (NOGUI) counts as granted.

#include <functional>
#include <optional>
#include <string>

#include "model/ResultObjects.h"

namespace qel {

// Shows a modal one-line input with the caption, the prompt and the value to
// start with; nothing when cancelled.
using TInputQueryHandler = std::function<std::optional<std::string>(
    const std::string& pCaption, const std::string& pPrompt, const std::string& pValue)>;

// Installs the user interface's input dialog; empty brings the default back.
void SetInputQueryHandler(TInputQueryHandler pHandler);

// The text the user entered; nothing when cancelled (always without input dialog).
[[nodiscard]] std::optional<std::string> QueryString(const std::string& pCaption, const std::string& pPrompt,
                                                     const std::string& pValue);

// Asks whether to delete the objects (for good with pNoUndo); true when the
// user agrees, and without asking when the program runs without user interface.
[[nodiscard]] bool ShowDeleteConfirmation(const THierarchicalObjects& pObjects, bool pNoUndo);

}  // namespace qel
