#pragma once
// The settings of one open or save dialog with extra choices, and the
// user's choices coming back: the name, the offered and chosen file types,
// up to two extra check boxes and the dialog's options.

#include <string>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "model/ResultModelTypes.h"

namespace qel {

// The options of a file dialog. The dialogs act on fdoOverWritePrompt,
// fdoAllowMultiSelect, fdoFileMustExist, fdoPickFolders, fdoNoDereferenceLinks
// and fdoForceShowHidden; the others are kept for the callers that set them.
QEL_ENUM(TFileDialogOption, fdoOverWritePrompt, fdoStrictFileTypes, fdoNoChangeDir, fdoPickFolders,
         fdoForceFileSystem, fdoAllNonStorageItems, fdoNoValidate, fdoAllowMultiSelect, fdoPathMustExist,
         fdoFileMustExist, fdoCreatePrompt, fdoShareAware, fdoNoReadOnlyReturn, fdoNoTestFileCreate,
         fdoHideMRUPlaces, fdoHidePinnedPlaces, fdoNoDereferenceLinks, fdoDontAddToRecent, fdoForceShowHidden,
         fdoDefaultNoMiniMode, fdoForcePreviewPaneOn);
using TFileDialogOptions = EnumSet<TFileDialogOption>;

inline constexpr const char* kSaveDialogExport = "Export";
inline constexpr const char* kSaveDialogOpenAfterSaving = "O&pen file after saving";

struct TQelSaveDialogProperties {
  // in: the proposed name; out: the chosen one (an open dialog with
  // fdoAllowMultiSelect: all chosen names, quoted where needed, joined by ";")
  std::string FileName;
  std::string CheckBoxCaption1;  // empty: no first check box
  std::string CheckBoxCaption2;  // empty: no second check box
  bool CheckState1 = false;      // in and out
  bool CheckState2 = false;      // in and out
  // Set for graphic exports; the dialogs do not read it.
  bool ShowFileTypeExtensions = true;
  TFileDialogOptions Options;  // added to the dialog's own options
  TFileFilters FileFilters;
  TFileFilter FileFilterSelected = TFileFilter::ffUndefined;  // in: preselected; out: chosen
  std::string DefaultExtension;  // empty: that of FileFilterSelected
  std::string Title;
  // The dialog belongs to its owner's component tree; kept for callers, no
  // effect on the dialog.
  bool IsSubComponent = false;
  std::string DefaultFolder;

  // Title, types and selection as given; the name "<application> Export";
  // no check boxes.
  [[nodiscard]] static TQelSaveDialogProperties Create(const std::string& pTitle, TFileFilters pFileFilters,
                                                       TFileFilter pFileFilterSelected);
  // The save dialog of a picture: the image types with PNG chosen and the
  // box "Open file after saving".
  [[nodiscard]] static TQelSaveDialogProperties GraphicExport(const std::string& pFileName,
                                                              bool pOpenAfterSavingChecked);
};

}  // namespace qel
