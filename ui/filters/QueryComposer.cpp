/*
 * Builds a popup of search fields and turns them into a query text for the edit it is tied to.
 * Showing it records the fields and the edit's text and then attaches the fields, so that typing
 * in one selects its radio button or check box. Hiding it detaches them, composes the query and
 * writes it, restores the old text or asks first. Since the work is done in the hide event, the
 * modal result must be set before the popup closes.
 */
#include "ui/filters/QueryComposer.h"

#include <algorithm>
#include <memory>

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "filters/FileTypeGroups.h"
#include "options/common/SystemPalette.h"
#include "ui/filters/QueryComposerHelp.h"
#include "ui/kit/BalloonHelpButton.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/Edits.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/Panel.h"
#include "ui/kit/SmallControls.h"

namespace qel {
namespace {

QString ComposerText(std::string_view text) { return QString::fromStdString(Translate(text)); }

constexpr TColor kComposerDark = RGBToColor(100, 100, 100);
constexpr TColor kComposerHeader = RGBToColor(246, 247, 248);
constexpr TColor kComposerGroup = RGBToColor(251, 252, 253);
constexpr TColor kComposerGroupText = RGBToColor(68, 68, 68);

// A child widget does not paint its window color by itself, hence the automatic fill. Both text
// roles are set because labels draw with one and buttons with the other.
void ComposerColors(QWidget& control, TColor background, TColor text) {
  QPalette palette = control.palette();
  palette.setColor(QPalette::Window, ToQColor(background));
  palette.setColor(QPalette::WindowText, ToQColor(text));
  palette.setColor(QPalette::ButtonText, ToQColor(text));
  control.setPalette(palette);
  control.setAutoFillBackground(true);
}

QFont ComposerBold(QFont font, double larger) {
  font.setBold(true);
  // Qt reports a point size of -1 for a font that is sized in pixels; such a font turns bold but
  // keeps its size.
  if (larger != 0 && font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() + larger);
  return font;
}

void ComposerCaretToEnd(QLineEdit& edit) { edit.setCursorPosition(static_cast<int>(edit.text().size())); }

}  // namespace

TQelQueryComposer::TQelQueryComposer(QWidget* const parent) : TQelFilterPopup(parent) {
  setObjectName(QStringLiteral("QelQueryComposer"));
  setProperty(kHelpContextProperty, 12);
  // Comes before everything below, which uses the control pointers it fills in.
  CreateControls();
  // The group must be complete before FillHelpTexts, which walks through it, and CloseBalloons
  // relies on it as well.
  fHelpButtonGroup = {FileNameHelpBtn,    FileNameRegExHelpBtn, ExtensionHelpBtn,  FileGroupsHelpBtn,
                      FileCreatorHelpBtn, FileDateHelpBtn,      FileContentHelpBtn, QueryComposerHelpBtn};
  for (TQelBalloonHelpButton* const button : fHelpButtonGroup)
    button->BeforeOnClick = [this, button] { CloseBalloons(button); };
  FillHelpTexts();
  ConnectFieldChanges();
  // The drop-downs' lists are windows of their own: the focus may go there
  // without closing the composer.
  for (TQelCustomStyleDropdown* const box : {FileGroupsBox, FileDateCombobox}) {
    FocussableControls().emplace_back(&box->EditField());
    if (QWidget* const popup = box->Popup()) {
      FocussableControls().emplace_back(popup);
      FocussableControls().emplace_back(&box->Popup()->Dropdown());
    }
  }
  // The filter on these two headers lets the user drag the composer by them.
  FileNameGroupHeaderPanel->installEventFilter(this);
  QueryComposerPanel->installEventFilter(this);
  ApplyColorScheme();
  FillDateList();
  adjustSize();
}

// The callback is dropped first, so that nothing during the destruction calls it.
TQelQueryComposer::~TQelQueryComposer() { fOnHide = nullptr; }

// --- the controls ------------------------------------------------------------------

QLabel* TQelQueryComposer::CreateHeader(const char* const name, const char* const caption) {
  auto* const header = new QLabel(ComposerText(caption), this);
  header->setObjectName(QString::fromLatin1(name));
  const int margin = ScaleValue(*this, 6);
  header->setContentsMargins(margin, ScaleValue(*this, 3), margin, ScaleValue(*this, 3));
  return header;
}

TQelPanel* TQelQueryComposer::CreateGroupPanel(const char* const name) {
  auto* const panel = new TQelPanel(this);
  panel->setObjectName(QString::fromLatin1(name));
  // Listed here so that ApplyColorScheme reaches the panel; the button panel is made this way too.
  fGroupPanels.push_back(panel);
  return panel;
}

TQelBalloonHelpButton* TQelQueryComposer::CreateHelpButton(QWidget* const parent, const char* const name) {
  auto* const button = new TQelBalloonHelpButton(parent);
  // The object name also selects the balloon text in FillHelpTexts, so renaming a button changes
  // which help it asks for.
  button->setObjectName(QString::fromLatin1(name));
  button->BalloonHelpMaxWidth = 60;
  return button;
}

void TQelQueryComposer::CreateControls() {
  auto* const formLayout = new QVBoxLayout(this);
  // One pixel is left free on each side, where the composer's own dark background shows as a
  // border.
  formLayout->setContentsMargins(1, 1, 1, 1);
  formLayout->setSpacing(0);

  auto* const title = new QWidget(this);
  auto* const titleLayout = new QHBoxLayout(title);
  titleLayout->setContentsMargins(0, 0, ScaleValue(*this, 4), 0);
  QueryComposerPanel = CreateHeader("QueryComposerPanel", "Input help");
  // CreateHeader makes the label a child of the composer; this one belongs in the title strip
  // beside its help button.
  QueryComposerPanel->setParent(title);
  QueryComposerHelpBtn = CreateHelpButton(title, "QueryComposerHelpBtn");
  titleLayout->addWidget(QueryComposerPanel, 1);
  titleLayout->addWidget(QueryComposerHelpBtn);
  fGroupHeaders.push_back(QueryComposerPanel);
  formLayout->addWidget(title);

  // Each entry pairs the address of a member with its object name and caption, so the loop below
  // can create the label and store it in the member.
  const std::pair<QLabel**, std::pair<const char*, const char*>> headers[] = {
      {&FileNameGroupHeaderPanel, {"FileNameGroupHeaderPanel", "File name"}},
      {&FileExtensionGroupHeaderPanel, {"FileExtensionGroupHeaderPanel", "File extension"}},
      {&FileCreatorHeaderPanel, {"FileCreatorHeaderPanel", "File creator"}},
      {&FileDateHeaderPanel, {"FileDateHeaderPanel", "File date"}},
      {&FileContentGroupHeaderPanel, {"FileContentGroupHeaderPanel", "File content"}},
  };
  // Must keep the order of the headers above, as the loop joins both arrays by index.
  QWidget* const groups[] = {CreateNameGroup(), CreateExtensionGroup(), CreateCreatorGroup(), CreateDateGroup(),
                             CreateContentGroup()};
  for (std::size_t index = 0; index < std::size(headers); ++index) {
    *headers[index].first = CreateHeader(headers[index].second.first, headers[index].second.second);
    fGroupHeaders.push_back(*headers[index].first);
    formLayout->addWidget(*headers[index].first);
    formLayout->addWidget(groups[index]);
  }
  formLayout->addWidget(CreateButtonPanel());
  // Needs the captions of all groups, so it runs once they exist.
  AlignFieldColumns();
}

void TQelQueryComposer::AlignFieldColumns() {
  // The groups lay out apart; one width for the captions lines up the fields.
  QWidget* const captions[] = {FileNameRadioBtn,   FileNameRegExRadioBtn, FileExtensionRadioBtn,
                               FileGroupsRadioBtn, FileCreatorCheckBox,   FileDateCheckBox};
  // Captions 90, 130 and 110 wide would all get a minimum of 130, which starts every field at the
  // same x position. The content group has no caption and is left out.
  int widest = 0;
  for (const QWidget* const caption : captions) widest = std::max(widest, caption->sizeHint().width());
  for (QWidget* const caption : captions) caption->setMinimumWidth(widest);
}

namespace {

QGridLayout* ComposerGrid(QWidget& panel) {
  auto* const grid = new QGridLayout(&panel);
  const int margin = ScaleValue(panel, 8);
  grid->setContentsMargins(margin, ScaleValue(panel, 6), margin, ScaleValue(panel, 6));
  grid->setHorizontalSpacing(ScaleValue(panel, 6));
  grid->setVerticalSpacing(ScaleValue(panel, 4));
  // The groups share one column plan: caption, field, "not" box, help button. Only the field
  // column grows with the width.
  grid->setColumnStretch(1, 1);
  return grid;
}

template <class TControl>
TControl* ComposerControl(QWidget* parent, const char* name) {
  auto* const control = new TControl(parent);
  // TakeSnapshot uses the object names of the fields as keys, so two fields must not have the same
  // one.
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

}  // namespace

QWidget* TQelQueryComposer::CreateNameGroup() {
  TQelPanel* const panel = CreateGroupPanel("FileNameGroupPanel");
  QGridLayout* const grid = ComposerGrid(*panel);
  fFileNameRadioGroup = new TRadioButtonGroup(this);
  fFileNameRadioGroup->setObjectName(QStringLiteral("FileNameRadioGroup"));
  FileNameRadioBtn = ComposerControl<TQelRadioButton>(panel, "FileNameRadioBtn");
  FileNameRadioBtn->SetCaption(ComposerText("Co&ntains text:"));
  FileNameEdit = ComposerControl<TQelRoundEdit>(panel, "FileNameEdit");
  FileNameNotCB = ComposerControl<TQelCheckBox>(panel, "FileNameNotCB");
  FileNameNotCB->SetCaption(ComposerText("not"));
  FileNameHelpBtn = CreateHelpButton(panel, "FileNameHelpBtn");
  FileNameRegExRadioBtn = ComposerControl<TQelRadioButton>(panel, "FileNameRegExRadioBtn");
  FileNameRegExRadioBtn->SetCaption(ComposerText("&Regular Expression:"));
  FileNameRegExEdit = ComposerControl<TQelRoundEdit>(panel, "FileNameRegExEdit");
  FileNameNotRegExCB = ComposerControl<TQelCheckBox>(panel, "FileNameNotRegExCB");
  FileNameNotRegExCB->SetCaption(ComposerText("not"));
  FileNameRegExHelpBtn = CreateHelpButton(panel, "FileNameRegExHelpBtn");
  // The group ties the two buttons together, so that checking one unchecks the other; restoring
  // old values depends on this.
  fFileNameRadioGroup->Add(FileNameRadioBtn);
  fFileNameRadioGroup->Add(FileNameRegExRadioBtn);
  // One of the pair is checked from the start, so the name group has a chosen field before any
  // input.
  FileNameRadioBtn->setChecked(true);
  grid->addWidget(FileNameRadioBtn, 0, 0);
  grid->addWidget(FileNameEdit, 0, 1);
  grid->addWidget(FileNameNotCB, 0, 2);
  grid->addWidget(FileNameHelpBtn, 0, 3);
  grid->addWidget(FileNameRegExRadioBtn, 1, 0);
  grid->addWidget(FileNameRegExEdit, 1, 1);
  grid->addWidget(FileNameNotRegExCB, 1, 2);
  grid->addWidget(FileNameRegExHelpBtn, 1, 3);
  return panel;
}

QWidget* TQelQueryComposer::CreateExtensionGroup() {
  TQelPanel* const panel = CreateGroupPanel("FileExtensionGroupPanel");
  QGridLayout* const grid = ComposerGrid(*panel);
  fFileExtensionRadioGroup = new TRadioButtonGroup(this);
  fFileExtensionRadioGroup->setObjectName(QStringLiteral("FileExtensionRadioGroup"));
  FileExtensionRadioBtn = ComposerControl<TQelRadioButton>(panel, "FileExtensionRadioBtn");
  FileExtensionRadioBtn->SetCaption(ComposerText("E&xtension:"));
  FileExtensionEdit = ComposerControl<TQelRoundEdit>(panel, "FileExtensionEdit");
  ExtensionHelpBtn = CreateHelpButton(panel, "ExtensionHelpBtn");
  FileGroupsRadioBtn = ComposerControl<TQelRadioButton>(panel, "FileGroupsRadioBtn");
  FileGroupsRadioBtn->SetCaption(ComposerText("&File type:"));
  FileGroupsBox = ComposerControl<TQelCustomStyleDropdown>(panel, "FileGroupsBox");
  FileGroupsBox->SetDropDownCount(24);
  FileGroupsHelpBtn = CreateHelpButton(panel, "FileGroupsHelpBtn");
  fFileExtensionRadioGroup->Add(FileExtensionRadioBtn);
  fFileExtensionRadioGroup->Add(FileGroupsRadioBtn);
  FileExtensionRadioBtn->setChecked(true);
  grid->addWidget(FileExtensionRadioBtn, 0, 0);
  // There is no "not" box in this group, so the field spans its column as well and the help
  // buttons stay in line.
  grid->addWidget(FileExtensionEdit, 0, 1, 1, 2);
  grid->addWidget(ExtensionHelpBtn, 0, 3);
  grid->addWidget(FileGroupsRadioBtn, 1, 0);
  grid->addWidget(FileGroupsBox, 1, 1, 1, 2);
  grid->addWidget(FileGroupsHelpBtn, 1, 3);
  // Qt emits clicked for the user's clicks but not for setChecked, so a button that FieldChanged
  // checks does not pull the focus away from the field being typed in.
  connect(FileExtensionRadioBtn, &QRadioButton::clicked, this, [this] { FileExtensionRadioBtnClick(); });
  connect(FileGroupsRadioBtn, &QRadioButton::clicked, this, [this] { FileGroupsRadioBtnClick(); });
  return panel;
}

QWidget* TQelQueryComposer::CreateCreatorGroup() {
  TQelPanel* const panel = CreateGroupPanel("FileCreatorGroupPanel");
  QGridLayout* const grid = ComposerGrid(*panel);
  FileCreatorCheckBox = ComposerControl<TQelCheckBox>(panel, "FileCreatorCheckBox");
  FileCreatorCheckBox->SetCaption(ComposerText("Cre&ator:"));
  FileCreatorEdit = ComposerControl<TQelRoundEdit>(panel, "FileCreatorEdit");
  FileCreatorHelpBtn = CreateHelpButton(panel, "FileCreatorHelpBtn");
  grid->addWidget(FileCreatorCheckBox, 0, 0);
  grid->addWidget(FileCreatorEdit, 0, 1, 1, 2);
  grid->addWidget(FileCreatorHelpBtn, 0, 3);
  return panel;
}

QWidget* TQelQueryComposer::CreateDateGroup() {
  TQelPanel* const panel = CreateGroupPanel("FileDateGroupPanel");
  QGridLayout* const grid = ComposerGrid(*panel);
  FileDateCheckBox = ComposerControl<TQelCheckBox>(panel, "FileDateCheckBox");
  FileDateCheckBox->SetCaption(ComposerText("&Date modified:"));
  FileDateCombobox = ComposerControl<TQelCustomStyleDropdown>(panel, "FileDateCombobox");
  FileDateCombobox->SetDropDownCount(8);
  FileDateHelpBtn = CreateHelpButton(panel, "FileDateHelpBtn");
  grid->addWidget(FileDateCheckBox, 0, 0);
  grid->addWidget(FileDateCombobox, 0, 1, 1, 2);
  grid->addWidget(FileDateHelpBtn, 0, 3);
  return panel;
}

QWidget* TQelQueryComposer::CreateContentGroup() {
  TQelPanel* const panel = CreateGroupPanel("FileContentGroupPanel");
  QGridLayout* const grid = ComposerGrid(*panel);
  FileContentEdit = ComposerControl<TQelRoundEdit>(panel, "FileContentEdit");
  FileContentHelpBtn = CreateHelpButton(panel, "FileContentHelpBtn");
  // Without a caption the field also takes the first column.
  grid->addWidget(FileContentEdit, 0, 0, 1, 3);
  grid->addWidget(FileContentHelpBtn, 0, 3);
  return panel;
}

QWidget* TQelQueryComposer::CreateButtonPanel() {
  ButtonPanel = CreateGroupPanel("ButtonPanel");
  auto* const layout = new QHBoxLayout(ButtonPanel);
  const int margin = ScaleValue(*this, 8);
  layout->setContentsMargins(margin, margin, margin, margin);
  OkBtn = new TButtonEx(ComposerText("&Execute"), ButtonPanel);
  OkBtn->setObjectName(QStringLiteral("OkBtn"));
  OkBtn->setToolTip(ComposerText("Apply the search query and close the input help."));
  ResetBtn = new TButtonEx(ComposerText("&Reset"), ButtonPanel);
  ResetBtn->setObjectName(QStringLiteral("ResetBtn"));
  ResetBtn->setToolTip(ComposerText("Clear all user input."));
  CancelBtn = new TButtonEx(ComposerText("&Cancel"), ButtonPanel);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setToolTip(ComposerText("Discard the search query and close the input help."));
  // The stretch in front pushes the three buttons to the right edge.
  layout->addStretch(1);
  layout->addWidget(OkBtn);
  layout->addWidget(ResetBtn);
  layout->addWidget(CancelBtn);
  connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
  connect(ResetBtn, &QPushButton::clicked, this, [this] { ResetBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  return ButtonPanel;
}

// Qt sends textChanged for texts set by code as well, which is why FieldChanged looks at
// fFieldsAttached. The content edit is not connected: it has no button or box to check.
void TQelQueryComposer::ConnectFieldChanges() {
  for (QLineEdit* const edit :
       {static_cast<QLineEdit*>(FileNameEdit), static_cast<QLineEdit*>(FileNameRegExEdit),
        static_cast<QLineEdit*>(FileExtensionEdit), static_cast<QLineEdit*>(FileCreatorEdit)})
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { FieldChanged(edit); });
  FileGroupsBox->SetOnTextChange([this](QObject& sender) { FieldChanged(&sender); });
  FileDateCombobox->SetOnTextChange([this](QObject& sender) { FieldChanged(&sender); });
}

// Runs again after a language change, which is why it is kept apart from creating the buttons.
void TQelQueryComposer::FillHelpTexts() {
  for (TQelBalloonHelpButton* const button : fHelpButtonGroup)
    button->BalloonHelpText = QString::fromStdString(QueryComposerHelpText(button->objectName().toStdString()));
}

void TQelQueryComposer::FillDateList() {
  auto entries = std::make_shared<QStringList>();
  // The translated captions are what Fields later compares the text with to find the interval
  // again.
  for (const TComposerInterval& interval : ComposerIntervals()) entries->append(ComposerText(interval.Caption));
  FileDateCombobox->SetItems(entries);
}

void TQelQueryComposer::LanguageChanged(const std::string& language) {
  TQelFilterPopup::LanguageChanged(language);
  FillHelpTexts();
}

// --- the fields ----------------------------------------------------------------------

void TQelQueryComposer::UpdateFileTypes(const IFileTypeGroups& fileTypes) {
  // The text is kept and put back, so a new list of types does not lose what the user chose, even
  // if the new list lacks it.
  const QString text = FileGroupsBox->Text();
  // The former state is restored at the end rather than simply set to true, so updating a hidden
  // composer leaves its fields detached.
  const bool attached = fFieldsAttached;
  fFieldsAttached = false;
  auto entries = std::make_shared<QStringList>();
  for (int index = 0; index < fileTypes.Count(); ++index)
    entries->append(QString::fromStdString(fileTypes.GetItem(index)->GetCaption()));
  FileGroupsBox->SetItems(entries);
  FileGroupsBox->SetText(text);
  fFieldsAttached = attached;
}

// Reads the controls as they stand and changes none, so it can be called at any time after they
// are created. Texts are taken even where the button beside them is unchecked; the flags tell them
// apart.
TQueryComposerFields TQelQueryComposer::Fields() const {
  TQueryComposerFields fields;
  fields.NameChecked = FileNameRadioBtn->isChecked();
  fields.Name = FileNameEdit->text().toStdString();
  fields.NameNot = FileNameNotCB->isChecked();
  fields.NameRegExChecked = FileNameRegExRadioBtn->isChecked();
  fields.NameRegEx = FileNameRegExEdit->text().toStdString();
  fields.NameRegExNot = FileNameNotRegExCB->isChecked();
  fields.ExtensionChecked = FileExtensionRadioBtn->isChecked();
  fields.Extension = FileExtensionEdit->text().toStdString();
  fields.FileGroupChecked = FileGroupsRadioBtn->isChecked();
  fields.FileGroup = FileGroupsBox->Text().toStdString();
  fields.CreatorChecked = FileCreatorCheckBox->isChecked();
  fields.Creator = FileCreatorEdit->text().toStdString();
  fields.DateChecked = FileDateCheckBox->isChecked();
  const QString date = FileDateCombobox->Text();
  // An entry of the list stands for its interval; any other text is the
  // user's own.
  for (const TComposerInterval& interval : ComposerIntervals())
    if (!date.isEmpty() && date == ComposerText(interval.Caption)) fields.DateInterval = interval.Interval;
  // Either the interval or the text carries the date. An empty box matches no interval and leaves
  // an empty text.
  if (!fields.DateInterval) fields.DateText = date.toStdString();
  fields.Content = FileContentEdit->text().toStdString();
  return fields;
}

// The qualifier is needed: inside the class the plain name would mean this method and not the free
// function.
int TQelQueryComposer::GetEnabledTextFieldCount() const { return qel::GetEnabledTextFieldCount(Fields()); }

// Reached from changed texts and from released keys. Most fields must hold text to select their
// button, so that clearing one does not choose it.
void TQelQueryComposer::FieldChanged(const QObject* const sender) {
  // While detached, texts set by code leave the radio buttons and check boxes alone.
  if (!fFieldsAttached || sender == nullptr) return;
  if (sender == FileNameEdit && !FileNameEdit->text().isEmpty())
    FileNameRadioBtn->setChecked(true);
  else if (sender == FileNameRegExEdit && !FileNameRegExEdit->text().isEmpty())
    FileNameRegExRadioBtn->setChecked(true);
  if (sender == &FileGroupsBox->EditField() && !FileGroupsBox->Text().isEmpty())
    FileGroupsRadioBtn->setChecked(true);
  else if (sender == FileExtensionEdit)
    FileExtensionRadioBtn->setChecked(true);
  if (sender == FileCreatorEdit && !FileCreatorEdit->text().isEmpty()) FileCreatorCheckBox->setChecked(true);
  if (sender == &FileDateCombobox->EditField() && !FileDateCombobox->Text().isEmpty())
    FileDateCheckBox->setChecked(true);
}

void TQelQueryComposer::FileExtensionRadioBtnClick() { FileExtensionEdit->setFocus(); }

void TQelQueryComposer::FileGroupsRadioBtnClick() {
  const auto& entries = FileGroupsBox->Items();
  // An empty box gets the first type, so that choosing this option gives a usable value at once.
  // The list pointer can be null, hence the test before it is read.
  if (FileGroupsBox->Text().isEmpty() && entries && !entries->isEmpty()) FileGroupsBox->SetText(entries->front());
  FileGroupsBox->SetFocus();
}

// Each value is stored under the name of its text control, together with the button or box that
// belongs to it. ResetToOldValues looks the values up by the same names.
void TQelQueryComposer::TakeSnapshot() {
  fOldValues.clear();
  fOldValues[FileNameEdit->objectName()] = {FileNameRadioBtn->isChecked(), FileNameEdit->text(),
                                            FileNameNotCB->isChecked()};
  fOldValues[FileNameRegExEdit->objectName()] = {FileNameRegExRadioBtn->isChecked(), FileNameRegExEdit->text(),
                                                 FileNameNotRegExCB->isChecked()};
  fOldValues[FileExtensionEdit->objectName()] = {FileExtensionRadioBtn->isChecked(), FileExtensionEdit->text()};
  fOldValues[FileGroupsBox->objectName()] = {FileGroupsRadioBtn->isChecked(), FileGroupsBox->Text()};
  fOldValues[FileCreatorEdit->objectName()] = {FileCreatorCheckBox->isChecked(), FileCreatorEdit->text()};
  fOldValues[FileDateCombobox->objectName()] = {FileDateCheckBox->isChecked(), FileDateCombobox->Text()};
  // The content field has no button, so its flag only tells whether there is text; restoring uses
  // the text alone.
  fOldValues[FileContentEdit->objectName()] = {!FileContentEdit->text().isEmpty(), FileContentEdit->text()};
}

void TQelQueryComposer::ResetToOldValues() {
  // Before the first showing there is no snapshot, and the fields stay as they are.
  if (fOldValues.empty()) return;
  const bool attached = fFieldsAttached;
  // Detached, so that putting a text back does not check its button or box on the way.
  fFieldsAttached = false;
  // Texts first: the flags, set afterwards, are what the rows showed.
  const auto old = [this](const QObject* control) { return fOldValues[control->objectName()]; };
  FileNameEdit->setText(old(FileNameEdit).Text);
  FileNameNotCB->setChecked(old(FileNameEdit).NotChecked);
  FileNameRegExEdit->setText(old(FileNameRegExEdit).Text);
  FileNameNotRegExCB->setChecked(old(FileNameRegExEdit).NotChecked);
  FileExtensionEdit->setText(old(FileExtensionEdit).Text);
  FileGroupsBox->SetText(old(FileGroupsBox).Text);
  FileCreatorEdit->setText(old(FileCreatorEdit).Text);
  FileDateCombobox->SetText(old(FileDateCombobox).Text);
  FileContentEdit->setText(old(FileContentEdit).Text);
  // A radio button is unchecked by checking its partner.
  (old(FileNameEdit).Flag ? FileNameRadioBtn : FileNameRegExRadioBtn)->setChecked(true);
  (old(FileExtensionEdit).Flag ? FileExtensionRadioBtn : FileGroupsRadioBtn)->setChecked(true);
  // A check box may have been off beside a filled field, so its state comes from the snapshot and
  // not from the text.
  FileCreatorCheckBox->setChecked(old(FileCreatorEdit).Flag);
  FileDateCheckBox->setChecked(old(FileDateCombobox).Flag);
  fFieldsAttached = attached;
}

// --- buttons ---------------------------------------------------------------------------

void TQelQueryComposer::OkBtnClick() { CloseWithOk(); }

// Clears the fields but keeps the snapshot, so Cancel after a reset still brings back the values
// from when the composer was shown.
void TQelQueryComposer::ResetBtnClick() {
  FileNameEdit->clear();
  FileNameRegExEdit->clear();
  FileExtensionEdit->clear();
  FileGroupsBox->SetText({});
  FileCreatorEdit->clear();
  FileDateCombobox->SetText({});
  FileContentEdit->clear();
  // The flags follow the texts because the fields are still attached and may check a button while
  // they are cleared.
  FileNameNotCB->setChecked(false);
  FileNameNotRegExCB->setChecked(false);
  FileCreatorCheckBox->setChecked(false);
  FileDateCheckBox->setChecked(false);
  FileNameRadioBtn->setChecked(true);
  FileExtensionRadioBtn->setChecked(true);
}

void TQelQueryComposer::CancelBtnClick() {
  // The result is set before close, because closing leads to hideEvent, where ApplyToSyncEdit
  // reads it to decide between the old and the new text.
  SetModalResult(TPopupResult::mrCancel);
  ResetToOldValues();
  close();
}

// --- showing and hiding ------------------------------------------------------------------

void TQelQueryComposer::ApplyColorScheme() {
  // In high contrast the colors of the system stay in force.
  if (GetSystemPalette()->IsHighContrast()) return;
  ComposerColors(*this, kComposerDark, kComposerGroup);
  for (QLabel* const header : fGroupHeaders) {
    ComposerColors(*header, kComposerHeader, kComposerDark);
    // Built from the composer's own font and not the label's. This method runs at every showing,
    // and a size increase based on the label's font would add up.
    header->setFont(ComposerBold(font(), 0));
  }
  // The title label is also in fGroupHeaders, so its own colors have to come after that loop.
  ComposerColors(*QueryComposerPanel, kComposerDark, kComposerGroup);
  QueryComposerPanel->setFont(ComposerBold(font(), 1));
  // Colors the strip behind the title's help button too, which the label does not cover.
  ComposerColors(*QueryComposerPanel->parentWidget(), kComposerDark, kComposerGroup);
  for (TQelPanel* const panel : fGroupPanels) {
    panel->SetColor(kComposerGroup);
    ComposerColors(*panel, kComposerGroup, kComposerGroupText);
  }
}

void TQelQueryComposer::FitWidthToGroups() {
  const QFontMetrics metrics(FileGroupsBox->EditField().font());
  int widest = 0;
  if (const auto& entries = FileGroupsBox->Items())
    for (const QString& entry : *entries) widest = std::max(widest, metrics.horizontalAdvance(entry));
  // Before scaling, a widest entry of 150 gives 180; one of 50 gives the lower limit of 100 and
  // one of 400 the upper limit of 300. A missing list counts as 0 and also gives 100.
  const int width = std::clamp(widest + ScaleValue(*this, 30), ScaleValue(*this, 100), ScaleValue(*this, 300));
  FileGroupsBox->setMinimumWidth(width);
  adjustSize();
}

void TQelQueryComposer::showEvent(QShowEvent* event) {
  TQelFilterPopup::showEvent(event);
  // Sized to the groups first, so that the fitting sees the final size.
  FitWidthToGroups();
  FitIntoWorkArea(nullptr);
  // Taken before the user can type, so that it holds the state to which Cancel returns.
  TakeSnapshot();
  ApplyColorScheme();
  // The edit's text at this moment is what Cancel writes back and what ValueChanged compares with.
  if (fSyncEdit != nullptr) fOldText = fSyncEdit->text();
  // Attached only after the preparations, so that from here on changes count as the user's input.
  fFieldsAttached = true;
  QLineEdit* const first = FileNameRadioBtn->isChecked() ? FileNameEdit : FileNameRegExEdit;
  first->setFocus();
  // With everything selected, the first key typed replaces the former text.
  first->selectAll();
}

void TQelQueryComposer::KeyReleased(QObject& sender, const QKeyEvent& event) {
  // Covers keys that change no text: an arrow key released in a filled name field still selects
  // its radio button.
  FieldChanged(&sender);
  TQelFilterPopup::KeyReleased(sender, event);
}

bool TQelQueryComposer::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == FileNameGroupHeaderPanel || watched == QueryComposerPanel) &&
      event->type() == QEvent::MouseButtonPress &&
      static_cast<const QMouseEvent&>(*event).button() == Qt::LeftButton) {
    // Open balloons are closed first, since the composer is about to move away from under them.
    CloseBalloons();
    // The window manager moves the frameless composer with the mouse.
    if (QWindow* const window = windowHandle()) window->startSystemMove();
    // The press is used up by the move and does not go on to the label.
    return true;
  }
  return TQelFilterPopup::eventFilter(watched, event);
}

