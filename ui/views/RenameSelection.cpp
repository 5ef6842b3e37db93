/*
 * Works out which bytes of a name the rename editor selects and whether a typed name is
 * acceptable; both functions look only at the text and keep no state.
 */
#include "ui/views/RenameSelection.h"

#include "core/Translate.h"
#include "core/text/Format.h"

namespace qel {

TRenameSelection NameWithoutExtensionSelection(const std::string_view pName, const bool pIsFolder) {
  const auto whole = static_cast<int>(pName.size());
  if (pIsFolder) return {0, whole};
  const auto dot = pName.find('.');
  // A dot at 0 would leave nothing selected, so ".bashrc" is taken whole, while "notes." has its
  // dot at 5 and gives {0, 5}.
  if (dot == std::string_view::npos || dot == 0) return {0, whole};
  return {0, static_cast<int>(dot)};
}

std::string NewNameError(const std::string_view pNewName) {
  if (pNewName.empty()) return Translate("The new name must not be empty.");
  const std::string name(pNewName);
  if (name == "." || name == "..")
    return Format(Translate("\"%s\" cannot be used as a name."), {name});
  // The string was built with the view's length, so a NUL in the middle is still there to be
  // found.
  if (name.find('\0') != std::string::npos) return Translate("The new name must not contain a NUL character.");
  if (name.find('/') != std::string::npos)
    return Format(Translate("The new name \"%s\" must not contain \"/\": a rename cannot move an item to another "
                            "folder."),
                  {name});
  return {};
}

}  // namespace qel
