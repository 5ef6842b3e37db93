/*
 * Edits the list of renaming rules: a checkable list on top and, below it, one card of input
 * fields for each rule type. The list nodes own the rules, and fEdited points to the node whose
 * rule the fields show. User input runs through UserInputChanged, which rebuilds the rule from the
 * fields and writes it to that node, or appends a new node when none is being edited. In the other
 * direction, selecting a node fills the fields, with fLoading raised so that the handlers do not
 * take this for user input. Changes to the rules end in NotifyChanged, which calls OnRulesChanged.
 */
#include "ui/rename/RenameRuleEditor.h"

#include <QtGui/QFont>
#include <QtGui/QAction>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <climits>
#include <stdexcept>
#include <string>

#include "core/Core.h"
#include "core/Translate.h"
#include "fileops/rename/RenamingRules.h"
#include "ui/kit/SpeedButton.h"
#include "ui/kit/Validators.h"
#include "ui/views/StringListView.h"

namespace qel {
namespace {

QString RuleTr(const char* pText) { return QString::fromStdString(Translate(pText)); }

// A rule of the list: its settings, shown as the rule's own description.
class TRuleListItem final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  explicit TRuleListItem(TRenamingConfiguration pRule) : Rule(std::move(pRule)) {}
  // The description is made anew from the settings on each call, so it follows every edit without
  // a stored text. Settings that cannot be made into a rule give an empty text, which keeps the
  // exception out of the list's painting.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override {
    try {
      return CreateRule(Rule)->ToString();
    } catch (const std::exception&) {
      return {};
    }
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }

  TRenamingConfiguration Rule;
};

QSpinBox* NewSpin(QWidget* pParent, int pMinimum) {
  auto* const spin = new QSpinBox(pParent);
  spin->setRange(pMinimum, INT_MAX);
  spin->setValue(1);
  return spin;
}

QRadioButton* NewRadio(QWidget* pParent, const char* pCaption, const char* pHint = nullptr) {
  auto* const button = new QRadioButton(RuleTr(pCaption), pParent);
  if (pHint != nullptr) button->setToolTip(RuleTr(pHint));
  return button;
}

// The row has no parent yet; the caller hands it to a layout with addLayout, which takes
// ownership. The stretch at the end keeps the widgets together on the left.
QHBoxLayout* Row(std::initializer_list<QWidget*> pWidgets) {
  auto* const row = new QHBoxLayout;
  for (QWidget* const widget : pWidgets) row->addWidget(widget);
  row->addStretch();
  return row;
}

// Position and direction of an insert or a number: "At position:" with its
// value and side, else 1 counted from the left (Prefix) or the right (Suffix).
struct TPlace {
  std::int32_t Position = 1;
  bool FromLeft = true;
};
// With "At position:" chosen, 3 in the spin edit and "from the right" checked, the result is {3,
// false}. With Suffix it is {1, false}, whatever the spin edit still holds.
TPlace PlaceOf(const QRadioButton& pAtPosition, const QSpinBox& pPosition, const QCheckBox& pFromRight,
               const QRadioButton& pSuffix) {
  if (pAtPosition.isChecked()) return {pPosition.value(), !pFromRight.isChecked()};
  return {1, !pSuffix.isChecked()};
}
// The way back from a rule to the fields. Position 3 counted from the right selects "At
// position:", sets 3 and checks "from the right". Position 1 is what PlaceOf gives for Prefix and
// Suffix, so anything below 2 selects one of these two by its side and leaves the position fields
// alone.
void ShowPlace(const TRenamingConfiguration& pRule, QRadioButton& pPrefix, QRadioButton& pSuffix,
               QRadioButton& pAtPosition, QSpinBox& pPosition, QCheckBox& pFromRight) {
  if (pRule.Position >= 2) {
    pAtPosition.setChecked(true);
    pPosition.setValue(pRule.Position);
    pFromRight.setChecked(!pRule.UsePositionFromLeft);
  } else {
    (pRule.UsePositionFromLeft ? pPrefix : pSuffix).setChecked(true);
  }
}

}  // namespace

// The order is fixed: ConnectInput takes the widget pointers that the two build steps create, and
// ResetEditor needs the rule list as well as the cards. fLoading stays raised meanwhile, so
// setting up the widgets makes no rule.
TRenameRuleEditor::TRenameRuleEditor(QWidget* const pParent) : QWidget(pParent) {
  ++fLoading;
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  BuildRuleList();
  layout->addWidget(fRuleList, 1);
  layout->addWidget(BuildConfiguration());
  ConnectInput();
  --fLoading;
  ResetEditor();
}

