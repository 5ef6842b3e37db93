#pragma once
// The program's open and save dialogs: Qt's own (not the desktop's) file
// dialogs whose file types come from TFileFilter, with extra check boxes, one
// group of radio buttons and push buttons for actions below the file list.
// The extra controls carry fixed ids (property "qelControlId"): 1000 + n for
// check box n, 2000 + n for the button of action n, 5000 for the radio group
// and 5001 + n for its button n. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QtWidgets/QFileDialog>

#include "model/FileFilters.h"
#include "model/SaveDialogProperties.h"

class QAction;

namespace qel {

inline constexpr unsigned kFileDialogCheckBoxId = 1000;
inline constexpr unsigned kFileDialogActionButtonId = 2000;
inline constexpr unsigned kFileDialogRadioGroupId = 5000;
inline constexpr const char* kFileDialogControlIdProperty = "qelControlId";

class TQELCheckBoxOpenDialog : public QFileDialog {
 public:
  explicit TQELCheckBoxOpenDialog(QWidget* pOwner = nullptr);
  ~TQELCheckBoxOpenDialog() override;
  TQELCheckBoxOpenDialog(const TQELCheckBoxOpenDialog&) = delete;
  TQELCheckBoxOpenDialog& operator=(const TQELCheckBoxOpenDialog&) = delete;

  // Shows the dialog modally; true when the user chose a file. The file
  // types are rebuilt from FileFilters and FileType at every call.
  virtual bool Execute();

  // Opens an open dialog with the properties (and the action as a button);
  // on success the name, the chosen type and the boxes' states come back.
  // With fdoAllowMultiSelect the names come back quoted where needed and
  // joined by ";".
  static bool ShowCheckBoxDialog(QWidget* pOwner, TQelSaveDialogProperties& pProperties,
                                 QAction* pCustomAction = nullptr);
  // One existing file of a type outside TFileFilter ("*.pfx"), starting at
  // pInitialPath (a file or folder; empty: the current folder); nullopt when
  // the user cancels.
  [[nodiscard]] static std::optional<std::string> ChooseFile(QWidget* pOwner, const std::string& pTitle,
                                                             const std::string& pDescription,
                                                             const std::string& pMasks,
                                                             const std::string& pInitialPath = {});

  void Initialize(const std::string& pDefaultExt, TFileFilters pFilters, const std::string& pCheckBoxCaption1,
                  bool pCheckState1, const std::string& pCheckBoxCaption2, bool pCheckState2);
  void InitCheckBoxes(const std::string& pCheckBoxCaption1, bool pCheckState1, const std::string& pCheckBoxCaption2,
                      bool pCheckState2);
  void AddCheckBox(const std::string& pCaption, bool pChecked);
  // Outside the boxes: "" and false. The setters add empty, unchecked boxes
  // up to the index; only boxes with a caption are shown.
  [[nodiscard]] std::string GetCheckBoxCaption(int pIndex) const;
  void SetCheckBoxCaption(const std::string& pCaption, int pIndex);
  [[nodiscard]] bool GetCheckBoxCheckState(int pIndex) const;
  void SetCheckBoxCheckState(bool pChecked, int pIndex);
  [[nodiscard]] int CheckBoxCount() const noexcept { return static_cast<int>(fCheckBoxCaptions.size()); }
  [[nodiscard]] std::string CheckBoxCaption1() const { return GetCheckBoxCaption(0); }
  void SetCheckBoxCaption1(const std::string& pCaption) { SetCheckBoxCaption(pCaption, 0); }
  [[nodiscard]] std::string CheckBoxCaption2() const { return GetCheckBoxCaption(1); }
  void SetCheckBoxCaption2(const std::string& pCaption) { SetCheckBoxCaption(pCaption, 1); }
  [[nodiscard]] bool Checked1() const { return GetCheckBoxCheckState(0); }
  void SetChecked1(bool pChecked) { SetCheckBoxCheckState(pChecked, 0); }
  [[nodiscard]] bool Checked2() const { return GetCheckBoxCheckState(1); }
  void SetChecked2(bool pChecked) { SetCheckBoxCheckState(pChecked, 1); }

  // The captions of the radio group; none: no group.
  [[nodiscard]] std::vector<std::string>& RadioButtons() noexcept { return fRadioGroupCaptions; }
  [[nodiscard]] int SelectedRadioGroupIndex() const noexcept { return fSelectedRadioGroupIndex; }
  void SetSelectedRadioGroupIndex(int pIndex) noexcept { fSelectedRadioGroupIndex = pIndex; }
  // Actions shown as push buttons; not owned.
  [[nodiscard]] std::vector<QAction*>& AdditionalActions() noexcept { return fAdditionalActionsList; }