// The exception is the button being clicked, which deals with its own balloon; called without one,
// this closes all of them.
void TQelQueryComposer::CloseBalloons(const TQelBalloonHelpButton* const except) {
  for (TQelBalloonHelpButton* const button : fHelpButtonGroup)
    if (button != except) button->CloseBalloonHelp();
}

void TQelQueryComposer::hideEvent(QHideEvent* event) {
  TQelFilterPopup::hideEvent(event);
  // From here on, texts put back by code must not check any buttons.
  fFieldsAttached = false;
  CloseBalloons();
  // Hidden by the window system (its owner minimised, say): no ending of
  // the user's, nothing to apply.
  if (event->spontaneous() || fSyncTextUpdating) return;
  // Writing to the edit or asking the question can cause another hide event; the flag makes that
  // one return early, so the query is applied once.
  fSyncTextUpdating = true;
  if (fSyncEdit != nullptr) ApplyToSyncEdit();
  fSyncTextUpdating = false;
  // Called last, when the edit has its final text and the flag is clear again. It also runs when
  // no edit is tied to the composer.
  DoComposerHide();
}

void TQelQueryComposer::ApplyToSyncEdit() {
  // Composed before the result is looked at. After the Cancel button the fields already hold their
  // old values, so the text stands for the former query.
  fSyncText = QString::fromStdString(ComposeQueryText(Fields()));
  if (ModalResult() == TPopupResult::mrCancel) {
    // Undoes whatever happened to the edit while the composer was open.
    fSyncEdit->setText(fOldText);
    ComposerCaretToEnd(*fSyncEdit);
    return;
  }
  // An empty query does not replace the edit's text, and neither does one that differs only in
  // letter case, such as "ABC" for "abc"; no question is asked then.
  if (fSyncText.isEmpty() || fSyncText.compare(fSyncEdit->text(), Qt::CaseInsensitive) == 0) return;
  // An empty edit has no current search that could be lost, so the query is applied without
  // asking.
  const int answer = fSyncEdit->text().isEmpty() ? kApplyAnswerYes : AskToApply();
  if (answer == kApplyAnswerYes || answer == kApplyAnswerAlways) {
    fSyncEdit->setText(fSyncText);
    ComposerCaretToEnd(*fSyncEdit);
    return;
  }
  // A refusal ends like Cancel: the result says so to whoever reads it in the hide callback, and
  // the fields go back to the snapshot. The edit needs no restoring, as nothing was written to it
  // here.
  SetModalResult(TPopupResult::mrCancel);
  ResetToOldValues();
}