void TRenameRuleEditor::BuildRuleList() {
  fRuleList = new TQelStringListView(this);
  fRuleList->setObjectName(QStringLiteral("AvailableRulesList"));
  fRuleList->SetCaption(RuleTr("A&vailable Rules"));
  fRuleList->SetShowCheckboxes(true);
  fRuleList->SetHint(Translate("This list contains all previously created rules. Each rule can each be activated or "
                               "deactivated separately. Only active rules will be applied."));
  fRuleList->SetEmptyListMessage(
      Translate("Click \"+\" to create a new renaming rule.\r\n\r\nYou can also simply start typing in the "
                "\"Configuration\" section. A new rule will be added automatically."));

  // The place in this array is the numeric value of the rule type. The hints below, the entries of
  // the type box and the cards use the same order, so a new type has to go to the same place in
  // all of them.
  static constexpr const char* kAddCaptions[] = {"New \"&Replace\" rule", "New \"&Insert\" rule",
                                                 "New \"&Serialize\" rule", "New \"&Delete\" rule",
                                                 "New \"&Uppercase/Lowercase\" rule"};
  static constexpr const char* kAddHints[] = {
      "Add a new rule that replaces specific characters.",
      "Add a new rule that inserts characters at a specific position.",
      "Add a new rule that allows inserting numbers at a specified position.",
      "Add a new rule that deletes specific characters.",
      ("Add a new rule that converts file or folder names to uppercase, to lowercase, or only the first letter to "
       "uppercase.")};
  fAddMenu = new QMenu(RuleTr("&Add Rule"), this);
  fAddMenu->setToolTip(RuleTr("Add a new rule."));
  for (int tag = 0; tag < 5; ++tag) {
    QAction* const action = fAddMenu->addAction(RuleTr(kAddCaptions[tag]));
    action->setToolTip(RuleTr(kAddHints[tag]));
    connect(action, &QAction::triggered, this, [this, tag] { AddRule(static_cast<TRenamingType>(tag)); });
    fAddActions[tag] = action;
  }
  fAddRule = new QAction(RuleTr("&Add Rule"), this);
  fAddRule->setToolTip(RuleTr("Add a new rule. Select from of a range of different available rule types."));
  fAddRule->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
  connect(fAddRule, &QAction::triggered, this, [this] { ShowAddMenu(); });
  fDeleteRule = new QAction(RuleTr("&Delete Rule"), this);
  fDeleteRule->setToolTip(RuleTr("Delete the currently selected rules."));
  fDeleteRule->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));
  connect(fDeleteRule, &QAction::triggered, this, [this] { DeleteSelectedRules(); });
  fMoveUp = new QAction(RuleTr("Move &Up"), this);
  fMoveUp->setToolTip(RuleTr("Move the selected rules up in the list. Rules are applied in order, top to bottom."));
  fMoveUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  // The action has to move the nodes itself before it reports the change, unlike the handlers of
  // the list's own buttons further down.
  connect(fMoveUp, &QAction::triggered, this, [this] {
    fRuleList->MoveSelectedUp();
    NotifyChanged();
  });
  fMoveDown = new QAction(RuleTr("Move &Down"), this);
  fMoveDown->setToolTip(RuleTr("Move the selected rules down in the list. Rules are applied in order, top to bottom."));
  fMoveDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
  connect(fMoveDown, &QAction::triggered, this, [this] {
    fRuleList->MoveSelectedDown();
    NotifyChanged();
  });
  for (QAction* const action : {fAddRule, fDeleteRule, fMoveUp, fMoveDown}) {
    // The shortcuts work only while the focus is in the rule list or one of its children, so they
    // do not take keys from the input fields. This context needs the action to be added to the
    // widget, hence the next line.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    fRuleList->addAction(action);
  }
  fSaveRules = new QAction(RuleTr("&Save ruleset..."), this);
  fLoadRules = new QAction(RuleTr("&Load ruleset..."), this);

  fPopupMenu = new QMenu(this);
  fPopupMenu->addMenu(fAddMenu);
  fPopupMenu->addAction(fMoveUp);
  fPopupMenu->addAction(fMoveDown);
  fPopupMenu->addAction(fDeleteRule);
  fPopupMenu->addSeparator();
  fPopupMenu->addAction(fSaveRules);
  fPopupMenu->addAction(fLoadRules);
  fRuleList->SetPopupMenu(fPopupMenu);

  fRuleList->OnButtonAddClicked = [this](TQelStringListView&) { ShowAddMenu(); };
  fRuleList->OnButtonDeleteClicked = [this](TQelStringListView&) { DeleteSelectedRules(); };
  // The list reorders its own nodes, which hold the rules: nothing is
  // removed or inserted, the order is simply the new one.
  fRuleList->OnButtonUpClicked = [this](TQelStringListView&) { NotifyChanged(); };
  fRuleList->OnButtonDownClicked = [this](TQelStringListView&) { NotifyChanged(); };

  TVirtualTreeEvents& events = fRuleList->ListView().Events();
  // The check box is the user's way to switch a rule on or off; its state is copied to the rule
  // because the rule is what Rules hands out.
  events.OnChecked = [this](PVirtualNode pNode) {
    RuleOf(pNode).Active = fRuleList->ListView().Checked(pNode);
    NotifyChanged();
  };
  // The list's own handler is kept and runs first, since assigning the event would otherwise
  // replace it. The fLoading check ignores selections made by code: AppendRule selects its new
  // node, and its callers then load that node themselves.
  const auto selectionHandler = events.OnAddToSelection;
  events.OnAddToSelection = [this, selectionHandler](PVirtualNode pNode) {
    if (selectionHandler) selectionHandler(pNode);
    if (fLoading == 0) NodeSelected();
  };
  // Bold marks the rule that the fields belong to, grey an inactive one. The look depends on
  // fEdited, which the list knows nothing about, so changes of fEdited have to be followed by a
  // repaint of the viewport.
  events.OnPaintText = [this](TVTPaintCell& pCell) {
    if (pCell.Node == fEdited) pCell.Bold = true;
    if (!RuleOf(pCell.Node).Active) {
      pCell.UseTextColor = true;
      pCell.TextColor = 0x808080;
    }
  };
  // A drop of the list's own rows reorders the nodes; the rules follow.
  const auto dropHandler = events.OnDragDrop;
  // Wrapped only when the list has a drop handler. That handler runs first, so the new order is in
  // place when the change is reported.
  if (dropHandler) {
    events.OnDragDrop = [this, dropHandler](auto&&... pArgs) {
      dropHandler(std::forward<decltype(pArgs)>(pArgs)...);
      NotifyChanged();
    };
  }
}

