#pragma once
// Renaming in place: which part of a name the editor selects when it opens,
// and which new names a rename may carry out.

#include <string>
#include <string_view>

namespace qel {

// A part of the editor's text: [Start, Start + Length), in bytes of its
// UTF-8 form, as the tree's editor event counts them.
struct TRenameSelection {
  int Start = 0;
  int Length = 0;
  friend bool operator==(const TRenameSelection&, const TRenameSelection&) = default;
};

// A file's name is selected up to its first ".", so that typing keeps the
// type ("report.final.docx": "report"); a folder's name, a name without "."
// and a name that begins with "." (".bashrc") are selected whole.
[[nodiscard]] TRenameSelection NameWithoutExtensionSelection(std::string_view pName, bool pIsFolder);

// Why the text cannot be a new name, empty when it can: a rename gives the
// item a new name in its folder, so the text must be one path element (not
// empty, not "." or "..", without "/" or a NUL character).
[[nodiscard]] std::string NewNameError(std::string_view pNewName);

}  // namespace qel
