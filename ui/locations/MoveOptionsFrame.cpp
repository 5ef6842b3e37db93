/*
 * Lets the user set up a file operation (move, copy, delete, zip, pass to a program, or none) and
 * exchanges the settings with a TFileOperationOptions record. Apply fills the widgets from the
 * record and AssignTo reads them back. The checked radio button is the central state: CheckedType
 * derives the operation from it, and UpdateOptionVisibility and the rule methods show or enable
 * the options that fit. The destination lives twice, as text in the path edit and as
 * fDestinationURL, and PathEditChanged brings the second in line with the first. The global
 * options remember the last destination for each kind of operation.
 */
#include "ui/locations/MoveOptionsFrame.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "core/system/SysUtils.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/HierarchicalEnumeratorBase.h"
#include "model/FileFilters.h"
#include "options/global/GlobalOptions.h"
#include "options/locator/ServiceLocator.h"
#include "platform/PathsEnvironment.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "shell/controls/PathEdit.h"
#include "ui/kit/Edits.h"
#include "ui/kit/GroupBox.h"
#include "ui/kit/SmallControls.h"
#include "ui/locations/ScanTargetBrowser.h"
#include "ui/locations/ScanTargetCards.h"

namespace qel {

namespace {

// Keys of the remembered destinations in the global options. Move and Copy share the first one, so
// a folder entered for one is offered for the other.
constexpr const char* kMovePathOption = "MovePath";
constexpr const char* kZipPathOption = "ZipPath";
constexpr const char* kExecPathOption = "ExecPath";
// Results of the two custom buttons in the warning of VerifyOperationSettings, which compares the
// dialog's result with the first one.
constexpr int kContinueButton = 100;
constexpr int kCancelButton = 101;

QString FrameText(const char* text) { return QString::fromStdString(Translate(text)); }

std::string ReadPathOption(const char* identifier, const std::string& defaultValue) {
  TQelGlobalOptions* options = TQelGlobalOptions::Instance();
  // Without a global options instance the frame still works, it just starts from the default.
  return options != nullptr ? options->ReadString(identifier, defaultValue) : defaultValue;
}

// A caption as a line of the warning: without its accelerator marks.
std::string CaptionLine(const QString& caption) {
  // Removes each ampersand, so "&Preserve permissions" becomes "Preserve permissions" plus a line
  // break. The break is part of the result because the warning joins the lines without a
  // separator.
  QString text = caption;
  text.remove(QLatin1Char('&'));
  return text.toStdString() + "\r\n";
}

bool IsOneOf(TFileOperationType type, std::initializer_list<TFileOperationType> types) {
  return std::ranges::find(types, type) != types.end();
}

// A text typed or stored as destination: its URL, or a local path.
TURL DestinationOfText(const std::string& text) {
  TURL url;
  try {
    // A text that looks like a URL but fails to parse, or raises an encoding error, is not
    // rejected: it drops through to Assign below and is taken as it stands.
    if (TURL::IsURL(text) && TURL::TryParse(text, url)) return url;
  } catch (const EEncodingError&) {
  }
  url.Assign(text);
  return url;
}

}  // namespace

// The user's own data folder, not the temporary folder that every user
// shares (another could plant "ObsoleteFiles" there first). From the
// environment only: the frame asks for it on the GUI thread.
std::string TMoveOptionsFrame::DefaultMovePath() {
  std::string dataHome;
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules demand, and the home
  // folder is used instead. With /data the result starts with /data, and with the variable unset
  // and a home of /home/u it starts with /home/u/.local/share.
  if (auto value = platform::GetEnvironmentValue("XDG_DATA_HOME"); value && value->starts_with('/'))
    dataHome = *value;
  else if (const std::string home = platform::GetHomeFolder(); !home.empty())
    dataHome = home + "/.local/share";
  // Without either there is no private place to offer.
  return dataHome.empty() ? std::string() : dataHome + "/Tolvane/ObsoleteFiles";
}
std::string TMoveOptionsFrame::DefaultZipPath() {
  // An empty folder stays empty. Appending the extension regardless would offer a file named just
  // ".zip", relative to the current directory.
  const std::string folder = DefaultMovePath();
  return folder.empty() ? folder : folder + ".zip";
}

// Both callbacks may be passed empty and are then replaced by the standard ones. They are stored
// as functions and called when needed, so the browser is not resolved until the user asks for it.
TMoveOptionsFrame::TMoveOptionsFrame(QWidget* parent, std::function<bool()> isAdministrator, TBrowserFactory browser)
    : QWidget(parent), fIsAdministrator(std::move(isAdministrator)), fBrowser(std::move(browser)) {
  setObjectName(QStringLiteral("MoveOptionsFrame"));
  if (!fIsAdministrator) fIsAdministrator = [] { return TSystem::IsAdministrator(); };
  if (!fBrowser) fBrowser = [] { return TQelGlobalContainer::Resolve<IScanTargetBrowser>(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // All three panels must exist before MoveTypeRadioButtonClick runs below, because
  // UpdateOptionVisibility dereferences widgets of each of them.
  CreateOperationPanel();
  CreateOptionsPanel();
  CreateLoggingPanel();
  layout->addWidget(fMoveOperationPanel);
  layout->addWidget(fMoveOptionsPanel);
  layout->addWidget(fLoggingPanel);
  layout->addStretch(1);
  // setChecked does not emit clicked, so the handler is called by hand to load the destination and
  // the visibility for the initial operation. The check has to come first, since CheckedType
  // throws when no button is checked.
  fMoveRadioButton->setChecked(true);
  MoveTypeRadioButtonClick();
}

void TMoveOptionsFrame::CreateOperationPanel() {
  fMoveOperationPanel = new TQelGroupBox(FrameText("File Operation"), this);
  // The layout sizes the box.
  fMoveOperationPanel->SetAutoSize(false);
  fMoveOperationPanel->setObjectName(QStringLiteral("MoveOperationPanel"));
  auto* layout = new QVBoxLayout(fMoveOperationPanel);
  // The buttons share one parent, which makes Qt treat them as mutually exclusive. They react to
  // clicked and not to toggled, as a change of selection toggles two buttons and would run the
  // handler twice, the first time possibly between the two states.
  const auto radio = [&](const char* caption, const char* name) {
    auto* button = new TQelRadioButton(FrameText(caption), fMoveOperationPanel);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QRadioButton::clicked, this, [this] { MoveTypeRadioButtonClick(); });
    layout->addWidget(button);
    return button;
  };
  fMoveRadioButton = radio("Move items", "MoveRadioButton");
  fCopyRadioButton = radio("Copy items", "CopyRadioButton");
  fDeleteRadioButton = radio("Delete items", "DeleteRadioButton");
  fDeleteRadioButton->setToolTip(FrameText("Erase items from disk. Please note: This operation is not revertible."));
  fZipRadioButton = radio("Zip items", "ZipRadioButton");
  fExecRadioButton = radio("Pass items to executable as parameter", "ExecRadioButton");
  fNoOperationRadioButton = radio("No operation", "NoOperationRadioButton");
  // The button is hidden from the user but still takes part in the exclusive group, so SetMoveType
  // can select this operation and CheckedType can report it.
  fNoOperationRadioButton->setVisible(false);

  fDestinationPanel = new QWidget(fMoveOperationPanel);
  fDestinationPanel->setObjectName(QStringLiteral("DestinationPanel"));
  auto* row = new QHBoxLayout(fDestinationPanel);
  row->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(FrameText("Destination:"), fDestinationPanel);
  fPathEdit = new TQelPathEdit(fDestinationPanel);
  fPathEdit->setObjectName(QStringLiteral("PathEdit"));
  fPathEdit->SetHint(FrameText("Configure the full path of the operations destination here."));
  label->setBuddy(&fPathEdit->Edit());
  row->addWidget(label);
  row->addWidget(fPathEdit, 1);
  layout->addWidget(fDestinationPanel);
  // PathEditChanged keeps fDestinationURL in step with the text, while PathEditExit stores the
  // text in the global options.
  fPathEdit->OnChange = [this](TQelPathEdit&) { PathEditChanged(); };
  fPathEdit->OnExit = [this](TQelPathEdit&) { PathEditExit(); };
  fPathEdit->OnButtonClick = [this](TQelPathEdit&, bool& allowOpen) {
    // Move, Copy and Zip use the scan target browser, so allowOpen is cleared for them. For a
    // program to execute, allowOpen is left as it was passed in.
    const TFileOperationType type = CheckedType();
    if (!IsOneOf(type, {TFileOperationType::MoveOperation, TFileOperationType::CopyOperation,
                        TFileOperationType::ZipOperation}))
      return;
    allowOpen = false;
    BrowseDestination();
  };
}

void TMoveOptionsFrame::CreateOptionsPanel() {
  fMoveOptionsPanel = new TQelGroupBox(FrameText("Options"), this);
  // The layout sizes the box.
  fMoveOptionsPanel->SetAutoSize(false);
  fMoveOptionsPanel->setObjectName(QStringLiteral("MoveOptionsPanel"));
  auto* layout = new QVBoxLayout(fMoveOptionsPanel);
  const auto checkBox = [&](QWidget* parent, const char* caption, const char* name) {
    auto* box = new TQelCheckBox(FrameText(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
  };
  const auto rowPanel = [&](const char* name) {
    auto* panel = new QWidget(fMoveOptionsPanel);
    panel->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    return std::pair{panel, row};
  };

  // The rows stack in this order whatever the operation shows of them.
  auto [existing, existingRow] = rowPanel("HandleExistingPanel");
  fHandleExistingPanel = existing;
  auto* existingLabel = new QLabel(FrameText("e&xisting files"), existing);
  fHandleExistingFilesComboBox = new QComboBox(existing);
  fHandleExistingFilesComboBox->setObjectName(QStringLiteral("HandleExistingFilesComboBox"));
  // The order of the items is a contract: FileCollisionBehavior and SetFileCollisionBehavior work
  // with the index, so an item inserted or moved here must be followed there.
  for (const char* item : {"Skip", "Rename", "Replace", "Replace only older"})
    fHandleExistingFilesComboBox->addItem(FrameText(item));
  fHandleExistingFilesComboBox->setToolTip(FrameText("Choose how to handle name conflicts at the move destination"));
  existingLabel->setBuddy(fHandleExistingFilesComboBox);
  existingRow->addWidget(fHandleExistingFilesComboBox);
  existingRow->addWidget(existingLabel, 1);

  auto [leave, leaveRow] = rowPanel("LeaveShortcutPanel");
  fLeaveShortcutPanel = leave;
  fLeaveShortcutCheckbox = checkBox(leave, "", "LeaveShortcutCheckbox");
  fLeaveShortcutComboBox = new QComboBox(leave);
  fLeaveShortcutComboBox->setObjectName(QStringLiteral("LeaveShortcutComboBox"));
  // Index 0 stands for ltShortCut and index 1 for ltAuto in MoveLeaveLinkType and its setter, so
  // the order of these two items must not change.
  fLeaveShortcutComboBox->addItem(FrameText("Leave shortcut"));
  fLeaveShortcutComboBox->addItem(FrameText("Leave link"));
  auto* leaveLabel = new QLabel(FrameText("at &original location pointing to new location"), leave);
  leaveLabel->setBuddy(fLeaveShortcutComboBox);
  leaveRow->addWidget(fLeaveShortcutCheckbox);
  leaveRow->addWidget(fLeaveShortcutComboBox);
  leaveRow->addWidget(leaveLabel, 1);
  // Leaving a shortcut keeps something in the original folder, so the mark for deleting empty
  // folders is taken away. This hangs on clicked, so it happens for a user's click and not when
  // SetMoveLeaveLinkType sets the box.
  connect(fLeaveShortcutCheckbox, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) fDeleteEmptyFoldersCheckBox->setChecked(false);
    LeaveShortcutRule();
  });

  fZipKeepCheckBox = checkBox(fMoveOptionsPanel, "Keep original items after zipping", "ZipKeepCheckBox");
  // Keeping the originals means that their folders do not become empty, so the choice decides
  // whether the box for deleting empty folders is enabled.
  connect(fZipKeepCheckBox, &QCheckBox::clicked, this, [this] { DeleteEmptyFoldersRule(); });
  layout->addWidget(fZipKeepCheckBox);
  // The desktop's trash is where deleted items can be restored from.
  fRecycleCheckBox = checkBox(fMoveOptionsPanel, "Move to Trash (if available)", "RecycleCheckBox");
  layout->addWidget(fRecycleCheckBox);
  fDeleteEmptyFoldersCheckBox =
      checkBox(fMoveOptionsPanel, "&Delete empty directories after the operation", "DeleteEmptyFoldersCheckBox");
  layout->addWidget(fDeleteEmptyFoldersCheckBox);
  fPreservePermissionsCheckBox =
      checkBox(fMoveOptionsPanel, "&Preserve permissions of the original items", "PreservePermissionsCheckBox");
  layout->addWidget(fPreservePermissionsCheckBox);

  auto [level, levelRow] = rowPanel("PreserveDirLevelPanel");
  fPreserveDirLevelPanel = level;
  fPreserveDirStructureCheckBox =
      checkBox(level, "Preserve directory &structure, starting from level:", "PreserveDirStructureCheckBox");
  fPreserveDirStructureCheckBox->setChecked(true);
  fPreserveDirLevelSpinEdit = new TQelSpinEditEx(level);
  fPreserveDirLevelSpinEdit->setObjectName(QStringLiteral("PreserveDirLevelSpinEdit"));
  // The range starts at 0 because the value -1, which means no directory structure at all, is
  // expressed by the unchecked box and not by this edit.
  fPreserveDirLevelSpinEdit->SetMinValue(0);
  fPreserveDirLevelSpinEdit->SetMaxValue(255);
  fPreserveDirLevelSpinEdit->SetValue(0);
  fPreserveDirLevelSpinEdit->setMinimumWidth(64);
  fPreserveDirLevelSpinEdit->setToolTip(
      FrameText("The first X parent directories will not be included in the destination path. \r\n 0 = include all "
                "parent folders as well as the root folder (\"/\"). \r\n 1 = include all parent folders without "
                "the root folder."));
  levelRow->addWidget(fPreserveDirStructureCheckBox);
  levelRow->addWidget(fPreserveDirLevelSpinEdit);
  levelRow->addStretch(1);
  // Connected after the spin edit was created and the box was first checked, because the rule
  // dereferences the spin edit.
  connect(fPreserveDirStructureCheckBox, &QCheckBox::toggled, this, [this] { PreserveDirStructureRule(); });

  fPreserveTimeStampsCheckbox =
      checkBox(fMoveOptionsPanel, "Preserve &timestamps of the original items", "PreserveTimeStampsCheckbox");
  layout->addWidget(fPreserveTimeStampsCheckbox);
  // Moving the row up the layout after it was added keeps the stacking order above.
  layout->removeWidget(fPreserveDirLevelPanel);
  layout->insertWidget(layout->indexOf(fPreserveTimeStampsCheckbox), fPreserveDirLevelPanel);
}

void TMoveOptionsFrame::CreateLoggingPanel() {
  fLoggingPanel = new TQelGroupBox(FrameText("Logging"), this);
  // The layout sizes the box.
  fLoggingPanel->SetAutoSize(false);
  fLoggingPanel->setObjectName(QStringLiteral("LoggingPanel"));
  auto* layout = new QVBoxLayout(fLoggingPanel);

  fUndoScriptPanel = new QWidget(fLoggingPanel);
  fUndoScriptPanel->setObjectName(QStringLiteral("UndoScriptPanel"));
  auto* undoRow = new QHBoxLayout(fUndoScriptPanel);
  undoRow->setContentsMargins(0, 0, 0, 0);
  fUndoScriptCheckBox = new TQelCheckBox(FrameText("Create &Undo script (if possible):"), fUndoScriptPanel);
  fUndoScriptCheckBox->setObjectName(QStringLiteral("UndoScriptCheckBox"));
  fUndoScriptCheckBox->setToolTip(
      FrameText("Creates a shell script to undo move and copy operations, for elements for which undo is possible"));
  fUndoScriptPathEdit = new TQelPathEdit(fUndoScriptPanel);
  fUndoScriptPathEdit->setObjectName(QStringLiteral("UndoScriptPathEdit"));
  // The undo script is a file, so the edit leaves folder mode and gets a filter and a default
  // extension.
  fUndoScriptPathEdit->SetFolderMode(false);
  fUndoScriptPathEdit->SetFileFilter(Translate("Shell Scripts (*.sh)") + "|*.sh");
  fUndoScriptPathEdit->SetDefaultExt("sh");
  fUndoScriptPathEdit->SetHint(FrameText("Enter a full qualified file name for the undo script here"));
  // Matches the unchecked box. The toggled signal comes with a change of state, so the initial
  // state has to be set by hand.
  fUndoScriptPathEdit->setEnabled(false);
  undoRow->addWidget(fUndoScriptCheckBox);
  undoRow->addWidget(fUndoScriptPathEdit, 1);
  layout->addWidget(fUndoScriptPanel);
  connect(fUndoScriptCheckBox, &QCheckBox::toggled, this,
          [this] { fUndoScriptPathEdit->setEnabled(fUndoScriptCheckBox->isEnabled() && fUndoScriptCheckBox->isChecked()); });

  auto* logPanel = new QWidget(fLoggingPanel);
  logPanel->setObjectName(QStringLiteral("LogPathPanel"));
  auto* logRow = new QHBoxLayout(logPanel);
  logRow->setContentsMargins(0, 0, 0, 0);
  fLogOperationsCheckBox = new TQelCheckBox(FrameText("&Log performed operations to:"), logPanel);
  fLogOperationsCheckBox->setObjectName(QStringLiteral("LogOperationsCheckBox"));
  fLogOperationsCheckBox->setToolTip(FrameText("Log the file operations to a text file"));
  fLogFilePathEdit = new TQelPathEdit(logPanel);
  fLogFilePathEdit->setObjectName(QStringLiteral("LogFilePathEdit"));
  fLogFilePathEdit->SetFolderMode(false);
  fLogFilePathEdit->SetFileFilter("Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|All files|*.*");
  fLogFilePathEdit->SetDefaultExt("txt");
  fLogFilePathEdit->SetHint(FrameText("Enter a full qualified file name for the log file here"));
  fLogFilePathEdit->setEnabled(false);
  logRow->addWidget(fLogOperationsCheckBox);
  logRow->addWidget(fLogFilePathEdit, 1);
  layout->addWidget(logPanel);
  connect(fLogOperationsCheckBox, &QCheckBox::toggled, this,
          [this](bool checked) { fLogFilePathEdit->setEnabled(checked); });
}

// ---- Operation type

TQelRadioButton& TMoveOptionsFrame::RadioButtonOf(TFileOperationType type) const {
  // Both kinds of delete map to one button; the trash check box tells them apart, see MoveType. An
  // unknown value throws before SetMoveType has changed anything.
  switch (type) {
    case TFileOperationType::MoveOperation: return *fMoveRadioButton;
    case TFileOperationType::CopyOperation: return *fCopyRadioButton;
    case TFileOperationType::DeleteOperation:
    case TFileOperationType::DeleteNoUndoOperation: return *fDeleteRadioButton;
    case TFileOperationType::ZipOperation: return *fZipRadioButton;
    case TFileOperationType::ExecOperation: return *fExecRadioButton;
    case TFileOperationType::NoOperation: return *fNoOperationRadioButton;
    default: throw EUnknownEnumException::CreateFor(type);
  }
}

// The operation of the checked button; Delete stands for both kinds of delete.
TFileOperationType TMoveOptionsFrame::CheckedType() const {
  using enum TFileOperationType;
  // DeleteNoUndoOperation is left out on purpose: it shares its button with DeleteOperation, so
  // callers of CheckedType need to test for just one kind of delete.
  for (const TFileOperationType type :
       {MoveOperation, CopyOperation, DeleteOperation, ZipOperation, ExecOperation, NoOperation})
    if (RadioButtonOf(type).isChecked()) return type;
  throw EUnknownEnumException("None of the Action move checkboxes is checked!");
}

// Refines CheckedType by the trash check box. With Delete checked and the trash box unchecked the
// result is DeleteNoUndoOperation; with the box checked it stays DeleteOperation.
TFileOperationType TMoveOptionsFrame::MoveType() const {
  const TFileOperationType type = CheckedType();
  if (type == TFileOperationType::DeleteOperation && !fRecycleCheckBox->isChecked())
    return TFileOperationType::DeleteNoUndoOperation;
  return type;
}

// Looks the button up first so that an unsupported value throws with the frame unchanged. The two
// delete kinds set the trash box, and the other operations leave it as it is. The click handler is
// called directly because setChecked does not emit clicked.
void TMoveOptionsFrame::SetMoveType(TFileOperationType value) {
  TQelRadioButton& button = RadioButtonOf(value);
  if (value == TFileOperationType::DeleteOperation) fRecycleCheckBox->setChecked(true);
  if (value == TFileOperationType::DeleteNoUndoOperation) fRecycleCheckBox->setChecked(false);
  button.setChecked(true);
  MoveTypeRadioButtonClick();
}

// Prepares the path edit for the operation and loads the destination remembered for it, replacing
// the text shown. A caller that wants its own destination must therefore set it after the type, as
// Apply does. Delete and No operation leave the hidden edit untouched.
void TMoveOptionsFrame::MoveTypeRadioButtonClick() {
  using enum TFileOperationType;
  const TFileOperationType type = CheckedType();
  if (type == MoveOperation || type == CopyOperation) {
    // Copy offers the destination that Move and Copy keep together.
    fPathEdit->SetFolderMode(true);
    fPathEdit->SetFileFilter({});
    fPathEdit->SetDefaultExt({});
    // The mode, filter and extension are set before the path, so the edit is already configured
    // for the new kind of destination when it receives the text.
    SetMovePath(ReadPathOption(kMovePathOption, DefaultMovePath()));
  } else if (type == ZipOperation) {
    fPathEdit->SetFolderMode(false);
    fPathEdit->SetFileFilter(TFileFilterUtils::GetFilterString({TFileFilter::ffAllFiles, TFileFilter::ffZip}, true));
    fPathEdit->SetDefaultExt("zip");
    SetMovePath(ReadPathOption(kZipPathOption, DefaultZipPath()));
  } else if (type == ExecOperation) {
    // Programs carry no extension of their own here.
    fPathEdit->SetFolderMode(false);
    fPathEdit->SetFileFilter(TFileFilterUtils::GetFilterString({TFileFilter::ffAllFiles}, true));
    fPathEdit->SetDefaultExt({});
    SetMovePath(ReadPathOption(kExecPathOption, ""));
  }
  // SetMovePath has already done this through PathEditChanged for the operations with a
  // destination, but Delete and No operation get here without it.
  UpdateOptionVisibility();
  PreserveDirStructureRule();
}

bool TMoveOptionsFrame::DestinationPathNeeded() const {
  const TFileOperationType type = CheckedType();
  return type != TFileOperationType::DeleteOperation && type != TFileOperationType::NoOperation;
}

// Derives the whole visible state from the checked operation, so it can be called at any time and
// as often as needed. It changes visibility, enabling and one caption, but no check marks: an
// option hidden by one operation has its old mark when it is shown again.
void TMoveOptionsFrame::UpdateOptionVisibility() {
  using enum TFileOperationType;
  const TFileOperationType type = CheckedType();
  fHandleExistingPanel->setVisible(IsOneOf(type, {MoveOperation, CopyOperation, ZipOperation}));
  fMoveOptionsPanel->setVisible(type != ExecOperation);
  fLoggingPanel->setVisible(type != NoOperation);
  fDestinationPanel->setVisible(DestinationPathNeeded());
  fLeaveShortcutPanel->setVisible(type == MoveOperation);
  fZipKeepCheckBox->setVisible(type == ZipOperation);
  // One comparison covers both kinds of delete, because CheckedType reports DeleteOperation for
  // either.
  fRecycleCheckBox->setVisible(type == DeleteOperation);
  fDeleteEmptyFoldersCheckBox->setVisible(IsOneOf(type, {MoveOperation, DeleteOperation, ZipOperation}));
  fPreservePermissionsCheckBox->setVisible(IsOneOf(type, {MoveOperation, CopyOperation}));
  fPreserveTimeStampsCheckbox->setVisible(IsOneOf(type, {MoveOperation, CopyOperation}));
  fPreserveDirLevelPanel->setVisible(IsOneOf(type, {MoveOperation, CopyOperation, ZipOperation}));
  fUndoScriptPanel->setVisible(IsOneOf(type, {MoveOperation, CopyOperation}));
  LeaveShortcutRule();
  PreserveDirStructureRule();
  const bool administrator = fIsAdministrator();
  // The caption is rebuilt from the plain text on each call. Appending to the current caption
  // would add the suffix again with each change of the path.
  QString caption = FrameText("&Preserve permissions of the original items");
  if (!administrator) caption += " " + FrameText("(Admin-Mode only)");
  fPreservePermissionsCheckBox->setText(caption);
  fPreservePermissionsCheckBox->setEnabled(administrator);
  fUndoScriptPathEdit->setEnabled(fUndoScriptCheckBox->isEnabled() && fUndoScriptCheckBox->isChecked());
}

// Ends in DeleteEmptyFoldersRule because that rule depends on the same check box.
void TMoveOptionsFrame::LeaveShortcutRule() {
  fLeaveShortcutComboBox->setEnabled(fLeaveShortcutCheckbox->isEnabled() && fLeaveShortcutCheckbox->isChecked());
  DeleteEmptyFoldersRule();
}

void TMoveOptionsFrame::DeleteEmptyFoldersRule() {
  using enum TFileOperationType;
  const TFileOperationType type = CheckedType();
  // Empty folders can arise just where the items leave their place. Move qualifies without a
  // shortcut left behind, Delete qualifies as such, and Zip qualifies when the originals are not
  // kept. For Copy the result is false, so the box is disabled as well as hidden.
  const bool enabled = (type == MoveOperation && !fLeaveShortcutCheckbox->isChecked()) || type == DeleteOperation ||
                       (type == ZipOperation && !fZipKeepCheckBox->isChecked());
  fDeleteEmptyFoldersCheckBox->setEnabled(enabled);
}

void TMoveOptionsFrame::PreserveDirStructureRule() {
  fPreserveDirLevelSpinEdit->setEnabled(fPreserveDirStructureCheckBox->isEnabled() &&
                                        fPreserveDirStructureCheckBox->isChecked());
}

// ---- Destination

std::string TMoveOptionsFrame::MovePath() const { return fPathEdit->Path(); }

// Calls PathEditChanged itself, so that fDestinationURL is current when this returns, whether or
// not the edit reports a change made by code.
void TMoveOptionsFrame::SetMovePath(const std::string& value) {
  fPathEdit->SetPath(value);
  PathEditChanged();
}

void TMoveOptionsFrame::PathEditChanged() {
  UpdateOptionVisibility();
  // Replaces the former URL completely, including credentials that came from the browser. Whoever
  // wants to keep a richer URL must assign it after this has run.
  fDestinationURL = DestinationOfText(fPathEdit->Path());
}

void TMoveOptionsFrame::PathEditExit() {
  TQelGlobalOptions* options = TQelGlobalOptions::Instance();
  if (options == nullptr) return;
  using enum TFileOperationType;
  // The key follows the checked operation, so this must run while the operation that the text
  // belongs to is still selected. Delete and No operation have no destination, get no key and
  // store nothing.
  const TFileOperationType type = CheckedType();
  const char* identifier = type == MoveOperation || type == CopyOperation ? kMovePathOption
                           : type == ZipOperation                         ? kZipPathOption
                           : type == ExecOperation                        ? kExecPathOption
                                                                          : nullptr;
  if (identifier == nullptr) return;
  // A typed password is not kept in the options.
  const TURL destination = DestinationOfText(fPathEdit->Path());
  // A local destination is stored as a bare path and a remote one as URL text. DestinationOfText
  // understands both when the value is loaded again.
  options->WriteString(identifier, destination.Protocol == "file" ? destination.Path
                                                                  : ScanTargetTextWithoutPassword(destination));
}

// Opens the scan target browser with the current destination and takes over the choice. The edit
// receives the display text while fDestinationURL receives the full URL, so the two differ on
// purpose afterwards.
void TMoveOptionsFrame::BrowseDestination() {
  // The factory may deliver no browser, in which case the click has no effect.
  const auto browser = fBrowser ? fBrowser() : nullptr;
  if (!browser) return;
  TScanTargetBrowserProperties properties;
  properties.DialogTitle = " " + Translate("File Operation - Destination folder");
  properties.HeaderTitle = Translate("Select a destination folder");
  properties.HeaderDescription =
      Translate("This dialog assists in selecting the target of the file operation and configuring it correctly.");
  properties.OkButtonCaption = Translate("&OK");
  properties.TargetGroupTitle = Translate("Destination path");
  properties.TypeGroupTitle = Translate("Destination type");
  properties.LocationGroupTitle = Translate("Destination position");
  // The browser fills the password in from the logins it stored.
  properties.InitialURL =
      fDestinationURL.Protocol == "file" ? fDestinationURL.Path : ScanTargetTextWithoutPassword(fDestinationURL);
  properties.HideScanSharepointSiteCollections = true;
  properties.HideOptionalSharepointPathEdit = true;
  // The cast gives null both without an instance and for options of another type. In either case
  // the protocols known to the enumerator factory are offered.
  auto* options = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  properties.VisibleProtocols = options != nullptr ? options->GetSupportedProtocols()
                                                   : THierarchicalEnumeratorFactory::GetKnownEnumeratorsProtocols();
  std::erase(properties.VisibleProtocols, "outlook:");
  const TURL chosen = browser->SelectTarget(properties);
  // An empty result leaves the edit, the URL and the stored option as they were.
  if (chosen.IsEmpty()) return;
  // The edit shows the target without credentials, its scheme kept so that
  // the text stays the same destination when it is edited or stored.
  SetMovePath(ScanTargetDisplayText(chosen));
  // Must follow SetMovePath, which parses the display text into fDestinationURL and would
  // overwrite the chosen URL with one that lacks the credentials.
  fDestinationURL = chosen;
  // Stores the new destination at once, without waiting for the edit to be left. It reads the text
  // of the edit and not fDestinationURL, so the credentials of the chosen URL do not reach the
  // options.
  PathEditExit();
}

// ---- Options

TFileOperationFlags TMoveOptionsFrame::MoveFlags() const {
  TFileOperationFlags flags;
  if (PreservePermissions()) flags.Include(TFileOperationFlag::PreservePermissions);
  if (DeleteEmptyFoldersAfterMove()) flags.Include(TFileOperationFlag::DeleteEmptyFolders);
  // Shortcuts and links come from one value, so at most one of the two flags is set.
  const TLinkType link = MoveLeaveLinkType();
  if (link == TLinkType::ltShortCut) flags.Include(TFileOperationFlag::CreateShortCuts);
  if (link == TLinkType::ltAuto) flags.Include(TFileOperationFlag::CreateLinks);
  if (KeepOriginalItemsAfterZip()) flags.Include(TFileOperationFlag::KeepAfterZip);
  if (PreserveTimestamps()) flags.Include(TFileOperationFlag::PreserveTimestamps);
  return flags;
}

// Sets the marks from the flags; which of them count is decided when MoveFlags reads them. If a
// set contains both CreateShortCuts and CreateLinks, the shortcut wins.
void TMoveOptionsFrame::SetMoveFlags(TFileOperationFlags value) {
  SetDeleteEmptyFoldersAfterMove(value.Contains(TFileOperationFlag::DeleteEmptyFolders));
  SetKeepOriginalItemsAfterZip(value.Contains(TFileOperationFlag::KeepAfterZip));
  SetPreservePermissions(value.Contains(TFileOperationFlag::PreservePermissions));
  SetPreserveTimestamps(value.Contains(TFileOperationFlag::PreserveTimestamps));
  // Comes last and ends in the rules that enable the box for empty folders. For a Move with
  // DeleteEmptyFolders and CreateLinks, that box ends up checked but disabled, so MoveFlags
  // returns CreateLinks without DeleteEmptyFolders.
  SetMoveLeaveLinkType(value.Contains(TFileOperationFlag::CreateShortCuts) ? TLinkType::ltShortCut
                       : value.Contains(TFileOperationFlag::CreateLinks)   ? TLinkType::ltAuto
                                                                           : TLinkType::ltNone);
}

TFileCollisionBehavior TMoveOptionsFrame::FileCollisionBehavior() const {
  switch (fHandleExistingFilesComboBox->currentIndex()) {
    case 1: return TFileCollisionBehavior::RenameExisting;
    case 2: return TFileCollisionBehavior::ReplaceExisting;
    case 3: return TFileCollisionBehavior::ReplaceOlderExisting;
    // Covers index 0 as well as -1, which a combo box reports without a selection. The fallback is
    // the choice that leaves existing files alone.
    default: return TFileCollisionBehavior::KeepExisting;
  }
}

void TMoveOptionsFrame::SetFileCollisionBehavior(TFileCollisionBehavior value) {
  // The number of the enumerator is used directly as the item index, so the enumeration and the
  // combo box must keep the same order. A number outside the items throws, whereas Qt would clear
  // the selection for it.
  const int index = static_cast<int>(value);
  if (index < 0 || index >= fHandleExistingFilesComboBox->count()) throw EUnknownEnumException::CreateFor(value);
  fHandleExistingFilesComboBox->setCurrentIndex(index);
}

// A disabled box asks for nothing, whatever its mark.
bool TMoveOptionsFrame::DeleteEmptyFoldersAfterMove() const {
  // isVisibleTo asks whether the box would show if the frame were shown. isVisible would be false
  // while the frame itself is hidden, and the option would be lost.
  return fDeleteEmptyFoldersCheckBox->isVisibleTo(this) && fDeleteEmptyFoldersCheckBox->isEnabled() &&
         fDeleteEmptyFoldersCheckBox->isChecked();
}
void TMoveOptionsFrame::SetDeleteEmptyFoldersAfterMove(bool value) { fDeleteEmptyFoldersCheckBox->setChecked(value); }

bool TMoveOptionsFrame::PreservePermissions() const {
  // The mark alone is not enough, because SetPreservePermissions can set it from a record without
  // administrator rights. The rights are therefore asked for again when the value is read.
  return fPreservePermissionsCheckBox->isVisibleTo(this) && fPreservePermissionsCheckBox->isChecked() &&
         fIsAdministrator();
}
void TMoveOptionsFrame::SetPreservePermissions(bool value) { fPreservePermissionsCheckBox->setChecked(value); }

bool TMoveOptionsFrame::PreserveTimestamps() const { return fPreserveTimeStampsCheckbox->isChecked(); }
void TMoveOptionsFrame::SetPreserveTimestamps(bool value) { fPreserveTimeStampsCheckbox->setChecked(value); }

bool TMoveOptionsFrame::KeepOriginalItemsAfterZip() const {
  return fZipKeepCheckBox->isVisibleTo(this) && fZipKeepCheckBox->isChecked();
}
void TMoveOptionsFrame::SetKeepOriginalItemsAfterZip(bool value) {
  fZipKeepCheckBox->setChecked(value);
  // setChecked does not emit clicked, so the dependent rule has to be run here.
  DeleteEmptyFoldersRule();
}

TLinkType TMoveOptionsFrame::MoveLeaveLinkType() const {
  // The shortcut row is shown for Move alone, so the other operations yield ltNone even if the box
  // kept its mark from an earlier choice.
  if (!fLeaveShortcutPanel->isVisibleTo(this) || !fLeaveShortcutCheckbox->isChecked()) return TLinkType::ltNone;
  switch (fLeaveShortcutComboBox->currentIndex()) {
    case 0: return TLinkType::ltShortCut;
    case 1: return TLinkType::ltAuto;
    default:
      throw EUnknownEnumException("ItemIndex of LeaveShortcutComboBox is unexpected: \"" +
                                  std::to_string(fLeaveShortcutComboBox->currentIndex()) + "\"");
  }
}

// Hard links, symbolic links and ltAuto share the item "Leave link", so the exact kind is not
// kept: setting ltHardLink and reading the value back gives ltAuto. ltNone leaves the selected
// item alone.
void TMoveOptionsFrame::SetMoveLeaveLinkType(TLinkType value) {
  switch (value) {
    case TLinkType::ltShortCut:
      fLeaveShortcutCheckbox->setChecked(true);
      fLeaveShortcutComboBox->setCurrentIndex(0);
      break;
    case TLinkType::ltNone: fLeaveShortcutCheckbox->setChecked(false); break;
    case TLinkType::ltHardLink:
    case TLinkType::ltSymbolicLink:
    case TLinkType::ltAuto:
      fLeaveShortcutCheckbox->setChecked(true);
      fLeaveShortcutComboBox->setCurrentIndex(1);
      break;
    default:
      throw EUnknownEnumException("Unexpected enumerator passed to setter of MoveLeaveLinkType property: " +
                                  std::to_string(static_cast<int>(value)));
  }
  // Needed because setChecked does not run the clicked handler. Unlike that handler, this leaves
  // the mark for deleting empty folders in place.
  LeaveShortcutRule();
}

std::string TMoveOptionsFrame::LogFile() const {
  // An empty result means that no log is wanted, or that the box is checked without a file name.
  return fLogOperationsCheckBox->isChecked() ? fLogFilePathEdit->Path() : std::string();
}

void TMoveOptionsFrame::SetLogFile(const std::string& path, bool enabled) {
  fLogFilePathEdit->SetPath(path);
  // A change of the mark enables or disables the edit through the toggled handler. The path is
  // kept even when logging is off, so it is there when the user turns logging on.
  fLogOperationsCheckBox->setChecked(enabled);
}

std::string TMoveOptionsFrame::UndoScript() const {
  return fUndoScriptCheckBox->isChecked() ? fUndoScriptPathEdit->Path() : std::string();
}

void TMoveOptionsFrame::SetUndoScript(const std::string& path, bool enabled) {
  fUndoScriptPathEdit->SetPath(path);
  fUndoScriptCheckBox->setChecked(enabled);
}

int TMoveOptionsFrame::PreserveDirectoryLevel() const {
  // -1 stands for no directory structure. With the box checked the result is the level itself, so
  // 0 is a valid level and does not mean off.
  if (!fPreserveDirStructureCheckBox->isChecked()) return -1;
  return static_cast<int>(std::lround(fPreserveDirLevelSpinEdit->Value()));
}

void TMoveOptionsFrame::SetPreserveDirectoryLevel(int value) {
  // The counterpart of PreserveDirectoryLevel: 2 checks the box and sets the edit to 2, while -1
  // unchecks the box and leaves the former number in the edit.
  fPreserveDirStructureCheckBox->setChecked(value != -1);
  if (value != -1) fPreserveDirLevelSpinEdit->SetValue(value);
  PreserveDirStructureRule();
}

// ---- The record

void TMoveOptionsFrame::Apply(const TFileOperationOptions& pFileOperationOptions) {
  const TFileOperationOptions& o = pFileOperationOptions;
  // The type has to come first, because it loads the remembered destination into the edit. The
  // destination of the record then replaces it in the next step.
  SetMoveType(o.OperationType);
  SetMovePath(o.Destination);
  SetDeleteEmptyFoldersAfterMove(o.Flags.Contains(TFileOperationFlag::DeleteEmptyFolders));
  SetKeepOriginalItemsAfterZip(o.Flags.Contains(TFileOperationFlag::KeepAfterZip));
  SetPreservePermissions(o.Flags.Contains(TFileOperationFlag::PreservePermissions));
  SetPreserveTimestamps(o.Flags.Contains(TFileOperationFlag::PreserveTimestamps));
  SetMoveLeaveLinkType(o.Flags.Contains(TFileOperationFlag::CreateShortCuts) ? TLinkType::ltShortCut
                       : o.Flags.Contains(TFileOperationFlag::CreateLinks)   ? TLinkType::ltAuto
                                                                             : TLinkType::ltNone);
  SetFileCollisionBehavior(o.CollisionBehavior);
  SetLogFile(o.LogFileName, o.CreateLogFile);
  SetUndoScript(o.UndoScriptName, o.CreateUndoScript);
  SetPreserveDirectoryLevel(o.PreserveDirLevel);
  // Brings visibility and enabling in line once all marks are set, as some of the setters above
  // change a mark without running the rules.
  UpdateOptionVisibility();
}

// Reads the current state into the record without changing the frame. The destination comes from
// fDestinationURL and not from the edit, whose text may be a shortened display form.
void TMoveOptionsFrame::AssignTo(TFileOperationOptions& pFileOperationOptions) const {
  TFileOperationOptions& o = pFileOperationOptions;
  o.OperationType = MoveType();
  // A remote destination without its password: the user name picks the
  // stored account, so that no log or undo script shows the secret.
  o.Destination = fDestinationURL.Protocol == "file" ? fDestinationURL.Path
                                                     : ScanTargetTextWithoutPassword(fDestinationURL);
  o.Flags = MoveFlags();
  o.CollisionBehavior = FileCollisionBehavior();
  // The file names are stored even when their box is unchecked, so that Apply can show them again.
  // The create flags need both the mark and a name: a checked box with an empty path gives false.
  o.LogFileName = fLogFilePathEdit->Path();
  o.CreateLogFile = fLogOperationsCheckBox->isChecked() && !o.LogFileName.empty();
  o.UndoScriptName = fUndoScriptPathEdit->Path();
  o.CreateUndoScript = fUndoScriptCheckBox->isChecked() && !o.UndoScriptName.empty();
  o.PreserveDirLevel = PreserveDirectoryLevel();
}

// Warns about chosen options that a remote destination may not honour and returns whether to go
// on. It returns true without asking for a local destination or when no such option is chosen.
bool TMoveOptionsFrame::VerifyOperationSettings() const {
  if (!TURL::IsURL(MovePath())) return true;
  std::vector<std::string> lines;
  // Visibility is tested along with the mark, so that marks left over from another operation do
  // not appear in the warning.
  if (fLeaveShortcutPanel->isVisibleTo(this) && fLeaveShortcutCheckbox->isChecked())
    lines.push_back(CaptionLine(fLeaveShortcutComboBox->currentText()));
  // The box is disabled without administrator rights, and the option is not applied then, so there
  // is nothing to warn about.
  if (fPreservePermissionsCheckBox->isVisibleTo(this) && fPreservePermissionsCheckBox->isChecked() &&
      fPreservePermissionsCheckBox->isEnabled())
    lines.push_back(CaptionLine(fPreservePermissionsCheckBox->text()));
  bool sharePointTimestamps = false;
  if (fPreserveTimeStampsCheckbox->isVisibleTo(this) && fPreserveTimeStampsCheckbox->isChecked()) {
    TURL destination;
    bool sharePoint = false;
    // The prefix needs a parsed URL. If parsing fails or raises an encoding error, the destination
    // counts as not being SharePoint and the caption goes out without the note on privileges.
    try {
      sharePoint = TURL::TryParse(MovePath(), destination) &&
                   TBaseHierarchicalEnumerator::GetPrefixFromUrl(destination) == "sharepoint:";
    } catch (const EEncodingError&) {
    }
    QString caption = fPreserveTimeStampsCheckbox->text();
    if (sharePoint) caption += " - " + FrameText("Requires AllSites.FullControl privilege!");
    lines.push_back(CaptionLine(caption));
    sharePointTimestamps = sharePoint;
  }
  if (fUndoScriptPanel->isVisibleTo(this) && fUndoScriptCheckBox->isChecked())
    lines.push_back(CaptionLine(fUndoScriptCheckBox->text()));
  if (lines.empty()) return true;

  // The milder text about privileges fits just when timestamps on SharePoint are the sole entry.
  // If an undo script is requested too, there are two lines and the general text about unsupported
  // options is used, with the privilege note still in the line for the timestamps.
  TTaskDialogProperties question = TTaskDialogProperties::Warning(
      sharePointTimestamps && lines.size() == 1
          ? Translate("The following options require specific privileges and won't be taken into account if they "
                      "are missing:")
          : Translate("The following options are not supported and won't be taken into account when executing the "
                      "operation:"),
      "");
  question.DialogCaption = Translate("Unsupported operations");
  for (const std::string& line : lines) question.MessageText += line;
  question.MessageText += "\r\n" + Translate("Do you want to continue anyway?");
  // The common buttons are cleared so that the two custom ones below take their place.
  question.CommonButtons = {};
  question.CustomButtons().Add(Translate("Continue"), kContinueButton);
  question.CustomButtons().Add(Translate("&Cancel"), kCancelButton);
  // Cancel is the default, so confirming the dialog without choosing a button does not start the
  // operation.
  question.DefaultButton = kCancelButton;
  // Any result other than the Continue button counts as a refusal.
  return ShowTaskDialog(static_cast<const TTaskDialogProperties&>(question)) == kContinueButton;
}

}  // namespace qel