QWidget* TRenameRuleEditor::BuildConfiguration() {
  fConfiguration = new QGroupBox(RuleTr("Con&figuration"), this);
  auto* const layout = new QVBoxLayout(fConfiguration);
  fRuleType = new QComboBox(fConfiguration);
  fRuleType->setObjectName(QStringLiteral("ComboBoxRenameRules"));
  fRuleType->setToolTip(RuleTr("Select between different types of renaming rules"));
  // The index of an entry is used directly as the index of a card and as the rule type.
  for (const char* const item : {"Replace", "Insert", "Serialize", "Delete", "Uppercase/Lowercase"})
    fRuleType->addItem(RuleTr(item));
  auto* const typeLabel = new QLabel(RuleTr("Rule type:"), fConfiguration);
  typeLabel->setBuddy(fRuleType);
  layout->addLayout(Row({typeLabel, fRuleType}));
  fCards = new QStackedWidget(fConfiguration);
  fCards->setObjectName(QStringLiteral("CardPanel"));
  // The cards are created without a parent; the stack takes ownership as they are added.
  fCards->addWidget(BuildReplaceCard());
  fCards->addWidget(BuildInsertCard());
  fCards->addWidget(BuildSerializeCard());
  fCards->addWidget(BuildDeleteCard());
  fCards->addWidget(BuildCaseCard());
  layout->addWidget(fCards);
  layout->addWidget(BuildScopeButtons());
  return fConfiguration;
}

QWidget* TRenameRuleEditor::BuildReplaceCard() {
  auto* const card = new QWidget;
  card->setObjectName(QStringLiteral("CardReplace"));
  auto* const form = new QFormLayout(card);
  fEditSearchFor = new TRegExEdit(card);
  fEditSearchFor->setObjectName(QStringLiteral("EditSearchFor"));
  fEditSearchFor->setToolTip(RuleTr("Enter the text that should be replaced within the file names."));
  // Kept as a member because its text changes with the regular expression box.
  fSearchLabel = new QLabel(RuleTr("Search for:"), card);
  fSearchLabel->setBuddy(fEditSearchFor);
  form->addRow(fSearchLabel, fEditSearchFor);
  fEditReplaceWith = new QLineEdit(card);
  fEditReplaceWith->setObjectName(QStringLiteral("EditReplaceWith"));
  fEditReplaceWith->setToolTip(RuleTr("Enter the new text that replaces the old one."));
  form->addRow(RuleTr("Replace with:"), fEditReplaceWith);
  fUseRegExReplace = new QCheckBox(RuleTr("Use Regular Expression"), card);
  fUseRegExReplace->setToolTip(
      RuleTr("Check this option to search the file names for a certain pattern, using regular expressions."));
  form->addRow(QString(), fUseRegExReplace);
  return card;
}

QWidget* TRenameRuleEditor::BuildInsertCard() {
  auto* const card = new QWidget;
  card->setObjectName(QStringLiteral("CardInsert"));
  auto* const layout = new QVBoxLayout(card);
  fEditInsert = new QLineEdit(card);
  fEditInsert->setObjectName(QStringLiteral("EditInsert"));
  fEditInsert->setToolTip(RuleTr("This text becomes inserted into the filenames at the position that is specified below."));
  auto* const label = new QLabel(RuleTr("Insert text:"), card);
  label->setBuddy(fEditInsert);
  layout->addLayout(Row({label, fEditInsert}));
  fInsertPrefix = NewRadio(card, "Prefix", "Prepend the specified text.");
  fInsertSuffix = NewRadio(card, "Suffix", "Append the specified text.");
  fInsertAtPosition =
      NewRadio(card, "At position:", "Insert the specified text at a specific position within the filename.");
  fInsertPosition = NewSpin(card, 1);
  fInsertFromRight = new QCheckBox(RuleTr("from the right"), card);
  // The group makes the three places exclusive. "From the right" stays outside it, as it is a
  // check box that adds to "At position:".
  auto* const group = new QButtonGroup(card);
  for (QRadioButton* const button : {fInsertPrefix, fInsertSuffix, fInsertAtPosition}) group->addButton(button);
  layout->addLayout(Row({fInsertPrefix, fInsertSuffix}));
  layout->addLayout(Row({fInsertAtPosition, fInsertPosition, fInsertFromRight}));
  layout->addStretch();
  return card;
}