int TQelQueryComposer::AskToApply() const {
  TTaskDialogProperties properties = TTaskDialogProperties::Minimal(
      Translate("Start a search with the specified search criteria?"),
      Translate("Do you want to apply the entered search criteria now? The current search will be discarded."));
  // Yes is the preset answer, so confirming the dialog straight away applies the query.
  properties.DefaultButton = kApplyAnswerYes;
  IQelDialogCustomButtons& buttons = properties.CustomButtons();
  buttons.Add(Translate("Yes"), Translate("Apply the current search criteria and close the input help."),
              kApplyAnswerYes);
  buttons.Add(Translate("Yes, always"), Translate("Always apply the current search criteria."), kApplyAnswerAlways);
  buttons.Add(Translate("&Cancel"), Translate("Discard the search criteria and close the input help."),
              kApplyAnswerCancel);
  const int answer = TDialog::ShowDoNotAskAgainDialog(properties, kApplyQuestionId, {kApplyAnswerCancel});
  // Only "Yes, always" is stored here, under the same id with which the question is asked; a plain
  // "Yes" counts for this one time.
  if (answer == kApplyAnswerAlways) TDialog::RememberAnswer(kApplyQuestionId, kApplyAnswerAlways);
  return answer;
}

void TQelQueryComposer::DoComposerHide() {
  // Calling an empty std::function would throw, so a composer without a callback is simply left
  // hidden.
  if (fOnHide) fOnHide(*this);
}

// Compares with the text recorded at the last showing. Without a tied edit nothing can have
// changed.
bool TQelQueryComposer::ValueChanged() const { return fSyncEdit != nullptr && fSyncEdit->text() != fOldText; }

}  // namespace qel