  // Setting a set without FileType resets FileType to ffUndefined.
  [[nodiscard]] TFileFilters FileFilters() const noexcept { return fQELFileTypes; }
  void SetFileFilters(TFileFilters pFilters);
  // Setting a type adds it to FileFilters.
  [[nodiscard]] TFileFilter FileType() const noexcept { return fFileType; }
  void SetFileType(TFileFilter pFileType);
  [[nodiscard]] std::string FileFilterString() const;
  void SetFileFilterString(const std::string& pMasks);
  // The type of the chosen entry; FileType when that entry is a catch-all.
  [[nodiscard]] TFileFilter GetSeletedFileType() const;
  void AssignProperties(const TQelSaveDialogProperties& pProperties);

  // The entries of the type list; callers may fill them when FileFilters is
  // empty. FileTypeIndex is 1-based (0 counts as 1).
  [[nodiscard]] TFileTypeItems& FileTypes() noexcept { return fFileTypes; }
  [[nodiscard]] int FileTypeIndex() const noexcept { return fFileTypeIndex; }
  void SetFileTypeIndex(int pIndex) noexcept { fFileTypeIndex = pIndex; }
  [[nodiscard]] const std::string& DefaultExtension() const noexcept { return fDefaultExtension; }
  void SetDefaultExtension(const std::string& pExtension) { fDefaultExtension = pExtension; }
  [[nodiscard]] const std::string& DefaultFolder() const noexcept { return fDefaultFolder; }
  void SetDefaultFolder(const std::string& pFolder) { fDefaultFolder = pFolder; }
  [[nodiscard]] const std::string& FileName() const noexcept { return fFileName; }
  void SetFileName(const std::string& pFileName) { fFileName = pFileName; }
  [[nodiscard]] const std::vector<std::string>& Files() const noexcept { return fFiles; }
  [[nodiscard]] std::string Title() const;
  void SetTitle(const std::string& pTitle);
  [[nodiscard]] TFileDialogOptions Options() const noexcept { return fOptions; }
  void SetOptions(TFileDialogOptions pOptions) noexcept { fOptions = pOptions; }

  // The extra control with that id while the dialog is shown; nullptr when
  // there is none.
  [[nodiscard]] QWidget* ControlById(unsigned pId) const;

 protected:
  // Fills the type list from FileFilters and FileType.
  void PrepareFileTypes();
  // Builds the extra controls into the dialog before it is shown.
  virtual void DoOnExecute();
  // Hands the prepared types, name, folder, title and options to Qt.
  virtual void ApplyToDialog();
  // Reads the name(s) and the chosen entry back after the dialog closed.
  void ReadBackFromDialog();
  [[nodiscard]] int SelectedEntryIndex() const;

  TFileTypeItems fFileTypes;
  int fFileTypeIndex = 1;
  std::string fFileName;
  std::vector<std::string> fFiles;

 private:
  void RemoveExtraControls();

  std::vector<std::string> fRadioGroupCaptions;
  int fSelectedRadioGroupIndex = 0;
  std::vector<std::string> fCheckBoxCaptions;
  std::vector<bool> fCheckBoxCheckStates;
  TFileFilter fFileType = TFileFilter::ffUndefined;
  TFileFilters fQELFileTypes{TFileFilter::ffUndefined};
  std::vector<QAction*> fAdditionalActionsList;
  std::string fDefaultExtension;
  std::string fDefaultFolder;
  TFileDialogOptions fOptions;
  QWidget* fExtraControls = nullptr;
};

class TQELCheckBoxSaveDialog : public TQELCheckBoxOpenDialog {
 public:
  explicit TQELCheckBoxSaveDialog(QWidget* pOwner = nullptr);
  TQELCheckBoxSaveDialog(QWidget* pOwner, const TQelSaveDialogProperties& pProperties, QAction* pCustomAction);

  // On success FileType is the chosen entry's type (for a catch-all entry:
  // the type of the name when offered, else the first entry's) and the name
  // carries that type's extension. The name is settled before the dialog's
  // overwrite question, so the question asks about the file written.
  bool Execute() override;

  static bool ShowCheckBoxDialog(QWidget* pOwner, TQelSaveDialogProperties& pProperties,
                                 QAction* pCustomAction = nullptr);

  // Whether the dialog asks before the chosen file is replaced (on by
  // default); off for callers that ask their own question.
  void SetConfirmOverwrite(bool pValue) noexcept { fConfirmOverwrite = pValue; }

  // The name and type that a choice of path and 0-based entry gives.
  [[nodiscard]] std::pair<std::string, TFileFilter> ResolveSaveChoice(const std::string& pPath,
                                                                      int pEntryIndex) const;

 protected:
  void ApplyToDialog() override;
  void accept() override;

 private:
  bool fConfirmOverwrite = true;
};

}  // namespace qel