QWidget* TRenameRuleEditor::BuildSerializeCard() {
  auto* const card = new QWidget;
  card->setObjectName(QStringLiteral("CardSerialize"));
  auto* const layout = new QVBoxLayout(card);
  // The start value may be 0, unlike the positions, which count from 1.
  fStartValue = NewSpin(card, 0);
  fStartValue->setToolTip(RuleTr("Select a start value for numbering the file names."));
  auto* const label = new QLabel(RuleTr("Start value:"), card);
  label->setBuddy(fStartValue);
  layout->addLayout(Row({label, fStartValue}));
  fSerializePrefix = NewRadio(card, "Prefix", "Numbers are prepended.");
  fSerializeSuffix = NewRadio(card, "Suffix", "Numbers are appended.");
  fSerializeAtPosition =
      NewRadio(card, "At position:", "Numbers are inserted at the specified position within the file name.");
  fSerializePosition = NewSpin(card, 1);
  fSerializeFromRight = new QCheckBox(RuleTr("from the right"), card);
  auto* const group = new QButtonGroup(card);
  for (QRadioButton* const button : {fSerializePrefix, fSerializeSuffix, fSerializeAtPosition}) group->addButton(button);
  fPadToLength = new QCheckBox(RuleTr("Pad to length:"), card);
  fPadToLength->setToolTip(RuleTr("Add leading zeros up to the given length. Ensures that all inserted numbers have the "
                              "same length."));
  // The minimum is 1 because a length of 0 stands for no padding in the rule; that case is chosen
  // with the check box.
  fPadLength = NewSpin(card, 1);
  layout->addLayout(Row({fSerializePrefix, fSerializeSuffix}));
  layout->addLayout(Row({fSerializeAtPosition, fSerializePosition, fSerializeFromRight}));
  layout->addLayout(Row({fPadToLength, fPadLength}));
  layout->addStretch();
  return card;
}

QWidget* TRenameRuleEditor::BuildDeleteCard() {
  auto* const card = new QWidget;
  card->setObjectName(QStringLiteral("CardDelete"));
  auto* const layout = new QVBoxLayout(card);
  fDeleteTextOption = NewRadio(card, "Text:");
  fEditDeleteText = new TRegExEdit(card);
  fEditDeleteText->setObjectName(QStringLiteral("EditDeleteText"));
  fEditDeleteText->setToolTip(RuleTr("Delete any occurence of the given text from the file name."));
  fDeletePositionOption = NewRadio(card, "From position: ",
                                   "Delete any text from the file name at a certain position. Specify the position and "
                                   "how many characters should be removed.");
  fDeletePosition = NewSpin(card, 1);
  fDeleteLength = NewSpin(card, 1);
  fDeleteFromRight = new QCheckBox(RuleTr("from the right"), card);
  fUseRegExDelete = new QCheckBox(RuleTr("Use Regular Expression"), card);
  fUseRegExDelete->setToolTip(
      RuleTr("Check this option to search the file names for a certain pattern, using regular expressions."));
  // Deletes either by text or by position. "From the right" and the regular expression box are not
  // part of the choice; RuleFromEditor reads the first only for a position and the second only for
  // a text.
  auto* const group = new QButtonGroup(card);
  group->addButton(fDeleteTextOption);
  group->addButton(fDeletePositionOption);
  layout->addLayout(Row({fDeleteTextOption, fEditDeleteText}));
  layout->addLayout(Row({fDeletePositionOption, fDeletePosition, new QLabel(RuleTr("to"), card), fDeleteLength}));
  layout->addLayout(Row({fDeleteFromRight, fUseRegExDelete}));
  layout->addStretch();
  return card;
}

QWidget* TRenameRuleEditor::BuildCaseCard() {
  auto* const card = new QWidget;
  card->setObjectName(QStringLiteral("CardUpperLowerCase"));
  auto* const layout = new QVBoxLayout(card);
  fToUppercase = NewRadio(card, "To Uppercase");
  fToLowercase = NewRadio(card, "To Lowercase");
  fFirstLetterUppercase = NewRadio(card, "First letter Uppercase");
  auto* const group = new QButtonGroup(card);
  for (QRadioButton* const button : {fToUppercase, fToLowercase, fFirstLetterUppercase}) {
    group->addButton(button);
    layout->addWidget(button);
  }
  layout->addStretch();
  return card;
}

