#pragma once
// The texts of the file types of open and save dialogs: each TFileFilter's
// description, its ";"-separated masks and its default extension, and the
// filter strings built from sets of them ("description|masks" pairs joined
// by "|"). The dialogs turn these into their own filter form.

#include <string>
#include <string_view>
#include <vector>

#include "model/ResultModelTypes.h"

namespace qel {

// One entry of a dialog's list of file types.
struct TFileTypeItem {
  std::string DisplayName;  // description + " (" + masks + ")"
  std::string FileMask;     // ";"-separated masks
  friend bool operator==(const TFileTypeItem&, const TFileTypeItem&) = default;
};
using TFileTypeItems = std::vector<TFileTypeItem>;

class TFileFilterHelper {
 public:
  TFileFilterHelper() = delete;
  // The translated description; empty for ffUndefined. A value outside the
  // enumeration raises EUnknownEnumException (so do the three below).
  [[nodiscard]] static std::string GetDescription(TFileFilter pFilter);
  // "*.html;*.htm"; empty for ffUndefined.
  [[nodiscard]] static std::string GetMasks(TFileFilter pFilter);
  // The first of the masks.
  [[nodiscard]] static std::string GetDefaultMask(TFileFilter pFilter);
  // The default mask without its leading "*.": "html", "xml.zip", "*".
  [[nodiscard]] static std::string GetExtension(TFileFilter pFilter);
  [[nodiscard]] static TFileTypeItem AsFileType(TFileFilter pFilter);
};

class TFileFilterUtils {
 public:
  TFileFilterUtils() = delete;
  // The first type whose masks match the path; the "open" variants (which
  // accept more) and the catch-alls only after all others; ffUndefined when
  // none matches.
  [[nodiscard]] static TFileFilter GetFileType(std::string_view pFilePath);
  // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"; the all-files entry
  // last; ffSupported puts a "Supported Files" entry over all masks first.
  [[nodiscard]] static std::string GetFilterString(TFileFilters pFilters, bool pShowExtensionInCaption);
  // The same with extensions shown and the selected type first.
  [[nodiscard]] static std::string GetFilterString(TFileFilters pFilters, TFileFilter pSelectedFileType);
  // The default extension of the member with the lowest ordinal; empty for
  // an empty set.
  [[nodiscard]] static std::string GetDefaultExt(TFileFilters pFilters);
};

// The types of a ";"-separated mask text: "*.*" gives ffAllFiles, every
// other mask the type it names.
[[nodiscard]] TFileFilters TFileFiltersFromMasks(std::string_view pMasks);
// The dialog entries of the set: the specific types in enumeration order,
// then "All Files" for ffAllFiles and for ffSupported. ffUndefined gives none.
[[nodiscard]] TFileTypeItems FillFileTypeItems(TFileFilters pFilters);
// The same with the selected type's entry first.
[[nodiscard]] TFileTypeItems FillFileTypeItemsSelectedFirst(TFileFilters pFilters, TFileFilter pSelected);

}  // namespace qel
