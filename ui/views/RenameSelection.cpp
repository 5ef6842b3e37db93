#include "ui/views/RenameSelection.h"

#include <QtCore/QString>

#include "core/Translate.h"
#include "core/text/Format.h"

namespace qel {

namespace {

int RenameUtf16Length(std::string_view pText) {
  return static_cast<int>(QString::fromUtf8(pText.data(), static_cast<qsizetype>(pText.size())).size());
}

}  // namespace

TRenameSelection NameWithoutExtensionSelection(const std::string_view pName, const bool pIsFolder) {
  const int whole = RenameUtf16Length(pName);
  if (pIsFolder) return {0, whole};
  const auto dot = pName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {0, whole};
  return {0, RenameUtf16Length(pName.substr(0, dot))};
}

std::string NewNameError(const std::string_view pNewName) {
  if (pNewName.empty()) return Translate("The new name must not be empty.");
  const std::string name(pNewName);
  if (name == "." || name == "..")
    return Format(Translate("\"%s\" cannot be used as a name."), {name});
  if (name.find('\0') != std::string::npos) return Translate("The new name must not contain a NUL character.");
  if (name.find('/') != std::string::npos)
    return Format(Translate("The new name \"%s\" must not contain \"/\": a rename cannot move an item to another "
                            "folder."),
                  {name});
  return {};
}

}  // namespace qel