// The scope applies to every rule type, so its buttons stand below the stack and not on a card.
// They have a group of their own, which keeps them independent of the options on the cards.
QWidget* TRenameRuleEditor::BuildScopeButtons() {
  auto* const box = new QWidget(fConfiguration);
  auto* const layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto scopeButton = [box](TRenamingScope pScope, const char* pHint) {
    auto* const button = new QRadioButton(QString::fromStdString(RenamingScopeText(pScope)), box);
    button->setToolTip(RuleTr(pHint));
    return button;
  };
  fScopeNameOnly = scopeButton(TRenamingScope::FileNameOnly,
                               "Apply renaming rule to the file name only. The file extension will be ignored.");
  fScopeFullName = scopeButton(TRenamingScope::FileNameAndExtension,
                               "Apply renaming rule to the full name, including file name and extension.");
  fScopeExtensionOnly = scopeButton(TRenamingScope::ExtensionOnly,
                                    "Apply renaming rule to the file extension only. The file name will be ignored.");
  auto* const group = new QButtonGroup(box);
  for (QRadioButton* const button : {fScopeNameOnly, fScopeFullName, fScopeExtensionOnly}) {
    group->addButton(button);
    layout->addWidget(button);
  }
  return box;
}

// Connects the fields to UserInputChanged. The signals also fire when code sets a field, so
// filling the fields from a rule has to happen with fLoading raised.
void TRenameRuleEditor::ConnectInput() {
  const auto input = [this] { UserInputChanged(); };
  for (QLineEdit* const edit : {static_cast<QLineEdit*>(fEditSearchFor), fEditReplaceWith, fEditInsert})
    connect(edit, &QLineEdit::textChanged, this, input);
  // Typing a text to delete also selects the text option, or the text would have no effect while
  // the position option is chosen. When fields are filled by code the option is set there, hence
  // the check.
  connect(fEditDeleteText, &QLineEdit::textChanged, this, [this] {
    if (fLoading == 0) fDeleteTextOption->setChecked(true);
    UserInputChanged();
  });
  // A spin edit beside an option sets that option when its value changes.
  const auto linkSpin = [this](QSpinBox* pSpin, QAbstractButton* pOption) {
    connect(pSpin, &QSpinBox::valueChanged, this, [this, pOption] {
      if (fLoading == 0 && pOption != nullptr) pOption->setChecked(true);
      UserInputChanged();
    });
  };
  linkSpin(fInsertPosition, fInsertAtPosition);
  linkSpin(fSerializePosition, fSerializeAtPosition);
  linkSpin(fPadLength, fPadToLength);
  linkSpin(fDeletePosition, fDeletePositionOption);
  linkSpin(fDeleteLength, fDeletePositionOption);
  linkSpin(fStartValue, nullptr);
  // Going from Prefix to Suffix sends two toggled signals, one off and one on; only the second is
  // used, which saves building a rule from the state in between. A check box counts both ways, as
  // off is a setting too. The two regular expression boxes are missing here because they have
  // handlers of their own.
  for (QAbstractButton* const button :
       std::initializer_list<QAbstractButton*>{fInsertPrefix, fInsertSuffix, fInsertAtPosition, fInsertFromRight,
                                               fSerializePrefix, fSerializeSuffix, fSerializeAtPosition,
                                               fSerializeFromRight, fPadToLength, fDeleteTextOption,
                                               fDeletePositionOption, fDeleteFromRight, fToUppercase, fToLowercase,
                                               fFirstLetterUppercase, fScopeNameOnly, fScopeFullName,
                                               fScopeExtensionOnly})
    connect(button, &QAbstractButton::toggled, this, [this, button](bool pOn) {
      // Of a group of options only the one switched on counts.
      if (pOn || qobject_cast<QCheckBox*>(button) != nullptr) UserInputChanged();
    });
  connect(fUseRegExReplace, &QCheckBox::toggled, this, [this](bool pOn) { RegExReplaceToggled(pOn); });
  connect(fUseRegExDelete, &QCheckBox::toggled, this, [this](bool pOn) { RegExDeleteToggled(pOn); });
  connect(fRuleType, &QComboBox::currentIndexChanged, this, [this](int pIndex) { RuleTypeChanged(pIndex); });
}

TRenamingScope TRenameRuleEditor::Scope() const {
  if (fScopeFullName->isChecked()) return TRenamingScope::FileNameAndExtension;
  if (fScopeNameOnly->isChecked()) return TRenamingScope::FileNameOnly;
  return TRenamingScope::ExtensionOnly;
}

