/*
 * Runs Qt's own file dialog with extra controls and turns the user's choice back into a path and a
 * file type. Captions, filters and options are held in members first; Execute then builds the type
 * list, hands it to Qt, adds the controls, runs the dialog and reads the result back, in that
 * order. The controls write their states into the same members while the dialog is up. The save
 * dialog passes a choice through ResolveSaveChoice before the overwrite question and again after
 * the dialog closes, so that name and type agree.
 */
#include "ui/kit/CheckBoxFileDialogs.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "core/paths/Path.h"
#include "core/text/PatternMatching.h"
#include "core/text/StringUtils.h"

namespace qel {

namespace {

QString ToQ(const std::string& pText) { return QString::fromStdString(pText); }

// Qt reads the patterns of a name filter from its last parentheses,
// separated by blanks: "HTML Files (*.html;*.htm)" -> "HTML Files (*.html *.htm)".
QString QtNameFilter(const TFileTypeItem& pItem) {
  std::string patterns = pItem.FileMask;
  for (char& c : patterns)
    if (c == ';') c = ' ';
  // A display name that already ends with its mask loses it here, or the mask would show twice:
  // "CSV Files (*.csv)" is cut to "CSV Files" and gets "(*.csv)" back. The comparison uses
  // FileMask with its semicolons, not the changed copy.
  std::string description = pItem.DisplayName;
  const std::string shown = " (" + pItem.FileMask + ")";
  if (description.ends_with(shown)) description.resize(description.size() - shown.size());
  return ToQ(description + " (" + patterns + ")");
}

// A name as a delimited text item: quoted (inner quotes doubled) when it
// holds the delimiter, a quote or a blank or control character.
std::string DelimitedItem(const std::string& pItem) {
  // The cast matters where char is signed: the bytes of a UTF-8 letter such as "é" would be
  // negative there, count as below a blank and force quotes.
  const bool quote = pItem.empty() || pItem.find_first_of(";\"") != std::string::npos ||
                     std::any_of(pItem.begin(), pItem.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  if (!quote) return pItem;
  std::string result = "\"";
  for (const char c : pItem) {
    if (c == '"') result += '"';
    result += c;
  }
  return result + "\"";
}

void SetControlId(QObject& pObject, unsigned pId) {
  pObject.setProperty(kFileDialogControlIdProperty, pId);
  pObject.setObjectName(QStringLiteral("qelControl%1").arg(pId));
}

}  // namespace

TQELCheckBoxOpenDialog::TQELCheckBoxOpenDialog(QWidget* pOwner) : QFileDialog(pOwner) {
  // Qt's own dialog: the desktop's cannot hold the extra controls.
  setOption(QFileDialog::DontUseNativeDialog, true);
  // Qt wants the non-native option in place before other properties of the dialog are changed, so
  // it comes first.
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
}

TQELCheckBoxOpenDialog::~TQELCheckBoxOpenDialog() = default;

// --- check boxes ---

void TQELCheckBoxOpenDialog::AddCheckBox(const std::string& pCaption, const bool pChecked) {
  // Captions and states are two lists that must stay equally long: CheckBoxCount measures the
  // captions only, and the setters index either list by it.
  fCheckBoxCaptions.push_back(pCaption);
  fCheckBoxCheckStates.push_back(pChecked);
}

std::string TQELCheckBoxOpenDialog::GetCheckBoxCaption(const int pIndex) const {
  if (pIndex < 0 || pIndex >= CheckBoxCount()) return {};
  return fCheckBoxCaptions[static_cast<std::size_t>(pIndex)];
}

void TQELCheckBoxOpenDialog::SetCheckBoxCaption(const std::string& pCaption, const int pIndex) {
  // A negative index is ignored. Index 3 on an empty dialog first adds four boxes, 0 to 3.
  if (pIndex < 0) return;
  while (CheckBoxCount() <= pIndex) AddCheckBox({}, false);
  fCheckBoxCaptions[static_cast<std::size_t>(pIndex)] = pCaption;
}

bool TQELCheckBoxOpenDialog::GetCheckBoxCheckState(const int pIndex) const {
  if (pIndex < 0 || pIndex >= static_cast<int>(fCheckBoxCheckStates.size())) return false;
  return fCheckBoxCheckStates[static_cast<std::size_t>(pIndex)];
}

void TQELCheckBoxOpenDialog::SetCheckBoxCheckState(const bool pChecked, const int pIndex) {
  if (pIndex < 0) return;
  while (CheckBoxCount() <= pIndex) AddCheckBox({}, false);
  fCheckBoxCheckStates[static_cast<std::size_t>(pIndex)] = pChecked;
}

void TQELCheckBoxOpenDialog::InitCheckBoxes(const std::string& pCheckBoxCaption1, const bool pCheckState1,
                                            const std::string& pCheckBoxCaption2, const bool pCheckState2) {
  SetCheckBoxCaption1(pCheckBoxCaption1);
  SetChecked1(pCheckState1);
  SetCheckBoxCaption2(pCheckBoxCaption2);
  SetChecked2(pCheckState2);
}

void TQELCheckBoxOpenDialog::Initialize(const std::string& pDefaultExt, const TFileFilters pFilters,
                                        const std::string& pCheckBoxCaption1, const bool pCheckState1,
                                        const std::string& pCheckBoxCaption2, const bool pCheckState2) {
  // A file name left from an earlier use survives only while the default extension stays the same.
  if (pDefaultExt != fDefaultExtension) {
    fDefaultExtension = pDefaultExt;
    fFileName.clear();
  }
  SetFileFilters(pFilters);
  InitCheckBoxes(pCheckBoxCaption1, pCheckState1, pCheckBoxCaption2, pCheckState2);
}

// --- file types ---

void TQELCheckBoxOpenDialog::SetFileFilters(const TFileFilters pFilters) {
  fQELFileTypes = pFilters;
  // Keeps the rule that FileType is in the set or is ffUndefined: with ffPdf chosen, a new set of
  // only ffText resets it.
  if (!fQELFileTypes.Contains(fFileType)) fFileType = TFileFilter::ffUndefined;
}

void TQELCheckBoxOpenDialog::SetFileType(const TFileFilter pFileType) {
  fFileType = pFileType;
  fQELFileTypes.Include(pFileType);
}

std::string TQELCheckBoxOpenDialog::FileFilterString() const {
  return TFileFilterUtils::GetFilterString(fQELFileTypes, false);
}

void TQELCheckBoxOpenDialog::SetFileFilterString(const std::string& pMasks) {
  SetFileFilters(TFileFiltersFromMasks(pMasks));
}

// Turns the 1-based index into a 0-based one: 0 and 1 both give entry 0, and 3 gives entry 2.
int TQELCheckBoxOpenDialog::SelectedEntryIndex() const { return std::max(fFileTypeIndex, 1) - 1; }

TFileFilter TQELCheckBoxOpenDialog::GetSeletedFileType() const {
  const auto index = static_cast<std::size_t>(SelectedEntryIndex());
  if (index < fFileTypes.size()) {
    // An "*.*" entry or an unknown mask names no type, so the type set beforehand is the answer
    // then, as it is when the index lies past the list.
    const TFileFilter chosen = TFileFilterUtils::GetFileType(fFileTypes[index].FileMask);
    if (chosen != TFileFilter::ffAllFiles && chosen != TFileFilter::ffUndefined) return chosen;
  }
  return fFileType;
}

void TQELCheckBoxOpenDialog::AssignProperties(const TQelSaveDialogProperties& pProperties) {
  SetCheckBoxCaption1(pProperties.CheckBoxCaption1);
  SetCheckBoxCaption2(pProperties.CheckBoxCaption2);
  SetChecked1(pProperties.CheckState1);
  SetChecked2(pProperties.CheckState2);
  fOptions = fOptions | pProperties.Options;
  // The set goes in before the type. The other way round, a selected type missing from the set
  // would be added and then lost when the set is replaced.
  SetFileFilters(pProperties.FileFilters);
  SetFileType(pProperties.FileFilterSelected);
  SetTitle(pProperties.Title);
  fDefaultExtension = pProperties.DefaultExtension.empty()
                          ? TFileFilterHelper::GetExtension(pProperties.FileFilterSelected)
                          : pProperties.DefaultExtension;
  fFileName = Trim(pProperties.FileName);
  fDefaultFolder = pProperties.DefaultFolder;
}

void TQELCheckBoxOpenDialog::PrepareFileTypes() {
  // All Files stands in only when there is neither a set nor an entry. A new dialog's set holds
  // ffUndefined and so is not empty: it gets no entries.
  if (fQELFileTypes.Empty() && fFileTypes.empty()) fQELFileTypes = TFileFilters{TFileFilter::ffAllFiles};
  // A non-empty set overwrites entries the caller put into FileTypes; with an empty set they stay,
  // which ChooseFile depends on.
  if (!fQELFileTypes.Empty()) {
    if (fFileType == TFileFilter::ffUndefined) {
      fFileTypes = FillFileTypeItems(fQELFileTypes);
    } else {
      // The selected type's entry is put at the front, so the index must point there again,
      // whatever an earlier run left in it.
      fFileTypes = FillFileTypeItemsSelectedFirst(fQELFileTypes, fFileType);
      fFileTypeIndex = 0;
    }
  }
  if (fDefaultExtension.empty() && fFileType != TFileFilter::ffAllFiles)
    fDefaultExtension = TFileFilterHelper::GetExtension(fFileType);
}

// --- showing ---

std::string TQELCheckBoxOpenDialog::Title() const { return windowTitle().toStdString(); }

void TQELCheckBoxOpenDialog::SetTitle(const std::string& pTitle) { setWindowTitle(ToQ(pTitle)); }

QWidget* TQELCheckBoxOpenDialog::ControlById(const unsigned pId) const {
  if (fExtraControls == nullptr) return nullptr;
  // findChildren also looks inside the radio row, so the single radio buttons are found too.
  for (QWidget* child : fExtraControls->findChildren<QWidget*>())
    if (child->property(kFileDialogControlIdProperty).toUInt() == pId) return child;
  if (fExtraControls->property(kFileDialogControlIdProperty).toUInt() == pId) return fExtraControls;
  return nullptr;
}

void TQELCheckBoxOpenDialog::RemoveExtraControls() {
  // Deleting the container takes its controls and their connections with it and removes it from
  // the dialog's layout. The null pointer afterwards makes a repeated call harmless.
  delete fExtraControls;
  fExtraControls = nullptr;
}

void TQELCheckBoxOpenDialog::ApplyToDialog() {
  using enum TFileDialogOption;
  // Picking folders wins over multiple selection when both options are set.
  if (fOptions.Contains(fdoPickFolders)) {
    setFileMode(QFileDialog::Directory);
  } else {
    setFileMode(fOptions.Contains(fdoAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  setOption(QFileDialog::DontResolveSymlinks, fOptions.Contains(fdoNoDereferenceLinks));
  if (fOptions.Contains(fdoForceShowHidden)) setFilter(filter() | QDir::Hidden);

  QStringList nameFilters;
  for (const TFileTypeItem& item : fFileTypes) nameFilters << QtNameFilter(item);
  setNameFilters(nameFilters);
  // The index is capped at the last entry: FileTypeIndex 5 means entry 4, and with two entries in
  // the list entry 1 is selected.
  if (!nameFilters.isEmpty())
    selectNameFilter(nameFilters.value(std::min(SelectedEntryIndex(), static_cast<int>(nameFilters.size()) - 1)));

  // The folder comes first, so that a name with a full path can still move the dialog to its own
  // folder.
  if (!fDefaultFolder.empty()) setDirectory(ToQ(fDefaultFolder));
  if (!fFileName.empty()) selectFile(ToQ(fFileName));
}

void TQELCheckBoxOpenDialog::DoOnExecute() {
  // Controls left from an earlier run go first; otherwise a second set would appear below them.
  RemoveExtraControls();
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (grid == nullptr) return;  // not Qt's own dialog: shown without the extra controls

  fExtraControls = new QWidget(this);
  auto* rows = new QVBoxLayout(fExtraControls);
  rows->setContentsMargins(0, 0, 0, 0);

  if (!fRadioGroupCaptions.empty()) {
    auto* radioRow = new QWidget(fExtraControls);
    SetControlId(*radioRow, kFileDialogRadioGroupId);
    auto* radioLayout = new QHBoxLayout(radioRow);
    radioLayout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(radioRow);
    for (std::size_t n = 0; n < fRadioGroupCaptions.size(); ++n) {
      auto* button = new QRadioButton(ToQ(fRadioGroupCaptions[n]), radioRow);
      SetControlId(*button, kFileDialogRadioGroupId + 1 + static_cast<unsigned>(n));
      group->addButton(button, static_cast<int>(n));
      radioLayout->addWidget(button);
      // An index outside the buttons leaves them all unchecked. The signal is connected after this
      // loop, so setting the first state does not call the handler.
      button->setChecked(static_cast<int>(n) == fSelectedRadioGroupIndex);
    }
    radioLayout->addStretch();
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
      // A change from button 1 to button 2 reports twice, once for the button switched off; only
      // the one switched on counts.
      if (checked) fSelectedRadioGroupIndex = id;
    });
    rows->addWidget(radioRow);
  }

  for (int n = 0; n < CheckBoxCount(); ++n) {
    const std::string caption = GetCheckBoxCaption(n);
    // Skipped boxes keep their numbers: with only box 2 captioned, its id is 1002 and its toggles
    // change state 2.
    if (caption.empty()) continue;
    auto* box = new QCheckBox(ToQ(caption), fExtraControls);
    SetControlId(*box, kFileDialogCheckBoxId + static_cast<unsigned>(n));
    box->setChecked(GetCheckBoxCheckState(n));
    // States are stored at each toggle, so this object keeps them even after a cancel;
    // ShowCheckBoxDialog hands them to its caller only after acceptance.
    connect(box, &QCheckBox::toggled, this, [this, n](bool checked) { SetCheckBoxCheckState(checked, n); });
    rows->addWidget(box);
  }

  if (!fAdditionalActionsList.empty()) {
    auto* buttonRow = new QHBoxLayout;
    for (std::size_t n = 0; n < fAdditionalActionsList.size(); ++n) {
      QAction* action = fAdditionalActionsList[n];
      if (action == nullptr) continue;
      auto* button = new QPushButton(action->text(), fExtraControls);
      SetControlId(*button, kFileDialogActionButtonId + static_cast<unsigned>(n));
      button->setEnabled(action->isEnabled());
      // Push buttons in a dialog become automatic defaults in Qt; without these two calls Return
      // could press an action's button instead of accepting the file name.
      button->setDefault(false);
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, action, &QAction::trigger);
      buttonRow->addWidget(button);
    }
    buttonRow->addStretch();
    rows->addLayout(buttonRow);
  }
  // rowCount is one past the last row, so the controls get a row of their own below Qt's widgets,
  // over the full width.
  grid->addWidget(fExtraControls, grid->rowCount(), 0, 1, grid->columnCount());
}

void TQELCheckBoxOpenDialog::ReadBackFromDialog() {
  fFiles.clear();
  for (const QString& file : selectedFiles()) fFiles.push_back(file.toStdString());
  if (!fFiles.empty()) fFileName = fFiles.front();
  // The position in Qt's list equals the one in fFileTypes, because ApplyToDialog adds one filter
  // for each entry. It is stored 1-based: position 2 becomes 3, and a filter not found (-1) counts
  // as the first.
  const int entry = static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
  fFileTypeIndex = entry < 0 ? 1 : entry + 1;
}

bool TQELCheckBoxOpenDialog::Execute() {
  PrepareFileTypes();
  ApplyToDialog();
  DoOnExecute();
  const bool accepted = exec() == QDialog::Accepted;
  // After a cancel, FileName and Files stay as they were.
  if (accepted) ReadBackFromDialog();
  RemoveExtraControls();
  return accepted;
}

bool TQELCheckBoxOpenDialog::ShowCheckBoxDialog(QWidget* pOwner, TQelSaveDialogProperties& pProperties,
                                                QAction* pCustomAction) {
  TQELCheckBoxOpenDialog dialog(pOwner);
  dialog.AssignProperties(pProperties);
  if (pCustomAction != nullptr) dialog.AdditionalActions().push_back(pCustomAction);
  if (!dialog.Execute()) return false;
  pProperties.FileName = dialog.FileName();
  pProperties.FileFilterSelected = dialog.FileType();
  pProperties.CheckState1 = dialog.Checked1();
  pProperties.CheckState2 = dialog.Checked2();
  // The joined list replaces the single name set above, for example /d/one.txt;"/d/two words.txt".
  if (pProperties.Options.Contains(TFileDialogOption::fdoAllowMultiSelect)) {
    std::string joined;
    for (const std::string& file : dialog.Files()) {
      if (!joined.empty()) joined += ';';
      joined += DelimitedItem(file);
    }
    pProperties.FileName = joined;
  }
  return true;
}

std::optional<std::string> TQELCheckBoxOpenDialog::ChooseFile(QWidget* pOwner, const std::string& pTitle,
                                                              const std::string& pDescription,
                                                              const std::string& pMasks,
                                                              const std::string& pInitialPath) {
  TQELCheckBoxOpenDialog dialog(pOwner);
  dialog.SetTitle(pTitle);
  // The set must be emptied: the initial ffUndefined would make PrepareFileTypes rebuild the list
  // and drop the entry filled in on the next line.
  dialog.SetFileFilters({});
  dialog.FileTypes() = {{pDescription + " (" + pMasks + ")", pMasks}};
  if (!pInitialPath.empty()) {
    const QFileInfo info(ToQ(pInitialPath));
    // A path that does not exist counts as a file: its folder is opened and its last part becomes
    // the proposed name.
    if (info.isDir()) {
      dialog.SetDefaultFolder(pInitialPath);
    } else {
      dialog.SetDefaultFolder(info.absolutePath().toStdString());
      dialog.SetFileName(info.fileName().toStdString());
    }
  }
  if (!dialog.Execute()) return std::nullopt;
  return dialog.FileName();
}

// --- the save dialog ---

TQELCheckBoxSaveDialog::TQELCheckBoxSaveDialog(QWidget* pOwner) : TQELCheckBoxOpenDialog(pOwner) {
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
}

TQELCheckBoxSaveDialog::TQELCheckBoxSaveDialog(QWidget* pOwner, const TQelSaveDialogProperties& pProperties,
                                               QAction* pCustomAction)
    : TQELCheckBoxSaveDialog(pOwner) {
  AssignProperties(pProperties);
  if (pCustomAction != nullptr) AdditionalActions().push_back(pCustomAction);
}

void TQELCheckBoxSaveDialog::ApplyToDialog() {
  // The base version sets a mode for existing files, so the save modes have to be set again after
  // it, at every run.
  TQELCheckBoxOpenDialog::ApplyToDialog();
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  // The extension is added by ResolveSaveChoice; never unasked over a file.
  setDefaultSuffix({});
  setOption(QFileDialog::DontConfirmOverwrite, !fConfirmOverwrite);
}

std::pair<std::string, TFileFilter> TQELCheckBoxSaveDialog::ResolveSaveChoice(const std::string& pPath,
                                                                              const int pEntryIndex) const {
  const auto entryMask = [this](std::size_t index) {
    return index < fFileTypes.size() ? fFileTypes[index].FileMask : std::string();
  };
  // Qt's -1 for a filter not found is taken as entry 0.
  const std::string chosenMask = entryMask(static_cast<std::size_t>(std::max(pEntryIndex, 0)));
  const std::string name = TPath::ExtractFileName(pPath);
  TFileFilter fileType;
  if (!chosenMask.empty() && chosenMask != "*.*") {
    fileType = TFileFilterUtils::GetFileType(chosenMask);
  } else {
    // A catch-all entry leaves the type to the name: /d/a.csv is CSV when that type is offered.
    // /d/a.pdf with no PDF type on offer takes the first entry's type instead.
    fileType = TFileFilterUtils::GetFileType(name);
    if (!FileFilters().Contains(fileType)) fileType = TFileFilterUtils::GetFileType(entryMask(0));
  }
  std::string path = pPath;
  const std::string masks = TFileFilterHelper::GetMasks(fileType);
  // The name is tested against all masks of the type, so /d/a.htm stays as it is under HTML, while
  // /d/a.txt saved as CSV becomes /d/a.txt.csv. A type without masks leaves the path alone.
  if (!masks.empty() && !MatchesFileSpec(name, masks))
    path = TPath::EnsureFileExtension(path, TFileFilterHelper::GetExtension(fileType));
  return {path, fileType};
}

void TQELCheckBoxSaveDialog::accept() {
  // The extension goes on before Qt asks about overwriting, so that the
  // question is asked about the name that will be written.
  const QStringList files = selectedFiles();
  // A typed folder is left to Qt, which opens it instead of saving.
  if (files.size() == 1 && !QFileInfo(files.front()).isDir()) {
    const int entry = static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
    const std::string typed = files.front().toStdString();
    const std::string resolved = ResolveSaveChoice(typed, entry).first;
    if (resolved != typed) {
      // The name field holds the focus here, and selectFile leaves a focused
      // field alone: the full name goes into the field itself.
      if (auto* nameEdit = findChild<QLineEdit*>("fileNameEdit")) {
        nameEdit->setText(ToQ(resolved));
      } else {
        selectFile(ToQ(resolved));
      }
    }
  }
  // Qt reads the name field again here. Should the user refuse to overwrite, the dialog stays open
  // with the completed name.
  QFileDialog::accept();
}

bool TQELCheckBoxSaveDialog::Execute() {
  if (!TQELCheckBoxOpenDialog::Execute()) return false;
  if (fFiles.empty()) return true;
  // Needed again for the type, which accept does not keep. A name completed there passes
  // unchanged: a.html under All Files, with HTML offered, gives a.html and ffHtml.
  const auto [path, fileType] = ResolveSaveChoice(fFiles.front(), SelectedEntryIndex());
  SetFileType(fileType);
  fFileName = path;
  fFiles.front() = path;
  return true;
}

bool TQELCheckBoxSaveDialog::ShowCheckBoxDialog(QWidget* pOwner, TQelSaveDialogProperties& pProperties,
                                                QAction* pCustomAction) {
  TQELCheckBoxSaveDialog dialog(pOwner, pProperties, pCustomAction);
  if (!dialog.Execute()) return false;
  pProperties.FileName = dialog.FileName();
  pProperties.FileFilterSelected = dialog.FileType();
  pProperties.CheckState1 = dialog.Checked1();
  pProperties.CheckState2 = dialog.Checked2();
  return true;
}

}  // namespace qel