// Builds a rule from the visible card alone, so whatever the other cards still hold has no
// influence. The rule comes out active each time; UserInputChanged puts the old flag back when it
// replaces an existing one.
TRenamingConfiguration TRenameRuleEditor::RuleFromEditor() const {
  using C = TRenamingConfiguration;
  const TRenamingScope scope = Scope();
  switch (fCards->currentIndex()) {
    case 0:
      return C::CreateReplaceRuleConfiguration(fEditSearchFor->text().toStdString(),
                                               fEditReplaceWith->text().toStdString(), scope,
                                               fUseRegExReplace->isChecked(), true);
    case 1: {
      const TPlace place = PlaceOf(*fInsertAtPosition, *fInsertPosition, *fInsertFromRight, *fInsertSuffix);
      return C::CreateInsertRuleConfiguration(fEditInsert->text().toStdString(), place.Position, place.FromLeft, scope,
                                              true);
    }
    case 2: {
      const TPlace place =
          PlaceOf(*fSerializeAtPosition, *fSerializePosition, *fSerializeFromRight, *fSerializeSuffix);
      // An unchecked padding box gives length 0, whatever the spin edit shows.
      return C::CreateSequenceRuleConfiguration(fStartValue->value(), place.Position,
                                                fPadToLength->isChecked() ? fPadLength->value() : 0, place.FromLeft,
                                                scope, true);
    }
    case 3:
      // Deleting by text passes position and length as 0; deleting by position passes an empty
      // text and switches regular expressions off, even if the box is checked.
      if (fDeleteTextOption->isChecked())
        return C::CreateDeletionRuleConfiguration(fEditDeleteText->text().toStdString(), 0, 0, true, scope,
                                                  fUseRegExDelete->isChecked(), true);
      return C::CreateDeletionRuleConfiguration({}, fDeletePosition->value(), fDeleteLength->value(),
                                                !fDeleteFromRight->isChecked(), scope, false, true);
    case 4: {
      // The first letter mode is what remains when neither of the other two buttons is checked.
      const TCaseMode mode = fToUppercase->isChecked()   ? TCaseMode::ToUpper
                             : fToLowercase->isChecked() ? TCaseMode::ToLower
                                                         : TCaseMode::FirstLetterToUpper;
      return C::CreateUpperLowercaseRuleConfiguration(mode, scope, true);
    }
    // Reached when the stack has no current card, for which Qt gives the index -1, or a card
    // without a case above.
    default: throw std::invalid_argument(Translate("Unknown page selected. Cannot create rule from current UI set."));
  }
}

// Fills the card of the rule's own type and the scope buttons; the other cards keep their content.
// With fLoading raised, the signals of the fields change no rule while only some of the fields are
// set.
void TRenameRuleEditor::LoadRuleIntoEditor(const TRenamingConfiguration& pRule) {
  ++fLoading;
  const int card = static_cast<int>(pRule.RenamingType);
  fRuleType->setCurrentIndex(card);
  // The card has to be switched here as well, because RuleTypeChanged does nothing while fLoading
  // is raised.
  fCards->setCurrentIndex(card);
  (pRule.Scope == TRenamingScope::FileNameAndExtension ? fScopeFullName
   : pRule.Scope == TRenamingScope::ExtensionOnly      ? fScopeExtensionOnly
                                                       : fScopeNameOnly)
      ->setChecked(true);
  switch (pRule.RenamingType) {
    case TRenamingType::ReplaceRule:
      fEditSearchFor->setText(QString::fromStdString(pRule.RemoveString));
      fEditReplaceWith->setText(QString::fromStdString(pRule.InsertString));
      fUseRegExReplace->setChecked(pRule.UseRegex);
      // Called directly because setChecked sends no signal when the box already has that state.
      // The label and the validation are thus set in either case.
      RegExReplaceToggled(pRule.UseRegex);
      break;
    case TRenamingType::InsertRule:
      fEditInsert->setText(QString::fromStdString(pRule.InsertString));
      ShowPlace(pRule, *fInsertPrefix, *fInsertSuffix, *fInsertAtPosition, *fInsertPosition, *fInsertFromRight);
      break;
    case TRenamingType::SequenceRule:
      // A numbering rule carries its start value as text in InsertString. A text that is not a
      // number gives 0.
      fStartValue->setValue(QString::fromStdString(pRule.InsertString).toInt());
      // Length 0 means no padding: the spin edit gets its minimum of 1 and the box is unchecked.
      // Length 3 shows 3 with the box checked.
      fPadLength->setValue(std::max(1, pRule.Length));
      fPadToLength->setChecked(pRule.Length > 0);
      ShowPlace(pRule, *fSerializePrefix, *fSerializeSuffix, *fSerializeAtPosition, *fSerializePosition,
                *fSerializeFromRight);
      break;
    case TRenamingType::DeleteRule:
      if (!pRule.RemoveString.empty()) {
        fDeleteTextOption->setChecked(true);
        fEditDeleteText->setText(QString::fromStdString(pRule.RemoveString));
        fUseRegExDelete->setChecked(pRule.UseRegex);
        RegExDeleteToggled(pRule.UseRegex);
      } else {
        fDeletePositionOption->setChecked(true);
        fDeletePosition->setValue(pRule.Position);
        fDeleteLength->setValue(pRule.Length);
        fDeleteFromRight->setChecked(!pRule.UsePositionFromLeft);
      }
      break;
    case TRenamingType::UpperLowerCaseRule:
      (pRule.Mode == static_cast<std::int32_t>(TCaseMode::ToLower)              ? fToLowercase
       : pRule.Mode == static_cast<std::int32_t>(TCaseMode::FirstLetterToUpper) ? fFirstLetterUppercase
                                                                                : fToUppercase)
          ->setChecked(true);
      break;
  }
  // Lowered only after the last field is set. The repaint then moves the bold text to the row that
  // is now being edited.
  --fLoading;
  fRuleList->ListView().viewport()->update();
}

// Puts the fields back to their defaults and forgets the edited node, so the next user input makes
// a new rule. The rules themselves are not touched, and the current card and rule type stay as
// they are.
void TRenameRuleEditor::ResetEditor() {
  ++fLoading;
  fEdited = nullptr;
  for (QLineEdit* const edit : {static_cast<QLineEdit*>(fEditSearchFor), fEditReplaceWith, fEditInsert,
                                static_cast<QLineEdit*>(fEditDeleteText)})
    edit->clear();
  for (QSpinBox* const spin :
       {fInsertPosition, fStartValue, fSerializePosition, fPadLength, fDeletePosition, fDeleteLength})
    spin->setValue(1);
  for (QCheckBox* const box :
       {fUseRegExReplace, fUseRegExDelete, fPadToLength, fInsertFromRight, fSerializeFromRight, fDeleteFromRight})
    box->setChecked(false);
  // Called directly so that labels and validation are reset even if the boxes were already
  // unchecked and sent no signal.
  RegExReplaceToggled(false);
  RegExDeleteToggled(false);
  fScopeNameOnly->setChecked(true);
  fInsertPrefix->setChecked(true);
  fSerializePrefix->setChecked(true);
  fDeleteTextOption->setChecked(true);
  fToUppercase->setChecked(true);
  --fLoading;
  fRuleList->ListView().viewport()->update();
}

// Goes back to the first rule type without making a rule, then puts the cursor in the search field
// if that is visible, so the user can start typing.
void TRenameRuleEditor::ShowFirstCard() {
  ++fLoading;
  fRuleType->setCurrentIndex(0);
  fCards->setCurrentIndex(0);
  --fLoading;
  if (fEditSearchFor->isVisible()) fEditSearchFor->setFocus();
}

// The meeting point of all user input. Typing "ph" into an empty editor appends a rule on "p" and
// makes it the edited one; "h" then finds fEdited set and replaces the settings in the same node.
void TRenameRuleEditor::UserInputChanged() {
  if (fLoading > 0) return;
  const TRenamingConfiguration built = RuleFromEditor();
  if (fEdited != nullptr) {
    TRenamingConfiguration& rule = RuleOf(fEdited);
    // The fields say nothing about the check box in the list, so the flag is saved before the rule
    // is replaced. Without this, editing an inactive rule would switch it on.
    const bool active = rule.Active;
    rule = built;
    rule.Active = active;
    fRuleList->ListView().InvalidateNode(fEdited);
    NotifyChanged();
    return;
  }
  // The rule is appended first and loaded back into the fields afterwards, which makes its node
  // the edited one.
  SetEdited(AppendRule(built));
}

// The card has to change first, because RuleFromEditor decides by the visible card which type it
// builds. The new rule takes the values that this card holds. When no rule is being edited,
// choosing a type appends one.
void TRenameRuleEditor::RuleTypeChanged(const int pIndex) {
  if (fLoading > 0) return;
  fCards->setCurrentIndex(pIndex);
  // The edited rule keeps its place and becomes a rule of the new type.
  UserInputChanged();
}

// Also called while the fields are being filled; the label and the validation are then set all the
// same, and the last call returns without effect.
void TRenameRuleEditor::RegExReplaceToggled(const bool pOn) {
  fSearchLabel->setText(pOn ? RuleTr("Expression:") : RuleTr("Search for:"));
  fEditSearchFor->SetAutoValidateRegEx(pOn);
  UserInputChanged();
}

void TRenameRuleEditor::RegExDeleteToggled(const bool pOn) {
  fDeleteTextOption->setText(pOn ? RuleTr("Expression:") : RuleTr("Text:"));
  // Regular expressions apply only to deleting by text, so using the box selects that option.
  // While fields are filled by code the option is chosen there and must not be overruled.
  if (fLoading == 0) fDeleteTextOption->setChecked(true);
  fEditDeleteText->SetAutoValidateRegEx(pOn);
  UserInputChanged();
}

// The new rule is read from the freshly reset fields, so ResetEditor is the one place for its
// defaults. A numbering rule added this way starts at 1, stands as a prefix and applies to the
// name without the extension: "b" in the first row becomes "1b".
void TRenameRuleEditor::AddRule(const TRenamingType pType) {
  ResetEditor();
  fRuleList->ListView().ClearSelection();
  // Raised so that choosing the type is not taken for user input; RuleTypeChanged would otherwise
  // append a rule of its own before the one below.
  ++fLoading;
  fRuleType->setCurrentIndex(static_cast<int>(pType));
  fCards->setCurrentIndex(static_cast<int>(pType));
  --fLoading;
  SetEdited(AppendRule(RuleFromEditor()));
}

// Adds a node at the end and makes it the only selected one. With fLoading raised the selection
// does not reach NodeSelected, since the callers set the edited node themselves.
PVirtualNode TRenameRuleEditor::AppendRule(const TRenamingConfiguration& pRule) {
  TVirtualStringTreeEx& view = fRuleList->ListView();
  const PVirtualNode node = view.AddChild(New<TRuleListItem>(pRule));
  ++fLoading;
  view.SetChecked(node, pRule.Active);
  view.ClearSelection();
  view.SetSelected(node, true);
  --fLoading;
  // The callback runs before the caller has set fEdited: a handler already finds the new rule in
  // Rules, but the fields do not belong to it yet.
  NotifyChanged();
  return node;
}

// popup returns at once, so the chosen action runs later from the event loop. The menu opens at
// the lower left corner of the button.
void TRenameRuleEditor::ShowAddMenu() {
  const QWidget& button = fRuleList->ButtonAdd();
  fAddMenu->popup(button.mapToGlobal(QPoint(0, button.height())));
}

// Does nothing, and reports nothing, without a selection. If the edited rule is not among the
// deleted ones, it stays in the fields.
void TRenameRuleEditor::DeleteSelectedRules() {
  TVirtualStringTreeEx& view = fRuleList->ListView();
  const std::vector<PVirtualNode> selected = view.GetSelectedNodes();
  if (selected.empty()) return;
  const bool editedGoes = std::ranges::find(selected, fEdited) != selected.end();
  // Cleared before the nodes go, so nothing that runs during the deletion finds fEdited pointing
  // to a node that no longer exists. The fields are reset afterwards, or further typing would
  // start from the deleted rule's values.
  if (editedGoes) fEdited = nullptr;
  view.DeleteNodes(selected);
  if (editedGoes) ResetEditor();
  NotifyChanged();
}

// The node is set before its rule is loaded, because the loading ends with a repaint that draws
// this node bold. Null only ends the editing and leaves the fields as they are.
void TRenameRuleEditor::SetEdited(const PVirtualNode pNode) {
  fEdited = pNode;
  if (pNode != nullptr) LoadRuleIntoEditor(RuleOf(pNode));
}

// Only a single selected row changes what is being edited; with several selected, for a common
// move or deletion, the fields stay with their rule.
void TRenameRuleEditor::NodeSelected() {
  TVirtualStringTreeEx& view = fRuleList->ListView();
  if (view.SelectedCount() != 1) return;
  const PVirtualNode node = view.GetFirstSelected();
  // The rule is already in the fields, and loading it again would set the text anew under the
  // user's cursor.
  if (node == fEdited) return;
  // Loading fills only one card, so values of the previous rule would remain on the others and
  // show up at the next change of type.
  if (fEdited != nullptr) ResetEditor();
  SetEdited(node);
}

// Calls the handler directly, within the change that caused it, so the rules are in their new
// state when it reads them. Having no handler is allowed.
void TRenameRuleEditor::NotifyChanged() {
  fRuleList->ListView().viewport()->update();
  if (OnRulesChanged) OnRulesChanged();
}

// The reference points into the node's own item: writing to it changes the rule in the list, and
// it must not be kept beyond the life of the node. A node with another kind of data is a
// programming error and throws.
TRenamingConfiguration& TRenameRuleEditor::RuleOf(const PVirtualNode pNode) {
  auto* const item = dynamic_cast<TRuleListItem*>(pNode->Data.get());
  if (item == nullptr) throw std::logic_error("a rule list node without its rule");
  return item->Rule;
}

// Returns copies in list order, top to bottom, which is the order in which the rules apply.
// Inactive rules are included; callers have to look at Active.
TRenamingConfigurations TRenameRuleEditor::Rules() const {
  TRenamingConfigurations rules;
  const TVirtualStringTreeEx& view = fRuleList->ListView();
  for (PVirtualNode node = view.GetFirst(); node != nullptr; node = view.GetNext(node)) rules.push_back(RuleOf(node));
  return rules;
}

// Replaces the whole list. ResetEditor comes first because it drops fEdited, which would otherwise
// point to a node that Clear removes. No rule is selected or loaded afterwards, so the next input
// starts a new one.
void TRenameRuleEditor::SetRules(const TRenamingConfigurations& pRules) {
  ResetEditor();
  ++fLoading;
  TVirtualStringTreeEx& view = fRuleList->ListView();
  view.Clear();
  for (const TRenamingConfiguration& rule : pRules) view.SetChecked(view.AddChild(New<TRuleListItem>(rule)), rule.Active);
  view.ClearSelection();
  --fLoading;
  // One report for the whole set, made when the list is complete and fLoading is down again.
  NotifyChanged();
}

// False for an empty list as well as for a list whose rules are all switched off.
bool TRenameRuleEditor::HasActiveRule() const {
  const TRenamingConfigurations rules = Rules();
  return std::ranges::any_of(rules, [](const TRenamingConfiguration& pRule) { return pRule.Active; });
}

// The rule type is the index into the five menu actions and is not checked against that range.
QAction& TRenameRuleEditor::AddRuleAction(const TRenamingType pType) const {
  return *fAddActions[static_cast<int>(pType)];
}

}  // namespace qel
